#include "app/SingleWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <unistd.h>

namespace app {

namespace {
const QByteArray RaiseRequest = "raise\n";
const QByteArray RaiseAnswer = "raised\n";
// A second start waits this long for the first window to answer (it may still be starting up,
// or busy with a command that lets its events run only a few times a second).
constexpr int HandOverMs = 5000;
} // namespace

SingleWindow::SingleWindow(const QString& programHost, QObject* parent)
    : QObject(parent), m_name(serverName(programHost)),
      m_lock(QDir(programHost).filePath(QStringLiteral("Quilb.lock"))) {
    // A live window's lock never turns stale however long it runs; a dead owner's lock is
    // recognised by its process being gone.
    m_lock.setStaleLockTime(0);
}

SingleWindow::~SingleWindow() = default;

QString SingleWindow::serverName(const QString& programHost) {
    const QFileInfo info(programHost);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("quilb-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleWindow::acquire() {
    if (m_lock.tryLock(0))
        return true;
    // Only a lock that another running program holds stops this start; a folder where no lock
    // file can be written (read-only media) runs without one, as it did before.
    return m_lock.error() != QLockFile::LockFailedError;
}

bool SingleWindow::handOver() {
    QDeadlineTimer deadline(HandOverMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(RaiseRequest);
            if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
            // The answer tells that the window got the request; a window too busy to answer in
            // time still gets it once its events run.
            while (socket.bytesAvailable() < RaiseAnswer.size() &&
                   socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            }
            return true;
        }
        // The first start holds the lock but does not answer yet.
        QThread::msleep(50);
    }
    return false;
}

bool SingleWindow::serve(QWidget* window) {
    m_window = window;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, no other program answers on this name: a socket left behind is stale.
    QLocalServer::removeServer(m_name);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleWindow::onConnection);
    return m_server->listen(m_name);
}

void SingleWindow::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == RaiseRequest) {
                raiseWindow();
                socket->write(RaiseAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

void SingleWindow::raiseWindow() {
    emit raiseRequested();
    if (!m_window || !m_window->isVisible())
        return; // hidden while it closes
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    // A dialog the window shows stays in front of it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace app
