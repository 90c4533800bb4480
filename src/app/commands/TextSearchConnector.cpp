#include "app/commands/TextSearchConnector.h"

#include "grid/PageListView.h"
#include "pageops/SaveUi.h"

#include <QAction>

namespace browser {

TextSearchConnector::TextSearchConnector(TextSearchSetup setup)
    : m_setup(std::move(setup)), m_search(*m_setup.folders, *m_setup.texts, m_setup.ui ? *m_setup.ui : m_noUi) {
    if (!m_setup.action)
        return;
    if (QAction* a = m_setup.action(QStringLiteral("MENUSGRP")))
        connect(a, &QAction::triggered, this, [this] { searchSelected(); });
}

TextSearchConnector::~TextSearchConnector() = default;

void TextSearchConnector::searchSelected() {
    if (!m_setup.GRIDDISP || !m_setup.searchText)
        return;
    if (m_search.run(m_setup.GRIDDISP->rec(), m_setup.GRIDDISP->surface(), *m_setup.searchText, m_setup.ask))
        m_setup.GRIDDISP->refresh();
}

} // namespace browser
