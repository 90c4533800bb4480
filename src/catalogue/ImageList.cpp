#include "catalogue/ImageList.h"

#include "catalogue/FirstIndex.h"
#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

void ImageList::append(const QString& path) {
    insertFirst(m_index, path, size());
    m_paths.append(path);
}

void ImageList::clear() {
    m_paths.clear();
    m_index.clear();
}

QString ImageList::text() const {
    qsizetype length = 1;
    for (const QString& p : m_paths)
        length += p.size() + 1;
    QString out;
    out.reserve(length);
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void ImageList::writeText(const TextPieces& write) const {
    const QStringView separator(&C2, 1);
    write(separator);
    for (const QString& p : m_paths) {
        write(p);
        write(separator);
    }
}

std::optional<ImageList> ImageList::fromText(const QString& text) {
    ImageList list;
    if (text.isEmpty())
        return list;
    if (text.front() != C2 || text.back() != C2)
        return std::nullopt;
    const QStringView all(text);
    qsizetype start = 1;
    while (start < all.size()) {
        const qsizetype end = all.indexOf(C2, start);
        if (!isSafeRelativePath(all.mid(start, end - start)))
            return std::nullopt;
        list.append(all.mid(start, end - start).toString());
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
