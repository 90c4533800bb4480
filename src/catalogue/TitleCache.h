#pragma once

// The title cache of a view folder: the title read from each file, so that a file is read at
// most once per view folder. Stored form: { CR relative-path C2 title } CR NUL. The key is
// the relative path exactly as the caller passed it (with or without the leading "\" of a file
// directly in the view folder). A title that is exactly DEL marks a file the user deleted or
// took off the list.
//
// Records are held in a list with a hash index from path to its first live record, so a
// lookup costs O(1) and finds the record a search for CR + path + C2 would find.

#include "catalogue/TextPieces.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace catalogue {

class TitleReadAhead;

class TitleCache {
public:
    // Number of live records.
    int size() const { return m_live; }
    bool isEmpty() const { return m_live == 0; }

    bool contains(const QString& path) const { return m_byPath.contains(path.toLower()); }
    // The cached title of a path as stored (DEL included), or nothing.
    std::optional<QString> cachedTitle(const QString& path) const;
    // Appends a record (even when one exists for the path; lookups keep finding the first).
    void append(const QString& path, const QString& title);
    // Replaces the title of the path's first record, or appends a record when there is none.
    void setTitle(const QString& path, const QString& title);
    // Removes the path's first record; a later record for the same path becomes the first.
    void remove(const QString& path);
    void clear();

    // Live records in stored order, as (path, title).
    QList<std::pair<QString, QString>> records() const;

    QString text() const;
    // The stored text in pieces, as text() joins them.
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
    std::optional<QString> takeReadAhead(const QString& path);
    void clearReadAhead() { m_readAhead.reset(); }

private:
    struct Record {
        QString path;
        QString title;
        bool live = true;
    };
    QList<Record> m_records;
    QHash<QString, int> m_byPath; // lower-cased path: names keep their case, lookups do not
    int m_live = 0;
    bool m_changed = false;
    std::shared_ptr<TitleReadAhead> m_readAhead;
};

} // namespace catalogue
