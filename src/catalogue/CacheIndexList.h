#pragma once

// The cache index list of a view folder: which cache file holds which address, gathered from
// the browser's index files. Stored form: { CR address C2 relative-path } CR, everything in
// lower case. The lone CR (an empty list that was built) means no index was found: the folder
// is then not a browser cache. A list never built stores as the empty text.
//
// A hash index gives the first record of an address (the search CR + address + C2) in O(1).

#include "catalogue/TextPieces.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace catalogue {

struct CacheIndexRecord {
    QString address; // without "http://", lower case
    QString path;    // cache subfolder + "\" + file name, lower case
};

class CacheIndexList {
public:
    int size() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const CacheIndexRecord& at(int index) const { return m_records.at(index); }
    const QList<CacheIndexRecord>& records() const { return m_records; }

    // A built list (even without records) stores as at least the lone CR.
    bool isBuilt() const { return m_built; }
    void setBuilt(bool built) { m_built = built; }

    void append(const QString& address, const QString& path);
    void clear(); // back to "never built"
    int indexOfAddress(const QString& address) const { return m_byAddress.value(address, -1); }

    // The length of the stored text, without building it.
    qsizetype textLength() const;
    QString text() const;
    // The stored text in pieces, as text() joins them.
    void writeText(const TextPieces& write) const;
    static std::optional<CacheIndexList> fromText(const QString& text);

private:
    QList<CacheIndexRecord> m_records;
    QHash<QString, int> m_byAddress;
    bool m_built = false;
};

} // namespace catalogue
