#include "catalogue/CacheIndexList.h"

#include "catalogue/FirstIndex.h"
#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

void CacheIndexList::append(const QString& address, const QString& path) {
    insertFirst(m_byAddress, address, size());
    m_records.append(CacheIndexRecord{address, path});
    m_built = true;
}

void CacheIndexList::clear() {
    m_records.clear();
    m_byAddress.clear();
    m_built = false;
}

qsizetype CacheIndexList::textLength() const {
    if (!m_built)
        return 0;
    qsizetype length = 1;
    for (const CacheIndexRecord& r : m_records)
        length += r.address.size() + r.path.size() + 2;
    return length;
}

QString CacheIndexList::text() const {
    QString out;
    if (!m_built)
        return out;
    out.reserve(textLength());
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void CacheIndexList::writeText(const TextPieces& write) const {
    if (!m_built)
        return;
    const QStringView cr(&CR, 1), c2(&C2, 1);
    for (const CacheIndexRecord& r : m_records) {
        write(cr);
        write(r.address);
        write(c2);
        write(r.path);
    }
    write(cr);
}

std::optional<CacheIndexList> CacheIndexList::fromText(const QString& text) {
    CacheIndexList list;
    if (text.isEmpty())
        return list;
    if (text.front() != CR || text.back() != CR)
        return std::nullopt;
    list.m_built = true;
    const QStringView all(text);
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
        list.append(record.left(c2).toString(), path.toString());
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
