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
// Records are held as a list with hash indexes beside it, so the lookups repeated per record
// (the relative path of a serial, C2 + path + C8, the file tied to a record number) cost O(1)
// or O(log n) and return the first record in list order, as a search of the text would.

#include "catalogue/TextPieces.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <optional>

namespace catalogue {

struct ScanRecord {
    QString path; // relative path
    qint32 serial = 0;
    qint32 urlNumber = 0;
};

class ScanList {
public:
    int size() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const ScanRecord& at(int index) const { return m_records.at(index); }
    const QList<ScanRecord>& records() const { return m_records; }

    void reserve(int records) { m_records.reserve(records); }
    void append(const QString& path, qint32 serial, qint32 urlNumber = 0);
    void clear();

    // First record with this relative path (with its leading "\" when it has one), compared
    // without regard to case: names are stored as found on disk. Or -1.
    int indexOfPath(const QString& path) const { return m_byPath.value(path.toLower(), -1); }
    // First record with this serial, or -1.
    int indexOfSerial(qint32 serial) const { return m_bySerial.value(serial, -1); }
    // First record tied to this URL record number, or -1 (number 0 is not a tie).
    int indexOfUrlNumber(qint32 number) const;

    // Writes a tie: the record's URL record number field becomes `number`.
    void setUrlNumber(int index, qint32 number);

    // The relative path of a serial without its leading "\" (a file directly in the view folder
    // yields its bare name); empty when no record has that serial.
    QString relativePathOfSerial(qint32 serial) const;
    // The serial in the last record, or -1 for an empty list.
    qint32 lastSerial() const { return m_records.isEmpty() ? -1 : m_records.last().serial; }

    // The stored text; an empty list gives a lone C2.
    QString text() const;
    // The stored text in pieces, as text() joins them.
    void writeText(const TextPieces& write) const;
    // Parses a stored text; nothing when it does not have the stored shape.
    static std::optional<ScanList> fromText(const QString& text);

private:
    // Adds a record to the records tied to a number, keeping them in ascending order.
    void tie(qint32 number, int index);
    QList<ScanRecord> m_records;
    QHash<QString, int> m_byPath; // lower-cased path
    QHash<qint32, int> m_bySerial;
    // The records tied to each URL record number, in ascending order; nearly always one, held
    // in place, so the index costs no allocation per record.
    QHash<qint32, QVarLengthArray<int, 1>> m_byUrlNumber;
};

} // namespace catalogue
