#pragma once

// Connects saving pages to the main window: COPBTN and MENUFSAV (Ctrl+S) save the selected
// pages into the folder of DIRLST asking about doubtful images, MENUFSAVN saves without those
// questions, MENUFPIC (Ctrl+P) saves the images only, and Save(folder) serves the buttons of the
// destination panel. The connector owns the page saver, the reference scanner of the view
// folder and the image questions, which it puts to the image confirmation dialog
// (ImageConfirmForm); it reports to the image console and to the main window through SaveUi.
//
// Wiring in the main window (ListForm constructor, after dialogs::setDialogOwner(this), so the
// dialog belongs to the window, and after the registry, connectMenus() and the image console):
//
//   #include "dialogs/SaveConnector.h"
//   // member: std::unique_ptr<dialogs::SaveConnector> m_save;
//   dialogs::SaveSetup save{this, GRIDDISP, CONGRD, DIRLST, COPBTN, [this](const QString& n) { return action(n); },
//                           &m_folders, &m_texts, this, m_registry.get(), &m_store};
//   save.console = m_console.get();
//   save.setSourceFolder = [this](const QString& f) { m_console->setSourceFolder(f); };
//   save.saveTarget = [this] { return m_console->saveTarget(); };
//   save.consoleImage = [this] { return m_console->cursorImagePath(); };
//   m_save = std::make_unique<dialogs::SaveConnector>(std::move(save));
//   m_console->copyOneImage = [this](const QString& s, const QString& t) { m_save->copyOneImage(s, t); };
//
// Without the image console the four `save.` lines are left out: the lines then go straight into
// CONGRD, the save target is the page list and there is no console image. The destination panel
// calls m_save->Save(folder) when one of its buttons is released.
// runMenuCommand needs no new branch: the connector connects to the actions itself.

#include "pageops/ImageQuestions.h"
#include "pageops/PageSaver.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"

#include <QObject>

#include <functional>
#include <memory>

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
class GridView;
class PageListView;
} // namespace grid
namespace settings {
class FolderRegistry;
class SettingsStore;
} // namespace settings

namespace dialogs {

class FolderComboBox;

struct SaveSetup {
    QWidget* window = nullptr; // the main window
    grid::PageListView* GRIDDISP = nullptr;
    grid::GridView* CONGRD = nullptr;
    FolderComboBox* DIRLST = nullptr;
    QPushButton* COPBTN = nullptr;
    std::function<QAction*(const QString&)> action; // MENUFSAV, MENUFSAVN, MENUFPIC
    catalogue::FolderState* folders = nullptr;
    catalogue::CatalogueTexts* texts = nullptr;
    catalogue::AssemblyUi* ui = nullptr; // setRowMark, showFreeSpace, focusPageGrid
    settings::FolderRegistry* registry = nullptr;
    settings::SettingsStore* store = nullptr; // UseJPGonly
    // Optional: the image console. Without it the lines go into CONGRD directly, the save
    // target is the page list and there is no console image.
    pageops::PageOpsUi* console = nullptr;
    std::function<void(const QString&)> setSourceFolder{};
    std::function<bool()> saveTarget{};
    std::function<QString()> consoleImage{};
};

class SaveConnector : public QObject, public pageops::SaveUi {
    Q_OBJECT

public:
    explicit SaveConnector(SaveSetup setup);
    ~SaveConnector() override;

    // The destination panel: save the pages, or copy the console's image, into `folder`.
    void Save(const QString& folder);
    // MCONCOPY and the other single-image copies: Copy one image with the overwrite question.
    void copyOneImage(const QString& source, const QString& target);
    // The selected rows of the page list, in list order.
    QList<pageops::SaveRow> selectedRows() const;

    pageops::ReferenceScanner& scanner() { return m_scanner; }
    pageops::PageSaver& saver() { return m_saver; }

    // pageops::SaveUi
    int addConsoleLine(const QString& text, int colour, bool scroll = true) override;
    void setConsoleLine(int index, const QString& text) override;
    void showConsoleFromTop() override;
    void setBusyPointer(bool busy) override;
    void message(const QString& text) override;
    void beep() override;
    void clearConsole() override;
    void redrawConsole() override;
    void showFreeSpace(const QString& path) override;
    void focusPageList() override;
    void focusDestinationBox() override;
    void setConsoleSourceFolder(const QString& folder) override;
    void rowMarkChanged(int row, QChar state) override;
    void destinationSaved(const QString& folder) override;

private:
    console::ConsoleLines lines() const;
    void savePages(bool askDoubtful);
    void prepare();
    QString destinationBox() const;

    SaveSetup m_setup;
    pageops::ReferenceScanner m_scanner;
    pageops::ImageQuestions m_questions;
    pageops::PageSaver m_saver;
};

} // namespace dialogs
