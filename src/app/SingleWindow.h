#pragma once

// One window per program folder. Two windows on one folder would each write their list files
// over the other's at the close, and a row erased in one would come back. The first start holds
// a lock file in the program folder ("Quilb.lock") for its whole run and answers on a local
// socket named after the folder's canonical path and the user; a second start finds the lock
// taken, asks the first window over that socket to come to the front, and ends. A lock whose
// owner is gone (a crash, a kill) is taken over at once: its age never counts, only whether its
// process still runs. Another program folder (another QUILB_HOME) has its own lock and window.

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QWidget;

namespace app {

class SingleWindow : public QObject {
    Q_OBJECT

public:
    // `programHost` is the program folder as a host path.
    explicit SingleWindow(const QString& programHost, QObject* parent = nullptr);
    ~SingleWindow() override;

    // Takes the folder's lock; false when a running program holds it. A folder where no lock
    // file can be made (read-only) gives true without a lock.
    bool acquire();
    // The second start: asks the window that holds the lock to come to the front. True when the
    // request was delivered.
    bool handOver();
    // The first start: answers the requests of later starts by raising and activating `window`
    // (and the dialog it shows, if any). Emits raiseRequested for each.
    bool serve(QWidget* window);

    // The socket name for a program folder: per user, from the folder's canonical path.
    static QString serverName(const QString& programHost);

signals:
    void raiseRequested();

private:
    void onConnection();
    void raiseWindow();

    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    QPointer<QWidget> m_window;
};

} // namespace app
