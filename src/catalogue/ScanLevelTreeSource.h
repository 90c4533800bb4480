#pragma once

// The level tree's rows as the assembly makes them: an address's file is the scan list's file
// of its serial, the title the one its URL list record holds (a record of origin "2" gives no
// row), the titles of addresses are the URL list's, and a page's date its file's.

#include "catalogue/LevelTreeSource.h"

namespace catalogue {

struct CatalogueTexts;
struct FolderState;

// The file name a row shows (column 2): in a cache view the file's own name; in a folder of
// saved pages its path relative to the view folder ("ars-1\\source.html"), so that pages of the
// same name in different subfolders can be told apart, and sorting by file name sorts by that
// path.
QString shownFileName(const FolderState& folders, const QString& relative);

class ScanLevelTreeSource final : public LevelTreeSource {
public:
    ScanLevelTreeSource(const FolderState& folders, const CatalogueTexts& texts);

    void prepare(const SortedList::Entries& entries) const override;
    File fileOf(qint32 serial) const override;
    QString titleOfAddress(const QString& address) const override;
    quint64 dateOf(qint32 serial) const override;
    qint32 groupSerial() const override;

private:
    const FolderState& m_folders;
    const CatalogueTexts& m_texts;
};

} // namespace catalogue
