#pragma once

// The enabled state of every menu command, set in one place. A part that greys a command out
// gives a rule for it (the command's name and a test read at each update): the refresh menus
// while a refresh runs, the tree lines item while the list is sorted or shows the first level,
// and so on. While a long command runs every command is off. updateActionState() applies the
// running flag and the rules to every action of the menu bar; the parts call it when their
// condition changes (a command begins or ends, a refresh starts or ends, a menu opens).

#include <QHash>
#include <QString>

#include <functional>

namespace app {

struct MenuBar;

class ActionState {
public:
    // The menus are read at each update, so they may be filled after this is made.
    explicit ActionState(const MenuBar& menus) : m_menus(menus) {}

    // The command of that name is enabled only while the test holds (and no command runs); a
    // later rule for the same name replaces the earlier one.
    void setRule(const QString& name, std::function<bool()> enabled);
    // A long command began or ended: every command is off while one runs. Updates at once.
    void setRunning(bool running);
    bool running() const { return m_running; }

    void updateActionState() const;

private:
    const MenuBar& m_menus;
    QHash<QString, std::function<bool()>> m_rules;
    bool m_running = false;
};

} // namespace app
