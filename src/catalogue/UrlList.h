#pragma once

// The URL list: one record per known address, kept for the whole installation in
// "URLLIST.DAT". Stored form of one record:
//
//     CR title C2 address C8 number first-mark second-mark origin
//
// with the number as Hex4 (wider when it outgrows four digits, see RecordFields.h); the text of
// all records ends with CR NUL. In memory the records are held as a list with hash indexes
// beside it, so the searches the catalogue repeats per record (C2 + address + C8, CR + title +
// C2, a record number) cost O(1) and give the first record in list order, as a search of the
// text would.

#include "catalogue/TextPieces.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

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
    bool isEmpty() const { return m_records.isEmpty(); }
    const UrlRecord& at(int index) const { return m_records.at(index); }
    const QList<UrlRecord>& records() const { return m_records; }

    // First record with this address / title / number, or -1.
    int indexOfAddress(const QString& address) const { return firstOf(m_byAddress, address, &UrlRecord::address); }
    int indexOfTitle(const QString& title) const { return firstOf(m_byTitle, title, &UrlRecord::title); }
    int indexOfNumber(qint32 number) const { return m_byNumber.value(number, -1); }

    // Appends a record numbered one above the last record (0001 for the first) with the second
    // mark "1" and a blank origin, and sets the unsaved-change flag. Returns its index.
    int append(const QString& title, const QString& address, QChar firstMark);
    // Appends a record as it stands (loading, conversion); does not touch the flag.
    void appendRecord(const UrlRecord& record);

    void setTitle(int index, const QString& title);
    void setAddress(int index, const QString& address);
    void setMarks(int index, QChar firstMark, QChar secondMark);
    void setOrigin(int index, QChar origin);
    // Both marks of every record become blanks (load, view-folder change, refresh).
    void resetMarks();
    void clear();

    // The stored text: every record, then CR NUL.
    QString text() const;
    // The stored text in pieces, as text() joins them.
    void writeText(const TextPieces& write) const;
    // Parses a stored text (through its first NUL; a text without NUL is taken whole). Nothing
    // when a record does not have the stored shape.
    static std::optional<UrlList> fromText(const QString& text);

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

private:
    // A text index and the keys whose first record is not known since a record holding the
    // key changed: they are found again, all in one pass over the records, when one of them
    // is looked up. So changing many records costs one pass, not one pass per change.
    struct TextIndex {
        QHash<QString, int> first;
        QSet<QString> stale;
    };

    void indexRecord(int index);
    void changeKey(TextIndex& index, int record, const QString& old, const QString& key);
    int firstOf(TextIndex& index, const QString& key, QString UrlRecord::*field) const;

    QList<UrlRecord> m_records;
    mutable TextIndex m_byAddress;
    mutable TextIndex m_byTitle;
    QHash<qint32, int> m_byNumber;
    bool m_changed = false;
};

} // namespace catalogue
