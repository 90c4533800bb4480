#pragma once

// The last phases of the assembly: the sorted addresses become rows in address order, each with
// a level, so that the pages of one site and of one directory stand together under a common
// parent; where no page can serve as that parent a group row for the common address prefix is
// inserted. Then the pages without an address follow, sorted by title, and the finished
// catalogue is shown and saved.
//
// The rows' texts are written one after another, as the catalogue's row text has them, into one
// text while the rows are built; group rows, which go in before rows built already, have a text
// of their own. At the end the rows are moved into their places within that same text, so the
// catalogue's row text is never held twice. The searches of the common-prefix rule ("C2 + text"
// in the row text) are served by indexes from an address prefix to the first row holding it,
// whose keys are places in those texts, kept up to date when group rows are inserted. A group
// row insertion shifts only the rows after it, which are the rows built since the first row
// under that prefix.

#include "catalogue/LevelTreeSource.h"
#include "catalogue/PrefixIndex.h"
#include "catalogue/SortedList.h"

#include <QString>
#include <QStringView>

#include <future>
#include <memory>
#include <vector>

namespace catalogue {

struct CatalogueTexts;
struct FolderState;
struct RefreshState;
class AssemblyUi;
class Catalogue;

class LevelTree {
public:
    // The rows' files, titles and dates come from `source`; without one, from the folder scan and
    // the URL list of `folders` and `texts` (ScanLevelTreeSource.h), as the assembly has them.
    LevelTree(FolderState& folders, CatalogueTexts& texts, AssemblyUi& ui, RefreshState& state, SortedList& sorted,
              const LevelTreeSource* source = nullptr);

    // "リスト作成中": one row per sorted address. This phase and the next end early when a stop
    // is asked (RefreshState::buildStopped); the rows built so far are then not handed over.
    void BuildRows();
    // Inserts a group row for `prefix` before row `row`; false (reported as "InsertAddr", nothing
    // changed) for a row that does not exist.
    bool InsertGroupRow(int row, const QString& prefix);
    // The pages without an address, sorted by their lower-cased titles.
    void AppendOtherPages();
    // Hands the rows over as the catalogue, shows it and saves the list files.
    void FinishAssembly();

    int rowCount() const { return int(m_rows.size()); }
    // The rows built so far as a catalogue (identity order).
    Catalogue catalogueOfRows() const;
    // Moves the rows into their places within the rows' text, which becomes the catalogue's row
    // text (identity order); the rows' records and indexes go.
    Catalogue takeCatalogue();

private:
    // One row: where its text stands (in the rows' text, or in the group rows' text for a group
    // row), the lengths of its three cells, and its data (a page row's date is its file's).
    struct Row {
        quint32 start = 0; // the place of its C8; GroupText set: in the group rows' text
        quint32 titleLength = 0;
        quint32 addressLength = 0;
        quint32 fileLength = 0;
        int level = 1;
        QChar state;
        qint32 serial = 0;
        int id = 0;
        qsizetype length() const { return qsizetype(titleLength) + addressLength + fileLength + 3; }
    };
    static constexpr quint32 GroupText = 0x80000000u;
    // What a sorted address's row takes from its file.
    struct FileOfRow {
        bool found = false; // the address has a file
        bool skip = false;  // no row (its URL record has origin "2")
        // In the block's text: the title (trimmed, and made from the address or the file when
        // empty) and the file name.
        quint32 titleStart = 0;
        quint32 titleLength = 0;
        quint32 nameStart = 0;
        quint32 nameLength = 0;
    };
    // The files of a block of sorted addresses, their texts in one string, so that a block is
    // made with few allocations on another thread and let go as one.
    struct FilesOfRows {
        std::vector<FileOfRow> rows;
        QString text;
        QStringView title(const FileOfRow& f) const { return QStringView(text).mid(f.titleStart, f.titleLength); }
        QStringView name(const FileOfRow& f) const { return QStringView(text).mid(f.nameStart, f.nameLength); }
    };
    FilesOfRows filesOfRows(const SortedList::Entries& entries, qsizetype from, qsizetype to) const;
    // Writes a row's text (C8 title C2 address C2 file) and returns the row with its place.
    Row writeRow(QStringView title, QStringView address, QStringView file, bool group);
    void appendRow(Row row);
    // The characters at a place of the rows' texts (a place with GroupText set lies in the group
    // rows' text).
    QStringView textAt(quint32 place, qsizetype length) const;
    quint32 addressPlace(const Row& row) const { return row.start + 1 + row.titleLength + 1; }
    QStringView addressOf(const Row& row) const { return textAt(addressPlace(row), row.addressLength); }
    // Enters the row's address keys; `known`: the length of its beginning whose keys are
    // entered already (-1 for none).
    void indexRow(int id, int index, bool inserted, qsizetype known);
    int firstRow(const PrefixIndex& index, QStringView key) const;
    int commonPrefixLevel(QStringView address, QStringView previous, QStringView directory, int level);
    QString groupTitle(const QString& prefix) const;
    void showEarlyRowsOnce();
    // Empties the sorted list, letting its entries go on another thread.
    void dropSortedMeanwhile();
    // The per-row arrays of the catalogue (levels, states, dates, serials, order).
    void fillRowData(Catalogue& c) const;

    FolderState& m_folders;
    CatalogueTexts& m_texts;
    AssemblyUi& m_ui;
    RefreshState& m_state;
    SortedList& m_sorted;
    std::unique_ptr<LevelTreeSource> m_ownSource; // the scan's, when none was given
    const LevelTreeSource& m_source;

    std::vector<Row> m_rows;     // in row order
    std::vector<int> m_position; // row id -> current index
    QString m_text;              // the rows' texts in the order they were built, group rows' apart
    QString m_groupText;         // the group rows' texts
    // First row (by id) whose address is the key or starts with the key + "/".
    PrefixIndex m_firstUnder;
    // First row (by id) whose address starts with the key + ".htm".
    PrefixIndex m_firstHtm;
    bool m_earlyShown = false;
    int m_lastAppended = -1;      // the id of the row appended last
    std::future<void> m_dropping; // the sorted addresses being let go on another thread
};

} // namespace catalogue
