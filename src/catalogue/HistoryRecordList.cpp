#include "catalogue/HistoryRecordList.h"

#include "util/FreeStorage.h"

#include <algorithm>

namespace catalogue {

HistoryRecord HistoryRecordList::at(qsizetype i) const {
    // The part holding i: the last one starting at or before it.
    const auto part = std::upper_bound(m_parts.cbegin(), m_parts.cend(), i,
                                       [](qsizetype index, const Part& p) { return index < p.start; }) -
                      1;
    const Entry& e = part->entries[size_t(i - part->start)];
    return {part->texts.text(e.address), part->texts.text(e.title), e.from256, e.exact};
}

void HistoryRecordList::dropBefore(qsizetype i) {
    while (m_firstKept < m_parts.size()) {
        Part& p = m_parts[m_firstKept];
        if (p.start + qsizetype(p.entries.size()) > i)
            break;
        p.texts.clear();
        util::freeStorage(p.entries);
        ++m_firstKept;
    }
}

HistoryRecordList::Part& HistoryRecordList::lastPart() {
    if (m_firstKept == m_parts.size()) {
        // No part yet, or every part dropped: the records go on in a new one.
        m_parts.emplace_back();
        m_parts.back().start = m_size;
    }
    return m_parts.back();
}

void HistoryRecordList::append(QStringView address, QStringView title, bool from256, bool exact) {
    Part& part = lastPart();
    part.entries.push_back({part.texts.add(address), part.texts.add(title), from256, exact});
    ++m_size;
}

void HistoryRecordList::append(HistoryRecordList&& other) {
    for (Part& p : other.m_parts) {
        // An empty part would share its start with the part after it.
        if (p.entries.empty())
            continue;
        // The start counted from the beginning of the other list, so it is moved to this one's
        // end.
        p.start = m_size;
        m_size += qsizetype(p.entries.size());
        p.entries.shrink_to_fit();
        m_parts.push_back(std::move(p));
    }
    other = HistoryRecordList();
}

} // namespace catalogue
