/*
 * Drives the options dialog the way a user would and checks what it shows, what it returns and
 * what reaches the INI file. A temporary directory mapped as drive D holds both the folders and
 * the INI file, so a path typed into the form and the bytes read from disk concern the same tree.
 * Some tests build a form of their own, while the tests of OK and Cancel go through showOptions
 * and act on the form from inside its modal loop. The platform and dialog helpers keep queues and
 * records outside the test object, so these are emptied before each test. The chosen colour item
 * also outlives a dialog run, which makes the order of the tests matter.
 */
#include "dialogs/OptionsDialog.h"
#include "dialogs/ColourPalette.h"
#include "dialogs/OptionForm.h"
#include "dialogs/PickFolder.h"
#include "dialogs/Twips.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using dialogs::OptionForm;
using dialogs::OptionValues;
namespace keys = settings::keys;

namespace {

// The boxes for cache (0) and history (1) use this long text, the backup box (2) the short one.
// The tests compare whole messages, so every line break and full-width space counts.
const QString LongNotFound = QStringLiteral(
    "指定されたフォルダーが見つかりません\n\n※ Microsoft インターネット・エクスプローラを起動し、\n"
    "　　【表示(V)】→【ｵﾌﾟｼｮﾝ(O)】→【詳細設定】\n　を順にクリックして、表示されたフォルダー名を指定して下さい。\n\n"
    "※ このプログラムから、Microsoftインターネット・エクスプローラの設定を変更することはできません。");
const QString ShortNotFound = QStringLiteral("指定されたフォルダーが見つかりません");

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private:
    // Declared before m_store, so it is destroyed after it and the directory outlives the store
    // that points into it.
    QTemporaryDir m_dir;
    settings::SettingsStore m_store;

