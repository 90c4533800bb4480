/*
 * Runs the delete and erase commands in three steps: prepare reads the query setting, the page
 * deleter does the work, and finish repaints the console. While it works, the deleter calls back
 * into this class for questions, the selection and the list. Erased rows arrive as a string of
 * marks, from which eraseGridRows rebuilds the row store without drawing; goRowRefresh paints the
 * list. At start, finishInterruptedDelete takes up the journal of a delete that was cut short.
 */
#include "app/commands/DeleteConnector.h"

#include "browser/ShowFiles.h"

#include "app/WindowContext.h"
#include "console/ImageConsole.h"
#include "presentation/UrlOrder.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/DeleteJournal.h"
#include "catalogue/FolderState.h"
#include "console/ConsoleLines.h"
#include "dialogs/ImageConfirmForm.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Texts.h"

#include <QAction>
#include <QPushButton>

namespace app {

using dialogs::ImageConfirmForm;

// The members are built in the order of their declaration, and that order matters: the questions
// need the scanner's resolver, and the deleter is given both the scanner and the questions.
DeleteConnector::DeleteConnector(WindowContext& context, QPushButton* DELBTN, const browser::ShowState* shown)
    : QObject(context.window), WindowUi(context), m_shown(shown),
      m_scanner(m_context.core.folders, m_context.core.texts.scan),
      m_questions(m_scanner.resolver(), m_context.core.folders.viewFolder, ImageConfirmForm::instance()),
      m_deleter(m_context.core.folders, m_context.core.texts, m_scanner, m_questions, *this, m_context.pages) {
    m_scanner.setUi(this);
    // The questions are built from the scanner, so the scanner can learn of them only here, once
    // both exist.
    m_scanner.setAsker(&m_questions);
    // Every page delete but MENUDHTM gives the focus to the page list first; the menu commands
    // first let pending window messages run.
    const auto menu = [this](const char* name, const std::function<void()>& run) {
        // The handler keeps its own copy of the function, because the parameter is gone by the
        // time the action fires. A name the lookup does not know is skipped.
        if (QAction* a = m_context.action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, [run] {
                platform::processPendingEvents();
                run();
            });
    };
    menu("MENUEDEL", [this] {
        focusPageList();
        deletePages(true, true);
    });
    menu("MENUEDELU", [this] {
        focusPageList();
        deletePages(true, false);
    });
    menu("MENUDHTM", [this] { deletePages(false, true); });
    menu("MENUEERS", [this] { eraseFromList(); });
    if (DELBTN)
        connect(DELBTN, &QPushButton::clicked, this, [this] {
            focusPageList();
            deletePages(true, true);
        });
    connect(&m_context.GRIDDISP, &grid::PageListView::deleteRequested, this, [this] {
        focusPageList();
        deletePages(true, true);
    });
}

DeleteConnector::~DeleteConnector() = default;

void DeleteConnector::prepare() {
    m_deleter.setQueryDelete(m_context.core.store.readFlag(settings::keys::QueryDelete, -1));
}

void DeleteConnector::finish() {
    if (m_context.CONGRD)
        m_context.CONGRD->refresh();
}

void DeleteConnector::deletePages(bool withImages, bool askDoubtful) {
    prepare();
    m_deleter.DeletePages(withImages, askDoubtful);
    finish();
}

void DeleteConnector::eraseFromList() {
    prepare();
    m_deleter.EraseFromList();
    finish();
}

void DeleteConnector::finishInterruptedDelete() {
    const catalogue::FolderState& folders = m_context.core.folders;
    const std::optional<catalogue::DeleteJournal::Noted> noted = catalogue::DeleteJournal::read(folders.programFolder);
    // The folders are compared with ASCII letters in upper case, so paths that differ only in such
    // case count as the same. A journal noted for another view folder is left as it is, for a
    // start with that folder.
    if (!noted || util::UpperAscii(noted->viewFolder) != util::UpperAscii(folders.viewFolder))
        return;
    // When rows were erased, only the console is repainted and the journal is not cleared here. It
    // is cleared below only when no row had to go.
    if (m_deleter.EraseRowsOfGoneFiles(noted->files) > 0) {
        finish();
        return;
    }
    // Every noted row still has its file: the stored catalogue holds no stale row of it.
    catalogue::DeleteJournal::clearFor(folders.programFolder, folders.viewFolder);
}

// Only Yes gives true; every other answer counts as No. The last argument picks the preselected
// button, 1 being the second one.
bool DeleteConnector::askYesNo(const QString& text, bool noByDefault) {
    return platform::messageBox(m_context.window, text, platform::Buttons::YesNo, platform::Icon::Question,
                                noByDefault ? 1 : 0) == platform::Answer::Yes;
}

// Cancel is preselected, so pressing Enter at once does not confirm the warning.
bool DeleteConnector::warnOkCancel(const QString& text) {
    return platform::messageBox(m_context.window, text, platform::Buttons::OkCancel, platform::Icon::Warning, 1) ==
           platform::Answer::Ok;
}

// Without a display state the answer is false for every path.
bool DeleteConnector::isLocalCopy(const QString& relativePath) const {
    return m_shown && browser::isRecordedLocalCopy(*m_shown, relativePath);
}

void DeleteConnector::clearSelection() {
    grid::GridClearSelection(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface());
    m_context.GRIDDISP.refresh();
}

// Tree lines join a row to its neighbours, so the flags carried over with the kept rows no longer
// fit once rows between them are gone; they are computed again after the erase, and only when the
// lines are in use.
void DeleteConnector::listRowsErased(const QString& eraseMarks) {
    grid::GridRec& g = m_context.GRIDDISP.rec();
    eraseGridRows(g, eraseMarks);
    if (g.TreeLines)
        presentation::ComputeTreeFlags(g, m_context.core.texts.catalogue);
}

// With three rows, RowStart 1, 6, 10, 15 and marks "010", row 0 copies 5 characters from offset 0,
// row 1 is skipped, and row 2 copies 5 characters from offset 9. Row 2's indent, colour, mark and
// tree flag move to slot 1.
void DeleteConnector::eraseGridRows(grid::GridRec& g, const QString& eraseMarks) {
    // The row store keeps the rows not marked, with their per-row arrays, in one pass over the
    // text; the capacity of the arrays stays. O(text length + rows).
    const int rows = g.RowCount;
    QString text;
    text.reserve(g.Text.size());
    const int capacity = g.capacity();
    std::vector<qint16> indent(size_t(capacity), 0);
    std::vector<quint8> colours(size_t(capacity), 0);
    QString marks(std::max(int(g.Marks.size()), capacity), QChar(0));
    QString flags(std::max(int(g.TreeFlags.size()), capacity), QChar(0));
    int kept = 0;
    for (int r = 0; r < rows; ++r) {
        // A mark string shorter than the list is allowed: the rows past its end are kept, as are
        // rows with any character other than "1".
        if (r < eraseMarks.size() && eraseMarks.at(r) == u'1')
            continue;
        // RowStart counts from 1, hence the minus one for the copy. The end of a row is the start
        // of the next, so RowStart needs one entry more than there are rows.
        const qint32 from = g.RowStart[size_t(r)];
        const qint32 to = g.RowStart[size_t(r) + 1];
        text += QStringView(g.Text).mid(from - 1, to - from);
        indent[size_t(kept)] = g.Indent[size_t(r)];
        colours[size_t(kept)] = g.RowColor[size_t(r)];
        // Marks and TreeFlags may be shorter than the row count; a kept row without an entry gets
        // the zero character the new string was filled with.
        if (r < g.Marks.size())
            marks[kept] = g.Marks.at(r);
        if (r < g.TreeFlags.size())
            flags[kept] = g.TreeFlags.at(r);
        ++kept;
    }
    // The copied rows carry no closing run of end marks, so a new one is added before the text is
    // indexed again.
    text += QString(65536, QChar(grid::EndMark));
    g.Text = std::move(text);
    g.Indent = std::move(indent);
    g.RowColor = std::move(colours);
    g.Marks = std::move(marks);
    g.TreeFlags = std::move(flags);
    // The old selection flags belong to the old row numbers, so the selection is dropped and its
    // count reset along with it.
    g.Selected.assign(size_t(capacity), 0);
    g.SelCount = 0;
    // RowCount is not set from the kept counter; it has to be brought up to date here, before the
    // three positions below are limited by it.
    grid::GridReindex(g);
    // With 4 rows left, a cursor on row 9 moves to row 3. With none left, the inner maximum makes
    // the upper limit 0 instead of -1, which keeps the clamp valid and gives 0.
    g.CurRow = std::clamp(g.CurRow, 0, std::max(g.RowCount - 1, 0));
    g.TopRow = std::clamp(g.TopRow, 0, std::max(g.RowCount - 1, 0));
    g.AnchorRow = std::clamp(g.AnchorRow, 0, std::max(g.RowCount - 1, 0));
}

// The grid is refreshed even when the list has become empty, so that erased rows leave the screen;
// going to a row needs at least one row.
void DeleteConnector::goRowRefresh(int row) {
    grid::GridRec& g = m_context.GRIDDISP.rec();
    grid::GridRefresh(g, m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar());
    if (g.RowCount > 0)
        grid::GridGoRowRefresh(g, m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar(), row);
    m_context.GRIDDISP.refresh();
}

void DeleteConnector::showFolderSummary() {
    if (m_context.ui)
        m_context.ui->showCounts();
}

} // namespace app
