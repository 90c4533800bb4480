#include "pageops/SiteLayout.h"

namespace pageops {

namespace {

QStringList partsOf(const QString& path) {
    return path.isEmpty() ? QStringList() : path.split(u'\\');
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

QString commonFolder(const QStringList& pages) {
    if (pages.isEmpty())
        return QString();
    QStringList common = partsOf(folderOf(normalisedPath(pages.first())));
    for (const QString& page : pages) {
        const QStringList parts = partsOf(folderOf(normalisedPath(page)));
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() &&
               common.at(same).compare(parts.at(same), Qt::CaseInsensitive) == 0)
            ++same;
        common = common.mid(0, same);
        if (common.isEmpty())
            break;
    }
    return common.join(u'\\');
}

bool spansFolders(const QStringList& pages) {
    if (pages.isEmpty())
        return false;
    const QString first = folderOf(normalisedPath(pages.first()));
    for (const QString& page : pages) {
        if (folderOf(normalisedPath(page)).compare(first, Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

QString normalisedPath(const QString& path) {
    QStringList kept;
    for (const QString& part : QString(path).replace(u'/', u'\\').split(u'\\')) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (kept.isEmpty())
                return QString();
            kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return kept.join(u'\\');
}

QString placeBelow(const QString& path, const QString& root) {
    const QString p = normalisedPath(path);
    if (p.isEmpty())
        return QString();
    if (root.isEmpty())
        return p;
    if (p.size() <= root.size() + 1 || p.at(root.size()) != u'\\' ||
        QStringView(p).left(root.size()).compare(root, Qt::CaseInsensitive) != 0)
        return QString();
    return p.mid(root.size() + 1);
}

QString relativeReference(const QString& fromFolder, const QString& to) {
    const QStringList from = partsOf(fromFolder);
    const QStringList target = partsOf(to);
    qsizetype same = 0;
    // The last part of `to` is the file: only the folders before it can be shared.
    while (same < from.size() && same + 1 < target.size() && from.at(same) == target.at(same))
        ++same;
    QStringList out;
    for (qsizetype i = same; i < from.size(); ++i)
        out.append(QStringLiteral(".."));
    out.append(target.mid(same));
    return out.join(u'/');
}

} // namespace pageops
