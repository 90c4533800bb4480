#pragma once

// Connects the text search of the selected pages (TextSearch) to the main window's menu command
// MENUSGRP ("選択されたHTMLﾌｧｲﾙを検索 (&G)"). The console lines, the hourglass, the beep and the
// focus go through `ui`, the window's console side; the display connector serves as that, so the
// lines reach the image console as the display's own do. Selection changes are drawn in GRIDDISP.
//
// The connector holds pointers: the list, the folders, the catalogue texts, the search text and
// `ui` must live as long as it does (the main window owns all of them).
//
#include "browser/TextSearch.h"
#include "pageops/SaveUi.h"

#include <QObject>

#include <functional>

class QAction;

namespace grid {
class PageListView;
}

namespace browser {

struct TextSearchSetup {
    grid::PageListView* GRIDDISP = nullptr;
    std::function<QAction*(const QString&)> action; // MENUSGRP
    const catalogue::FolderState* folders = nullptr;
    const catalogue::CatalogueTexts* texts = nullptr;
    QString* searchText = nullptr; // the find text of the main window
    AskText ask;                   // the input dialog
    pageops::SaveUi* ui = nullptr; // console lines, pointer, beep, focus
};

class TextSearchConnector : public QObject {
    Q_OBJECT

public:
    explicit TextSearchConnector(TextSearchSetup setup);
    ~TextSearchConnector() override;

    // MENUSGRP: asks for the word and searches the selected pages.
    void searchSelected();
    TextSearch& search() { return m_search; }

private:
    TextSearchSetup m_setup;
    pageops::SaveUi m_noUi; // stands in when no ui is given
    TextSearch m_search;
};

} // namespace browser
