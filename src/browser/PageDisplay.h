#pragma once

// Showing pages of the view folder in the browser, without a window:
//
//  - display(): the selected rows. One page is opened directly; several pages of one level are
//    gathered into a list page ("Lumtab" + two digits + ".HTM" in the view folder, HTMICO.GIF
//    copied beside it); pages of different levels open only the first page of the lowest level.
//    A selected heading row of the tree display brings the deeper catalogue entries after it.
//    In a cache view every page is first copied with its images into the temporary folder
//    (the save of one page in display mode), and the copy is shown. Outside a cache view the
//    pages a heading row brings are rewritten into local copies "Local_" + name beside them.
//  - connect(): hands "http://" + the cursor row's address to the shell.
//  - removeShowFiles(): the clean-up of the generated and temporary files (ShowFiles.h).
//
// The display owns its own reference scanner and page saver (the batch lists of a display are
// its own) and the display state (ShowState) that the other generated pages share. Browsers are
// reached only through platform::shellOpen, with a file path or an address as data. A display
// walks the list once and reads the catalogue's row text once per heading row, so it costs
// O(rows) plus the pages it copies.

#include "browser/ShowState.h"
#include "pageops/ImageQuestionView.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageSaver.h"
#include "pageops/ReferenceScanner.h"

#include <QSet>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue
namespace pageops {
class PageList;
}

namespace browser {

class GeneratedPage;

class DisplayUi;

class PageDisplay {
public:
    PageDisplay(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, DisplayUi& ui);

    // DSPBTN (left button), MENUDDSP and Enter in the page list: shows the selected rows of `g`
    // (the cursor row when none is selected).
    void display(const pageops::PageList& rows);
    // DSPBTN (right button) and MENUDURL: connects to the address of the cursor row; beeps when
    // the row has none.
    void connect(const pageops::PageList& rows);
    // Removes the files made for showing pages (at a change of view folder, at close, before a
    // link page).
    void removeShowFiles();

    ShowState& state() { return m_state; }
    const ShowState& state() const { return m_state; }
    pageops::ReferenceScanner& scanner() { return m_scanner; }

private:
    // Display mode never asks about an image; the view exists only to satisfy the questions.
    class NoQuestionView : public pageops::ImageQuestionView {
    public:
        int ask(const pageops::ImageQuestion&) override { return pageops::answer::NoAlone; }
        QString sizeText(const QString&) override { return QString(); }
    };
    struct Shown {
        QString file; // relative name or local copy name, or the full path of a copy
        QString title;
    };

    int levelOf(int catalogueRow) const;
    QString relativePathOf(int catalogueRow, const QString& fileName) const;
    QString copyIntoTemp(const QString& relative, const QString& address, const QString& title);
    QString localCopyOf(const QString& relative, const QString& address);
    // A page of a browser cache view (by its file name cell) written with its pictures into the
    // temporary folder; its full path, empty when it could not be written.
    QString copyFromBrowserCache(const QString& fileName);
    void gatherDeeper(int catalogueRow);
    void add(const QString& source, const QString& file, const QString& title);
    QString listTitle(const pageops::PageList& rows) const;
    // Writes the list page into the view folder, or into the temporary folder when the view
    // folder cannot take it; returns its full path.
    QString writeListPage(const pageops::PageList& rows);
    // The page's lines for every page shown, linked from a list page in `pageFolder`, then the
    // page written. False when it could not be written.
    bool fillListPage(GeneratedPage page, const QString& pageFolder) const;

    const catalogue::FolderState& m_folders;
    catalogue::CatalogueTexts& m_texts;
    DisplayUi& m_ui;
    ShowState m_state;
    NoQuestionView m_view;
    pageops::ReferenceScanner m_scanner;
    pageops::ImageQuestions m_questions;
    pageops::PageSaver m_saver;

    // The walk of one display.
    QList<Shown> m_shown;
    QSet<QString> m_sources;     // relative names already collected, lower case
    QSet<QString> m_copyTargets; // copies made in the temporary folder, lower case
    QString m_headingTitle;
    bool m_haveHeading = false;
    int m_firstRow = -1;
};

} // namespace browser
