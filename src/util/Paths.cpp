/*
 * Splits, joins and rewrites backslash-separated path strings by searching their characters;
 * nothing here asks the disk whether a path exists. The functions share no state and return their
 * result as a string. Where a name is cut off, the drive colon also counts as a separator, so
 * "C:page.htm" splits into "C:" and "page.htm".
 */
#include "util/Paths.h"

namespace util {

QString JoinPath(const QString& folder, const QString& name) {
    if (name.contains(u':'))
        return name;
    const bool folderEnds = folder.endsWith(u'\\');
    const bool nameStarts = name.startsWith(u'\\');
    if (folderEnds && nameStarts)
        return folder + name.mid(1);
    if (folderEnds || nameStarts)
        return folder + name;
    return folder + u'\\' + name;
}

QString ParentFolder(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path[i] == u':')
            return path.left(i + 1);
        if (path[i] == u'\\')
            return path.left(i);
    }
    return QString();
}

QString FileNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    if (slash >= 0)
        return path.mid(slash + 1);
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0)
        return path.mid(colon + 1);
    return path;
}

QString BaseNameOf(const QString& path) {
    qsizetype start = path.lastIndexOf(u'\\') + 1; // 0-based start of the name
    if (start == 0 && path.size() >= 2 && path[1] == u':')
        start = 2;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot in front of the name belongs to a folder: in "C:\a.b\page" the dot is at 4 and the
    // name starts at 7, so it runs to the end.
    const qsizetype end = dot >= start ? dot : path.size();
    return path.mid(start, end - start);
}

QString ExtensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}

QString ChangeExtension(const QString& path, const QString& ext) {
    // The dot is looked for in the last six characters only: "page.html" is searched from index 3
    // and found at 4; without one there, the extension is appended.
    const qsizetype from = path.size() < 6 ? 0 : path.size() - 6;
    const qsizetype dot = path.indexOf(u'.', from);
    if (dot >= 0)
        return path.left(dot + 1) + ext;
    return path + u'.' + ext;
}

QString StripTrailing(const QString& text, QChar ch) {
    // Texts of three characters or fewer stay whole, so the root "C:\" keeps its backslash. At
    // most one character goes.
    if (text.size() > 3 && text.endsWith(ch))
        return text.chopped(1);
    return text;
}

QString DropTail(const QString& text, int n) {
    if (text.size() < n)
        return QString();
    return text.chopped(n);
}

} // namespace util
