/*
 * Checks a modal input dialog: its answer, its layout and place, and how it disables and restores
 * the main window. The dialog call blocks, so a timer is queued first; it fires inside the
 * dialog's loop, copies what the test needs and then ends the dialog. The checks run after the
 * call returns, when the form no longer exists. The main window and its tool window are created
 * once and shared, so a test that changes their state has to put it back.
 */
#include "dialogs/DialogOwner.h"
#include "dialogs/InputDialog.h"
#include "dialogs/InputForm.h"
#include "platform/Desktop.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using dialogs::InputForm;

// What the dialog looked like while it waited, seen from inside its loop.
struct Seen {
    // The first four fields start with the opposite of what the tests expect, so a record that was
    // never filled in fails the checks instead of passing by chance.
    bool shown = false;
    bool mainEnabled = true;
    bool toolEnabled = false;
    bool formEnabled = false;
    QString title;
    QString prompt;
    QString selected;
    QPoint place;
    QSize size;
};

class InputDialogTest : public QObject {
    Q_OBJECT

private:
    // The owner of the dialogs. The tool window is its child and is deleted together with it.
    QWidget* m_main = nullptr;
    QWidget* m_tool = nullptr;

    // Runs InputDialog and, once the dialog waits, records it and acts on it with `act`.
    QString runDialog(const QString& defaultText, const std::function<void(InputForm*)>& act, Seen* seen) {
        // The lambda copies its captures, but `seen` is a pointer, so the record must live until
        // the dialog has returned.
        QTimer::singleShot(0, this, [=, this] {
            // The form is found as a child of the main window, which initTestCase made the dialog
            // owner.
            InputForm* form = m_main->findChild<InputForm*>();
            if (!form)
                return; // the test fails on `shown`; nothing waits then
            seen->shown = form->isVisible();
            seen->mainEnabled = m_main->isEnabled();
            seen->toolEnabled = m_tool->isEnabled();
            seen->formEnabled = form->isEnabled();
            seen->title = form->windowTitle();
            seen->prompt = form->promptLabel()->text();
            seen->selected = form->inputLine()->selectedText();
            // Frame geometry is used because the placement is checked against the outer edges,
            // title bar included.
            seen->place = form->frameGeometry().topLeft();
            seen->size = form->frameGeometry().size();
            // Comes last, since acting on the form normally ends the dialog. The selection
            // recorded above is therefore the one from before any typing.
            act(form);
        });
        return dialogs::InputDialog(QStringLiteral("探したい単語を\n入力して下さい"), QStringLiteral("文字列の検索"),
                                    defaultText);
    }

private slots:
    void initTestCase() {
        platform::setMessageBoxTestMode(true);
        m_main = new QWidget;
        m_main->setGeometry(100, 80, 640, 420);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_tool = new QWidget(m_main, Qt::Tool);
        m_tool->resize(100, 100);
        m_tool->show();
        dialogs::setDialogOwner(m_main);
    }

    void cleanupTestCase() { delete m_main; }

    // The prompts cover explicit line breaks, a sentence with blank lines, a path with few places
    // to wrap, and more lines than usual.
    void promptIsShownWhole_data() {
        QTest::addColumn<QString>("prompt");
        QTest::newRow("two short lines") << QStringLiteral("探したい単語を\n入力して下さい");
        QTest::newRow("the rename prompt")
            << QStringLiteral("新しいファイル名を入力して下さい\n\n※ ファイル名を変更すると、他のホームページから "
                              "このページへのリンクができなくなります。");
        QTest::newRow("a long path") << QStringLiteral(
            "Z:\\home\\user\\pages\\a very long folder name\\another long folder name\\"
            "and one more folder\\page.htm\nのアドレスを入力して下さい");
        QTest::newRow("six lines") << QStringLiteral("一\n二\n三\n四\n五\n六");
    }

    void promptIsShownWhole() {
        QFETCH(QString, prompt);
        QRect label, line, ok, cancel;
        QSize client;
        QFont font;
        QTimer::singleShot(0, this, [&] {
            InputForm* form = m_main->findChild<InputForm*>();
            if (!form)
                return;
            // The geometry is copied while the form is alive. The references captured here stay
            // valid because the dialog call below returns only after the cancel click.
            label = form->promptLabel()->geometry();
            font = form->promptLabel()->font();
            line = form->inputLine()->geometry();
            ok = form->okButton()->geometry();
            cancel = form->cancelButton()->geometry();
            client = form->size();
            form->cancelButton()->click();
        });
        dialogs::InputDialog(prompt, QStringLiteral("題"), QString());
        // An empty rectangle would mean that the timer did not find the form, and the checks below
        // would then say nothing about the layout.
        QVERIFY(label.isValid());
        // Every line fits the label's width, and the wrapped text its height.
        const QFontMetrics metrics(font);
        for (const QString& l : prompt.split('\n'))
            QVERIFY2(metrics.horizontalAdvance(l) <= label.width(), qPrintable(l));
        // The rectangle has the label's width and far more height than needed, so the result is
        // the height the wrapped text takes.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, label.width(), 10000), Qt::TextWordWrap | Qt::AlignLeft, prompt);
        QVERIFY2(needed.height() <= label.height(),
                 qPrintable(QString("%1 > %2").arg(needed.height()).arg(label.height())));
        // Nothing overlaps the prompt, and everything lies inside the dialog.
        for (const QRect& r : {line, ok, cancel}) {
            QVERIFY(!r.intersects(label));
            QVERIFY(QRect(QPoint(0, 0), client).contains(r));
        }
        QVERIFY(line.top() > label.bottom());
    }

