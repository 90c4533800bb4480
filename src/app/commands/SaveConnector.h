#pragma once

// Connects saving pages to the main window: COPBTN and MENUFSAV (Ctrl+S) save the selected
// pages into the folder of DIRLST asking about doubtful images, MENUFSAVN saves without those
// questions, MENUFPIC (Ctrl+P) saves the images only, and Save(folder) serves the buttons of the
// destination panel. The connector owns the page saver, the reference scanner of the view
// folder and the image questions, which it puts to the image confirmation dialog
// (ImageConfirmForm); it reports to the image console and to the main window through SaveUi.

#include "pageops/ImageQuestions.h"
#include "pageops/PageSaver.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"

#include <QObject>

#include <memory>

class QPushButton;

namespace console {
class ConsoleLines;
}

namespace app {

struct WindowContext;

class SaveConnector : public QObject, public pageops::SaveUi {
    Q_OBJECT

public:
    SaveConnector(WindowContext& context, QPushButton* COPBTN);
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

    WindowContext& m_context;
    pageops::ReferenceScanner m_scanner;
    pageops::ImageQuestions m_questions;
    pageops::PageSaver m_saver;
};

} // namespace app
