/*
 * Connects find and mark actions to two command objects that work on the same page list, sharing
 * its record, surface, scroll bar and history. All the wiring happens in the constructor;
 * afterwards each signal leads straight to one call, with the item number captured when the
 * connection was made.
 */
#include "app/commands/FindMarksConnector.h"

#include "app/WindowContext.h"
#include "dialogs/InputDialog.h"
#include "grid/PageListView.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>

namespace app {

using presentation::MarksCommands;

// The list pointer is declared before the two command objects and so is set first; their
// construction reads the record, surface, scroll bar and history through it.
FindMarksConnector::FindMarksConnector(WindowContext& context, QPushButton* FNDBTN)
    : QObject(context.window), m_list(&context.GRIDDISP),
      m_find(context.pages, m_list->rec(), m_list->surface(), m_list->scrollBar(), m_list->history(),
             context.core.findString, &dialogs::InputDialog),
      m_marks(context.pages, m_list->rec(), m_list->surface(), m_list->scrollBar(), m_list->history(),
              context.core.texts.catalogue) {
    m_find.setFocusList([this] { m_list->setFocus(); });

    // The context is captured by reference, which is enough because this helper runs only during
    // construction. The handlers passed to it capture this and the loop index by value.
    const auto on = [&context, this](const QString& name, const std::function<void()>& run) {
        if (QAction* a = context.action(name))
            connect(a, &QAction::triggered, this, run);
    };
    for (int i = 0; i < 3; ++i)
        on(QStringLiteral("MENUSFND%1").arg(i), [this, i] { m_find.findInColumn(i); });
    on(QStringLiteral("MENUFNXT"), [this] { m_find.findNext(); });
    on(QStringLiteral("MENUFBCK"), [this] { m_find.findPrevious(); });
    for (int i = 0; i < 8; ++i)
        if (MarksCommands::codeOfItem(i) != 0)
            on(QStringLiteral("MENUMARK%1").arg(i), [this, i] { m_marks.giveMark(i); });
    for (int i = 0; i < 5; ++i) {
        on(QStringLiteral("MENUSMRK%1").arg(i), [this, i] { m_marks.selectMarked(i); });
        on(QStringLiteral("MENUFMRK%1").arg(i), [this, i] { m_marks.goToMarked(i); });
    }

    if (FNDBTN)
        connect(FNDBTN, &QPushButton::clicked, this, [this] { m_find.find(); });
    // The window owns the shortcut, which works while that window is active, whichever of its
    // child widgets has the focus.
    if (context.window) {
        auto* ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), context.window);
        ctrlF->setContext(Qt::WindowShortcut);
        connect(ctrlF, &QShortcut::activated, this, [this] { m_find.find(); });
    }
    connect(m_list, &grid::PageListView::nextMarkRequested, this, [this](bool plain) { m_marks.nextMarkedRow(plain); });
}

} // namespace app
