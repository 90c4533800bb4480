// Letting pending window messages run with a call before user input: the call comes before each
// key, mouse button, wheel or close event is handled, and not for events the user did not make.

#include "platform/Desktop.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// Records the events it is given, and whether the call came before each.
class RecordingWidget : public QWidget {
public:
    QList<QEvent::Type> seen;
    bool* called = nullptr;
    QList<bool> calledBefore;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
            e->type() == QEvent::Close || e->type() == QEvent::User) {
            seen.append(e->type());
            calledBefore.append(*called);
        }
        return QWidget::event(e);
    }
};

} // namespace

class PendingEventsTest : public QObject {
    Q_OBJECT

private slots:
    void theCallComesBeforeUserInputOnly_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("input");
        QTest::newRow("key") << 0 << true;
        QTest::newRow("mouse button") << 1 << true;
        QTest::newRow("drag") << 2 << true;
        QTest::newRow("hover") << 3 << false;
        QTest::newRow("close") << 4 << true;
        QTest::newRow("posted work") << 5 << false;
    }
    void theCallComesBeforeUserInputOnly() {
        QFETCH(int, kind);
        QFETCH(bool, input);
        RecordingWidget w;
        w.setMouseTracking(true); // a hover reaches the widget too
        bool called = false;
        w.called = &called;
        const QPointF at(1, 1);
        std::unique_ptr<QEvent> e;
        switch (kind) {
        case 0:
            e = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
            break;
        case 1:
            e = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                                              Qt::NoModifier);
            break;
        case 2:
            e = std::make_unique<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            break;
        case 3:
            e = std::make_unique<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            break;
        case 4:
            e = std::make_unique<QCloseEvent>();
            break;
        default:
            e = std::make_unique<QEvent>(QEvent::User);
            break;
        }
        QCoreApplication::postEvent(&w, e.release());
        platform::processPendingEvents([&] { called = true; });
        QCOMPARE(w.seen.size(), 1);
        QCOMPARE(w.calledBefore.first(), input);
        QCOMPARE(called, input);
        // Outside the call nothing watches the events any more.
        called = false;
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier));
        QCoreApplication::processEvents();
        QCOMPARE(called, false);
    }
};

QTEST_MAIN(PendingEventsTest)
#include "PendingEventsTest.moc"
