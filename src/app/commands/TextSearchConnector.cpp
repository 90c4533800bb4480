/*
 * Runs the text search over the page list when its menu item is triggered and redraws the list if
 * the search asks for it.
 */
#include "app/commands/TextSearchConnector.h"

#include "app/WindowContext.h"
#include "dialogs/InputDialog.h"
#include "grid/PageListView.h"
#include "pageops/SaveUi.h"

#include <QAction>

namespace app {

TextSearchConnector::TextSearchConnector(WindowContext& context, pageops::SaveUi& ui)
    : m_context(context), m_search(m_context.core.folders, m_context.core.texts, ui) {
    if (QAction* a = m_context.action(QStringLiteral("MENUSGRP")))
        connect(a, &QAction::triggered, this, [this] { searchSelected(); });
}

TextSearchConnector::~TextSearchConnector() = default;

void TextSearchConnector::searchSelected() {
    // The input dialog is passed as a function, so the search itself decides when to ask. A false
    // result leaves the list without a redraw.
    if (m_search.run(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface(), m_context.core.findString,
                     &dialogs::InputDialog))
        m_context.GRIDDISP.refresh();
}

} // namespace app
