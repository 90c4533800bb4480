#pragma once

// The link list of a save: for each link from a copied page to another local page, the linked
// file name and the copied page's file name, both in lower case. The save renames copied pages in
// it and looks the linked names up in its rename list. text() gives the stored form:
// { CR linked C2 copied-page }.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>

namespace pageops {

class LinkList {
public:
    struct Record {
        QString linkedFile;
        QString copiedPage;
        // The page the link names (lower case): its address, or its file when the page has no
        // address; empty when unknown. Two saved pages may share a file name, not an address.
        QString target;
    };

    // Adds a record that is not there yet.
    void add(const QString& linkedFile, const QString& copiedPage, const QString& target = QString()) {
        const QString key = linkedFile + QChar(2) + copiedPage + QChar(2) + target;
        if (m_keys.contains(key))
            return;
        m_keys.insert(key);
        m_byCopiedPage[copiedPage].append(int(m_records.size()));
        m_records.append({linkedFile, copiedPage, target});
    }
    // Every record whose copied page is `oldName` names `newName` instead (the page was saved
    // under a numbered name). Only that page's records are visited: a save renames thousands of
    // pages of a batch whose list holds tens of thousands of links.
    void renameCopiedPage(const QString& oldName, const QString& newName) {
        if (oldName == newName)
            return;
        const auto found = m_byCopiedPage.find(oldName);
        if (found == m_byCopiedPage.end())
            return;
        const QList<int> moved = std::move(*found);
        m_byCopiedPage.erase(found);
        for (int i : moved) {
            Record& r = m_records[i];
            m_keys.remove(r.linkedFile + QChar(2) + r.copiedPage + QChar(2) + r.target);
            r.copiedPage = newName;
            m_keys.insert(r.linkedFile + QChar(2) + r.copiedPage + QChar(2) + r.target);
        }
        // The records of a page stay in list order.
        QList<int>& into = m_byCopiedPage[newName];
        const qsizetype before = into.size();
        into.append(moved);
        std::inplace_merge(into.begin(), into.begin() + before, into.end());
    }
    // The positions in records() of the records whose copied page is `copiedPage`, in list order.
    QList<int> recordsOfPage(const QString& copiedPage) const { return m_byCopiedPage.value(copiedPage); }
    void reset() {
        m_records.clear();
        m_keys.clear();
        m_byCopiedPage.clear();
    }
    bool isEmpty() const { return m_records.isEmpty(); }
    const QList<Record>& records() const { return m_records; }

    QString text() const {
        QString out;
        for (const Record& r : m_records)
            out += QChar(13) + r.linkedFile + QChar(2) + r.copiedPage;
        return out;
    }

private:
    QList<Record> m_records;
    QSet<QString> m_keys;
    QHash<QString, QList<int>> m_byCopiedPage; // copied page -> positions of its records
};

} // namespace pageops
