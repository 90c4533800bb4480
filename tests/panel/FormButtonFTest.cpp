/*
 * Checks a button set painted on a Surface: hit testing, the raised and pressed looks, and the
 * press and release cycle. Every test builds its own set with twoButtons, so no state passes from
 * one to the next. The two tests that read pixels call PaintAll before the first PressAt, because
 * the pressed look is drawn over the raised one. Points given to HitTest and PressAt are in twips,
 * pixel() takes pixels.
 */
#include "panel/FormButtonF.h"
#include "platform/Surface.h"

#include <QtTest>

using panel::ButtonSet;

namespace {

// A set of two buttons at 15 twips per pixel: button 0 at pixels (10,10)-(50,30).
ButtonSet twoButtons(bool palette) {
    // At 15 twips per pixel 150 / 15 = 10 and 750 / 15 = 50; button 1 lies below at pixels
    // (10,40)-(50,60).
    ButtonSet set;
    set.pixelX = 15;
    set.pixelY = 15;
    set.paletteDisplay = palette;
    panel::DefineButton(set, 0, 150, 150, 750, 450);
    panel::DefineButton(set, 1, 150, 600, 750, 900);
    return set;
}

quint32 pixel(const platform::Surface& s, int x, int y) {
    return platform::numberFromColour(s.image().pixelColor(x, y));
}

} // namespace

class FormButtonFTest : public QObject {
    Q_OBJECT

private slots:
    void hitTestTakesLeftAndTopEdgesOnly() {
        const ButtonSet set = twoButtons(false);
        QCOMPARE(panel::HitTest(set, 150, 150), 0); // left and top edge
        QCOMPARE(panel::HitTest(set, 749, 449), 0);
        QCOMPARE(panel::HitTest(set, 750, 300), -1); // right edge
        QCOMPARE(panel::HitTest(set, 300, 450), -1); // bottom edge
        QCOMPARE(panel::HitTest(set, 300, 700), 1);
        // The origin moves the buttons: x 300 now lies left of them, while 1300 - 1000 = 300 is
        // inside button 0 again.
        ButtonSet shifted = set;
        shifted.originX = 1000;
        QCOMPARE(panel::HitTest(shifted, 300, 300), -1);
        QCOMPARE(panel::HitTest(shifted, 1300, 300), 0);
    }

    void raisedAndPressedLooks_data() {
        QTest::addColumn<bool>("palette");
        QTest::addColumn<quint32>("topInner");
        QTest::addColumn<quint32>("bottomInner");
        QTest::addColumn<quint32>("raisedOutline");
        QTest::newRow("true colour") << false << quint32(0x80FF80) << quint32(0x00C000) << quint32(0x404040);
        QTest::newRow("256 colours") << true << quint32(0x008000) << quint32(0x808000) << quint32(0x808080);
    }

    void raisedAndPressedLooks() {
        QFETCH(bool, palette);
        QFETCH(quint32, topInner);
        QFETCH(quint32, bottomInner);
        QFETCH(quint32, raisedOutline);
        ButtonSet set = twoButtons(palette);
        platform::Surface s;
        s.setBackColour(0xC0C0C0);
        s.resize(80, 80);
        panel::PaintAll(set, s);
        QCOMPARE(pixel(s, 10, 10), raisedOutline);
        QCOMPARE(pixel(s, 20, 11), 0xFFFFFFu); // light top edge
        QCOMPARE(pixel(s, 49, 20), 0x808080u); // dark right edge

        QCOMPARE(panel::PressAt(set, s, 300, 300), 0);
        QVERIFY(set.pressed[0]);
        QCOMPARE(pixel(s, 10, 10), 0x808080u); // grey top and left over the black outline
        QCOMPARE(pixel(s, 50, 30), 0x000000u); // black outline corner
        QCOMPARE(pixel(s, 20, 11), topInner);
        QCOMPARE(pixel(s, 20, 29), bottomInner);
        // The dark right edge belongs to the raised look; once pressed, this pixel shows the back
        // colour.
        QCOMPARE(pixel(s, 49, 20), 0xC0C0C0u);
    }

    void pressSinksTheContentsAndReleaseRaisesThem() {
        ButtonSet set = twoButtons(false);
        platform::Surface s;
        s.setBackColour(0xFFFFFF);
        s.resize(80, 80);
        panel::PaintAll(set, s);
        // The four numbers are two corners, both included, so this sets the single pixel (30,20).
        // Pressing moves it one pixel right and down to (31,21); a second shift would put it at
        // (32,22).
        s.fillRect(30, 20, 30, 20, 0x0000FF); // the owner's drawing inside button 0
        panel::PressAt(set, s, 300, 300);
        QCOMPARE(pixel(s, 31, 21), 0x0000FFu);
        panel::PressAt(set, s, 300, 300); // already down: no second shift
        QCOMPARE(pixel(s, 32, 22), 0xFFFFFFu);
        QCOMPARE(panel::Release(set, s), 0);
        QVERIFY(!set.pressed[0]);
        QCOMPARE(pixel(s, 30, 20), 0x0000FFu);
    }

    void releaseWithoutAPressReturnsTheLastButton() {
        ButtonSet set = twoButtons(false);
        platform::Surface s;
        s.resize(80, 80);
        QCOMPARE(panel::Release(set, s), 0); // nothing pressed yet
        QCOMPARE(panel::PressAt(set, s, 300, 700), 1);
        QCOMPARE(panel::Release(set, s), 1);
        QCOMPARE(panel::Release(set, s), 1); // again: raises nothing, same number
        // A miss returns -1 and leaves lastPressed at 1, so a later Release would still name that
        // button.
        QCOMPARE(panel::PressAt(set, s, 5000, 5000), -1);
        QCOMPARE(set.lastPressed, 1);
    }
};

QTEST_MAIN(FormButtonFTest)
#include "FormButtonFTest.moc"
