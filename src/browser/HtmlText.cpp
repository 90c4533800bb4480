/*
 * Turns plain text and Windows paths into forms that fit generated HTML. hrefOf() tries a bare
 * name, then the file URL from fileUrlOf(), then an encoded relative path.
 */
#include "browser/HtmlText.h"

#include "platform/FileSystem.h"
#include "util/Paths.h"

#include <QUrl>

namespace browser {

// Works in a single pass, so the "&" of an entity just written is not escaped again.
QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString fileUrlOf(const QString& windowsPath) {
    const QString host = platform::hostPath(windowsPath);
    return host.isEmpty() ? QString() : QUrl::fromLocalFile(host).toString(QUrl::FullyEncoded);
}

QString hrefOf(const QString& file, const QString& pageFolder) {
    const bool fullPath = file.size() >= 3 && file.at(1) == u':' && file.at(2) == u'\\';
    const QString full = fullPath || pageFolder.isEmpty() ? file : util::JoinPath(pageFolder, file);
    QString folder = pageFolder;
    // Trailing backslashes would make the comparison with the parent folder fail.
    while (folder.endsWith(u'\\'))
        folder.chop(1);
    const bool beside = !full.contains(u'\\') ||
                        (!folder.isEmpty() && util::ParentFolder(full).compare(folder, Qt::CaseInsensitive) == 0);
    if (beside)
        return QString::fromLatin1(QUrl::toPercentEncoding(util::FileNameOf(full)));
    const QString url = fileUrlOf(full);
    if (!url.isEmpty())
        return url;
    // Reached when no host path exists. Slashes stay readable and the rest is encoded: "sub\a
    // b.gif" becomes "sub/a%20b.gif".
    QString relative = file;
    relative.replace(u'\\', u'/');
    return QString::fromLatin1(QUrl::toPercentEncoding(relative, "/"));
}

} // namespace browser