    // Replaces the whole file behind the store's back; the store keeps its path and is expected to
    // see the new content. The path cache is cleared so that no earlier lookup survives the
    // rewrite. A failed QVERIFY here leaves only this helper, not the calling test.
    void writeIni(const QByteArray& bytes) {
        QFile f(m_dir.path() + "/d/Quilb.INI");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        platform::clearPathCache();
    }
    // Reads the file directly instead of through the store, so the tests can check the exact
    // stored form. A file that cannot be opened gives an empty array.
    QByteArray iniBytes() const {
        QFile f(m_dir.path() + "/d/Quilb.INI");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Shows the dialog through showOptions and runs `drive` on the shown form.
    dialogs::OptionsResult runDialog(const std::function<void(OptionForm&)>& drive) {
        bool driven = false;
        // The timer has to be set before showOptions, which does not return until the dialog ends.
        // Its callback then runs inside the modal loop, when the form is already visible. The
        // lambda uses locals by reference, which works because this function is still waiting in
        // showOptions at that moment.
        QTimer::singleShot(0, this, [&] {
            OptionForm* form = dialogs::optionForm();
            QVERIFY(form && form->isVisible());
            driven = true;
            drive(*form);
            if (form->isVisible())
                form->reject(); // a failed check must not leave the modal loop running
        });
        const dialogs::OptionsResult result =
            dialogs::showOptions(nullptr, "D:\\cache", "D:\\hist", "D:\\backup", m_store, true);
        // A QVERIFY cannot be used here, because it returns without a value and this function
        // returns a result. The warning tells a dialog that never appeared from one that gave
        // wrong values.
        if (!driven)
            qWarning("the dialog was not shown");
        return result;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir root(m_dir.path());
        // Only these folders exist. D:\nothere, D:\gone, D:\start and D:\bk are left out on
        // purpose of the tests that need a missing folder.
        for (const char* sub : {"prog/drive_c/WINDOWS", "d/cache", "d/hist", "d/backup", "d/Saved", "d/.hidden"})
            QVERIFY(root.mkpath(sub));
        platform::resetDriveMap(m_dir.path() + "/prog");
        // With this mapping D:\Quilb.INI is the file that writeIni and iniBytes open by its real
        // path. Drives E and Q are given no mapping here, so paths on them count as missing.
        platform::mapDrive(u'D', m_dir.path() + "/d");
        platform::clearPathCache();
        platform::setMessageBoxTestMode(true);
        m_store.setFile("D:\\Quilb.INI");
    }

    // Qt Test calls this before every test function and again before every data row, so each row
    // starts with an INI file that has a section but no keys.
    void init() {
        writeIni("[Options]\r\n");
        // Reading these records also empties them, so the three calls drop whatever an earlier
        // test left behind. Without them the exact comparisons of messages and requests would
        // depend on the previous test.
        platform::shownMessages();
        dialogs::pickFolderRequests();
        OptionForm::customColourRequests();
    }

    void captionsAreNotCut() {
        OptionForm form(1 << 24);
        int captions = 0;
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            ++captions;
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->text()));
        }
        // Keeps the loop from passing without having checked anything, for example if the labels
        // were no longer found.
        QVERIFY(captions >= 15); // the three folder captions and the twelve colour items
    }

    // A frame's title band is as high as its font: no row inside lies on it, every row stays
    // inside its frame, and the grown frames still fit in the form.
    void noRowLiesOnAFrameTitle() {
        OptionForm form(1 << 24);
        const QList<QGroupBox*> frames = form.findChildren<QGroupBox*>();
        QCOMPARE(frames.size(), 2);
        for (const QGroupBox* frame : frames) {
            // Only direct children are taken, because their coordinates are relative to the frame;
            // a deeper widget's y would be measured from another parent.
            for (const QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QString what = frame->title() + u' ' + w->objectName();
                QVERIFY2(w->y() >= frame->fontMetrics().height(), qPrintable(what));
                // QRect's bottom() is the last row inside the rectangle, hence the strict
                // comparison: a widget at y 10 with height 20 has bottom 29 and just fits a frame
                // 30 high.
                QVERIFY2(w->geometry().bottom() < frame->height(), qPrintable(what));
            }
        }
        for (const QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A widget that starts at or beyond the right edge is out of view and may lie there;
            // one that begins inside must fit completely. Child windows are skipped because their
            // geometry is in screen coordinates.
            if (w->objectName() != QLatin1String("CMTDSP") && !w->isWindow())
                QVERIFY2(form.rect().contains(w->geometry()) || w->x() >= form.width(), qPrintable(w->objectName()));
        }
        QVERIFY(form.findChild<QPushButton*>("OKBTN")->y() > frames.at(1)->geometry().bottom());
    }

    // An empty string in the answers stands for a cancelled picker. In the first row D:\nothere is
    // refused with one message, the picker comes up again, and D:\Saved is taken. D:\start does
    // not exist either, so the cancel rows also show that the old text stays without being
    // checked.
    void browse_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::addColumn<QString>("caption");

        const QString cacheCaption = QStringLiteral("キャッシュ･フォルダーの選択");
        QTest::newRow("cache: missing folder repeats the picker")
            << 0 << QStringList{"D:\\nothere", "D:\\Saved"} << "D:\\Saved" << QStringList{LongNotFound} << cacheCaption;
        QTest::newRow("cache: hidden folder counts")
            << 0 << QStringList{"D:\\.hidden"} << "D:\\.hidden" << QStringList{} << cacheCaption;
        QTest::newRow("cache: cancel after a missing folder keeps the box")
            << 0 << QStringList{"D:\\nothere", ""} << "D:\\start" << QStringList{LongNotFound} << cacheCaption;
        QTest::newRow("history: long message") << 1 << QStringList{"E:\\x", "D:\\hist"} << "D:\\hist"
                                               << QStringList{LongNotFound} << QStringLiteral("履歴フォルダーの選択");
        QTest::newRow("backup: short message")
            << 2 << QStringList{"D:\\gone", "D:\\gone2", "D:\\Saved"} << "D:\\Saved"
            << QStringList{ShortNotFound, ShortNotFound} << QStringLiteral("バックアップ・フォルダーの選択");
        QTest::newRow("backup: cancel") << 2 << QStringList{""} << "D:\\start" << QStringList{}
                                        << QStringLiteral("バックアップ・フォルダーの選択");
    }

    void browse() {
        QFETCH(int, box);
        QFETCH(QStringList, answers);
        QFETCH(QString, expectedText);
        QFETCH(QStringList, expectedMessages);
        QFETCH(QString, caption);

        OptionForm form(1 << 24);
        std::array<quint32, dialogs::OptionColourCount> colours{};
        form.SetDef(colours, "D:\\start", "D:\\start", "D:\\start", m_store, true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Taken before browse, since the form may be widened while the picker is open.
        const int normalWidth = form.width();

        // The answers must be queued first: browse takes one for each picker it would open, so
        // nothing waits for a user.
        dialogs::setNextPickFolderAnswers(answers);
        form.browse(box);

        QCOMPARE(form.NAMLIN[box]->text(), expectedText);
        QCOMPARE(platform::shownMessages(), expectedMessages);
        const auto requests = dialogs::pickFolderRequests();
        QCOMPARE(requests.size(), answers.size()); // once per answer: repeated until found or cancelled
        for (const auto& r : requests) {
            QCOMPARE(r.caption, caption);
            // A refused answer does not become the next starting point: each repeat starts again
            // from the text still in the box.
            QCOMPARE(r.startFolder, QStringLiteral("D:\\start"));
        }
        if (expectedText != "D:\\start") {
            // Focus arrives through the event loop, so it is polled for. The accepted folder is
            // also fully selected, ready to be typed over.
            QTRY_VERIFY(form.NAMLIN[box]->hasFocus());
            QCOMPARE(form.NAMLIN[box]->selectedText(), expectedText);
        }
        // The cache folder's help is shown beside the picker; the width comes back afterwards.
        QCOMPARE(form.CMTDSP->text().startsWith(QStringLiteral("　■ ｷｬｯｼｭ･ﾌｫﾙﾀﾞｰの設定\n\n(1)")), box == 0);
        QCOMPARE(form.width(), normalWidth);
        // Compared with the nominal width too, because the check above would also pass if the form
        // had been wrong before browse.
        QCOMPARE(form.width(), dialogs::twipsToPixelsX(OptionForm::normalWidthTwips()));
    }

    void historyBoxFollowsBrowserFlagAndEnterMovesOn() {
        for (const bool browserFound : {false, true}) {
            // The flag is stored as -1 for true. It has to be in the file before SetDef, which is
            // given the store to set up the boxes.
            writeIni(browserFound ? "[Options]\r\nIE3_Installed=-1\r\n" : "[Options]\r\n");
            OptionForm form(1 << 24);
            // The last argument is false here and COLBTN is expected to be disabled; the tests
            // that click COLBTN pass true.
            form.SetDef({}, "D:\\cache", "D:\\hist", "", m_store, false);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.NAMLIN[1]->isEnabled(), !browserFound);
            QCOMPARE(form.REFBTN[1]->isEnabled(), !browserFound);
            QVERIFY(!form.COLBTN->isEnabled());

            form.activateWindow();
            form.NAMLIN[0]->setFocus();
            QTRY_VERIFY(form.NAMLIN[0]->hasFocus());
            QTest::keyClick(form.NAMLIN[0], Qt::Key_Return);
            // Enter skips a disabled box: focus goes from box 0 to box 2 when the browser is
            // found, otherwise to box 1.
            QTRY_VERIFY((browserFound ? form.NAMLIN[2] : form.NAMLIN[1])->hasFocus());
            // Sent straight to box 2, even when focus is still on box 1, so both passes test the
            // step from the last box to OK. Key_Enter is the keypad key, Key_Return above the main
            // one.
            QTest::keyClick(form.NAMLIN[2], Qt::Key_Enter);
            QTRY_VERIFY(form.OKBTN->hasFocus());
            // Alt+C returns to the cache folder's box (its caption's key is a full-width Ｃ).
            QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(form.NAMLIN[0]->hasFocus());
            // The Enter is swallowed: it neither confirms nor cancels the dialog.
            QVERIFY(form.isVisible());
            QCOMPARE(form.resultTag(), QString());
        }
    }

    void paletteCells() {
        dialogs::ColourPalette palette(1 << 24);
        // The grid has 4 columns and 6 rows, and a cell's number is row * 4 + column. The point
        // (119, 30) lies in column 3 of row 1, so it gives 7; (119, 179) gives 5 * 4 + 3 = 23.
        palette.resize(120, 180); // cells of 30 x 30
        QCOMPARE(palette.cellAt(QPoint(0, 0)), 0);
        QCOMPARE(palette.cellAt(QPoint(29, 29)), 0);
        QCOMPARE(palette.cellAt(QPoint(30, 0)), 1);
        QCOMPARE(palette.cellAt(QPoint(119, 30)), 7);
        QCOMPARE(palette.cellAt(QPoint(119, 179)), 23);
        // Points outside give -1. The negative one needs a check of its own, because -1 / 30 is 0
        // in C++ and division alone would place it in row 0.
        QCOMPARE(palette.cellAt(QPoint(120, 10)), -1);
        QCOMPARE(palette.cellAt(QPoint(10, -1)), -1);
        for (int n = 0; n < dialogs::ColourPalette::Count; ++n)
            QCOMPARE(palette.cellAt(palette.cellCentre(n)), n);
        // The light tones follow the display: a palette display gets its own set.
        QCOMPARE(dialogs::ColourPalette::colours(1 << 24)[16], 0xF0CAA6u);
        QCOMPARE(dialogs::ColourPalette::colours(256)[16], 0xF4CC80u);
        QCOMPARE(dialogs::ColourPalette::colours(256)[9], 0xFF0000u);

        // The drawn cell: inset by one pixel, outlined in black, filled with its colour.
        const QImage image = palette.grab().toImage();
        // The point (31, 31) is the outline's corner in cell 5, which begins at (30, 30); the next
        // check takes the middle of cell 1.
        QCOMPARE(image.pixelColor(31, 31), QColor(Qt::black));
        QCOMPARE(image.pixelColor(45, 15), platform::resolveColour(palette.colour(1)));
        QCOMPARE(image.pixelColor(30, 30), palette.palette().color(QPalette::Window)); // the gap between cells
    }

    void paletteAndCustomColourAreStoredAsNumbers() {
        // The beep counter runs on across tests, so only the difference from this start counts.
        const int beepsBefore = platform::beepCount();
        // This has to be the first test that opens the shared dialog: a choice made in one run is
        // still there in the next, and the beeps below need a form without a chosen item.
        const dialogs::OptionsResult result = runDialog([&](OptionForm& form) {
            // Without a chosen item the palette and the custom colour only beep.
            const auto before = form.values().colours;
            QTest::mouseClick(form.COLVIW, Qt::LeftButton, {}, form.COLVIW->cellCentre(9));
            OptionForm::setNextCustomColours({QColor(1, 2, 3)});
            QTest::mouseClick(form.COLBTN, Qt::LeftButton);
            QCOMPARE(platform::beepCount(), beepsBefore + 2);
            QVERIFY(form.values().colours == before);
            // The queued colour was not used, since the click only beeped. It is removed so that a
            // later click cannot pick it up.
            OptionForm::setNextCustomColours({});

            // ListForeCol from the palette (blue), chosen by its name.
            QTest::mouseClick(form.COLNAM[4], Qt::LeftButton);
            QCOMPARE(form.chosenItem(), 4);
            QCOMPARE(form.COLNAM[4]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QTest::mouseClick(form.COLVIW, Qt::LeftButton, {}, form.COLVIW->cellCentre(9));
            // Colours are numbers with red in the lowest byte, so 0xFF0000 is blue, the QColor(0,
            // 0, 255) seen on the swatch.
            QCOMPARE(form.swatchColour(4), 0xFF0000u);
            QCOMPARE(form.COLDSP[4]->palette().color(QPalette::Window), QColor(0, 0, 255));

            // SelForeCol (a system colour) from the colour dialog, chosen by its swatch; the
            // dialog starts at the swatch's colour. A cancelled dialog changes nothing.
            QTest::mouseClick(form.COLDSP[6], Qt::LeftButton);
            QVERIFY(form.COLNAM[4]->palette().color(QPalette::WindowText) != QColor(0, 0, 255));
            // An invalid QColor stands for a cancelled dialog. The first click therefore leaves
            // the system colour, and the second turns red 0x12, green 0x34, blue 0x56 into
            // 0x563412.
            OptionForm::setNextCustomColours({QColor(), QColor(0x12, 0x34, 0x56)});
            QTest::mouseClick(form.COLBTN, Qt::LeftButton);
            QCOMPARE(form.swatchColour(6), keys::SysHighlightText);
            QTest::mouseClick(form.COLBTN, Qt::LeftButton);
            QCOMPARE(form.swatchColour(6), 0x563412u);
            const QList<QColor> initial = OptionForm::customColourRequests();
            // Two requests for three clicks on COLBTN: the first click, without a chosen item, did
            // not open the colour dialog.
            QCOMPARE(initial.size(), 2);
            QCOMPARE(initial[0], platform::resolveColour(keys::SysHighlightText));

            QTest::mouseClick(form.OKBTN, Qt::LeftButton);
        });

        QVERIFY(result.accepted);
        QCOMPARE(result.values.colours[4], 0xFF0000u);
        QCOMPARE(result.values.colours[6], 0x563412u);
        const QByteArray ini = iniBytes();
        // Numbers are written in decimal, with a space in the sign's place when they are not
        // negative. 0xFF0000 is 16711680, and 0x563412 is 86 * 65536 + 52 * 256 + 18 = 5649426.
        QVERIFY2(ini.contains("ListForeCol= 16711680"), ini.constData());
        QVERIFY(ini.contains("SelForeCol= 5649426"));
        // A system colour has its top bit set, so as a signed 32-bit number 0x8000000D becomes
        // -2147483635.
        QVERIFY(ini.contains("SelBackCol=-2147483635")); // an untouched system colour keeps its reference
        QVERIFY(ini.contains("ListBackCol= 16777215"));
        QVERIFY(ini.contains("BACKUPDIR=D:\\backup"));
        QCOMPARE(m_store.readText(keys::BackupDir), QStringLiteral("D:\\backup"));
        QCOMPARE(m_store.readText(keys::CacheDir), QStringLiteral("D:\\cache"));
        QCOMPARE(m_store.readText(keys::URLdir), QStringLiteral("D:\\hist"));
        QCOMPARE(m_store.readText(keys::ListDir), QStringLiteral("D:\\cache|"));
        QCOMPARE(m_store.readColour(keys::ListForeCol, 0), 0xFF0000u);
    }

    void cancelStoresNothing() {
        writeIni("[Options]\r\nListForeCol= 255\r\n");
        // Taken after writeIni, so that the comparison covers the stored colour too.
        const QByteArray before = iniBytes();
        const dialogs::OptionsResult result = runDialog([](OptionForm& form) {
            QCOMPARE(form.swatchColour(4), 255u);
            form.chooseItem(4);
            QTest::mouseClick(form.COLVIW, Qt::LeftButton, {}, form.COLVIW->cellCentre(2));
            form.NAMLIN[0]->setText("D:\\Saved");
            form.NAMLIN[2]->setText("D:\\Saved");
            QTest::mouseClick(form.CANBTN, Qt::LeftButton);
        });
        QVERIFY(!result.accepted);
        // After a cancel the result holds the folders given to showOptions and the stored colours,
        // not the edits made in the form.
        QCOMPARE(result.values.viewFolder, QStringLiteral("D:\\cache"));
        QCOMPARE(result.values.backupFolder, QStringLiteral("D:\\backup"));
        QCOMPARE(result.values.colours[4], 255u);
        QCOMPARE(iniBytes(), before);

        // The next opening shows the stored colours again and the item is still chosen; the
        // close box stores nothing either.
        runDialog([](OptionForm& form) {
            QCOMPARE(form.swatchColour(4), 255u);
            QCOMPARE(form.NAMLIN[0]->text(), QStringLiteral("D:\\cache"));
            QCOMPARE(form.chosenItem(), 4);
            QTest::mouseClick(form.COLVIW, Qt::LeftButton, {}, form.COLVIW->cellCentre(2));
            form.close();
        });
        QCOMPARE(iniBytes(), before);
    }

    // Only the cache folder is required; an empty history or backup box is accepted. A path that
    // exists but is a file is refused like a missing one, and letter case does not matter when a
    // folder is looked up.
    void okRefusesFoldersThatDoNotExist_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: OK takes it
        QTest::newRow("cache folder missing") << 0 << "D:\\gone" << LongNotFound;
        QTest::newRow("cache folder on an unmapped drive") << 0 << "Q:\\cache" << LongNotFound;
        QTest::newRow("cache folder empty") << 0 << "" << LongNotFound;
        QTest::newRow("cache folder is a file") << 0 << "D:\\Quilb.INI" << LongNotFound;
        QTest::newRow("history folder missing") << 1 << "D:\\gone" << LongNotFound;
        QTest::newRow("history folder empty") << 1 << "" << QString();
        QTest::newRow("backup folder missing") << 2 << "D:\\gone" << ShortNotFound;
        QTest::newRow("backup folder empty") << 2 << "" << QString();
        QTest::newRow("another letter case") << 2 << "d:\\BACKUP" << QString();
    }

    void okRefusesFoldersThatDoNotExist() {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QByteArray before = iniBytes();
        // Must match the folders runDialog passes in, as this text is put back to let the second
        // OK succeed.
        const QString original = box == 0 ? "D:\\cache" : box == 1 ? "D:\\hist" : "D:\\backup";
        const dialogs::OptionsResult result = runDialog([&](OptionForm& form) {
            form.NAMLIN[box]->setText(text);
            QTest::mouseClick(form.OKBTN, Qt::LeftButton);
            if (message.isEmpty())
                return;
            // Refused: the dialog stays on the box and nothing is written yet.
            QCOMPARE(platform::shownMessages(), QStringList{message});
            QVERIFY(form.isVisible());
            QTRY_VERIFY(form.NAMLIN[box]->hasFocus());
            QCOMPARE(form.NAMLIN[box]->selectedText(), text);
            QCOMPARE(iniBytes(), before);
            form.NAMLIN[box]->setText(original);
            QTest::mouseClick(form.OKBTN, Qt::LeftButton);
        });
        QVERIFY(result.accepted);
        QVERIFY(platform::shownMessages().isEmpty());
        const QStringList stored{m_store.readText(keys::CacheDir), m_store.readText(keys::URLdir),
                                 m_store.readText(keys::BackupDir)};
        // Accepted text is stored as typed: d:\BACKUP keeps its spelling although the folder is
        // named backup.
        QCOMPARE(stored.value(box), message.isEmpty() ? text : original);
    }

    void okTakesADisabledHistoryBoxAsItIs() {
        writeIni("[Options]\r\nIE3_Installed=-1\r\n");
        const dialogs::OptionsResult result = runDialog([](OptionForm& form) {
            QVERIFY(!form.NAMLIN[1]->isEnabled());
            // The folder does not exist and would be refused in an enabled box; a disabled one is
            // left out of the check, as the user could not correct it.
            form.NAMLIN[1]->setText("D:\\gone");
            QTest::mouseClick(form.OKBTN, Qt::LeftButton);
        });
        QVERIFY(result.accepted);
        QVERIFY(platform::shownMessages().isEmpty());
    }

    // Each entry in the list ends with a bar. A missing final bar is added before appending, so
    // D:\Other becomes D:\Other|D:\cache|. Entries are compared whole and without regard to case:
    // "cache" is new beside D:\x\cache, while D:\Cache matches d:\CACHE, whose spelling stays.
    void cacheFolderJoinsTheViewFolderList_data() {
        QTest::addColumn<QString>("listDir");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty list") << ""
                                    << "D:\\cache"
                                    << "D:\\cache|";
        QTest::newRow("list without a final bar") << "D:\\Other"
                                                  << "D:\\cache"
                                                  << "D:\\Other|D:\\cache|";
        QTest::newRow("present in another case") << "D:\\Other|d:\\CACHE|"
                                                 << "D:\\Cache"
                                                 << "D:\\Other|d:\\CACHE|";
        QTest::newRow("only the end of another entry") << "D:\\x\\cache|"
                                                       << "cache"
                                                       << "D:\\x\\cache|cache|";
        QTest::newRow("empty folder leaves the list") << "D:\\Other|"
                                                      << ""
                                                      << "D:\\Other|";
    }

    void cacheFolderJoinsTheViewFolderList() {
        QFETCH(QString, listDir);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        m_store.writeText(keys::ListDir, listDir);
        OptionValues values;
        values.viewFolder = folder;
        // Called directly, without a form, so the folder check made by OK plays no part and a bare
        // name such as "cache" can be stored.
        dialogs::storeOptionValues(m_store, values);
        QCOMPARE(m_store.readText(keys::ListDir), expected);
    }

    void queuedAnswersSkipTheDialog() {
        const QByteArray before = iniBytes();
        OptionValues answer;
        answer.viewFolder = "D:\\Saved";
        answer.historyFolder = "D:\\hist";
        answer.backupFolder = "D:\\bk";
        answer.colours.fill(0x123456);
        // Answers are used up in order, one for each showOptions call; nullopt stands for Cancel.
        // D:\bk does not exist, yet it is stored, because a queued answer bypasses the form and
        // its folder check.
        dialogs::setNextOptionsAnswers({std::nullopt, answer});

        const auto cancelled = dialogs::showOptions(nullptr, "D:\\cache", "D:\\hist", "", m_store, true);
        QVERIFY(!cancelled.accepted);
        QCOMPARE(cancelled.values.viewFolder, QStringLiteral("D:\\cache"));
        QCOMPARE(iniBytes(), before);

        const auto confirmed = dialogs::showOptions(nullptr, "D:\\cache", "D:\\hist", "", m_store, true);
        QVERIFY(confirmed.accepted);
        QCOMPARE(confirmed.values.viewFolder, QStringLiteral("D:\\Saved"));
        QCOMPARE(m_store.readText(keys::CacheDir), QStringLiteral("D:\\Saved"));
        QCOMPARE(m_store.readText(keys::BackupDir), QStringLiteral("D:\\bk"));
        QCOMPARE(m_store.readColour(keys::TitleBackCol, 0), 0x123456u);
        // The list holds just this folder: init left no list in the file, and the cancelled call
        // added nothing.
        QCOMPARE(m_store.readText(keys::ListDir), QStringLiteral("D:\\Saved|"));
    }
};

// Runs the private slots in the order they are declared. The .moc include after it is needed
// because a class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
