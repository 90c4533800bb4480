#pragma once

// The window's side of a long command (util::LongWork): while a save, a delete, a display of
// many pages, a text search, a generated page or a build of the catalogue runs, the window
// stays painted (the command lets its events run a few times a second), the command buttons
// give way to a bar with the count ("保存中 1234 / 20000"), the hourglass shows, and the menu
// commands and the user's input to the program's windows are held off, so no other command can
// start meanwhile. Escape asks the command to stop; so does a close of the window (the close
// box, SIGTERM, SIGINT), which the busy flag turns into hiding the window at once, and which is
// carried out when the command has stopped. Windows the command opens itself (a question about
// an image) take input as usual.

#include "app/core/ProgramState.h"
#include "util/LongWork.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace console {
class ImageConsole;
}

namespace app {

class ActionState;
class ProgressStrip;

struct WorkRunnerSetup {
    QWidget* window = nullptr;          // the main window
    ProgramState* state = nullptr;      // its busy, loading and close-requested flags
    ProgressStrip* strip = nullptr;     // the bar that shows the count
    QList<QWidget*> hiddenWhileRunning; // the command buttons and destination box the bar stands over
    console::ImageConsole* console = nullptr;
    ActionState* commands = nullptr; // the menu commands, all off while one runs
};

class WorkRunner : public QObject, public util::LongWork {
public:
    explicit WorkRunner(WorkRunnerSetup setup, QObject* parent = nullptr);
    ~WorkRunner() override;

    void beginWork(const QString& what, qsizetype total, util::Stoppable stoppable) override;
    bool workStep(qsizetype done) override;
    void endWork() override;

    bool running() const { return m_depth > 0; }
    // True once Escape or a close asked the running command to stop.
    bool stopAsked() const override;
    // The window's events run at most this often while a command works; the count shows from
    // the first of them that comes ShowAfterMs after the command began.
    static constexpr int EventsEveryMs = 50;
    static constexpr int ShowAfterMs = 150;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCount();

    WorkRunnerSetup m_setup;
    int m_depth = 0;
    QString m_what;
    qsizetype m_total = 0;
    qsizetype m_done = 0;
    // The counts of the enclosing parts while a nested part counts its own.
    QList<std::pair<qsizetype, qsizetype>> m_outerCounts;
    bool m_stopAsked = false;
    util::Stoppable m_stoppable = util::Stoppable::Yes;
    bool m_wasBusy = false;
    bool m_shown = false;
    QElapsedTimer m_sinceBegin;
    QElapsedTimer m_sinceEvents;
    QList<QPointer<QWidget>> m_hidden;  // the widgets hidden that were visible
    QList<QPointer<QWidget>> m_heldOff; // the windows open when the command began
};

} // namespace app
