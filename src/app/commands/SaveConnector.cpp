/*
 * Gathers what a save needs, namely the selected rows, the destination folder and the current
 * image setting, and hands it to the page saver. The scanner, the image questions and the saver
 * are wired to each other in the constructor, and they report back through the SaveUi methods at
 * the end, which pass the calls on to the console, the destination box and the window. Each save
 * run through the page saver must call prepare first, so that the scanner works with the current
 * setting.
 */
#include "app/commands/SaveConnector.h"

#include "app/WindowContext.h"
#include "catalogue/AssemblyUi.h"
#include "console/ImageConsole.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "console/ConsoleLines.h"
#include "dialogs/FolderComboBox.h"
#include "dialogs/ImageConfirmForm.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "settings/FolderRegistry.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QPushButton>

namespace app {

using dialogs::ImageConfirmForm;

// The questions use the scanner's resolver and the saver uses both, so the members must stay
// declared in the order scanner, questions, saver.
SaveConnector::SaveConnector(WindowContext& context, QPushButton* COPBTN)
    : WindowUi(context), m_scanner(m_context.core.folders, m_context.core.texts.scan),
      m_questions(m_scanner.resolver(), m_context.core.folders.viewFolder, ImageConfirmForm::instance()),
      m_saver(m_context.core.folders, m_context.core.texts, m_scanner, m_questions, *this) {
    m_scanner.setUi(this);
    // The scanner is built before the questions exist, so it gets its asker only here.
    m_scanner.setAsker(&m_questions);
    if (COPBTN)
        connect(COPBTN, &QPushButton::clicked, this, [this] { savePages(true); });
    // MCONCOPY of the image console: the copy with the overwrite question.
    if (m_context.console)
        connect(m_context.console, &console::ImageConsole::copyRequested, this, &SaveConnector::copyOneImage);
    if (QAction* a = m_context.action(QStringLiteral("MENUFSAV")))
        connect(a, &QAction::triggered, this, [this] {
            // Pending events, such as repaints after the menu closes, run before the save starts.
            platform::processPendingEvents();
            savePages(true);
        });
    if (QAction* a = m_context.action(QStringLiteral("MENUFSAVN")))
        connect(a, &QAction::triggered, this, [this] {
            platform::processPendingEvents();
            savePages(false);
        });
    if (QAction* a = m_context.action(QStringLiteral("MENUFPIC")))
        connect(a, &QAction::triggered, this, [this] {
            platform::processPendingEvents();
            // This command calls the saver directly and not through savePages, so it has to
            // prepare by itself.
            prepare();
            m_saver.saveImagesOnly(selectedRows(), destinationBox());
        });
}

SaveConnector::~SaveConnector() = default;

QString SaveConnector::destinationBox() const {
    return m_context.DIRLST ? m_context.DIRLST->currentText() : QString();
}

// Read again before each save, so a change made through MENUOJPG counts from the next save on.
void SaveConnector::prepare() {
    m_scanner.modes().useJpgOnly = m_context.core.store.readFlag(settings::keys::UseJPGonly, 0);
}

void SaveConnector::savePages(bool askDoubtful) {
    prepare();
    // Read once and passed both as the folder to save into and as the content of the box. In Save
    // the two can differ.
    const QString box = destinationBox();
    m_saver.savePages(selectedRows(), box, box, askDoubtful);
}

void SaveConnector::Save(const QString& folder) {
    prepare();
    // Without a console the pages are saved and there is no image to copy.
    const bool target = m_context.console ? m_context.console->saveTarget() : true;
    const QString image = m_context.console ? m_context.console->cursorImagePath() : QString();
    m_saver.Save(folder, target, selectedRows(), destinationBox(), image);
}

void SaveConnector::copyOneImage(const QString& source, const QString& target) {
    m_questions.copyOneImage(source, target, *this);
}

// Columns 0, 1 and 2 give title, address and file name. A row without a file name is still added,
// with an empty relative path.
QList<pageops::SaveRow> SaveConnector::selectedRows() const {
    QList<pageops::SaveRow> rows;
    const pageops::PageList& list = m_context.pages;
    const catalogue::Catalogue& catalogue = m_context.core.texts.catalogue;
    for (int r : list.selectedRows()) {
        pageops::SaveRow row;
        row.catalogueRow = list.catalogueRowOf(r);
        row.title = list.cell(0, r);
        row.address = list.cell(1, r);
        row.fileName = list.cell(2, r);
        // The catalogue row is checked before it is used as an index: with 10 serials, row -1 or
        // 12 skips the lookup.
        if (!row.fileName.isEmpty() && row.catalogueRow >= 0 && row.catalogueRow < catalogue.fileSerials.size())
            row.relativePath =
                m_context.core.texts.scan.scanList.relativePathOfSerial(catalogue.fileSerials[row.catalogueRow]);
        // The plain file name stands in when the lookup was skipped or found no path.
        if (row.relativePath.isEmpty())
            row.relativePath = row.fileName;
        rows.append(row);
    }
    return rows;
}

void SaveConnector::showConsoleFromTop() {
    lines().showFromTop();
}

void SaveConnector::redrawConsole() {
    lines().redraw();
}

void SaveConnector::showFreeSpace(const QString& path) {
    if (m_context.ui)
        m_context.ui->showFreeSpace(path);
}

void SaveConnector::focusDestinationBox() {
    if (m_context.DIRLST)
        m_context.DIRLST->setFocus();
}

void SaveConnector::rowMarkChanged(int row, QChar state) {
    if (m_context.ui)
        m_context.ui->setRowMark(row, state);
}

// Does nothing when the folder is not among the entries. Names are compared exactly, including
// upper and lower case.
void SaveConnector::destinationSaved(const QString& folder) {
    // The folder saved into is flagged, also when it came from the destination panel and is not
    // the one DIRLST shows.
    if (!m_context.registry || !m_context.DIRLST)
        return;
    if (m_context.DIRLST->currentText() == folder) {
        m_context.registry->markCurrentDestinationSaved();
        return;
    }
    for (int i = 0; i < m_context.DIRLST->entryCount(); ++i) {
        if (m_context.DIRLST->entryText(i) != folder)
            continue;
        // Sets the lowest bit and keeps the others: 4 becomes 5, and 5 stays 5.
        m_context.DIRLST->setEntryNumber(i, m_context.DIRLST->entryNumber(i) | 1);
        // Written at once, and the search ends with the first matching entry.
        m_context.registry->WriteDestinationList();
        return;
    }
}

} // namespace app