    void answers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("answer");
        QTest::newRow("typing replaces the selected default") << "新しい"
                                                              << "enter"
                                                              << "新しい";
        QTest::newRow("OK button keeps the default") << ""
                                                     << "ok"
                                                     << "old";
        QTest::newRow("Esc cancels") << "abc"
                                     << "esc"
                                     << "";
        QTest::newRow("cancel button cancels") << "abc"
                                               << "cancel"
                                               << "";
        // "\b" marks a press of Backspace, which deletes the selected default. The empty string
        // cannot be used for this, because it means that nothing is typed and the default stays.
        QTest::newRow("empty line confirmed answers empty") << "\b"
                                                            << "enter"
                                                            << "";
    }

    void answers() {
        QFETCH(QString, typed);
        QFETCH(QString, finish);
        QFETCH(QString, answer);
        Seen seen;
        const QString got = runDialog(
            QStringLiteral("old"),
            [&](InputForm* form) {
                if (typed == "\b")
                    QTest::keyClick(form->inputLine(), Qt::Key_Backspace);
                else
                    for (const QChar c : typed)
                        QTest::sendKeyEvent(QTest::Click, form->inputLine(), Qt::Key_unknown, QString(c), {});
                if (finish == "enter")
                    QTest::keyClick(form->inputLine(), Qt::Key_Return);
                else if (finish == "esc")
                    QTest::keyClick(form->inputLine(), Qt::Key_Escape);
                else if (finish == "ok")
                    QTest::mouseClick(form->okButton(), Qt::LeftButton);
                else
                    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
            },
            &seen);
        QVERIFY(seen.shown);
        // Cancelling and confirming an empty line both answer with an empty string, so a caller
        // cannot tell them apart by the answer.
        QCOMPARE(got, answer);
        QCOMPARE(seen.selected, QStringLiteral("old"));
        QVERIFY(m_main->isEnabled());
        QVERIFY(!m_main->findChild<InputForm*>());
    }

    // The first checks use the state recorded during the dialog, the later ones the state after
    // it, when the main window has to be usable again.
    void mainWindowDisabledWhileToolWindowsStayUsable() {
        Seen seen;
        runDialog(
            QString(), [](InputForm* form) { form->confirm(); }, &seen);
        QVERIFY(seen.shown);
        QVERIFY(!seen.mainEnabled);
        QVERIFY(seen.toolEnabled);
        QVERIFY(seen.formEnabled);
        QVERIFY(m_main->isEnabled());
        QVERIFY(m_tool->isEnabled());
        QCOMPARE(seen.title, QStringLiteral("文字列の検索"));
        QCOMPARE(seen.prompt, QStringLiteral("探したい単語を\n入力して下さい"));
    }

    void placedCentredOnTheMainWindowBottom() {
        Seen seen;
        runDialog(
            QString(), [](InputForm* form) { form->cancel(); }, &seen);
        const QRect main = m_main->frameGeometry();
        QCOMPARE(seen.place.x(), main.left() + (main.width() - seen.size.width()) / 2);
        // Top plus height is used because QRect::bottom() lies one less. A frame at top 80 with
        // height 420 ends at 500, while bottom() gives 499.
        QCOMPARE(seen.place.y() + seen.size.height(), main.top() + main.height());
    }

    // The dialog has to restore the earlier state and not simply enable its owner. Otherwise a
    // dialog opened while the window is already blocked would unblock it too early.
    void mainWindowStaysDisabledWhenItWasDisabledBefore() {
        m_main->setEnabled(false);
        Seen seen;
        runDialog(
            QString(), [](InputForm* form) { form->confirm(); }, &seen);
        QVERIFY(seen.shown);
        QVERIFY(seen.formEnabled);
        QVERIFY(!m_main->isEnabled());
        // The window is shared with the other tests, which expect it to be enabled.
        m_main->setEnabled(true);
    }

    void queuedAnswersAreReturnedWithoutShowing() {
        // Empties the record of earlier dialogs, so that the two calls below are the only requests
        // counted.
        dialogs::inputRequests();
        // Answers are used up in the order given. The second is an empty string, which still
        // counts as an answer, so that call does not wait either.
        dialogs::setNextInputAnswers({QStringLiteral("x"), QString()});
        QCOMPARE(dialogs::InputDialog("p1", "t1", "d1"), QStringLiteral("x"));
        QCOMPARE(dialogs::InputDialog("p2", "t2"), QString());
        const auto requests = dialogs::inputRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].prompt, QStringLiteral("p1"));
        QCOMPARE(requests[0].title, QStringLiteral("t1"));
        QCOMPARE(requests[0].defaultText, QStringLiteral("d1"));
        QVERIFY(!m_main->findChild<InputForm*>());
    }
};

QTEST_MAIN(InputDialogTest)
#include "InputDialogTest.moc"
