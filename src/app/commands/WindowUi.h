#pragma once

// What a page operation shows the user, over the window context: console lines (in the image
// console, or straight in CONGRD when there is none), the hourglass, message boxes owned by the
// main window, the beep, the page list's focus and the console's source folder. The command
// controllers that run a page operation derive from it with that operation's interface
// (pageops::SaveUi, pageops::DeleteUi, browser::DisplayUi) and add what is their own.

#include "app/WindowContext.h"
#include "app/WorkRunner.h"
#include "console/ConsoleLines.h"
#include "console/ImageConsole.h"
#include "grid/PageListView.h"
#include "platform/Desktop.h"

namespace app {

template <class Ui> class WindowUi : public Ui {
public:
    explicit WindowUi(WindowContext& context) : m_context(context) {}

    int addConsoleLine(const QString& text, int colour, bool scroll = true) override {
        return lines().add(text, colour, scroll);
    }
    void setConsoleLine(int index, const QString& text) override { lines().set(index, text); }
    void setBusyPointer(bool busy) override {
        // A step of a long command keeps the hourglass of the whole command.
        if (!busy && m_context.work && m_context.work->running())
            return;
        platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
    }
    util::LongWork* longWork() override { return m_context.work; }
    void message(const QString& text) override { platform::messageBox(m_context.window, text); }
    void beep() override { platform::beep(); }
    void clearConsole() override { lines().clear(); }
    void focusPageList() override { m_context.GRIDDISP.setFocus(); }
    void setConsoleSourceFolder(const QString& folder) override {
        if (m_context.console)
            m_context.console->setSourceFolder(folder);
    }

protected:
    console::ConsoleLines lines() const {
        return console::ConsoleLines(m_context.console, m_context.CONGRD, m_context.ui);
    }

    WindowContext& m_context;
};

} // namespace app
