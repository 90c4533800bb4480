#pragma once

// A FolderList held in memory: the registry's lists when no window shows them (tests, and any
// caller that works without widgets).

#include "settings/FolderList.h"

#include <QList>

namespace settings {

class SortedFolderList : public FolderList {
public:
    int entryCount() const override { return int(m_entries.size()); }
    QString entryText(int index) const override { return m_entries.at(index).text; }
    qint32 entryNumber(int index) const override { return m_entries.at(index).number; }
    void setEntryNumber(int index, qint32 number) override { m_entries[index].number = number; }
    int addEntry(const QString& text, qint32 number = 0) override;
    void removeEntry(int index) override;
    void clearEntries() override;
    int selectedIndex() const override { return m_selected; }
    void selectEntry(int index) override;

    // Every entry's text in list order.
    QStringList texts() const;

private:
    struct Entry {
        QString text;
        qint32 number = 0;
    };
    QList<Entry> m_entries;
    int m_selected = -1;
};

} // namespace settings
