#pragma once

// The names of one folder as the path cache keeps them: for each case-folded name the spelling
// stored on disk and two facts about it. Held compactly, because the cache keeps the listings
// of every folder the program has looked into (a browser cache of 200,000 pages has that many
// names): the names are packed into one text and one byte string with a sorted array of small
// records beside them, about 12 bytes per name on top of the names themselves, and a folded
// name equal to its stored spelling (plain ASCII without capitals, the common case) is kept once.
// Copies share their data until one of them changes (Qt's implicit sharing).
//
// Cost: find is a binary search, O(log n); insert and erase move the records after the
// position, O(n), which stays small next to the file-system call that causes them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace platform {

class FolderNames {
public:
    // One name as a listing reads it.
    struct Name {
        QString folded;         // the comparison key
        QByteArray stored;      // the spelling on disk
        bool plainFile = false; // the listing reported a regular file
    };

    // The names of a listing, in any order. Of several spellings of one folded name the
    // smallest wins (so the choice does not depend on the order they came in) and the name is
    // marked ambiguous; it is a plain file only when every spelling is.
    static FolderNames fromNames(std::vector<Name>&& names);

    qsizetype size() const { return m_records.size(); }
    // The position of a folded name, or -1.
    qsizetype find(QStringView folded) const;
    QByteArrayView storedAt(qsizetype i) const;
    bool ambiguousAt(qsizetype i) const { return m_records.at(i).flags & Ambiguous; }
    bool plainFileAt(qsizetype i) const { return !(m_records.at(i).flags & NotPlainFile); }

    // Adds a spelling of a folded name, with the rules of fromNames.
    void insert(const QString& folded, const QByteArray& stored, bool plainFile);
    void erase(qsizetype i) { m_records.removeAt(i); }

private:
    enum Flag : quint8 { Ambiguous = 1, NotPlainFile = 2, FoldedIsStored = 4 };
    struct Record {
        quint32 foldedAt = 0; // into m_folded, unless FoldedIsStored
        quint32 storedAt = 0; // into m_stored
        quint16 foldedLength = 0;
        quint8 storedLength = 0; // a host name has at most 255 bytes
        quint8 flags = 0;
    };

    Record record(const QString& folded, const QByteArray& stored, bool plainFile);
    // The folded key of a record, compared with a folded name: <0, 0 or >0.
    int compareKey(const Record& r, QStringView folded) const;

    QString m_folded;        // folded names that differ from their stored spelling
    QByteArray m_stored;     // every stored spelling
    QList<Record> m_records; // sorted by folded name
};

} // namespace platform
