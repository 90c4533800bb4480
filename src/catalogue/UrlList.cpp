/*
 * Keeps an ordered list of records whose titles and addresses sit in a shared text store, with
 * lookups by address, title and number, and turns the list into one stored string and back.
 * Additions go through addRecord and text changes through changeText, which keep the lookup tables
 * in step with the records. The tables hold positions in the record array, so nothing here
 * reorders or removes single records. Several const lookups build or repair a table on demand, so
 * const does not mean read-only here.
 */
#include "catalogue/UrlList.h"

#include "catalogue/RecordFields.h"
#include "catalogue/Separators.h"
#include "util/FreeStorage.h"
#include "util/Parallel.h"

#include <algorithm>

namespace catalogue {

using namespace sep;

// The index is not checked: it must be from 0 to size() - 1, as for the setters that take an
// index.
UrlRecord UrlList::at(int index) const {
    const Record& r = m_records[size_t(index)];
    return UrlRecord{m_texts.text(r.title), m_texts.text(r.address), r.number, r.firstMark, r.secondMark, r.origin};
}

QList<UrlRecord> UrlList::records() const {
    QList<UrlRecord> out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

// The hash only narrows the search; the stored text is compared with the key, so two texts with
// equal hashes are told apart. Negative when the table has no entry, which for a stale key does
// not mean that no record holds it.
qsizetype UrlList::slotOf(const TextIndex& index, Field field, QStringView key) const {
    return index.first.find(PackedTexts::hashOf(key),
                            [&](quint32 record) { return m_texts.equals(m_records[record].*field, key); });
}

// The record must already hold the key. If record 7 is entered for a key and record 3 is then
// given the same text, the entry moves to 3; a later record leaves it alone.
void UrlList::indexRecord(TextIndex& index, Field field, int record, QStringView key) {
    // A key held by an earlier record keeps that record; a stale key's entry is put right when
    // the key is found again. The key is hashed from the caller's characters, not read back from
    // the store.
    const std::size_t hash = PackedTexts::hashOf(key);
    const qsizetype slot =
        index.first.find(hash, [&](quint32 other) { return m_texts.equals(m_records[other].*field, key); });
    if (slot < 0)
        index.first.insert(hash, quint32(record), [&](quint32 r) { return hashOfRecord(field, r); });
    else if (index.first.at(slot) > quint32(record))
        index.first.replace(slot, quint32(record));
}

// Walks the records upwards, so the first match for a key is its lowest holder; the key then
// leaves the stale set and later holders are passed over.
void UrlList::findStaleKeys(TextIndex& index, Field field) const {
    QSet<std::size_t> hashes;
    for (const QString& key : std::as_const(index.stale))
        hashes.insert(PackedTexts::hashOf(key));
    for (int i = 0; i < size() && !index.stale.isEmpty(); ++i) {
        const quint32 text = m_records[size_t(i)].*field;
        const std::size_t hash = m_texts.hash(text);
        if (!hashes.contains(hash))
            continue;
        // The string is built only after the hash matches, which spares the other records a copy.
        // The set then decides, since the match may be a mere hash collision or a key already
        // settled.
        const QString key = m_texts.text(text);
        if (!index.stale.remove(key))
            continue;
        // A stale key can have an entry: if records 2, 5 and 9 hold it and 2 changes, the entry
        // goes; if 7 then takes the key, 7 is entered. This pass meets 5 first and replaces the 7.
        const qsizetype slot = slotOf(index, field, key);
        if (slot < 0)
            index.first.insert(hash, quint32(i), [&](quint32 r) { return hashOfRecord(field, r); });
        else
            index.first.replace(slot, quint32(i));
    }
    index.stale.clear(); // keys no record holds any more
}

// Starts from an empty table and an empty stale set, so it is right whatever title changes were
// made while no title index was kept.
void UrlList::indexTitles() const {
    // In list order, so each title keeps its first record.
    const auto hashOf = [this](quint32 r) { return hashOfRecord(&Record::title, r); };
    m_byTitle = {};
    m_byTitle.first.reserve(size(), hashOf);
    for (quint32 i = 0; i < quint32(m_records.size()); ++i) {
        const quint32 title = m_records[i].title;
        const std::size_t hash = m_texts.hash(title);
        if (m_byTitle.first.find(hash, [&](quint32 other) { return m_texts.equals(m_records[other].title, title); }) <
            0)
            m_byTitle.first.insert(hash, i, hashOf);
    }
    m_titlesIndexed = true;
}

// The order matters: the title index must exist before its stale keys are consulted, and a stale
// key must be settled before its slot is read, or a later holder or -1 could come back.
int UrlList::firstOf(TextIndex& index, const QString& key, Field field) const {
    if (!kept(index))
        indexTitles();
    if (!index.stale.isEmpty() && index.stale.contains(key))
        findStaleKeys(index, field);
    const qsizetype slot = slotOf(index, field, key);
    return slot < 0 ? -1 : int(index.first.at(slot));
}

void UrlList::indexesOfAddresses(const std::vector<QStringView>& addresses, std::vector<int>& first) const {
    first.assign(addresses.size(), -1);
    // As firstOf, whose key is a string: a stale key puts its entries right before it is looked
    // up. Done here for all of them, so that the lookups below only read and may run side by side.
    if (!m_byAddress.stale.isEmpty()) {
        // One stale key among the addresses is enough to stop looking, because findStaleKeys
        // settles the whole stale set in its pass.
        for (const QStringView key : addresses) {
            if (m_byAddress.stale.contains(key.toString())) {
                findStaleKeys(m_byAddress, &Record::address);
                break;
            }
        }
    }
    constexpr size_t PerThread = 16384;
    // The part count is rounded up: 40000 addresses give 3 parts, the last covering 32768 to
    // 39999, and no addresses give none. Each part writes only its own range of the result, which
    // was sized beforehand, so the parts need no lock.
    util::runInParallel(qsizetype((addresses.size() + PerThread - 1) / PerThread), 8, [&](qsizetype part) {
        constexpr size_t Group = 32;
        std::size_t hashes[Group];
        quint32 candidates[Group];
        const size_t end = std::min(addresses.size(), size_t(part + 1) * PerThread);
        for (size_t from = size_t(part) * PerThread; from < end; from += Group) {
            const size_t n = std::min(Group, end - from);
            for (size_t k = 0; k < n; ++k) {
                hashes[k] = PackedTexts::hashOf(addresses[from + k]);
                m_byAddress.first.prefetch(hashes[k]);
            }
            for (size_t k = 0; k < n; ++k) {
                // The candidate is only a hint for what to fetch; its text may differ from the
                // address. The answer comes from slotOf in the last loop, which compares the
                // texts.
                candidates[k] = m_byAddress.first.firstCandidate(hashes[k]);
                if (candidates[k] != RecordIndex::None)
                    __builtin_prefetch(&m_records[candidates[k]]);
            }
            for (size_t k = 0; k < n; ++k)
                if (candidates[k] != RecordIndex::None)
                    m_texts.prefetch(m_records[candidates[k]].address);
            for (size_t k = 0; k < n; ++k) {
                const qsizetype slot = slotOf(m_byAddress, &Record::address, addresses[from + k]);
                first[from + k] = slot < 0 ? -1 : int(m_byAddress.first.at(slot));
            }
        }
    });
}

int UrlList::indexOfNumber(qint32 number) const {
    // The binary search needs strictly rising numbers. Otherwise a hash is built at the first
    // lookup, where the earliest record wins: with numbers 5, 3, 5, looking up 5 gives index 0.
    if (m_numbersAscend) {
        const auto it = std::lower_bound(m_records.begin(), m_records.end(), number,
                                         [](const Record& r, qint32 n) { return r.number < n; });
        return it != m_records.end() && it->number == number ? int(it - m_records.begin()) : -1;
    }
    if (!m_byNumber) {
        m_byNumber.emplace();
        for (int i = 0; i < size(); ++i)
            if (!m_byNumber->contains(m_records[size_t(i)].number))
                m_byNumber->insert(m_records[size_t(i)].number, i);
    }
    return m_byNumber->value(number, -1);
}

// The old key must leave the index while the record still holds its old text, since both the
// search and the erase read texts through the records. Only then is the new text stored and
// indexed. If an earlier record holds the old key, the entry stays and nothing becomes stale.
void UrlList::changeText(TextIndex& index, Field field, int record, const QString& text) {
    Record& r = m_records[size_t(record)];
    const bool indexed = kept(index);
    if (indexed) {
        // The record was the first holder of its old key: the next holder is found when asked for.
        const QString old = m_texts.text(r.*field);
        const qsizetype slot = slotOf(index, field, old);
        if (slot >= 0 && index.first.at(slot) == quint32(record)) {
            index.first.erase(slot, [&](quint32 other) { return hashOfRecord(field, other); });
            index.stale.insert(old);
        }
    }
    m_replacedBytes += m_texts.storedSize(r.*field);
    r.*field = m_texts.add(text);
    if (indexed)
        indexRecord(index, field, record, text);
    dropReplacedTexts();
}

void UrlList::dropReplacedTexts() {
    // With 300000 bytes used, 100000 replaced bytes are left alone, while 150000 lead to
    // repacking. Below 65536 replaced bytes nothing is done, whatever their share.
    if (m_replacedBytes < 65536 || m_replacedBytes * 2 < m_texts.bytesUsed())
        return;
    PackedTexts packed;
    for (Record& r : m_records) {
        r.title = packed.add(m_texts.text(r.title));
        r.address = packed.add(m_texts.text(r.address));
    }
    // Every offset in the records was renewed above, so the old store can go. The indexes stay
    // valid because they hold record positions and hashes of the characters, not offsets.
    m_texts = std::move(packed);
    m_replacedBytes = 0;
}

void UrlList::addRecord(QStringView title, QStringView address, qint32 number, QChar first, QChar second,
                        QChar origin) {
    // Compared before the new record is added, while back() is still its predecessor. An equal
    // number breaks the order too, and only clear() restores the flag.
    if (!m_records.empty() && number <= m_records.back().number)
        m_numbersAscend = false;
    m_records.push_back(
        Record{m_texts.add(title), m_texts.add(address), number, first.unicode(), second.unicode(), origin.unicode()});
    const int index = size() - 1;
    indexRecord(m_byAddress, &Record::address, index, address);
    if (m_titlesIndexed)
        indexRecord(m_byTitle, &Record::title, index, title);
    // The number hash, once built, must follow each addition, as indexOfNumber does not build it
    // again; a repeated number keeps its first record.
    if (m_byNumber && !m_byNumber->contains(number))
        m_byNumber->insert(number, index);
}

int UrlList::append(const QString& title, const QString& address, QChar firstMark) {
    // Counts on from the last record without filling gaps: after 1, 2, 7 comes 8.
    const qint32 number = m_records.empty() ? 1 : m_records.back().number + 1;
    addRecord(title, address, number, firstMark, u'1', u' ');
    m_changed = true;
    return size() - 1;
}

void UrlList::appendRecord(const UrlRecord& record) {
    addRecord(record.title, record.address, record.number, record.firstMark, record.secondMark, record.origin);
}

void UrlList::reserve(qsizetype records) {
    if (records <= size())
        return;
    m_records.reserve(size_t(records));
    m_byAddress.first.reserve(records, [this](quint32 r) { return hashOfRecord(&Record::address, r); });
    // A title index not yet made needs no room here; indexTitles reserves its own.
    if (m_titlesIndexed)
        m_byTitle.first.reserve(records, [this](quint32 r) { return hashOfRecord(&Record::title, r); });
}

void UrlList::setTitle(int index, const QString& title) {
    // An unchanged title leaves the store, the index and the unsaved-change flag as they are.
    if (m_texts.equals(m_records[size_t(index)].title, title))
        return;
    changeText(m_byTitle, &Record::title, index, title);
    m_changed = true;
}

void UrlList::setTitles(const std::vector<int>& indexes, const QString& title) {
    // Above one sixteenth of the list, for instance more than 100 of 1600 records, the index is
    // dropped first. Clearing the flag makes changeText skip all index work for the titles set
    // below.
    if (m_titlesIndexed && qsizetype(indexes.size()) * 16 > size()) {
        m_byTitle = {};
        m_titlesIndexed = false;
    }
    // In list order, so that the records and their old titles are read in sequence; the order
    // changes nothing else, and a record named twice gets the same title twice. Many records
    // are put in order by marking them, which costs one pass instead of a sort.
    if (qsizetype(indexes.size()) * 8 > size()) {
        std::vector<bool> named(size_t(size()), false);
        for (const int index : indexes)
            named[size_t(index)] = true;
        for (int index = 0; index < size(); ++index)
            if (named[size_t(index)])
                setTitle(index, title);
        return;
    }
    std::vector<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    for (const int index : sorted)
        setTitle(index, title);
}

void UrlList::setAddress(int index, const QString& address) {
    if (m_texts.equals(m_records[size_t(index)].address, address))
        return;
    changeText(m_byAddress, &Record::address, index, address);
    m_changed = true;
}

// Leaves the unsaved-change flag as it is, unlike the setters of title, address and origin.
void UrlList::setMarks(int index, QChar firstMark, QChar secondMark) {
    m_records[size_t(index)].firstMark = firstMark.unicode();
    m_records[size_t(index)].secondMark = secondMark.unicode();
}

void UrlList::setOrigin(int index, QChar origin) {
    m_records[size_t(index)].origin = origin.unicode();
    m_changed = true;
}

void UrlList::resetMarks() {
    for (Record& r : m_records) {
        r.firstMark = u' ';
        r.secondMark = u' ';
    }
}

// The indexes must go with the records, whose positions they hold. The unsaved-change flag keeps
// its value.
void UrlList::clear() {
    util::freeStorage(m_records);
    m_texts.clear();
    m_replacedBytes = 0;
    m_byAddress = {};
    m_byTitle = {};
    m_titlesIndexed = false;
    m_numbersAscend = true;
    m_byNumber.reset();
}

QString UrlList::text() const {
    // The 2 is for the closing CR and NUL; the 10 per record is three separators, four number
    // digits and three marks. The 16 extra leave some room for wider numbers, and the string can
    // still grow beyond that.
    qsizetype length = 2;
    for (const Record& r : m_records)
        length += m_texts.length(r.title) + m_texts.length(r.address) + 10;
    QString out;
    out.reserve(length + 16);
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void UrlList::writeText(const TextPieces& write) const {
    for (const Record& r : m_records) {
        write(CR);
        m_texts.writeTo(r.title, write);
        write(C2);
        m_texts.writeTo(r.address, write);
        write(C8);
        write.recordNumberField(r.number);
        write(QChar(r.firstMark));
        write(QChar(r.secondMark));
        write(QChar(r.origin));
    }
    const QChar end[] = {CR, NUL};
    write(QStringView(end, 2));
}

std::optional<UrlList> UrlList::fromText(const QString& text) {
    UrlList list;
    qsizetype end = text.indexOf(NUL);
    if (end < 0)
        end = text.size();
    QStringView body = QStringView(text).left(end);
    if (body.isEmpty())
        return list;
    // A lone CR passes as both first and last character and gives an empty list, which is what
    // writeText writes for one.
    if (body.front() != CR || body.back() != CR)
        return std::nullopt;
    const qsizetype records = body.count(CR) - 1;
    list.reserve(records);
    qsizetype start = 1; // just after the record's CR
    while (start < body.size()) {
        // Always found, because the body ends with CR. Two CRs in a row give an empty record,
        // which is refused below for want of a C2.
        const qsizetype next = body.indexOf(CR, start);
        const QStringView record = body.mid(start, next - start);
        const qsizetype c2 = record.indexOf(C2);
        const qsizetype c8 = record.lastIndexOf(C8);
        // The first C2 ends the title and the last C8 ends the address. A missing C8 is -1 and so
        // falls under c8 < c2. At least four characters must follow: one of the number and three
        // marks.
        if (c2 < 0 || c8 < c2 || record.size() - c8 - 1 < 4)
            return std::nullopt;
        const QStringView tail = record.mid(c8 + 1);
        // The marks are counted from the end because the number's width varies: in "000A10 " the
        // number is "000A", the marks are "1" and "0", and the origin is a blank.
        const std::optional<qint32> number = parseRecordNumberField(tail.left(tail.size() - 3));
        if (!number)
            return std::nullopt;
        list.addRecord(record.left(c2), record.mid(c2 + 1, c8 - c2 - 1), *number, tail[tail.size() - 3],
                       tail[tail.size() - 2], tail[tail.size() - 1]);
        start = next + 1;
    }
    return list;
}

} // namespace catalogue
