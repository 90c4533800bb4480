// The pointer over the whole program: each call leaves exactly the shape asked for, however the
// calls repeat or alternate (a long command sets the hourglass once for each of its steps).

#include "platform/Desktop.h"

#include <QApplication>
#include <QTest>

using platform::Pointer;

class PointerTest : public QObject {
    Q_OBJECT

private slots:
    void eachCallLeavesTheShapeAskedFor_data() {
        QTest::addColumn<QList<int>>("calls");
        QTest::addColumn<int>("shape"); // Qt::CursorShape of the override, -1 for none
        const int none = -1;
        const int hourglass = int(Qt::WaitCursor);
        const int splitter = -2; // the program's own picture, or the system's splitter without it
        const auto list = [](std::initializer_list<Pointer> p) {
            QList<int> out;
            for (Pointer s : p)
                out.append(int(s));
            return out;
        };
        QTest::newRow("hourglass") << list({Pointer::Hourglass}) << hourglass;
        QTest::newRow("hourglass again") << list({Pointer::Hourglass, Pointer::Hourglass}) << hourglass;
        QTest::newRow("steps then the end")
            << list({Pointer::Hourglass, Pointer::Hourglass, Pointer::Hourglass, Pointer::Default}) << none;
        QTest::newRow("default twice") << list({Pointer::Default, Pointer::Default}) << none;
        QTest::newRow("splitter then hourglass") << list({Pointer::Splitter, Pointer::Hourglass}) << hourglass;
        QTest::newRow("hourglass then splitter twice")
            << list({Pointer::Hourglass, Pointer::Splitter, Pointer::Splitter}) << splitter;
    }
    void eachCallLeavesTheShapeAskedFor() {
        QFETCH(QList<int>, calls);
        QFETCH(int, shape);
        platform::setPointer(Pointer::Default);
        for (int call : calls)
            platform::setPointer(Pointer(call));
        const QCursor* now = QApplication::overrideCursor();
        const int seen = now ? int(now->shape()) : -1;
        if (shape == -2)
            QVERIFY(seen == int(Qt::BitmapCursor) || seen == int(Qt::SplitHCursor));
        else
            QCOMPARE(seen, shape);
        // One override at most: the default pointer is one restore away.
        if (now)
            QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }

    void anOverrideTakenAwayElsewhereIsSetAgain() {
        // The hourglass asked for again after something else restored the pointer comes back.
        platform::setPointer(Pointer::Hourglass);
        QApplication::restoreOverrideCursor();
        platform::setPointer(Pointer::Hourglass);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        platform::setPointer(Pointer::Default);
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(PointerTest)
#include "PointerTest.moc"
