#pragma once

// Connects the find and mark commands to the main window: FNDBTN and Ctrl+F (find with a new
// word), MENUSFND0..2 (find in the title, address or file-name column), MENUFNXT / F3 and
// MENUFBCK / Shift+F3 (find next and previous; the keys are the actions' shortcuts, so the window
// sees them before the page list does), MENUMARK0..7 (give a mark; 5 is the separator),
// MENUSMRK0..4 (select marked rows), MENUFMRK0..4 (go to a marked row) and the page list's F4
// (nextMarkRequested). Actions the lookup does not know are left alone.
//
// The connector holds references: the list, the catalogue and the search text must live as long
// as it does (the main window owns all of them).

#include "presentation/FindCommands.h"
#include "presentation/MarksCommands.h"

#include <QObject>

#include <functional>

class QAction;
class QPushButton;
class QWidget;

namespace catalogue {
class Catalogue;
}
namespace grid {
class PageListView;
}

namespace presentation {

class FindMarksConnector : public QObject {
    Q_OBJECT

public:
    using ActionLookup = std::function<QAction*(const QString& name)>;

    // window: the main window; Ctrl+F becomes a shortcut of it. The connector is a child of it
    // when given.
    FindMarksConnector(grid::PageListView* list, const ActionLookup& action, QPushButton* findButton,
                       catalogue::Catalogue& catalogue, QString& findString, AskFunction ask,
                       QWidget* window = nullptr);

    FindCommands& finder() { return m_find; }
    MarksCommands& marks() { return m_marks; }

private:
    grid::PageListView* m_list;
    FindCommands m_find;
    MarksCommands m_marks;
};

} // namespace presentation
