#include "catalogue/CacheIndexList.h"

#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

void CacheIndexList::append(QStringView address, QStringView path) {
    const int index = size();
    m_addresses.append(address);
    m_paths.append(path);
    m_byAddress.insertFirst(
        PackedTexts::hashOf(address), index, [&](int i) { return m_addresses.equals(i, address); },
        [this](int i) { return m_addresses.hashOf(i); });
    m_built = true;
}

void CacheIndexList::clear() {
    m_addresses.clear();
    m_paths.clear();
    m_byAddress.clear();
    m_built = false;
}

int CacheIndexList::indexOfAddress(QStringView address) const {
    return m_byAddress.find(PackedTexts::hashOf(address), [&](int i) { return m_addresses.equals(i, address); });
}

qsizetype CacheIndexList::textLength() const {
    if (!m_built)
        return 0;
    qsizetype length = 1;
    for (int i = 0; i < size(); ++i)
        length += m_addresses.length(i) + m_paths.length(i) + 2;
    return length;
}

QString CacheIndexList::text() const {
    QString out;
    if (!m_built)
        return out;
    out.reserve(textLength());
    for (int i = 0; i < size(); ++i) {
        out += CR;
        m_addresses.appendTo(out, i);
        out += C2;
        m_paths.appendTo(out, i);
    }
    out += CR;
    return out;
}

std::optional<CacheIndexList> CacheIndexList::fromText(QStringView text) {
    CacheIndexList list;
    if (text.isEmpty())
        return list;
    if (text.front() != CR || text.back() != CR)
        return std::nullopt;
    list.m_built = true;
    const QStringView all(text);
    const int records = int(std::min<qsizetype>(all.count(CR) - 1, INT_MAX));
    // About two thirds of a record's characters are its address.
    list.m_addresses.reserve(records, all.size() * 2 / 3);
    list.m_paths.reserve(records, all.size() / 3);
    list.m_byAddress.reserve(records, [&](int i) { return list.m_addresses.hashOf(i); });
    qsizetype start = 1;
    while (start < all.size()) {
        const qsizetype end = all.indexOf(CR, start);
        const QStringView record = all.mid(start, end - start);
        const qsizetype c2 = record.indexOf(C2);
        if (c2 < 0)
            return std::nullopt;
        const QStringView path = record.mid(c2 + 1);
        if (!path.isEmpty() && (path.startsWith(u'\\') || !isSafeRelativePath(path)))
            return std::nullopt;
        list.append(record.left(c2), path);
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
