#include "app/commands/FindMarksConnector.h"

#include "grid/PageListView.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>

namespace presentation {

FindMarksConnector::FindMarksConnector(grid::PageListView* list, const ActionLookup& action, QPushButton* findButton,
                                       catalogue::Catalogue& catalogue, QString& findString, AskFunction ask,
                                       QWidget* window)
    : QObject(window), m_list(list),
      m_find(list->rec(), list->surface(), list->scrollBar(), list->history(), findString, std::move(ask)),
      m_marks(list->rec(), list->surface(), list->scrollBar(), list->history(), catalogue) {
    m_find.setFocusList([this] { m_list->setFocus(); });

    const auto on = [&action, this](const QString& name, const std::function<void()>& run) {
        if (QAction* a = action ? action(name) : nullptr)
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

    if (findButton)
        connect(findButton, &QPushButton::clicked, this, [this] { m_find.find(); });
    if (window) {
        auto* ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
        ctrlF->setContext(Qt::WindowShortcut);
        connect(ctrlF, &QShortcut::activated, this, [this] { m_find.find(); });
    }
    connect(list, &grid::PageListView::nextMarkRequested, this, [this](bool plain) { m_marks.nextMarkedRow(plain); });
}

} // namespace presentation
