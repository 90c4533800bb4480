#pragma once

// The title cache of a view folder: the title read from each file, so that a file is read at
// most once per view folder. Stored form: { CR relative-path C2 title } CR NUL. The key is
// the relative path exactly as the caller passed it (with or without the leading "\" of a file
// directly in the view folder). A title that is exactly DEL marks a file the user deleted or
// took off the list.
//
// Paths and titles are packed texts (see PackedTexts.h), a record is their two offsets, and an
// open-addressing index of record numbers finds the first live record of a path without regard
// to case, comparing with the stored path itself: a lookup costs O(1) and finds the record a
// search for CR + path + C2 would find.

#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"
#include "catalogue/TextPieces.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace catalogue {

class TitleReadAhead;

class TitleCache {
public:
    // Number of live records.
    int size() const { return m_live; }
    bool isEmpty() const { return m_live == 0; }

    bool contains(const QString& path) const { return slotOf(path) >= 0; }
    // The cached title of a path as stored (DEL included), or nothing.
    std::optional<QString> cachedTitle(const QString& path) const;
    // Appends a record (even when one exists for the path; lookups keep finding the first).
    void append(const QString& path, const QString& title);
    // Appends a record when the path has none, with one lookup for both; whether it did.
    bool appendIfNew(QStringView path, QStringView title);
    // Makes room for this many more records, so that appending them grows nothing (each growth
    // hashes every path once more).
    void reserveMore(qsizetype records);
    // Replaces the title of the path's first record, or appends a record when there is none.
    void setTitle(const QString& path, const QString& title);
    // Removes the path's first record; a later record for the same path becomes the first.
    void remove(const QString& path);
    // The same two on a record found once: the path's first record as a handle, or -1, valid
    // until the cache next changes; then its title replaced, or the record removed.
    qsizetype firstRecordOf(QStringView path) const { return slotOf(path); }
    // Starts fetching what a lookup of the path reads first, for a lookup soon after.
    void prefetch(QStringView path) const { m_byPath.prefetch(PackedTexts::hashOfCaseBlind(path)); }
    void setTitleAt(qsizetype handle, QStringView title);
    void removeAt(qsizetype handle);
    void clear();

    // Live records in stored order, as (path, title).
    QList<std::pair<QString, QString>> records() const;

    QString text() const;
    // The stored text in pieces (one per record), as text() joins them.
    void writeText(const TextPieces& write) const;
    // Reads a stored text (through its first NUL), converting the old form that separated path
    // and title by a Tab. Nothing when it does not begin with CR.
    static std::optional<TitleCache> fromText(const QString& text);

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Titles being read from their files ahead of use: ReadTitle takes a file's title from
    // there instead of reading the file itself, and enters it then, so the records keep the
    // order of first use. No part of the stored text; whoever starts it clears it after use.
    void setReadAhead(std::shared_ptr<TitleReadAhead> titles) { m_readAhead = std::move(titles); }
    // `scanRecord`, when known, is the scan record of `path`: it finds the title without a search.
    std::optional<QString> takeReadAhead(const QString& path, int scanRecord = -1);
    void clearReadAhead() { m_readAhead.reset(); }
    // Lets the titles read ahead and taken already go (see TitleReadAhead::dropTaken).
    void dropTakenReadAhead();

private:
    // A record taken off the list keeps its place with the path Removed, so record numbers stay.
    static constexpr quint32 Removed = 0xFFFFFFFEu;
    struct Record {
        quint32 path = PackedTexts::Empty; // offsets in m_texts
        quint32 title = PackedTexts::Empty;
    };

    // The index slot of the path's first live record, or -1.
    qsizetype slotOf(QStringView path) const;
    std::size_t hashOfRecord(quint32 record) const { return m_texts.hashCaseBlind(m_records[record].path); }
    void addRecord(QStringView path, QStringView title);
    // Packs the texts anew once the replaced ones take more room than the rest.
    void dropReplacedTexts();

    std::vector<Record> m_records;
    PackedTexts m_texts;
    qsizetype m_replacedBytes = 0;
    RecordIndex m_byPath; // the first live record of each path, without regard to case
    // Whether a record was appended for a path that had one: only then can a later record take
    // the place of a removed one.
    bool m_repeatedPaths = false;
    int m_live = 0;
    bool m_changed = false;
    std::shared_ptr<TitleReadAhead> m_readAhead;
};

} // namespace catalogue
