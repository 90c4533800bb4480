// The window's side of a long command: what it holds off while the command runs, how Escape and a
// close reach the command, and what it gives back at the end.

#include "app/core/ProgramState.h"
#include "app/WorkRunner.h"
#include "app/ActionState.h"
#include "app/MenuBar.h"
#include "app/ProgressStrip.h"

#include <QAction>
#include <QApplication>
#include "CountingWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using app::WorkRunner;

using Window = CountingWindow;

class WorkRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void whileRunningCommandsAndInputAreHeldOff();
    void escapeOrACloseStopsTheCommand_data();
    void escapeOrACloseStopsTheCommand();
    void aPartOfACommandShowsItsCountAndSeesTheCommandsStop();
};

void WorkRunnerTest::whileRunningCommandsAndInputAreHeldOff() {
    Window window;
    auto* box = new QLineEdit(&window);
    window.show();
    box->setFocus();
    QAction enabled(QStringLiteral("a"));
    QAction disabled(QStringLiteral("b"));
    app::MenuBar menus;
    menus.actions = {{QStringLiteral("a"), &enabled}, {QStringLiteral("b"), &disabled}};
    app::ActionState commands(menus);
    commands.setRule(QStringLiteral("b"), [] { return false; });
    commands.updateActionState();
    QVERIFY(!disabled.isEnabled());
    app::ProgramState state;
    WorkRunner runner({&window, &state, nullptr, {}, nullptr, &commands});

    runner.beginWork(QStringLiteral("保存"), 10, util::Stoppable::Yes);
    QVERIFY(state.busy);
    QVERIFY(!enabled.isEnabled());
    commands.updateActionState(); // a menu or the refresh updating meanwhile turns nothing on
    QVERIFY(!enabled.isEnabled());
    QVERIFY(QApplication::overrideCursor());
    QTest::keyClicks(box, QStringLiteral("xyz"));
    QCOMPARE(box->text(), QString()); // typing reaches no control meanwhile
    // A window the command opens (a question, not modal) takes input; Escape there is its own.
    QLineEdit question;
    question.show();
    QTest::keyClicks(&question, QStringLiteral("yes"));
    QCOMPARE(question.text(), QStringLiteral("yes"));
    QTest::keyClick(&question, Qt::Key_Escape);
    QTest::qWait(WorkRunner::EventsEveryMs + 10);
    QVERIFY(!runner.workStep(1));

    runner.endWork();
    QVERIFY(!state.busy);
    QVERIFY(enabled.isEnabled());
    QVERIFY(!disabled.isEnabled()); // a command its own rule holds off stays so
    QVERIFY(!QApplication::overrideCursor());
    QTest::keyClicks(box, QStringLiteral("xyz"));
    QCOMPARE(box->text(), QStringLiteral("xyz"));
    QCOMPARE(window.closes, 0);
}

void WorkRunnerTest::escapeOrACloseStopsTheCommand_data() {
    QTest::addColumn<bool>("close"); // a close request, else Escape
    QTest::addColumn<bool>("stoppable");
    QTest::newRow("Escape") << false << true;
    QTest::newRow("close") << true << true;
    QTest::newRow("Escape, not stoppable") << false << false;
    QTest::newRow("close, not stoppable") << true << false;
}

void WorkRunnerTest::escapeOrACloseStopsTheCommand() {
    QFETCH(bool, close);
    QFETCH(bool, stoppable);
    Window window;
    window.show();
    app::ProgramState state;
    WorkRunner runner({&window, &state, nullptr, {}, nullptr, nullptr});
    runner.beginWork(QStringLiteral("削除"), 3, stoppable ? util::Stoppable::Yes : util::Stoppable::No);
    QVERIFY(!runner.workStep(0));
    if (close)
        state.closeRequested = true; // what the close box or SIGTERM does while busy
    else
        QTest::keyClick(&window, Qt::Key_Escape);
    // The events run again once the interval has passed.
    QTest::qWait(WorkRunner::EventsEveryMs + 10);
    QCOMPARE(runner.workStep(1), stoppable);
    runner.endWork();
    // A close that arrived is carried out once the command has ended.
    QTRY_COMPARE(window.closes, close ? 1 : 0);
}

void WorkRunnerTest::aPartOfACommandShowsItsCountAndSeesTheCommandsStop() {
    // A catalogue build: the command counts nothing itself, its phases count their rows.
    Window window;
    auto* strip = new app::ProgressStrip(&window);
    strip->resize(400, 22);
    window.show();
    app::ProgramState state;
    WorkRunner runner({&window, &state, strip, {}, nullptr, nullptr});
    const auto stepAfterInterval = [&](qsizetype done) {
        QTest::qWait(std::max(WorkRunner::EventsEveryMs, WorkRunner::ShowAfterMs) + 10);
        return runner.workStep(done);
    };
    runner.beginWork(QStringLiteral("更新"), 0, util::Stoppable::Yes);
    QVERIFY(!stepAfterInterval(0));
    runner.beginWork(QString(), 10, util::Stoppable::Yes);
    QVERIFY(!stepAfterInterval(4));
    QVERIFY(strip->text().startsWith(QStringLiteral("更新中 4 / 10")));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(stepAfterInterval(5));
    runner.endWork();
    // The command and its next phase see the stop, which only the command's end clears.
    QVERIFY(runner.stopAsked());
    runner.beginWork(QString(), 3, util::Stoppable::Yes);
    QVERIFY(runner.workStep(0));
    runner.endWork();
    QVERIFY(state.busy);
    runner.endWork();
    QVERIFY(!state.busy);
    runner.beginWork(QStringLiteral("保存"), 2, util::Stoppable::Yes);
    QVERIFY(!runner.stopAsked());
    runner.endWork();
}

QTEST_MAIN(WorkRunnerTest)
#include "WorkRunnerTest.moc"
