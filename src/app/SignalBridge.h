#pragma once

// Turns SIGTERM and SIGINT into a close request on the main window, so ending the program
// from outside runs the same close sequence as the window's close box and nothing unsaved is
// lost. The signal handler only writes one byte to a socket pair; the window closes from the
// event loop (or right after the load sequence when the signal arrives during it).
//
// A message box, dialog or popup menu that is open when the signal arrives would hold the close
// until someone clicks: each is closed as cancelled, and so is every one that opens afterwards
// (the code that opened one may open another on its way out), so the close sequence runs at once.

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace app {

class SignalBridge : public QObject {
    Q_OBJECT

public:
    explicit SignalBridge(QWidget* window);
    ~SignalBridge() override;
    // Until a bridge exists a signal would end the program without its close sequence: the
    // program holds SIGTERM and SIGINT from its first line and releases them once the bridge is
    // in place, so one that arrived meanwhile is handled then.
    static void holdSignals();
    static void releaseSignals();

    // True once a signal arrived; checked after the load sequence.
    bool signalled() const { return m_signalled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSignal();
    void cancelOpenDialogs();

    QWidget* m_window;
    QSocketNotifier* m_notifier = nullptr;
    bool m_signalled = false;
};

} // namespace app
