#pragma once

// The link page: a visiting plan "◆訪問◆.htm" in the program folder with one link
// ("http://" + address) per selected row of the page list that has an address, an Internet
// shortcut " ◆今日の訪問予定◆.URL" to it in the Favorites folder of the Windows folder, and
// the command that selects again the rows whose addresses the page links to.
//
// Selecting reads the page once and looks every link up in a table of the list's addresses
// made once per command: O(rows + page length).

#include "pageops/ReferenceScanner.h"

#include <QString>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue
namespace pageops {
class PageList;
}

namespace browser {

struct ShowState;
class GeneratedPagesUi;

class LinkPage {
public:
    LinkPage(const catalogue::FolderState& folders, const catalogue::CatalogueTexts& texts, ShowState& state,
             GeneratedPagesUi& ui);

    static QString pageName();     // "◆訪問◆.htm"
    static QString shortcutName(); // " ◆今日の訪問予定◆.URL"
    QString pagePath() const;      // in the program folder
    static QString shortcutPath(const QString& windowsFolder);

    // MENUMLNK: builds the page from the selected rows of `g`, writes the shortcut into
    // windowsFolder + "\Favorites" and opens the page. False when no row with an address was
    // selected (a message says why) and nothing was written.
    bool build(const pageops::PageList& rows, const QString& windowsFolder);
    // MENUSELL: selects the rows of `g` whose addresses the link page links to and that the URL
    // list knows; earlier selections stay. Returns the number of links read, -1 without a page.
    int selectListed(const pageops::PageList& rows);

private:
    const catalogue::FolderState& m_folders;
    const catalogue::CatalogueTexts& m_texts;
    ShowState& m_state;
    GeneratedPagesUi& m_ui;
    pageops::ReferenceScanner m_scanner;
};

} // namespace browser
