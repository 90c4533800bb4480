/*
 * Keeps path and title pairs in the order they were added, and turns them into one stored text and
 * back. A record is a pair of offsets into packed texts, and a hash index of record numbers leads
 * from a path to its first live record. Removing only marks a record, so the numbers held by the
 * index stay right and walks over the records skip the marked ones. Replaced titles stay in the
 * packed texts until a repacking rewrites the offsets.
 */
#include "catalogue/TitleCache.h"

#include "catalogue/OldFormRepair.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReadAhead.h"
#include "util/FreeStorage.h"

namespace catalogue {

using namespace sep;

qsizetype TitleCache::slotOf(QStringView path) const {
    return m_byPath.find(PackedTexts::hashOfCaseBlind(path),
                         [&](quint32 record) { return m_texts.equalsCaseBlind(m_records[record].path, path); });
}

std::optional<QString> TitleCache::cachedTitle(const QString& path) const {
    const qsizetype slot = slotOf(path);
    if (slot < 0)
        return std::nullopt;
    return m_texts.text(m_records[m_byPath.at(slot)].title);
}

// The record is stored whether or not the path is known, so a repeated path is written out again
// with the rest; only its first record enters the index.
void TitleCache::addRecord(QStringView path, QStringView title) {
    const quint32 record = quint32(m_records.size());
    m_records.push_back(Record{m_texts.add(path), m_texts.add(title)});
    ++m_live;
    const std::size_t hash = PackedTexts::hashOfCaseBlind(path);
    const qsizetype slot =
        m_byPath.find(hash, [&](quint32 other) { return m_texts.equalsCaseBlind(m_records[other].path, path); });
    if (slot >= 0)
        m_repeatedPaths = true; // lookups keep finding the first
    else
        m_byPath.insert(hash, record, [&](quint32 r) { return hashOfRecord(r); });
}

void TitleCache::append(const QString& path, const QString& title) {
    addRecord(path, title);
}

// Searches before storing anything, so a known path leaves the texts and records untouched. The
// hash is used again for the insertion, and m_repeatedPaths need not change.
bool TitleCache::appendIfNew(QStringView path, QStringView title) {
    const std::size_t hash = PackedTexts::hashOfCaseBlind(path);
    if (m_byPath.find(hash, [&](quint32 other) { return m_texts.equalsCaseBlind(m_records[other].path, path); }) >= 0)
        return false;
    const quint32 record = quint32(m_records.size());
    m_records.push_back(Record{m_texts.add(path), m_texts.add(title)});
    ++m_live;
    m_byPath.insert(hash, record, [&](quint32 r) { return hashOfRecord(r); });
    return true;
}

void TitleCache::reserveMore(qsizetype records) {
    const qsizetype total = qsizetype(m_records.size()) + records;
    m_records.reserve(size_t(total));
    m_byPath.reserve(total, [&](quint32 r) { return hashOfRecord(r); });
}

void TitleCache::setTitle(const QString& path, const QString& title) {
    const qsizetype slot = slotOf(path);
    if (slot < 0)
        append(path, title);
    else
        setTitleAt(slot, title);
}

// The new title is added beside the old one, whose size is only counted as replaced. The handle
// survives a repacking, which changes offsets but neither record numbers nor hashes.
void TitleCache::setTitleAt(qsizetype handle, QStringView title) {
    Record& r = m_records[m_byPath.at(handle)];
    m_replacedBytes += m_texts.storedSize(r.title);
    r.title = m_texts.add(title);
    dropReplacedTexts();
}

void TitleCache::remove(const QString& path) {
    if (const qsizetype slot = slotOf(path); slot >= 0)
        removeAt(slot);
}

void TitleCache::removeAt(qsizetype handle) {
    const quint32 index = m_byPath.at(handle);
    --m_live;
    // Paths equal without regard to case share a hash, so the next record can take over the slot
    // as it stands: with records 3 and 7 for one path, removing 3 puts 7 there. Without repeated
    // paths this linear search is skipped.
    if (m_repeatedPaths) {
        const QString path = m_texts.text(m_records[index].path);
        for (quint32 i = index + 1; i < m_records.size(); ++i) {
            if (m_records[i].path != Removed && m_texts.equalsCaseBlind(m_records[i].path, path)) {
                m_byPath.replace(handle, i);
                m_records[index].path = Removed;
                return;
            }
        }
    }
    // The hash callback reads the path through the record, so the slot is erased before the path
    // is marked Removed, which is no offset.
    m_byPath.erase(handle, [&](quint32 r) { return hashOfRecord(r); });
    m_records[index].path = Removed;
}

void TitleCache::dropReplacedTexts() {
    // Repacking waits for 65536 replaced bytes that are also at least half of those used: 70,000
    // of 150,000 is left alone, 70,000 of 130,000 is repacked.
    if (m_replacedBytes < 65536 || m_replacedBytes * 2 < m_texts.bytesUsed())
        return;
    PackedTexts packed;
    for (Record& r : m_records) {
        // The texts of removed records are left behind here, so their title offsets mean nothing
        // afterwards and must not be read.
        if (r.path == Removed)
            continue;
        r.path = packed.add(m_texts.text(r.path));
        r.title = packed.add(m_texts.text(r.title));
    }
    m_texts = std::move(packed);
    m_replacedBytes = 0;
}

std::optional<QString> TitleCache::takeReadAhead(const QString& path, int scanRecord) {
    return m_readAhead ? m_readAhead->take(path, scanRecord) : std::nullopt;
}

void TitleCache::dropTakenReadAhead() {
    if (m_readAhead)
        m_readAhead->dropTaken();
}

// Leaves the changed flag and the titles read ahead as they are.
void TitleCache::clear() {
    util::freeStorage(m_records);
    m_texts.clear();
    m_replacedBytes = 0;
    m_byPath.clear();
    m_repeatedPaths = false;
    m_live = 0;
}

QList<std::pair<QString, QString>> TitleCache::records() const {
    QList<std::pair<QString, QString>> out;
    out.reserve(m_live);
    for (const Record& r : m_records) {
        if (r.path != Removed)
            out.append({m_texts.text(r.path), m_texts.text(r.title)});
    }
    return out;
}

QString TitleCache::text() const {
    // Two characters for the closing CR NUL and two per record for CR and C2: a path of 5 and a
    // title of 4 give 2 + 5 + 4 + 2 = 13.
    qsizetype length = 2;
    for (const Record& r : m_records)
        length += r.path != Removed ? m_texts.length(r.path) + m_texts.length(r.title) + 2 : 0;
    QString out;
    out.reserve(length);
    writeText([&out](QStringView piece) { out += piece; });
    return out;
}

void TitleCache::writeText(const TextPieces& write) const {
    for (const Record& r : m_records) {
        if (r.path == Removed)
            continue;
        write(CR);
        m_texts.writeTo(r.path, write);
        write(C2);
        m_texts.writeTo(r.title, write);
    }
    const QChar end[] = {CR, NUL};
    write(QStringView(end, 2));
}

std::optional<TitleCache> TitleCache::fromText(const QString& stored) {
    QString text = stored;
    const qsizetype nul = text.indexOf(NUL);
    if (nul >= 0)
        text.truncate(nul);
    TitleCache cache;
    if (text.isEmpty())
        return cache;
    if (text.front() != CR)
        return std::nullopt;
    // Tabs are taken as separators only when the whole text has no C2; otherwise they stay part of
    // the titles.
    if (!text.contains(C2))
        replaceFirstTabAfterEachCr(text);
    blankCrsBeforeRecordSeparator(text);
    // The views below point into text, so both conversions have to be finished before this line.
    const QStringView all(text);
    const qsizetype records = all.count(CR);
    cache.reserveMore(records);
    qsizetype start = 1;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(CR, start);
        if (end < 0)
            end = all.size();
        const QStringView record = all.mid(start, end - start);
        const qsizetype c2 = record.indexOf(C2);
        // The first C2 divides the record, so a later one stays in the title. A piece without C2
        // is passed over, such as the empty one after the closing CR.
        if (c2 >= 0)
            cache.addRecord(record.left(c2), record.mid(c2 + 1));
        start = end + 1;
    }
    return cache;
}

} // namespace catalogue
