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

    // Adds a record that is not there yet.
    void add(const QString& linkedFile, const QString& copiedPage, const QString& target = QString()) {
        const QString key = linkedFile + QChar(2) + copiedPage + QChar(2) + target;
        if (m_keys.contains(key))
            return;
        m_keys.insert(key);
        m_records.append({linkedFile, copiedPage, target});
    }
    // Every record whose copied page is `oldName` names `newName` instead (the page was saved
    // under a numbered name).
    void renameCopiedPage(const QString& oldName, const QString& newName) {
        for (Record& r : m_records) {
            if (r.copiedPage == oldName) {
                m_keys.remove(r.linkedFile + QChar(2) + r.copiedPage + QChar(2) + r.target);
                r.copiedPage = newName;
                m_keys.insert(r.linkedFile + QChar(2) + r.copiedPage + QChar(2) + r.target);
            }
        }
    }
    void reset() {
        m_records.clear();
        m_keys.clear();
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
};

} // namespace pageops
