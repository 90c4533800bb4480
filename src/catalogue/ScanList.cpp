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
    return serialFieldLength(serial) + recordNumberFieldLength(number) + 3;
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
    if (!m_serialsAscend)
        m_bySerial.reserve(records, [this](quint32 i) { return serialHash(i); });
    // A record is tied to one number at most.
    m_byUrlNumber.reserve(records, [this](quint32 i) { return urlNumberHash(i); });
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
    if (m_serialsAscend && index > 0 && serial <= m_serials[index - 1])
        indexSerials(); // the order breaks here: the serials need their index from now on
    else if (!m_serialsAscend)
        indexSerial(index);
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
    m_serialsAscend = true;
    m_byUrlNumber.clear();
    m_textLength = 1;
}

int ScanList::indexOfPath(QStringView path) const {
    const qsizetype slot =
        m_byPath.find(PackedTexts::hashOfCaseBlind(path), [&](quint32 i) { return pathEquals(i, path); });
    return slot < 0 ? -1 : int(m_byPath.at(slot));
}

void ScanList::indexSerial(quint32 index) {
    const qint32 serial = m_serials[index];
    const std::size_t key = numberHash(serial);
    if (m_bySerial.find(key, [&](quint32 i) { return m_serials[i] == serial; }) < 0)
        m_bySerial.insert(key, index, [this](quint32 i) { return serialHash(i); });
}

void ScanList::indexSerials() {
    m_serialsAscend = false;
    m_bySerial.reserve(qsizetype(m_serials.size()), [this](quint32 i) { return serialHash(i); });
    for (quint32 i = 0; i < quint32(m_serials.size()); ++i)
        indexSerial(i);
}

int ScanList::indexOfSerial(qint32 serial) const {
    if (m_serialsAscend) {
        // A walk numbers its files one after another: a serial usually stands at its distance
        // from the first one.
        if (m_serials.empty() || serial < m_serials.front())
            return -1;
        const qint64 guess = qint64(serial) - m_serials.front();
        if (guess < qint64(m_serials.size()) && m_serials[size_t(guess)] == serial)
            return int(guess);
        const auto it = std::lower_bound(m_serials.begin(), m_serials.end(), serial);
        return it != m_serials.end() && *it == serial ? int(it - m_serials.begin()) : -1;
    }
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
    return index < 0 ? QString() : relativePathAt(index);
}

QString ScanList::relativePathAt(int index) const {
    const quint32 path = m_pathOffsets[size_t(index)];
    return m_paths.textFrom(path, m_paths.charAt(path, 0) == u'\\' ? 1 : 0);
}

void ScanList::relativePathAt(int index, QString& into) const {
    into.resize(0);
    m_paths.appendTo(m_pathOffsets[size_t(index)], into);
    if (into.startsWith(u'\\'))
        into.remove(0, 1);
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
