#pragma once

// The last phases of the assembly: the sorted addresses become rows in address order, each with
// a level, so that the pages of one site and of one directory stand together under a common
// parent; where no page can serve as that parent a group row for the common address prefix is
// inserted. Then the pages without an address follow, sorted by title, and the finished
// catalogue is shown and saved.
//
// The rows are kept as records while they are built and joined into the catalogue's row text
// once at the end (and once for the first screenful). The searches of the common-prefix rule
// ("C2 + text" in the row text) are served by hash indexes from an address prefix to the first
// row holding it, kept up to date when group rows are inserted. A group row insertion shifts
// only the rows after it, which are the rows built since the first row under that prefix.

#include "catalogue/SortedList.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace catalogue {

struct CatalogueTexts;
struct FolderState;
struct RefreshState;
class AssemblyUi;
class Catalogue;

class LevelTree {
public:
    LevelTree(FolderState& folders, CatalogueTexts& texts, AssemblyUi& ui, RefreshState& state, SortedList& sorted);

    // "リスト作成中": one row per sorted address.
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

private:
    struct Row {
        QString title;
        QString address;
        QString file;
        int level = 1;
        QChar state;
        qint32 serial = 0;
        quint64 date = 0;
        int id = 0;
    };
    // What a sorted address's row takes from its file.
    struct FileOfRow {
        int scanIndex = -1; // -1: no file
        bool skip = false;  // its URL record has origin "2": no row
        QString title;      // trimmed, and made from the address or the file when empty
        QString name;       // the file name
        quint64 date = 0;
    };
    std::vector<FileOfRow> filesOfRows(const QList<SortedList::Entry>& entries) const;
    void appendRow(Row row);
    // Enters the row's address keys; `known`: the length of its beginning whose keys are
    // entered already (-1 for none).
    void indexRow(int id, int index, bool inserted, qsizetype known);
    int firstRow(const QHash<QStringView, int>& index, QStringView key) const;
    int commonPrefixLevel(const QString& address, const QString& previous, const QString& directory, int level);
    QString groupTitle(const QString& prefix) const;
    void showEarlyRowsOnce();

    FolderState& m_folders;
    CatalogueTexts& m_texts;
    AssemblyUi& m_ui;
    RefreshState& m_state;
    SortedList& m_sorted;

    std::vector<Row> m_rows;
    std::vector<int> m_position; // row id -> current index
    // First row (by id) whose address is the key or starts with the key + "/".
    QHash<QStringView, int> m_firstUnder;
    // First row (by id) whose address starts with the key + ".htm".
    QHash<QStringView, int> m_firstHtm;
    bool m_earlyShown = false;
    QString m_lastAppended; // the address of the row appended last
    bool m_haveAppended = false;
};

} // namespace catalogue
