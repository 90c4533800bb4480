#pragma once

// The link list of a save: for each link from a copied page to another local page, the linked
// file name and the copied page's file name, both in lower case. The save renames copied pages in
// it and looks the linked names up in its rename list. text() gives the stored form:
// { CR linked C2 copied-page }.

#include <QList>
#include <QSet>
#include <QString>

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

    // The records added from now on are those of the next page read. Two pages of a batch may be
    // read under one name before the second is numbered apart: the renames and lookups below
    // then touch only the page read last, never the earlier page that keeps the name. Before the
    // first call every record counts as the current page's.
    void beginPage() {
        m_pageStart = m_records.size();
        m_pageKeys.clear();
    }
    // Adds a record that the current page does not have yet.
    void add(const QString& linkedFile, const QString& copiedPage, const QString& target = QString()) {
        const QString key = keyOf(linkedFile, copiedPage, target);
        if (m_pageKeys.contains(key))
            return;
        m_pageKeys.insert(key);
        m_records.append({linkedFile, copiedPage, target});
    }
    // Every record of the current page whose copied page is `oldName` names `newName` instead
    // (the page was saved under a numbered name). Only that page's records are visited: a save
    // renames thousands of pages of a batch whose list holds tens of thousands of links.
    void renameCopiedPage(const QString& oldName, const QString& newName) {
        if (oldName == newName)
            return;
        for (qsizetype i = m_pageStart; i < m_records.size(); ++i) {
            Record& r = m_records[i];
            if (r.copiedPage != oldName)
                continue;
            m_pageKeys.remove(keyOf(r.linkedFile, r.copiedPage, r.target));
            r.copiedPage = newName;
            m_pageKeys.insert(keyOf(r.linkedFile, r.copiedPage, r.target));
        }
    }
    // The positions in records() of the current page's records whose copied page is
    // `copiedPage`, in list order.
    QList<int> recordsOfPage(const QString& copiedPage) const {
        QList<int> out;
        for (qsizetype i = m_pageStart; i < m_records.size(); ++i)
            if (m_records.at(i).copiedPage == copiedPage)
                out.append(int(i));
        return out;
    }
    void reset() {
        m_records.clear();
        m_pageKeys.clear();
        m_pageStart = 0;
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
    static QString keyOf(const QString& linkedFile, const QString& copiedPage, const QString& target) {
        return linkedFile + QChar(2) + copiedPage + QChar(2) + target;
    }

    QList<Record> m_records;
    qsizetype m_pageStart = 0; // the first record of the current page
    QSet<QString> m_pageKeys;  // the current page's records, to add each once
};

} // namespace pageops
