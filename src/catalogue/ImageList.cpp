#include "catalogue/ImageList.h"

#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

QStringList ImageList::paths() const {
    QStringList out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i)
        out.append(m_paths.at(i));
    return out;
}

void ImageList::append(QStringView path) {
    const int index = size();
    m_paths.append(path);
    m_index.insertFirst(
        PackedTexts::hashOf(path), index, [&](int i) { return m_paths.equals(i, path); },
        [this](int i) { return m_paths.hashOf(i); });
}

void ImageList::removeAll(QStringView path) {
    if (indexOf(path) < 0)
        return;
    ImageList kept;
    for (int i = 0; i < size(); ++i)
        if (!m_paths.equals(i, path))
            kept.append(m_paths.at(i));
    *this = std::move(kept);
}

void ImageList::clear() {
    m_paths.clear();
    m_index.clear();
}

int ImageList::indexOf(QStringView path) const {
    return m_index.find(PackedTexts::hashOf(path), [&](int i) { return m_paths.equals(i, path); });
}

qsizetype ImageList::textLength() const {
    qsizetype length = 1;
    for (int i = 0; i < size(); ++i)
        length += m_paths.length(i) + 1;
    return length;
}

QString ImageList::text() const {
    QString out;
    out.reserve(textLength());
    out += C2;
    for (int i = 0; i < size(); ++i) {
        m_paths.appendTo(out, i);
        out += C2;
    }
    return out;
}

std::optional<ImageList> ImageList::fromText(QStringView text) {
    ImageList list;
    if (text.isEmpty())
        return list;
    if (text.front() != C2 || text.back() != C2)
        return std::nullopt;
    const QStringView all(text);
    const int records = int(std::min<qsizetype>(all.count(C2) - 1, INT_MAX));
    list.m_paths.reserve(records, all.size() - records - 1);
    list.m_index.reserve(records, [&](int i) { return list.m_paths.hashOf(i); });
    qsizetype start = 1;
    while (start < all.size()) {
        const qsizetype end = all.indexOf(C2, start);
        if (!isSafeRelativePath(all.mid(start, end - start)))
            return std::nullopt;
        list.append(all.mid(start, end - start));
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
