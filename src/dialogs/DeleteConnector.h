#pragma once

// Connects deleting pages and erasing rows to the main window: DELBTN, MENUEDEL and the page
// list's Del key (deleteRequested) delete the selected pages with their images, asking about
// doubtful images; MENUEDELU deletes them without those questions; MENUDHTM deletes the HTML
// files only; MENUEERS takes the selected rows (and the cursor row) off the list without deleting
// any file. The connector owns the page deleter with its own reference scanner and image
// questions (put to ImageConfirmForm), implements pageops::DeleteUi over GRIDDISP, and reports
// to the image console. The single image of the console (MCONDEL) is deleted by the console.
//
// Wiring in the main window (ListForm constructor, after dialogs::setDialogOwner(this), the image
// console m_console and m_controls):
//
//   #include "dialogs/DeleteConnector.h"
//   #include "presentation/UrlOrder.h"
//   // member: std::unique_ptr<dialogs::DeleteConnector> m_delete;
//   dialogs::DeleteSetup del{this, GRIDDISP, CONGRD, DELBTN, [this](const QString& n) { return action(n); },
//                            &m_folders, &m_texts, this, &m_store};
//   del.console = m_console.get();
//   del.setSourceFolder = [this](const QString& f) { m_console->setSourceFolder(f); };
//   del.rebuildTreeFlags = [this] { presentation::ComputeTreeFlags(GRIDDISP->rec(), m_texts.catalogue); };
//   del.catalogueChanged = [this] { m_console->catalogueChanged(); };
//   del.isLocalCopy = [this](const QString& r) { return m_display && m_display->isLocalCopy(r); };
//   m_delete = std::make_unique<dialogs::DeleteConnector>(std::move(del));
//
// Without the image console the `del.console` and `del.setSourceFolder` lines are left out: the
// lines then go straight into CONGRD. runMenuCommand needs no new branch, and GRIDDISP's
// deleteRequested must not be connected elsewhere: the connector connects to all of them itself.
// QueryDelete is read from the store at every command; the backup and history folders and
// IE3_Installed from m_folders.

#include "pageops/DeleteUi.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageDeleter.h"
#include "pageops/ReferenceScanner.h"

#include <QObject>

#include <functional>

class QAction;
class QPushButton;
class QWidget;

namespace console {
class ConsoleLines;
}
namespace catalogue {
class AssemblyUi;
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue
namespace grid {
struct GridRec;
class GridView;
class PageListView;
} // namespace grid
namespace settings {
class SettingsStore;
} // namespace settings

namespace dialogs {

struct DeleteSetup {
    QWidget* window = nullptr; // the main window: parent of the message boxes
    grid::PageListView* GRIDDISP = nullptr;
    grid::GridView* CONGRD = nullptr;
    QPushButton* DELBTN = nullptr;
    std::function<QAction*(const QString&)> action; // MENUEDEL, MENUEDELU, MENUDHTM, MENUEERS
    catalogue::FolderState* folders = nullptr;
    catalogue::CatalogueTexts* texts = nullptr;
    catalogue::AssemblyUi* ui = nullptr;      // clearStatus, showCounts; may be null
    settings::SettingsStore* store = nullptr; // QueryDelete; without it the questions are asked
    // Optional: the image console (lines and its source folder).
    pageops::PageOpsUi* console = nullptr;
    std::function<void(const QString&)> setSourceFolder{};
    // Optional: the page list's tree flags computed again after rows left it (tree lines on).
    std::function<void()> rebuildTreeFlags{};
    // Optional: called after a delete or erase changed the catalogue's lists.
    std::function<void()> catalogueChanged{};
    // Optional: true for a relative path that is a local copy recorded by the display.
    std::function<bool(const QString&)> isLocalCopy{};
};

class DeleteConnector : public QObject, public pageops::DeleteUi {
    Q_OBJECT

public:
    explicit DeleteConnector(DeleteSetup setup);
    ~DeleteConnector() override;

    // Delete pages as the commands do: `withImages` off for MENUDHTM, `askDoubtful` off for MENUEDELU.
    void deletePages(bool withImages, bool askDoubtful);
    // MENUEERS.
    void eraseFromList();

    pageops::PageDeleter& deleter() { return m_deleter; }

    // Takes the rows marked "1" (one character per row) out of a row store with their per-row
    // arrays; cursor, first visible row and anchor stay within the rows left. Draws nothing.
    static void eraseGridRows(grid::GridRec& g, const QString& eraseMarks);

    // pageops::DeleteUi
    int rowCount() const override;
    int cursorRow() const override;
    QString cell(int column, int row) const override;
    bool isSelected(int row) const override;
    int catalogueRowOf(int row) const override;
    bool askYesNo(const QString& text, bool noByDefault) override;
    bool warnOkCancel(const QString& text) override;
    bool isLocalCopy(const QString& relativePath) const override;
    void clearSelection() override;
    void listRowsErased(const QString& eraseMarks) override;
    void goRowRefresh(int row) override;
    void showFolderSummary() override;
    void processEvents() override;
    int addConsoleLine(const QString& text, int colour, bool scroll = true) override;
    void setConsoleLine(int index, const QString& text) override;
    void setBusyPointer(bool busy) override;
    void message(const QString& text) override;
    void beep() override;
    void clearConsole() override;
    void focusPageList() override;
    void setConsoleSourceFolder(const QString& folder) override;

private:
    console::ConsoleLines lines() const;
    void prepare();
    void finish();

    DeleteSetup m_setup;
    pageops::ReferenceScanner m_scanner;
    pageops::ImageQuestions m_questions;
    pageops::PageDeleter m_deleter;
};

} // namespace dialogs
