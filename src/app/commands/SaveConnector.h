#pragma once

// Connects saving pages to the main window: COPBTN and MENUFSAV (Ctrl+S) save the selected
// pages into the folder of DIRLST asking about doubtful images, MENUFSAVN saves without those
// questions, MENUFPIC (Ctrl+P) saves the images only, and Save(folder) serves the buttons of the
// destination panel. The connector owns the page saver, the reference scanner of the view
// folder and the image questions, which it puts to the image confirmation dialog
// (ImageConfirmForm); it reports to the image console and to the main window through SaveUi.

#include "app/commands/WindowUi.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageSaver.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"

#include <QObject>

#include <memory>

class QPushButton;

namespace app {

class SaveConnector : public QObject, public WindowUi<pageops::SaveUi> {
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
    void showConsoleFromTop() override;
    void redrawConsole() override;
    void showFreeSpace(const QString& path) override;
    void focusDestinationBox() override;
    void rowMarkChanged(int row, QChar state) override;
    void destinationSaved(const QString& folder) override;

private:
    void savePages(bool askDoubtful);
    void prepare();
    QString destinationBox() const;

    pageops::ReferenceScanner m_scanner;
    pageops::ImageQuestions m_questions;
    pageops::PageSaver m_saver;
};

} // namespace app
