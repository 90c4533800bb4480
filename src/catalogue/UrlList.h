#pragma once

// The URL list: one record per known address, kept for the whole installation in
// "URLLIST.DAT". Stored form of one record:
//
//     CR title C2 address C8 number first-mark second-mark origin
//
// with the number as Hex4 (wider when it outgrows four digits, see RecordFields.h); the text of
// all records ends with CR NUL. In memory the titles and addresses are packed texts (see
// PackedTexts.h) and the records a small fixed-size array beside them; open-addressing indexes
// of record numbers serve the searches the catalogue repeats per record (C2 + address + C8,
// CR + title + C2) in O(1), and give the first record in list order, as a search of the text
// would. Record numbers ascend in list order, so a number is found by a binary search. The
// index of titles is made only when a title is first looked up.

#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"
#include "catalogue/TextPieces.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace catalogue {

struct UrlRecord {
    QString title;   // may be empty; never holds CR or C2
    QString address; // without "http://"
    qint32 number = 0;
    QChar firstMark = u' ';  // "1" met in a history index this assembly, "0" added by hand
    QChar secondMark = u' '; // "1" met or added this assembly, "2" placed in the catalogue
    QChar origin = u' ';     // " " history, "1" added by hand, "2" converted without a title
};

class UrlList {
public:
    int size() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    // A copy of one record; the accessors below read one field without copying the others.
    UrlRecord at(int index) const;
    QList<UrlRecord> records() const;

    QString title(int index) const { return m_texts.text(m_records[size_t(index)].title); }
    QString address(int index) const { return m_texts.text(m_records[size_t(index)].address); }
    qint32 number(int index) const { return m_records[size_t(index)].number; }
    QChar firstMark(int index) const { return m_records[size_t(index)].firstMark; }
    QChar secondMark(int index) const { return m_records[size_t(index)].secondMark; }
    QChar origin(int index) const { return m_records[size_t(index)].origin; }
    bool hasTitle(int index) const { return !m_texts.isEmpty(m_records[size_t(index)].title); }

    // First record with this address / title / number, or -1.
    int indexOfAddress(const QString& address) const { return firstOf(m_byAddress, address, &Record::address); }
    int indexOfTitle(const QString& title) const { return firstOf(m_byTitle, title, &Record::title); }
    int indexOfNumber(qint32 number) const;
    // indexOfAddress of each address, into `first`: the lookups go in small groups whose table
    // slots, records and texts are fetched together, so that they wait on memory together
    // rather than each in turn; a long list of addresses is shared among several threads.
    void indexesOfAddresses(const std::vector<QStringView>& addresses, std::vector<int>& first) const;
    bool hasAddress(int index, QStringView address) const {
        return m_texts.equals(m_records[size_t(index)].address, address);
    }

    // Appends a record numbered one above the last record (0001 for the first) with the second
    // mark "1" and a blank origin, and sets the unsaved-change flag. Returns its index.
    int append(const QString& title, const QString& address, QChar firstMark);
    // Appends a record as it stands (loading, conversion); does not touch the flag.
    void appendRecord(const UrlRecord& record);
    // Makes room for this many records in all, so that appending up to them grows neither the
    // records nor their indexes again (each growth hashes every address and title once more).
    void reserve(qsizetype records);

    void setTitle(int index, const QString& title);
    // setTitle of each record in turn. For many records the title index is let go and made
    // again in one pass when a title is next looked up, instead of being kept up to date one
    // record at a time.
    void setTitles(const std::vector<int>& indexes, const QString& title);
    void setAddress(int index, const QString& address);
    void setMarks(int index, QChar firstMark, QChar secondMark);
    void setOrigin(int index, QChar origin);
    // Both marks of every record become blanks (load, view-folder change, refresh).
    void resetMarks();
    void clear();

    // The stored text: every record, then CR NUL.
    QString text() const;
    // The stored text in pieces (one per record), as text() joins them.
    void writeText(const TextPieces& write) const;
    // Parses a stored text (through its first NUL; a text without NUL is taken whole). Nothing
    // when a record does not have the stored shape.
    static std::optional<UrlList> fromText(const QString& text);

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

private:
    struct Record {
        quint32 title = PackedTexts::Empty; // offsets in m_texts
        quint32 address = PackedTexts::Empty;
        qint32 number = 0;
        char16_t firstMark = u' ';
        char16_t secondMark = u' ';
        char16_t origin = u' ';
    };
    using Field = quint32 Record::*;

    // A text index holds the first record of each key, and the keys whose first record is not
    // known since a record holding the key changed: they are found again, all in one pass over
    // the records, when one of them is looked up. So changing many records costs one pass, not
    // one pass per change.
    struct TextIndex {
        RecordIndex first;
        QSet<QString> stale;
    };

    void addRecord(QStringView title, QStringView address, qint32 number, QChar first, QChar second, QChar origin);
    void indexRecord(TextIndex& index, Field field, int record, QStringView key);
    qsizetype slotOf(const TextIndex& index, Field field, QStringView key) const;
    void changeText(TextIndex& index, Field field, int record, const QString& text);
    void findStaleKeys(TextIndex& index, Field field) const;
    // Whether an index is kept up to date: the title index is made when a title is first looked
    // up (only the history pass's shortcuts are), in one pass over the records.
    bool kept(const TextIndex& index) const { return &index != &m_byTitle || m_titlesIndexed; }
    void indexTitles() const;
    int firstOf(TextIndex& index, const QString& key, Field field) const;
    std::size_t hashOfRecord(Field field, quint32 record) const { return m_texts.hash(m_records[record].*field); }
    // Packs the texts anew once the replaced ones take more room than the rest.
    void dropReplacedTexts();

    std::vector<Record> m_records;
    PackedTexts m_texts;
    qsizetype m_replacedBytes = 0;
    mutable TextIndex m_byAddress;
    mutable TextIndex m_byTitle;
    mutable bool m_titlesIndexed = false;
    // Numbers ascend as long as every record was appended one above the one before; a list read
    // from a file that breaks the order is served by a hash of its numbers instead.
    bool m_numbersAscend = true;
    mutable std::optional<QHash<qint32, int>> m_byNumber;
    bool m_changed = false;
};

} // namespace catalogue
