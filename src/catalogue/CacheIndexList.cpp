#include "catalogue/CacheIndexList.h"

#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

void CacheIndexList::append(QStringView address, QStringView path) {
    const quint32 index = quint32(size());
    m_addressOffsets.push_back(m_texts.add(address));
    m_pathOffsets.push_back(m_texts.add(path));
    m_recordsLength += address.size() + path.size() + 2;
    // The index keeps the first record of each address, as a search of the text finds it.
    const std::size_t key = PackedTexts::hashOf(address);
    if (m_byAddress.find(key, [&](quint32 i) { return addressEquals(i, address); }) < 0)
        m_byAddress.insert(key, index, [this](quint32 i) { return addressHash(i); });
    m_built = true;
    m_generation = nextListGeneration();
}

void CacheIndexList::clear() {
    m_texts.clear();
    std::vector<quint32>().swap(m_addressOffsets);
    std::vector<quint32>().swap(m_pathOffsets);
    m_recordsLength = 0;
    m_byAddress.clear();
    m_built = false;
    m_generation = nextListGeneration();
}

int CacheIndexList::indexOfAddress(QStringView address) const {
    const qsizetype slot =
        m_byAddress.find(PackedTexts::hashOf(address), [&](quint32 i) { return addressEquals(i, address); });
    return slot < 0 ? -1 : int(m_byAddress.at(slot));
}

QString CacheIndexList::text() const {
    QString out;
    out.reserve(textLength());
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void CacheIndexList::writeText(const TextPieces& write) const {
    if (!m_built)
        return;
    for (int i = 0; i < size(); ++i) {
        write(CR);
        m_texts.writeTo(m_addressOffsets[size_t(i)], write);
        write(C2);
        m_texts.writeTo(m_pathOffsets[size_t(i)], write);
    }
    write(CR);
}

std::optional<CacheIndexList> CacheIndexList::fromText(QStringView text) {
    CacheIndexList list;
    if (text.isEmpty())
        return list;
    // A lone CR passes as both first and last character; it gives zero records and a built, empty
    // list.
    if (text.front() != CR || text.back() != CR)
        return std::nullopt;
    list.m_built = true;
    const QStringView all(text);
    const int records = int(std::min<qsizetype>(all.count(CR) - 1, INT_MAX));
    list.m_addressOffsets.reserve(size_t(records));
    list.m_pathOffsets.reserve(size_t(records));
    list.m_byAddress.reserve(records, [&](quint32 i) { return list.addressHash(i); });
    qsizetype start = 1;
    while (start < all.size()) {
        // Always found, because the text is known to end with CR and start is still inside it.
        const qsizetype end = all.indexOf(CR, start);
        const QStringView record = all.mid(start, end - start);
        const qsizetype c2 = record.indexOf(C2);
        if (c2 < 0)
            return std::nullopt;
        const QStringView path = record.mid(c2 + 1);
        // An empty path is accepted, but one unacceptable path rejects the whole text, not just
        // its record.
        if (!path.isEmpty() && (path.startsWith(u'\\') || !isSafeRelativePath(path)))
            return std::nullopt;
        list.append(record.left(c2), path);
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
