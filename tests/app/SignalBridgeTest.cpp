// SIGTERM and SIGINT close the window through its close sequence, also while a message box, a
// dialog or a popup menu waits for a click, and also when the code that opened one opens
// another on its way out.

#include "app/SignalBridge.h"

#include "CountingWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <csignal>

using Window = CountingWindow;

class SignalBridgeTest : public QObject {
    Q_OBJECT

private slots:
    void aSignalCancelsWhatWaitsForAClickAndCloses_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("kind");
        QTest::newRow("SIGTERM, message box") << int(SIGTERM) << QStringLiteral("box");
        QTest::newRow("SIGINT, message box") << int(SIGINT) << QStringLiteral("box");
        QTest::newRow("SIGTERM, dialog") << int(SIGTERM) << QStringLiteral("dialog");
        QTest::newRow("SIGTERM, popup menu") << int(SIGTERM) << QStringLiteral("menu");
    }

    void aSignalCancelsWhatWaitsForAClickAndCloses() {
        QFETCH(int, signalNumber);
        QFETCH(QString, kind);
        Window window;
        window.show();
        app::SignalBridge bridge(&window);
        QTimer::singleShot(50, [signalNumber] { ::raise(signalNumber); });

        bool firstReturned = false;
        int secondResult = -1;
        if (kind == QLatin1String("box")) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Quilb"), QStringLiteral("削除しますか?"),
                            QMessageBox::Yes | QMessageBox::No, &window);
            box.exec();
            firstReturned = true;
            QVERIFY(box.clickedButton() != box.button(QMessageBox::Yes));
        } else if (kind == QLatin1String("dialog")) {
            QDialog dialog(&window);
            QCOMPARE(dialog.exec(), int(QDialog::Rejected));
            firstReturned = true;
        } else {
            QMenu menu(&window);
            menu.addAction(QStringLiteral("x"));
            QCOMPARE(menu.exec(QPoint(10, 10)), nullptr);
            firstReturned = true;
        }
        // What the cancelled code opens next does not wait either.
        QMessageBox after(QMessageBox::Information, QStringLiteral("Quilb"), QStringLiteral("中止しました"),
                          QMessageBox::Ok, &window);
        secondResult = after.exec();
        QVERIFY(firstReturned);
        QVERIFY(secondResult != -1);
        QVERIFY(bridge.signalled());
        QTRY_VERIFY(window.closes >= 1);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(SignalBridgeTest)
#include "SignalBridgeTest.moc"
