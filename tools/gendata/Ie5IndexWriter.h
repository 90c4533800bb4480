#pragma once

// Writes a browser index "index.dat" of the kind Internet Explorer 4 to 6 keeps in
// "Content.IE5" and "History.IE5" ("Client UrlCache MMF Ver 5.2"): a 16 KiB header with the
// cache directory table and the allocation bitmap, one hash table and the records after it,
// each a whole number of 128-byte blocks. Little-endian throughout. The bitmap has room for
// about 16 MB of blocks; an index bigger than that (from about 46,000 cache pages) is written
// with the bitmap full and its block counts at the bitmap's capacity (see bytes()).
//
// Only what the program's reader takes is filled in: the address (location), the cache
// directory index and file name of URL records, their two FILETIMEs and title, REDR locations
// and LEAK file names. Everything else is zero.

#include <QByteArray>
#include <QList>
#include <QString>

namespace gendata {

struct Ie5IndexEntry {
    enum class Kind { Url, Redirect, Leak };
    Kind kind = Kind::Url;
    QByteArray location;     // "http://host/path", or "Visited: user@http://..." in a history index
    int directory = 0;       // index into the cache directory table (0xFE: none)
    QByteArray fileName;     // "index[1].htm"; empty: no file name
    quint64 primaryTime = 0; // FILETIME
    quint64 secondaryTime = 0;
    QString title{}; // kept in the record's data, as history records keep it
};

class Ie5IndexWriter {
public:
    // The 8-character names of the cache subfolders ("8XK2JQ1A").
    void setDirectories(const QList<QByteArray>& names) { m_directories = names; }
    void add(const Ie5IndexEntry& entry) { m_entries.append(entry); }
    int size() const { return int(m_entries.size()); }

    QByteArray bytes() const;

private:
    QList<QByteArray> m_directories;
    QList<Ie5IndexEntry> m_entries;
};

} // namespace gendata
