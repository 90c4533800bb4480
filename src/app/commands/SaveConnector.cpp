#include "app/commands/SaveConnector.h"

#include "catalogue/AssemblyUi.h"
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

namespace dialogs {

SaveConnector::SaveConnector(SaveSetup setup)
    : m_setup(std::move(setup)), m_scanner(*m_setup.folders, m_setup.texts->scan),
      m_questions(m_scanner.resolver(), m_setup.folders->viewFolder, ImageConfirmForm::instance()),
      m_saver(*m_setup.folders, *m_setup.texts, m_scanner, m_questions, *this) {
    m_scanner.setUi(this);
    m_scanner.setAsker(&m_questions);
    if (m_setup.COPBTN)
        connect(m_setup.COPBTN, &QPushButton::clicked, this, [this] { savePages(true); });
    if (!m_setup.action)
        return;
    if (QAction* a = m_setup.action(QStringLiteral("MENUFSAV")))
        connect(a, &QAction::triggered, this, [this] {
            platform::processPendingEvents();
            savePages(true);
        });
    if (QAction* a = m_setup.action(QStringLiteral("MENUFSAVN")))
        connect(a, &QAction::triggered, this, [this] {
            platform::processPendingEvents();
            savePages(false);
        });
    if (QAction* a = m_setup.action(QStringLiteral("MENUFPIC")))
        connect(a, &QAction::triggered, this, [this] {
            platform::processPendingEvents();
            prepare();
            m_saver.saveImagesOnly(selectedRows(), destinationBox());
        });
}

SaveConnector::~SaveConnector() = default;

QString SaveConnector::destinationBox() const {
    return m_setup.DIRLST ? m_setup.DIRLST->currentText() : QString();
}

void SaveConnector::prepare() {
    // The catalogue's lists may have been replaced since the last save (another view folder).
    m_scanner.resolver().invalidate();
    if (m_setup.store)
        m_scanner.modes().useJpgOnly = m_setup.store->readFlag(settings::keys::UseJPGonly, 0);
}

void SaveConnector::savePages(bool askDoubtful) {
    prepare();
    const QString box = destinationBox();
    m_saver.savePages(selectedRows(), box, box, askDoubtful);
}

void SaveConnector::Save(const QString& folder) {
    prepare();
    const bool target = m_setup.saveTarget ? m_setup.saveTarget() : true;
    const QString image = m_setup.consoleImage ? m_setup.consoleImage() : QString();
    m_saver.Save(folder, target, selectedRows(), destinationBox(), image);
}

void SaveConnector::copyOneImage(const QString& source, const QString& target) {
    m_questions.copyOneImage(source, target, *this);
}

QList<pageops::SaveRow> SaveConnector::selectedRows() const {
    QList<pageops::SaveRow> rows;
    if (!m_setup.GRIDDISP)
        return rows;
    const grid::GridRec& g = m_setup.GRIDDISP->rec();
    const catalogue::Catalogue& catalogue = m_setup.texts->catalogue;
    for (int r = 0; r < g.RowCount; ++r) {
        if (!g.isSelected(r))
            continue;
        pageops::SaveRow row;
        row.catalogueRow = r < catalogue.order.size() ? catalogue.order[r] : r;
        row.title = grid::GridCell(g, 0, r);
        row.address = grid::GridCell(g, 1, r);
        row.fileName = grid::GridCell(g, 2, r);
        if (!row.fileName.isEmpty() && row.catalogueRow >= 0 && row.catalogueRow < catalogue.fileSerials.size())
            row.relativePath =
                m_setup.texts->scan.scanList.relativePathOfSerial(catalogue.fileSerials[row.catalogueRow]);
        if (row.relativePath.isEmpty())
            row.relativePath = row.fileName;
        rows.append(row);
    }
    return rows;
}

console::ConsoleLines SaveConnector::lines() const {
    return console::ConsoleLines(m_setup.console, m_setup.CONGRD, m_setup.ui);
}

int SaveConnector::addConsoleLine(const QString& text, int colour, bool scroll) {
    return lines().add(text, colour, scroll);
}

void SaveConnector::setConsoleLine(int index, const QString& text) {
    lines().set(index, text);
}

void SaveConnector::showConsoleFromTop() {
    lines().showFromTop();
}

void SaveConnector::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

void SaveConnector::message(const QString& text) {
    platform::messageBox(m_setup.window, text);
}

void SaveConnector::beep() {
    platform::beep();
}

void SaveConnector::clearConsole() {
    lines().clear();
}

void SaveConnector::redrawConsole() {
    lines().redraw();
}

void SaveConnector::showFreeSpace(const QString& path) {
    if (m_setup.ui)
        m_setup.ui->showFreeSpace(path);
}

void SaveConnector::focusPageList() {
    if (m_setup.GRIDDISP)
        m_setup.GRIDDISP->setFocus();
}

void SaveConnector::focusDestinationBox() {
    if (m_setup.DIRLST)
        m_setup.DIRLST->setFocus();
}

void SaveConnector::setConsoleSourceFolder(const QString& folder) {
    if (m_setup.setSourceFolder)
        m_setup.setSourceFolder(folder);
}

void SaveConnector::rowMarkChanged(int row, QChar state) {
    if (m_setup.ui)
        m_setup.ui->setRowMark(row, state);
}

void SaveConnector::destinationSaved(const QString& folder) {
    // The folder saved into is flagged, also when it came from the destination panel and is not
    // the one DIRLST shows.
    if (!m_setup.registry || !m_setup.DIRLST)
        return;
    if (m_setup.DIRLST->currentText() == folder) {
        m_setup.registry->markCurrentDestinationSaved();
        return;
    }
    for (int i = 0; i < m_setup.DIRLST->entryCount(); ++i) {
        if (m_setup.DIRLST->entryText(i) != folder)
            continue;
        m_setup.DIRLST->setEntryNumber(i, m_setup.DIRLST->entryNumber(i) | 1);
        m_setup.registry->WriteDestinationList();
        return;
    }
}

} // namespace dialogs
