/*
 * Opens the picture viewer with a plain picture of known size, acts on it with simulated keys,
 * clicks and resizes, and checks its zoom, its closing and the settings it writes. A helper builds
 * the same starting state for the tests, which then read the result from the viewer, from the
 * static open query or from the settings store. The viewer is reached through static functions and
 * outlives a test function, so cleanup closes it before the next one begins.
 */
#include "console/LiveForm.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "settings/SettingsStore.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using console::LiveForm;

class LiveFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    settings::SettingsStore m_store;
    QWidget m_main;

    // The caption must carry the size as "(WxH)", because naturalSizeFromCaption reads it back
    // from there. The window gets the picture's own pixel size.
    LiveForm* viewerWithPicture(int w, int h) {
        LiveForm* viewer = LiveForm::open(&m_main, m_store);
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::red);
        viewer->setPicture(picture, QStringLiteral("a.gif (%1x%2) C:\\pictures").arg(w).arg(h));
        viewer->resize(w, h);
        viewer->show();
        return viewer;
    }

    static void type(QWidget* w, const QString& text, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClicks(w, text);
    }

private slots:
    // QtTest runs this before each test function. The directory is the same for the whole run, so
    // a test that depends on a flag writes it itself.
    void init() {
        platform::resetDriveMap(m_dir.path());
        m_store.setFile(platform::windowsPath(m_dir.path() + "/Quilb.INI"));
    }
    void cleanup() { LiveForm::closeViewer(); }

    void captionGivesTheNaturalSize() {
        LiveForm* viewer = viewerWithPicture(120, 90);
        const int tx = platform::twipsPerPixelX();
        QCOMPARE(viewer->naturalSizeFromCaption(), QSize(120 * tx, 90 * platform::twipsPerPixelY()));
    }

    // One step is 0.2. Six steps up from 1.0 would give 2.2, but the zoom stops at 2.0 and the 200
    // pixel picture is 400 wide. Five steps down from 1.0 would give 0, but it stops at 0.2, which
    // is 40 pixels.
    void zoomStepsStopAtTwiceAndAFifth() {
        LiveForm* viewer = viewerWithPicture(200, 100);
        type(viewer, "=");
        QCOMPARE(viewer->zoomFactor(), 1.0f);
        type(viewer, "+", 6);
        QVERIFY(qAbs(viewer->zoomFactor() - 2.0f) < 0.001f);
        QCOMPARE(viewer->picture()->width(), 400);
        type(viewer, "=");
        type(viewer, "-", 5);
        QVERIFY(qAbs(viewer->zoomFactor() - 0.2f) < 0.001f);
        QCOMPARE(viewer->picture()->width(), 40);
    }

    void mainKeyboardPlusZoomsDespiteItsShift() {
        LiveForm* viewer = viewerWithPicture(200, 100);
        viewer->activateWindow();
        QTRY_VERIFY(viewer->isActiveWindow());
        type(viewer, "=");
        // On the main keyboard "+" comes after a press of Shift, which must not count as another
        // key that gives the focus back to the main window.
        QTest::keyPress(viewer, Qt::Key_Shift);
        QTest::keyClick(viewer, Qt::Key_Plus, Qt::ShiftModifier);
        QTest::keyRelease(viewer, Qt::Key_Shift);
        QVERIFY(qAbs(viewer->zoomFactor() - 1.2f) < 0.001f);
        QVERIFY(viewer->isActiveWindow());
        QTest::keyClick(viewer, Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(qAbs(viewer->zoomFactor() - 1.4f) < 0.001f);
    }

    void otherKeysReturnTheFocusAndTheRightButtonCloses() {
        LiveForm* viewer = viewerWithPicture(200, 100);
        QTest::keyClick(viewer, Qt::Key_A);
        QVERIFY(LiveForm::viewerOpen());
        QTest::mouseClick(viewer->picture(), Qt::RightButton);
        QVERIFY(!LiveForm::viewerOpen());
    }

    void escapeCloses() {
        LiveForm* viewer = viewerWithPicture(200, 100);
        QTest::keyClick(viewer, Qt::Key_Escape);
        QVERIFY(!LiveForm::viewerOpen());
    }

    void fixedPreviewStoresTheSize() {
        m_store.writeFlag("FixPreview", true);
        LiveForm* viewer = viewerWithPicture(200, 100);
        viewer->resize(300, 200);
        // The stored width is that of the outer frame in twips, not the 300 pixels of the client
        // area.
        QCOMPARE(m_store.readNumber("PicViewWidth", 0), viewer->frameGeometry().width() * platform::twipsPerPixelX());
    }

    void previewToggleOnlyWithTheConsoleOnTheRight() {
        // Starts as true so that the first call has to write false for the check to pass.
        bool changed = true;
        m_store.writeFlag("PrevInternal", false);
        QCOMPARE(console::TogglePreviewInternal(m_store, false, changed), false);
        QVERIFY(!changed);
        viewerWithPicture(50, 50);
        QCOMPARE(console::TogglePreviewInternal(m_store, true, changed), true);
        QVERIFY(changed);
        QVERIFY(m_store.readFlag("PrevInternal", 0));
        QVERIFY(!LiveForm::viewerOpen()); // the internal preview replaces the window
    }
};

QTEST_MAIN(LiveFormTest)
#include "LiveFormTest.moc"
