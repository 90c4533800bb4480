#include "catalogue/ScanList.h"

#include "catalogue/RecordFields.h"
#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

#include <algorithm>

namespace catalogue {

using namespace sep;

namespace {

// The hash of a number key (a serial, a record number): a 64-bit finaliser, so that
// consecutive numbers spread over the whole table.
std::size_t numberHash(qint64 number) {
    return spreadHash(quint64(number));
}

// The characters a record holds besides its path: C8, the serial field, C12, the record number
// field and the closing C2.
qsizetype fieldsLength(qint32 serial, qint32 number) {
    const qsizetype serialLength = serial >= 0 && serial <= 99999 ? 5 : serialField(serial).size();
    const qsizetype numberLength = number >= 0 && number <= 0xFFFF ? 4 : recordNumberField(number).size();
    return serialLength + numberLength + 3;
}

} // namespace

std::size_t ScanList::serialHash(quint32 index) const {
    return numberHash(m_serials[index]);
}
std::size_t ScanList::urlNumberHash(quint32 index) const {
    return numberHash(m_urlNumbers[index]);
}

void ScanList::reserve(int records) {
    m_pathOffsets.reserve(size_t(records));
    m_serials.reserve(size_t(records));
    m_urlNumbers.reserve(size_t(records));
    m_byPath.reserve(records, [this](quint32 i) { return pathHash(i); });
    m_bySerial.reserve(records, [this](quint32 i) { return serialHash(i); });
}

void ScanList::append(QStringView path, qint32 serial, qint32 urlNumber) {
    const quint32 index = quint32(size());
    m_pathOffsets.push_back(m_paths.add(path));
    m_serials.push_back(serial);
    m_urlNumbers.push_back(urlNumber);
    m_textLength += path.size() + fieldsLength(serial, urlNumber);
    // The path and serial indexes keep the first record of each key, as a search of the text
    // finds it.
    const std::size_t pathKey = PackedTexts::hashOfCaseBlind(path);
    if (m_byPath.find(pathKey, [&](quint32 i) { return pathEquals(i, path); }) < 0)
        m_byPath.insert(pathKey, index, [this](quint32 i) { return pathHash(i); });
    const std::size_t serialKey = numberHash(serial);
    if (m_bySerial.find(serialKey, [&](quint32 i) { return m_serials[i] == serial; }) < 0)
        m_bySerial.insert(serialKey, index, [this](quint32 i) { return serialHash(i); });
    if (urlNumber != 0)
        m_byUrlNumber.insert(numberHash(urlNumber), index, [this](quint32 i) { return urlNumberHash(i); });
}

void ScanList::clear() {
    m_paths.clear();
    std::vector<quint32>().swap(m_pathOffsets);
    std::vector<qint32>().swap(m_serials);
    std::vector<qint32>().swap(m_urlNumbers);
    m_byPath.clear();
    m_bySerial.clear();
    m_byUrlNumber.clear();
    m_textLength = 1;
}

int ScanList::indexOfPath(QStringView path) const {
    const qsizetype slot =
        m_byPath.find(PackedTexts::hashOfCaseBlind(path), [&](quint32 i) { return pathEquals(i, path); });
    return slot < 0 ? -1 : int(m_byPath.at(slot));
}

int ScanList::indexOfSerial(qint32 serial) const {
    const qsizetype slot = m_bySerial.find(numberHash(serial), [&](quint32 i) { return m_serials[i] == serial; });
    return slot < 0 ? -1 : int(m_bySerial.at(slot));
}

int ScanList::indexOfUrlNumber(qint32 number) const {
    if (number == 0)
        return -1;
    // Several records may be tied to one number: every one of them is in the index.
    const quint32 first =
        m_byUrlNumber.lowest(numberHash(number), [&](quint32 i) { return m_urlNumbers[i] == number; });
    return first == RecordIndex::None ? -1 : int(first);
}

void ScanList::setUrlNumber(int index, qint32 number) {
    qint32& stored = m_urlNumbers[size_t(index)];
    if (stored == number)
        return;
    // The index is keyed by the stored number: take the record out before the number changes.
    if (stored != 0) {
        const qsizetype slot = m_byUrlNumber.find(numberHash(stored), [&](quint32 i) { return int(i) == index; });
        if (slot >= 0)
            m_byUrlNumber.erase(slot, [this](quint32 i) { return urlNumberHash(i); });
    }
    const qint32 serial = m_serials[size_t(index)];
    m_textLength += fieldsLength(serial, number) - fieldsLength(serial, stored);
    stored = number;
    if (number != 0)
        m_byUrlNumber.insert(numberHash(number), quint32(index), [this](quint32 i) { return urlNumberHash(i); });
}

QString ScanList::relativePathOfSerial(qint32 serial) const {
    const int index = indexOfSerial(serial);
    if (index < 0)
        return QString();
    const quint32 path = m_pathOffsets[size_t(index)];
    return m_paths.textFrom(path, m_paths.charAt(path, 0) == u'\\' ? 1 : 0);
}

QString ScanList::text() const {
    QString out;
    out.reserve(textLength());
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void ScanList::writeText(const TextPieces& write) const {
    write(C2);
    for (int i = 0; i < size(); ++i) {
        m_paths.writeTo(m_pathOffsets[size_t(i)], write);
        write(C8);
        write.serialField(serialAt(i));
        write(C12);
        write.recordNumberField(urlNumberAt(i));
        write(C2);
    }
}

std::optional<ScanList> ScanList::fromText(QStringView text) {
    ScanList list;
    if (text.isEmpty())
        return list;
    if (text.front() != C2 || text.back() != C2)
        return std::nullopt;
    const QStringView all(text);
    list.reserve(int(std::min<qsizetype>(all.count(C2) - 1, INT_MAX)));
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
        list.append(record.left(c8), *serial, *number);
        start = end + 1;
    }
    return list;
}

} // namespace catalogue
