#include "catalogue/ImageList.h"

#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

QStringList ImageList::paths() const {
    QStringList out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

void ImageList::append(QStringView path) {
    const quint32 index = quint32(size());
    m_offsets.push_back(m_paths.add(path));
    m_textLength += path.size() + 1;
    // The index keeps the first record of each path, as a search of the text finds it.
    const std::size_t key = PackedTexts::hashOf(path);
    if (m_index.find(key, [&](quint32 i) { return equals(i, path); }) < 0)
        m_index.insert(key, index, [this](quint32 i) { return hashOf(i); });
    m_generation = nextListGeneration();
}

void ImageList::removeAll(QStringView path) {
    if (indexOf(path) < 0)
        return;
    // The index holds record numbers, which shift after a removal, so the list is built anew.
    ImageList kept;
    for (int i = 0; i < size(); ++i)
        if (!equals(quint32(i), path))
            kept.append(at(i));
    *this = std::move(kept);
}

void ImageList::clear() {
    m_paths.clear();
    std::vector<quint32>().swap(m_offsets);
    m_textLength = 1;
    m_index.clear();
    m_generation = nextListGeneration();
}

int ImageList::indexOf(QStringView path) const {
    const qsizetype slot = m_index.find(PackedTexts::hashOf(path), [&](quint32 i) { return equals(i, path); });
    return slot < 0 ? -1 : int(m_index.at(slot));
}

QString ImageList::text() const {
    QString out;
    out.reserve(textLength());
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void ImageList::writeText(const TextPieces& write) const {
    write(C2);
    for (int i = 0; i < size(); ++i) {
        m_paths.writeTo(m_offsets[size_t(i)], write);
        write(C2);
    }
}

std::optional<ImageList> ImageList::fromText(QStringView text) {
    ImageList list;
    if (text.isEmpty())
        return list;
    if (text.front() != C2 || text.back() != C2)
        return std::nullopt;
    const QStringView all(text);
    // Two paths have three C2, hence the minus one; a lone C2 gives 0 records.
    const int records = int(std::min<qsizetype>(all.count(C2) - 1, INT_MAX));
    list.m_offsets.reserve(size_t(records));
    list.m_index.reserve(records, [&](quint32 i) { return list.hashOf(i); });
    qsizetype start = 1;
    while (start < all.size()) {
        // The last character is C2, so an end is always found.
        const qsizetype end = all.indexOf(C2, start);
        if (!isSafeRelativePath(all.mid(start, end - start)))
            return std::nullopt;
        list.append(all.mid(start, end - start));
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
