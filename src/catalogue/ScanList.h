#pragma once

// The scan list of a view folder: one record per HTML file found by the folder scan,
// stored as
//
//     C2 { relative-path C8 PadNumber(serial, 5) C12 Hex4(URL record number) C2 }
//
// The relative path is "\" + name for a file directly in the view folder and subfolder + "\" +
// name for a file of a cache subfolder. A URL record number of 0 ("0000") means the file is
// tied to no address.
//
// Records are held field by field (the paths in packed texts, the numbers in arrays)
// with indexes of record numbers beside them, so the lookups repeated per record (the relative
// path of a serial, C2 + path + C8, the file tied to a record number) cost O(1) and return the
// first record in list order, as a search of the text would. A record costs its path's
// characters (one byte each when they all lie below U+0100) and about 30 bytes.

#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"
#include "catalogue/RecordRange.h"
#include "catalogue/TextPieces.h"

#include <QString>

#include <optional>
#include <vector>

namespace catalogue {

struct ScanRecord {
    QString path; // relative path
    qint32 serial = 0;
    qint32 urlNumber = 0;
};

class ScanList {
public:
    int size() const { return int(m_pathOffsets.size()); }
    bool isEmpty() const { return m_pathOffsets.empty(); }
    // A copy of a record; the fields one by one cost less where only one is needed.
    ScanRecord at(int index) const { return ScanRecord{pathAt(index), serialAt(index), urlNumberAt(index)}; }
    QString pathAt(int index) const { return m_paths.text(m_pathOffsets[size_t(index)]); }
    // The path without a copy, valid while the list is unchanged.
    QAnyStringView pathViewAt(int index) const { return m_paths.view(m_pathOffsets[size_t(index)]); }
    qint32 serialAt(int index) const { return m_serials[size_t(index)]; }
    qint32 urlNumberAt(int index) const { return m_urlNumbers[size_t(index)]; }
    RecordRange<ScanList> records() const { return RecordRange<ScanList>(*this); }

    void reserve(int records);
    void append(QStringView path, qint32 serial, qint32 urlNumber = 0);
    void clear();

    // First record with this relative path (with its leading "\" when it has one), compared
    // without regard to case: names are stored as found on disk. Or -1.
    int indexOfPath(QStringView path) const;
    // First record with this serial, or -1.
    int indexOfSerial(qint32 serial) const;
    // First record tied to this URL record number, or -1 (number 0 is not a tie).
    int indexOfUrlNumber(qint32 number) const;

    // Writes a tie: the record's URL record number field becomes `number`.
    void setUrlNumber(int index, qint32 number);

    // The relative path of a serial without its leading "\" (a file directly in the view folder
    // yields its bare name); empty when no record has that serial.
    QString relativePathOfSerial(qint32 serial) const;
    // The same of the record at `index` (a valid index), also into a string whose room is
    // used again.
    QString relativePathAt(int index) const;
    void relativePathAt(int index, QString& into) const;
    // The serial in the last record, or -1 for an empty list.
    qint32 lastSerial() const { return m_serials.empty() ? -1 : m_serials.back(); }

    // The length of the stored text, without building it (kept as records change: O(1)).
    qsizetype textLength() const { return m_textLength; }
    // The stored text; an empty list gives a lone C2.
    QString text() const;
    // Parses a stored text; nothing when it does not have the stored shape.
    // The stored text in pieces (one per record), as text() joins them.
    void writeText(const TextPieces& write) const;
    static std::optional<ScanList> fromText(QStringView text);

private:
    std::size_t pathHash(quint32 index) const { return m_paths.hashCaseBlind(m_pathOffsets[index]); }
    std::size_t serialHash(quint32 index) const;
    std::size_t urlNumberHash(quint32 index) const;
    bool pathEquals(quint32 index, QStringView path) const {
        return m_paths.equalsCaseBlind(m_pathOffsets[index], path);
    }

    PackedTexts m_paths;
    std::vector<quint32> m_pathOffsets; // of each record's path in m_paths
    std::vector<qint32> m_serials;
    std::vector<qint32> m_urlNumbers;
    RecordIndex m_byPath; // first record of each path, case-blind
    // Serials that ascend in list order (as a walk gives them) are found by their place; an
    // index of the first record of each serial is kept only once a serial breaks the order.
    bool m_serialsAscend = true;
    RecordIndex m_bySerial;
    void indexSerial(quint32 index);
    void indexSerials();
    RecordIndex m_byUrlNumber;  // every record tied to a number
    qsizetype m_textLength = 1; // an empty list stores as a lone C2
};

} // namespace catalogue
