#pragma once

// The records the history index files give, held compactly until the history pass has taken
// them: their texts packed (PackedTexts) in parts, one part per block of records made on one
// thread, so 200,000 records take about their texts' size instead of two strings each.

#include "catalogue/PackedTexts.h"
#include "catalogue/RecordRange.h"

#include <QString>

#include <vector>

namespace catalogue {

struct HistoryRecord {
    QString address; // without "http://"
    QString title;
    bool from256 = false; // the index file's full path contains "256"
    bool exact = false;   // from the index of a later browser: the address as its record holds it
};

class HistoryRecordList {
public:
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The record at `i` (0 <= i < size()); value() gives an empty record out of range.
    HistoryRecord at(qsizetype i) const;
    HistoryRecord operator[](qsizetype i) const { return at(i); }
    HistoryRecord value(qsizetype i) const { return i >= 0 && i < m_size ? at(i) : HistoryRecord(); }

    void append(QStringView address, QStringView title, bool from256, bool exact = false);
    void append(const HistoryRecord& r) { append(r.address, r.title, r.from256, r.exact); }
    // Appends the records of `other`, taking its storage over.
    void append(HistoryRecordList&& other);
    HistoryRecordList& operator+=(HistoryRecordList&& other) {
        append(std::move(other));
        return *this;
    }
    // Lets the records before `i` go, a part at a time, for a reader that goes through the list
    // once: they may not be asked for again. size() stays as it is.
    void dropBefore(qsizetype i);

    RecordRange<HistoryRecordList>::Iterator begin() const { return {this, 0}; }
    RecordRange<HistoryRecordList>::Iterator end() const { return {this, m_size}; }

private:
    struct Entry {
        quint32 address;
        quint32 title;
        bool from256;
        bool exact;
    };
    struct Part {
        qsizetype start = 0; // index of the part's first record in the list
        PackedTexts texts;
        std::vector<Entry> entries;
    };
    Part& lastPart();

    std::vector<Part> m_parts;
    qsizetype m_size = 0;
    size_t m_firstKept = 0; // the parts before it were dropped
};

} // namespace catalogue
