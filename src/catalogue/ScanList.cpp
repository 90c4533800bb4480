#include "catalogue/ScanList.h"

#include "catalogue/RecordFields.h"
#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"

#include <algorithm>

namespace catalogue {

using namespace sep;

std::size_t ScanList::serialHash(int index) const {
    return numberHash(serialAt(index));
}
std::size_t ScanList::urlNumberHash(int index) const {
    return numberHash(urlNumberAt(index));
}

void ScanList::reserve(int records) {
    // Paths of a cache run to about 24 characters ("cache12\" and a file name).
    m_paths.reserve(records, qsizetype(records) * 24);
    m_serials.reserve(size_t(records));
    m_urlNumbers.reserve(size_t(records));
    m_byPath.reserve(records, [this](int i) { return pathHash(i); });
    m_bySerial.reserve(records, [this](int i) { return serialHash(i); });
}

void ScanList::append(QStringView path, qint32 serial, qint32 urlNumber) {
    const int index = size();
    m_paths.append(path);
    m_serials.push_back(serial);
    m_urlNumbers.push_back(urlNumber);
    m_byPath.insertFirst(
        pathHash(index), index, [&](int i) { return m_paths.equalsCaseBlind(i, path); },
        [this](int i) { return pathHash(i); });
    m_bySerial.insertFirst(
        numberHash(serial), index, [&](int i) { return serialAt(i) == serial; },
        [this](int i) { return serialHash(i); });
    if (urlNumber != 0)
        m_byUrlNumber.insert(numberHash(urlNumber), index, [this](int i) { return urlNumberHash(i); });
}

void ScanList::clear() {
    m_paths.clear();
    std::vector<qint32>().swap(m_serials);
    std::vector<qint32>().swap(m_urlNumbers);
    m_byPath.clear();
    m_bySerial.clear();
    m_byUrlNumber.clear();
}

int ScanList::indexOfPath(QStringView path) const {
    return m_byPath.find(PackedTexts::caseBlindHashOf(path), [&](int i) { return m_paths.equalsCaseBlind(i, path); });
}

int ScanList::indexOfSerial(qint32 serial) const {
    return m_bySerial.find(numberHash(serial), [&](int i) { return serialAt(i) == serial; });
}

int ScanList::indexOfUrlNumber(qint32 number) const {
    if (number == 0)
        return -1;
    return m_byUrlNumber.lowest(numberHash(number), [&](int i) { return urlNumberAt(i) == number; });
}

void ScanList::setUrlNumber(int index, qint32 number) {
    qint32& stored = m_urlNumbers[size_t(index)];
    if (stored == number)
        return;
    // The index is keyed by the stored number: take the record out before the number changes.
    if (stored != 0)
        m_byUrlNumber.erase(numberHash(stored), index, [this](int i) { return urlNumberHash(i); });
    stored = number;
    if (number != 0)
        m_byUrlNumber.insert(numberHash(number), index, [this](int i) { return urlNumberHash(i); });
}

QString ScanList::relativePathOfSerial(qint32 serial) const {
    const int index = indexOfSerial(serial);
    if (index < 0)
        return QString();
    const QString path = pathAt(index);
    return path.startsWith(u'\\') ? path.mid(1) : path;
}

namespace {

// The characters a record holds besides its path: C8, the serial field, C12, the record number
// field and the closing C2.
qsizetype fieldsLength(qint32 serial, qint32 number) {
    const qsizetype serialLength = serial >= 0 && serial <= 99999 ? 5 : serialField(serial).size();
    const qsizetype numberLength = number >= 0 && number <= 0xFFFF ? 4 : recordNumberField(number).size();
    return serialLength + numberLength + 3;
}

} // namespace

qsizetype ScanList::textLength() const {
    qsizetype length = 1;
    for (int i = 0; i < size(); ++i)
        length += m_paths.length(i) + fieldsLength(serialAt(i), urlNumberAt(i));
    return length;
}

QString ScanList::text() const {
    QString out;
    out.reserve(textLength());
    out += C2;
    for (int i = 0; i < size(); ++i) {
        m_paths.appendTo(out, i);
        out += C8;
        out += serialField(serialAt(i));
        out += C12;
        out += recordNumberField(urlNumberAt(i));
        out += C2;
    }
    return out;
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
