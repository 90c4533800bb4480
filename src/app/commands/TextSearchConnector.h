#pragma once

// Connects the text search of the selected pages (TextSearch) to the main window's menu command
// MENUSGRP ("選択されたHTMLﾌｧｲﾙを検索 (&G)"). The console lines, the hourglass, the beep and the
// focus go through `ui`, the window's console side; the display connector serves as that, so the
// lines reach the image console as the display's own do. Selection changes are drawn in GRIDDISP;
// the word asked for is the window's find text, which the find commands share.

#include "browser/TextSearch.h"
#include "pageops/SaveUi.h"

#include <QObject>

namespace app {

struct WindowContext;

class TextSearchConnector : public QObject {
    Q_OBJECT

public:
    TextSearchConnector(WindowContext& context, pageops::SaveUi& ui);
    ~TextSearchConnector() override;

    // MENUSGRP: asks for the word and searches the selected pages.
    void searchSelected();
    browser::TextSearch& search() { return m_search; }

private:
    WindowContext& m_context;
    browser::TextSearch m_search;
};

} // namespace app
