#include "app/SingleWindow.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>

using app::SingleWindow;

namespace {

// The real program started on the program folder `home`, offscreen.
QProcess* startProgram(const QString& home, QObject* parent) {
    auto* process = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILB_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILB_SHELL_LOG"), home + QStringLiteral("/shell.log"));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(QUILB_EXECUTABLE), {});
    return process;
}

} // namespace

class SingleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartRaisesTheFirstWindowAndEnds();
    void aLockIsTakenOverOnlyWhenItsOwnerIsGone_data();
    void aLockIsTakenOverOnlyWhenItsOwnerIsGone();
    void anotherProgramFolderHasItsOwnWindow();
};

void SingleWindowTest::aSecondStartRaisesTheFirstWindowAndEnds() {
    QTemporaryDir home;
    SingleWindow first(home.path());
    QVERIFY(first.acquire());
    QWidget window;
    window.show();
    QVERIFY(first.serve(&window));
    QSignalSpy raised(&first, &SingleWindow::raiseRequested);

    QProcess* second = startProgram(home.path(), this);
    // The events of this process must run while the second start asks: wait with the loop going.
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 15000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(raised.count(), 1);
    // The second start opened no catalogue of its own: it wrote nothing into the folder.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Quilb.INI"))));
}

void SingleWindowTest::aLockIsTakenOverOnlyWhenItsOwnerIsGone_data() {
    QTest::addColumn<bool>("ownerKilled");
    QTest::newRow("owner running") << false;
    QTest::newRow("owner killed") << true;
}

void SingleWindowTest::aLockIsTakenOverOnlyWhenItsOwnerIsGone() {
    QFETCH(bool, ownerKilled);
    QTemporaryDir home;
    // The real program holds the lock while it waits at its first start's message.
    QProcess* owner = startProgram(home.path(), this);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("Quilb.INI"))), 15000);
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("Quilb.lock"))));
    if (ownerKilled) {
        ::kill(pid_t(owner->processId()), SIGKILL);
        QVERIFY(owner->waitForFinished(5000));
    }
    SingleWindow next(home.path());
    QCOMPARE(next.acquire(), ownerKilled);
    if (!ownerKilled) {
        owner->kill();
        owner->waitForFinished(5000);
    }
}

void SingleWindowTest::anotherProgramFolderHasItsOwnWindow() {
    QTemporaryDir a;
    QTemporaryDir b;
    SingleWindow first(a.path());
    QVERIFY(first.acquire());
    SingleWindow sameFolder(a.path() + QStringLiteral("/."));
    QVERIFY(!sameFolder.acquire());
    SingleWindow other(b.path());
    QVERIFY(other.acquire());
    // The same folder by another spelling answers on the same name; another folder on its own.
    QCOMPARE(SingleWindow::serverName(a.path() + QStringLiteral("/.")), SingleWindow::serverName(a.path()));
    QVERIFY(SingleWindow::serverName(a.path()) != SingleWindow::serverName(b.path()));
}

QTEST_MAIN(SingleWindowTest)
#include "SingleWindowTest.moc"
