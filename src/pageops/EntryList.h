#pragma once

// A batch list of image entries (copy list, seen list, reported list): entries in the order they
// were added with a hash set beside them, so the membership test repeated for every reference
// of a batch costs O(1) instead of a search of the list text. text() gives the stored form:
// C2 { entry C2 }.

#include <QSet>
#include <QStringList>

namespace pageops {

class EntryList {
public:
    bool contains(const QString& entry) const { return m_set.contains(entry); }
    // Adds an entry that is not there yet; returns false when it was.
    bool add(const QString& entry) {
        if (m_set.contains(entry))
            return false;
        m_set.insert(entry);
        m_entries.append(entry);
        return true;
    }
    void reset() {
        m_entries.clear();
        m_set.clear();
    }
    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }
    const QStringList& entries() const { return m_entries; }

    QString text() const {
        QString out(QChar(2));
        for (const QString& e : m_entries)
            out += e + QChar(2);
        return out;
    }

private:
    QStringList m_entries;
    QSet<QString> m_set;
};

} // namespace pageops
