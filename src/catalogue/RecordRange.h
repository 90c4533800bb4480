#pragma once

// The records of a packed list for a range-for loop: each step yields a copy made by the
// list's `at`, so a loop over all records holds one record at a time. A list may also hand out
// the iterators as its own begin() and end().

#include <QtGlobal>

namespace catalogue {

template <typename List> class RecordRange {
public:
    class Iterator {
    public:
        Iterator(const List* list, qsizetype index) : m_list(list), m_index(index) {}
        auto operator*() const { return m_list->at(m_index); }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        const List* m_list;
        qsizetype m_index;
    };

    explicit RecordRange(const List& list) : m_list(&list) {}
    Iterator begin() const { return Iterator(m_list, 0); }
    Iterator end() const { return Iterator(m_list, m_list->size()); }

private:
    const List* m_list;
};

} // namespace catalogue
