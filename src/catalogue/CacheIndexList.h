#pragma once

// The cache index list of a view folder: which cache file holds which address, gathered from
// the browser's index files. Stored form: { CR address C2 relative-path } CR, everything in
// lower case. The lone CR (an empty list that was built) means no index was found: the folder
// is then not a browser cache. A list never built stores as the empty text.
//
// The addresses and the paths are packed into one store; an index of record numbers
// gives the first record of an address (the search CR + address + C2) in O(1).

#include "catalogue/ListGeneration.h"
#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"
#include "catalogue/RecordRange.h"
#include "catalogue/TextPieces.h"

#include <QString>

#include <optional>
#include <vector>

namespace catalogue {

struct CacheIndexRecord {
    QString address; // without "http://", lower case
    QString path;    // cache subfolder + "\" + file name, lower case
};

class CacheIndexList {
public:
    int size() const { return int(m_addressOffsets.size()); }
    bool isEmpty() const { return m_addressOffsets.empty(); }
    // A copy of a record; the fields one by one cost less where only one is needed.
    CacheIndexRecord at(int index) const { return CacheIndexRecord{addressAt(index), pathAt(index)}; }
    QString addressAt(int index) const { return m_texts.text(m_addressOffsets[size_t(index)]); }
    QString pathAt(int index) const { return m_texts.text(m_pathOffsets[size_t(index)]); }
    // The path where it is kept, without a copy; valid until the list changes.
    QAnyStringView pathView(int index) const { return m_texts.view(m_pathOffsets[size_t(index)]); }
    // Names this state of the content (ListGeneration.h).
    quint64 generation() const { return m_generation; }
    RecordRange<CacheIndexList> records() const { return RecordRange<CacheIndexList>(*this); }

    // A built list (even without records) stores as at least the lone CR.
    void setBuilt(bool built) { m_built = built; }

    void append(QStringView address, QStringView path);
    void clear(); // back to "never built"
    // The first record with exactly this address, or -1.
    int indexOfAddress(QStringView address) const;

    // The length of the stored text, without building it (O(1)).
    qsizetype textLength() const { return m_built ? m_recordsLength + 1 : 0; }
    QString text() const;
    // The stored text in pieces (one per record), as text() joins them.
    void writeText(const TextPieces& write) const;
    static std::optional<CacheIndexList> fromText(QStringView text);

private:
    std::size_t addressHash(quint32 index) const { return m_texts.hash(m_addressOffsets[index]); }
    bool addressEquals(quint32 index, QStringView address) const {
        return m_texts.equals(m_addressOffsets[index], address);
    }

    PackedTexts m_texts; // the addresses and the paths
    std::vector<quint32> m_addressOffsets;
    std::vector<quint32> m_pathOffsets;
    RecordIndex m_byAddress;
    bool m_built = false;
    qsizetype m_recordsLength = 0; // the stored text's length without its closing CR
    quint64 m_generation = nextListGeneration();
};

} // namespace catalogue
