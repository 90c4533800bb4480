#pragma once

// Searching the page files of the selected rows of the page list for a word (MENUSGRP). Each
// page is read with the reference scanner's Read page (decoded in its own encoding, so Japanese
// words match in Shift_JIS and UTF-8 pages alike) and searched in its lower-case copy. Pages that
// hold the word stay selected and every line holding it is listed in the image console; the others
// are deselected. Generated image list pages are deselected without being read, and selected
// rows without a file (headings, address-only rows) are left alone.
//
// The search text is the caller's (the main window keeps it for the find commands too); run()
// replaces it with the answer of the dialog. Costs: one pass over each page's text.

#include "pageops/PageText.h"
#include "pageops/ReferenceScanner.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue
namespace grid {
struct GridRec;
}
namespace pageops {
class SaveUi;
}
namespace platform {
class Surface;
}

namespace browser {

// Asks for one line of text (the input dialog); an empty answer stands for a cancel.
using AskText = std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)>;

// True for the generated image list pages: a relative file name that begins with "画像リスト" or
// "画像一覧", one digit and ".".
bool isImageListPage(const QString& relativePath);

// The lines of the page that hold `word` (letter case does not count), each line once and as it is
// written in the page. A line ends before a CR or an LF, the last one at the end of the text.
QStringList linesHolding(const pageops::PageText& page, const QString& word);

class TextSearch {
public:
    TextSearch(const catalogue::FolderState& folders, const catalogue::CatalogueTexts& texts, pageops::SaveUi& ui);

    // The command: asks for the word (the search text as default) and searches with it. Returns
    // false, changing nothing, when the answer is empty or the dialog was cancelled.
    bool run(grid::GridRec& g, platform::Surface& surface, QString& searchText, const AskText& ask);
    // Searches the selected rows of `g` for `word` and deselects the rows whose page lacks it.
    // Returns the number of pages found.
    int search(grid::GridRec& g, platform::Surface& surface, const QString& word);

    pageops::ReferenceScanner& scanner() { return m_scanner; }

private:
    QString relativePathOf(int row, const QString& fileName) const;

    const catalogue::FolderState& m_folders;
    const catalogue::CatalogueTexts& m_texts;
    pageops::SaveUi& m_ui;
    pageops::ReferenceScanner m_scanner;
};

} // namespace browser
