#pragma once

// The cache index list of a view folder: which cache file holds which address, gathered from
// the browser's index files. Stored form: { CR address C2 relative-path } CR, everything in
// lower case. The lone CR (an empty list that was built) means no index was found: the folder
// is then not a browser cache. A list never built stores as the empty text.
//
// The addresses and the paths are each packed into one buffer; an index of record numbers
// gives the first record of an address (the search CR + address + C2) in O(1).

#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"
#include "catalogue/RecordRange.h"

#include <QString>

#include <optional>

namespace catalogue {

struct CacheIndexRecord {
    QString address; // without "http://", lower case
    QString path;    // cache subfolder + "\" + file name, lower case
};

class CacheIndexList {
public:
    int size() const { return m_addresses.size(); }
    bool isEmpty() const { return m_addresses.isEmpty(); }
    // A copy of a record; the fields one by one cost less where only one is needed.
    CacheIndexRecord at(int index) const { return CacheIndexRecord{addressAt(index), pathAt(index)}; }
    QString addressAt(int index) const { return m_addresses.at(index); }
    QString pathAt(int index) const { return m_paths.at(index); }
    RecordRange<CacheIndexList> records() const { return RecordRange<CacheIndexList>(*this); }

    // A built list (even without records) stores as at least the lone CR.
    bool isBuilt() const { return m_built; }
    void setBuilt(bool built) { m_built = built; }

    void append(QStringView address, QStringView path);
    void clear(); // back to "never built"
    // The first record with exactly this address, or -1.
    int indexOfAddress(QStringView address) const;

    // The length of the stored text, without building it.
    qsizetype textLength() const;
    QString text() const;
    static std::optional<CacheIndexList> fromText(QStringView text);

private:
    PackedTexts m_addresses;
    PackedTexts m_paths;
    RecordIndex m_byAddress;
    bool m_built = false;
};

} // namespace catalogue
