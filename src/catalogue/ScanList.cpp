#include "catalogue/ScanList.h"

#include "catalogue/FirstIndex.h"
#include "catalogue/RecordFields.h"
#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

#include <algorithm>

namespace catalogue {

using namespace sep;

void ScanList::append(const QString& path, qint32 serial, qint32 urlNumber) {
    const int index = size();
    m_records.append(ScanRecord{path, serial, urlNumber});
    insertFirst(m_byPath, path.toLower(), index);
    insertFirst(m_bySerial, serial, index);
    if (urlNumber != 0)
        tie(urlNumber, index);
}

void ScanList::tie(qint32 number, int index) {
    QVarLengthArray<int, 1>& records = m_byUrlNumber[number];
    const auto at = std::lower_bound(records.begin(), records.end(), index);
    if (at == records.end() || *at != index)
        records.insert(at, index);
}

void ScanList::clear() {
    m_records.clear();
    m_byPath.clear();
    m_bySerial.clear();
    m_byUrlNumber.clear();
}

int ScanList::indexOfUrlNumber(qint32 number) const {
    if (number == 0)
        return -1;
    const auto it = m_byUrlNumber.constFind(number);
    return it == m_byUrlNumber.cend() || it->isEmpty() ? -1 : it->front();
}

void ScanList::setUrlNumber(int index, qint32 number) {
    ScanRecord& r = m_records[index];
    if (r.urlNumber == number)
        return;
    if (r.urlNumber != 0) {
        auto it = m_byUrlNumber.find(r.urlNumber);
        if (it != m_byUrlNumber.end()) {
            const auto at = std::lower_bound(it->begin(), it->end(), index);
            if (at != it->end() && *at == index)
                it->erase(at);
            if (it->isEmpty())
                m_byUrlNumber.erase(it);
        }
    }
    r.urlNumber = number;
    if (number != 0)
        tie(number, index);
}

QString ScanList::relativePathOfSerial(qint32 serial) const {
    const int index = indexOfSerial(serial);
    if (index < 0)
        return QString();
    const QString& path = m_records.at(index).path;
    return path.startsWith(u'\\') ? path.mid(1) : path;
}

QString ScanList::text() const {
    qsizetype length = 1;
    for (const ScanRecord& r : m_records)
        length += r.path.size() + 13;
    QString out;
    out.reserve(length + 16);
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void ScanList::writeText(const TextPieces& write) const {
    write(QStringView(&C2, 1));
    for (const ScanRecord& r : m_records) {
        const QString fields = C8 + serialField(r.serial) + C12 + recordNumberField(r.urlNumber) + C2;
        write(r.path);
        write(fields);
    }
}

std::optional<ScanList> ScanList::fromText(const QString& text) {
    ScanList list;
    if (text.isEmpty())
        return list;
    if (text.front() != C2 || text.back() != C2)
        return std::nullopt;
    const QStringView all(text);
    qsizetype start = 1;
    while (start < all.size()) {
        const qsizetype end = all.indexOf(C2, start);
        const QStringView record = all.mid(start, end - start);
        const qsizetype c8 = record.indexOf(C8);
        const qsizetype c12 = record.indexOf(C12, c8 + 1);
        if (c8 < 0 || c12 < 0)
            return std::nullopt;
        const std::optional<qint32> serial = parseSerialField(record.mid(c8 + 1, c12 - c8 - 1));
        const std::optional<qint32> number = parseRecordNumberField(record.mid(c12 + 1));
        // A path that could lead outside the view folder makes the whole list unusable.
        if (!serial || !number || !isSafeRelativePath(record.left(c8)))
            return std::nullopt;
        list.append(record.left(c8).toString(), *serial, *number);
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
