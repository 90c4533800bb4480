#pragma once

// Connects the find and mark commands to the main window: FNDBTN and Ctrl+F (find with a new
// word), MENUSFND0..2 (find in the title, address or file-name column), MENUFNXT / F3 and
// MENUFBCK / Shift+F3 (find next and previous; the keys are the actions' shortcuts, so the window
// sees them before the page list does), MENUMARK0..7 (give a mark; 5 is the separator),
// MENUSMRK0..4 (select marked rows), MENUFMRK0..4 (go to a marked row) and the page list's F4
// (nextMarkRequested). Actions the lookup does not know are left alone.
//
// The search word is the window's find text, which the text search shares.

#include "presentation/FindCommands.h"
#include "presentation/MarksCommands.h"

#include <QObject>

class QPushButton;

namespace grid {
class PageListView;
}

namespace app {

struct WindowContext;

class FindMarksConnector : public QObject {
    Q_OBJECT

public:
    // Ctrl+F becomes a shortcut of the context's window, and the connector a child of it, when
    // there is one.
    FindMarksConnector(WindowContext& context, QPushButton* FNDBTN);

    presentation::FindCommands& finder() { return m_find; }
    presentation::MarksCommands& marks() { return m_marks; }

private:
    grid::PageListView* m_list;
    presentation::FindCommands m_find;
    presentation::MarksCommands m_marks;
};

} // namespace app
