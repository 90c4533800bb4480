/*
 * Combines a running flag with an optional test per command name to set which menu actions are
 * enabled.
 */
#include "app/ActionState.h"

#include "app/MenuBar.h"

#include <QAction>

namespace app {

void ActionState::setRule(const QString& name, std::function<bool()> enabled) {
    m_rules.insert(name, std::move(enabled));
}

void ActionState::setRunning(bool running) {
    m_running = running;
    updateActionState();
}

void ActionState::updateActionState() const {
    for (auto it = m_menus.actions.cbegin(); it != m_menus.actions.cend(); ++it) {
        QAction* action = it.value();
        if (!action)
            continue;
        const auto rule = m_rules.constFind(it.key());
        // While running, no test is called; otherwise a name without a rule is enabled.
        action->setEnabled(!m_running && (rule == m_rules.cend() || (*rule)()));
    }
}

} // namespace app
