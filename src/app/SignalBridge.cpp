#include "app/SignalBridge.h"

#include "platform/ReaderProcess.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {
// File-wide because a handler receives no object pointer, so there can be one bridge at a time:
// [0] is the handler's end, [1] the notifier's.
int g_signalSockets[2] = {-1, -1};

void onUnixSignal(int) {
    // A reader process that is running (it may hang on a damaged file) is killed at once, so the
    // window's work returns and the close runs.
    platform::ReaderProcess::requestStop();
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}
} // namespace

SignalBridge::SignalBridge(QWidget* window) : QObject(window), m_window(window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalBridge::onSignal);
    struct sigaction action = {};
    action.sa_handler = onUnixSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

namespace {
sigset_t closeSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}
} // namespace

void SignalBridge::holdSignals() {
    const sigset_t set = closeSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void SignalBridge::releaseSignals() {
    const sigset_t set = closeSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

SignalBridge::~SignalBridge() {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    if (m_signalled)
        qApp->removeEventFilter(this);
}

void SignalBridge::onSignal() {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(g_signalSockets[1], &byte, 1);
    if (!m_signalled) {
        m_signalled = true;
        qApp->installEventFilter(this);
    }
    cancelOpenDialogs();
    m_window->close(); // runs the query-unload sequence (deferred while loading or busy)
}

void SignalBridge::cancelOpenDialogs() {
    for (int i = 0; i < 16; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    }
}

bool SignalBridge::eventFilter(QObject* watched, QEvent* event) {
    // After the signal, a dialog or menu that opens is cancelled as soon as its own event loop
    // runs, so the code that opened it goes on (as after a cancel) towards the close.
    if (event->type() == QEvent::Show && (qobject_cast<QDialog*>(watched) || qobject_cast<QMenu*>(watched))) {
        QTimer::singleShot(0, this, [this] {
            cancelOpenDialogs();
            m_window->close();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
