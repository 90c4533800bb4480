#pragma once

// Turns SIGTERM and SIGINT into a close request on the main window, so ending the program
// from outside runs the same close sequence as the window's close box and nothing unsaved is
// lost. The signal handler only writes one byte to a socket pair; the window closes from the
// event loop (or right after the load sequence when the signal arrives during it).

#include <QObject>

class QSocketNotifier;

namespace app {

class ListForm;

class SignalBridge : public QObject {
    Q_OBJECT

public:
    explicit SignalBridge(ListForm* form);
    ~SignalBridge() override;
    // True once a signal arrived; checked after the load sequence.
    bool signalled() const { return m_signalled; }

private:
    void onSignal();

    ListForm* m_form;
    QSocketNotifier* m_notifier = nullptr;
    bool m_signalled = false;
};

}  // namespace app
