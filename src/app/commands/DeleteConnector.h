#pragma once

// Connects deleting pages and erasing rows to the main window: DELBTN, MENUEDEL and the page
// list's Del key (deleteRequested) delete the selected pages with their images, asking about
// doubtful images; MENUEDELU deletes them without those questions; MENUDHTM deletes the HTML
// files only; MENUEERS takes the selected rows (and the cursor row) off the list without deleting
// any file. The connector owns the page deleter with its own reference scanner and image
// questions (put to ImageConfirmForm), deletes the rows of the context's page list, implements
// pageops::DeleteUi over the window, and reports to the image console. The single image of the
// console (MCONDEL) is deleted by the console.
//
// QueryDelete is read from the settings at every command; the backup and history folders and
// IE3_Installed from the folder state.

#include "app/commands/WindowUi.h"
#include "pageops/DeleteUi.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageDeleter.h"
#include "pageops/ReferenceScanner.h"

#include <QObject>

class QPushButton;

namespace browser {
struct ShowState;
}
namespace grid {
struct GridRec;
}

namespace app {

class DeleteConnector : public QObject, public WindowUi<pageops::DeleteUi> {
    Q_OBJECT

public:
    // `shown` is the display state that records the local copies the display wrote; such a copy
    // is deleted without a backup. Without it no page counts as one.
    DeleteConnector(WindowContext& context, QPushButton* DELBTN, const browser::ShowState* shown);
    ~DeleteConnector() override;

    // Delete pages as the commands do: `withImages` off for MENUDHTM, `askDoubtful` off for MENUEDELU.
    void deletePages(bool withImages, bool askDoubtful);
    // MENUEERS.
    void eraseFromList();
    // At start, once the view folder's catalogue is shown: the rows a delete that did not finish
    // noted for this view folder are checked against the disk (PageDeleter::EraseRowsOfGoneFiles).
    void finishInterruptedDelete();

    pageops::PageDeleter& deleter() { return m_deleter; }

    // Takes the rows marked "1" (one character per row) out of a row store with their per-row
    // arrays; cursor, first visible row and anchor stay within the rows left. Draws nothing.
    static void eraseGridRows(grid::GridRec& g, const QString& eraseMarks);

    // pageops::DeleteUi
    bool askYesNo(const QString& text, bool noByDefault) override;
    bool warnOkCancel(const QString& text) override;
    bool isLocalCopy(const QString& relativePath) const override;
    void clearSelection() override;
    void listRowsErased(const QString& eraseMarks) override;
    void goRowRefresh(int row) override;
    void showFolderSummary() override;

private:
    void prepare();
    void finish();

    const browser::ShowState* m_shown;
    pageops::ReferenceScanner m_scanner;
    pageops::ImageQuestions m_questions;
    pageops::PageDeleter m_deleter;
};

} // namespace app
