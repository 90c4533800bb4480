/*
 * Drives a SaveForm with simulated mouse events and menu actions, then checks its state, its
 * painted surface and the files it writes on the mapped drive D:. For each test init makes a fresh
 * folder, settings store and destination list, and makeForm builds a panel that asks for m_list
 * through a callback and reports its saves into m_saves. Panels made within one test share the
 * store and the files, which is how the tests show that a choice or an icon outlives its panel.
 * Message boxes, beeps and input requests are read back from the platform and dialogs helpers.
 */
#include "panel/SaveForm.h"
#include "HostFiles.h"
#include "dialogs/InputDialog.h"
#include "dialogs/InputForm.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace keys = settings::keys;
using panel::SaveForm;

// A program folder D:\prog with its settings file and destination folders D:\dNN on a drive
// mapped to a temporary folder; the panel's saves are recorded instead of run.
class SaveFormTest : public QObject {
    Q_OBJECT

private:
    // The real folder behind D:. QTemporaryDir deletes it with its contents when the next init
    // replaces the pointer, so files never carry over between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<settings::SettingsStore> m_store;
    // The panel's callback returns the current value, so a test can change the destinations of a
    // living panel by assigning this and calling Reset. Each path is followed by a '|', the last
    // one too.
    QString m_list;
    QStringList m_saves;

    // Makes the folders under m_dir, so init must have run, and returns their list without storing
    // it: makeFolders(2) gives "D:\d00|D:\d01|". Folders that exist already are no error, as
    // mkpath succeeds for them.
    QString makeFolders(int count) {
        QString list;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
            QDir(m_dir->path()).mkpath(name);
            list += QStringLiteral("D:\\") + name + u'|';
        }
        return list;
    }

    // Height 0 keeps the size the panel chose for itself; any other height is set before Reset.
    // The colour count of 1 << 24 stands for a true colour display, which decides the starting
    // colour scheme.
    std::unique_ptr<SaveForm> makeForm(int height = 0) {
        auto form = std::make_unique<SaveForm>(
            m_store.get(), QStringLiteral("D:\\prog"), [this] { return m_list; }, 1 << 24);
        // Sender and receiver live in the same thread, so the lambda runs directly and m_saves is
        // already filled when a simulated click returns.
        connect(form.get(), &SaveForm::saveRequested, this, [this](const QString& folder) { m_saves << folder; });
        if (height > 0)
            form->resize(form->width(), height);
        form->Reset(true);
        return form;
    }

    // The height at which `rows` buttons fit.
    static int heightForRows(const SaveForm& form, int rows) {
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the + 1.
        const int sortBottom = form.SRTBTN->geometry().bottom() + 1;
        // The half row at the end is slack: room for 5.5 rows still holds 5 buttons, so a few
        // pixels more or less do not change the count.
        return sortBottom + 4 + form.HTMDSP->height() + 2 + rows * form.rowHeight() + form.rowHeight() / 2;
    }

    // The row counts visible buttons from the top, not entries: after scrolling, row 0 is the
    // entry at topIndex.
    static QPoint centre(const SaveForm& form, int row) { return form.buttonRect(row).center(); }

private slots:
    void initTestCase() { platform::setMessageBoxTestMode(true); }

    // Qt Test calls this before each test function and again for each data row. The drive is
    // mapped before the store is made, because the store's file name is already a D: path.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        testfiles::mapProgramDrive(m_dir->path());
        m_store = std::make_unique<settings::SettingsStore>(QStringLiteral("D:\\prog\\Quilb.INI"));
        m_list = makeFolders(3);
        m_saves.clear();
        // The results are dropped on purpose: these calls empty the two records, so a test counts
        // only its own messages and requests.
        platform::shownMessages();
        dialogs::inputRequests();
    }

    void storedSizeAndPlaceAreUsedAndTheMinimumHolds() {
        const int tx = platform::twipsPerPixelX();
        const int ty = platform::twipsPerPixelY();
        // Sizes and positions are stored in twips, so each pixel value is multiplied here and
        // comes back as 300 x 400 pixels at (30,40).
        m_store->writeNumber(keys::SaveSizeX, 300 * tx);
        m_store->writeNumber(keys::SaveSizeY, 400 * ty);
        m_store->writeNumber(keys::SavePosX, 30 * tx);
        m_store->writeNumber(keys::SavePosY, 40 * ty);
        auto form = makeForm();
        QCOMPARE(form->size(), QSize(300, 400));
        QCOMPARE(form->pos(), QPoint(30, 40));
        form->resize(10, 10);
        // The minimum is fixed in twips as well; at 15 twips per pixel it is 188 x 141 pixels. The
        // line below shows that the corrected height is what gets stored, not the 10 asked for.
        QCOMPARE(form->size(), QSize(2820 / tx, 2115 / ty));
        QCOMPARE(m_store->readNumber(keys::SaveSizeY, 0), form->height() * ty);
    }

    void noDestinationsWarnsAndEveryPressBeeps() {
        // This folder is never created, and a destination that does not exist gives no entry, so
        // the panel behaves as with an empty list.
        m_list = QStringLiteral("D:\\missing|");
        auto form = makeForm();
        QCOMPARE(platform::shownMessages(),
                 QStringList{QStringLiteral("保存先フォルダーにフォルダー名を追加して下さい")});
        // The beep counter is not reset by init, so the tests compare against a value taken just
        // before the action.
        const int beeps = platform::beepCount();
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, centre(*form, 0));
        QCOMPARE(platform::beepCount(), beeps + 1);
        QVERIFY(m_saves.isEmpty());
    }

    void releasingOnThePressedButtonSaves() {
        auto form = makeForm();
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, centre(*form, 1));
        QCOMPARE(m_saves, QStringList{QStringLiteral("D:\\d01")});
        // Press on one button, release on another: a beep and no save.
        int beeps = platform::beepCount();
        QTest::mousePress(form.get(), Qt::LeftButton, {}, centre(*form, 0));
        QTest::mouseRelease(form.get(), Qt::LeftButton, {}, centre(*form, 2));
        QCOMPARE(platform::beepCount(), beeps + 1);
        // Press in an empty area, release on a button: nothing at all.
        QTest::mousePress(form.get(), Qt::LeftButton, {}, QPoint(2, form->buttonRect(0).center().y()));
        QTest::mouseRelease(form.get(), Qt::LeftButton, {}, centre(*form, 0));
        // A button below the last entry does nothing on release either.
        QVERIFY(form->visibleRows() > 3);
        // The three entries fill rows 0 to 2, so row 3 is a button without a folder.
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, centre(*form, 3));
        // Still one more than at the start: neither the press in the empty area nor the click on
        // row 3 has beeped.
        QCOMPARE(platform::beepCount(), beeps + 1);
        QCOMPARE(m_saves.size(), 1);
    }

    void rightClickLocksAndOpensTheMenu() {
        auto form = makeForm();
        // The right click also chooses the folder that the menu's actions will work on; MENUNAME
        // shows its path.
        QTest::mouseClick(form.get(), Qt::RightButton, {}, centre(*form, 2));
        QVERIFY(form->locked());
        QVERIFY(form->POPBTN->isVisible());
        QCOMPARE(form->MENUNAME->text(), QStringLiteral("D:\\d02"));
        QCOMPARE(form->POPBTN->actions().size(), 5);
        QVERIFY(form->POPBTN->actions().at(1)->isSeparator());
        form->POPBTN->hide();
        // Closing the menu does not lift the lock.
        QVERIFY(form->locked());
        // Locked: a left click beeps and saves nothing until LOCBTN is pressed.
        const int beeps = platform::beepCount();
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, centre(*form, 0));
        QCOMPARE(platform::beepCount(), beeps + 1);
        QVERIFY(m_saves.isEmpty());
        QTest::mousePress(form->LOCBTN, Qt::LeftButton);
        QVERIFY(!form->locked());
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, centre(*form, 0));
        QCOMPARE(m_saves, QStringList{QStringLiteral("D:\\d00")});
    }

    void scrollingStopsAtTheEnds() {
        m_list = makeFolders(12);
        // Row and header heights are known only from a finished panel, so a first one is built to
        // be measured and destroyed before the real one is made.
        auto probe = makeForm();
        const int height = heightForRows(*probe, 5);
        probe.reset();
        auto form = makeForm(height);
        QCOMPARE(form->visibleRows(), 5);
        const int beeps = platform::beepCount();
        int steps = 0;
        while (form->scrollDown(false))
            ++steps;
        // 12 entries less 5 visible rows allow 7 steps. The eighth call returns false, which ends
        // the loop, and gives the single beep checked below.
        QCOMPARE(steps, 7);
        QCOMPARE(form->topIndex(), 7);
        QCOMPARE(platform::beepCount(), beeps + 1);
        // The argument true moves by a page, here the 5 visible rows: 7 - 5 = 2.
        QVERIFY(form->scrollUp(true));
        QCOMPARE(form->topIndex(), 2);
        // A page that would pass the start is refused as a whole and not shortened to stop at 0.
        QVERIFY(!form->scrollUp(true)); // 2 - 5 < 0
        QCOMPARE(form->topIndex(), 2);
        // The buttons follow the scroll: the first visible row saves entry 2.
        QTest::mouseClick(form.get(), Qt::LeftButton, {}, centre(*form, 0));
        QCOMPARE(m_saves, QStringList{QStringLiteral("D:\\d02")});
        // A page step by the right mouse button on ADWBTN.
        QTest::mousePress(form->ADWBTN, Qt::RightButton);
        QTest::mouseRelease(form->ADWBTN, Qt::RightButton);
        // The page forward gives 2 + 5 = 7, which is exactly the last position allowed.
        QCOMPARE(form->topIndex(), 7);
        // Held down, AUPBTN repeats single steps after a short wait; the release ends the repetition.
        QTest::mousePress(form->AUPBTN, Qt::LeftButton);
        // The first step comes with the press itself, before any waiting.
        QCOMPARE(form->topIndex(), 6);
        // QTRY_VERIFY runs the event loop while it polls, so the repetition can go on. The test
        // asks for at most 4, not exactly 4, because more than one step may pass between two
        // polls.
        QTRY_VERIFY(form->topIndex() <= 4);
        QTest::mouseRelease(form->AUPBTN, Qt::LeftButton);
        const int released = form->topIndex();
        // The wait also runs the event loop, so a repetition that had survived the release would
        // move topIndex here.
        QTest::qWait(300);
        QCOMPARE(form->topIndex(), released);
    }

    void togglesSortAndPaths() {
        // The list names d01 first and only d00 gets a title, so list order, path order and title
        // order can be told apart. The folders must exist, but the string from makeFolders is not
        // wanted.
        m_list = QStringLiteral("D:\\d01|D:\\d00|");
        makeFolders(2);
        // The layout of Button.INI: character 2, then path, character 8, title, character 12 and
        // icon number, closed by another character 2. A zero byte ends the file.
        const QString ini = QChar(2) + QStringLiteral("D:\\d00") + QChar(8) + QStringLiteral("zeta") + QChar(12) +
                            QStringLiteral("0") + QChar(2);
        QVERIFY(platform::writeFile(QStringLiteral("D:\\prog\\Button.INI"), ini.toUtf8() + QByteArray(1, '\0')));
        auto form = makeForm();
        QVERIFY(!form->sortOn());
        // With sorting off the entries stand in path order, not in the order of the list.
        QCOMPARE(form->entries().at(0).path, QStringLiteral("D:\\d00"));
        QTest::mousePress(form->SRTBTN, Qt::LeftButton);
        QVERIFY(form->sortOn());
        // An entry without a title sorts by its path.
        QCOMPARE(form->entries().at(0).path, QStringLiteral("D:\\d01")); // "D:\d01" before "zeta"
        QVERIFY(m_store->readNumber(keys::SaveSort, 0) != 0);
        QTest::mousePress(form->FLDBTN, Qt::LeftButton);
        QVERIFY(form->showPaths());
        // The next panel starts sorted.
        auto next = makeForm();
        // The first panel is still open, so the setting must have been stored at the press and not
        // when a panel closes.
        QVERIFY(next->sortOn());
    }

    void colourSchemesCycleAndAreStored() {
        auto form = makeForm();
        QCOMPARE(form->colourScheme(), 0); // a display with more than 256 colours
        QCOMPARE(SaveForm::schemeTextColour(0), quint32(0x0060E0FF));
        QCOMPARE(SaveForm::schemeShadowColour(6), quint32(0x00FFFFFF));
        QCOMPARE(SaveForm::schemeShadowColour(10), quint32(0x00C0C0C0));
        // The schemes run from 0 to 10: ten steps reach the last, and the eleventh goes back to 0.
        for (int i = 0; i < 10; ++i)
            form->POPCOL->trigger();
        QCOMPARE(form->colourScheme(), 10);
        QCOMPARE(m_store->readNumber(keys::ButtonColNo, -1), 10);
        form->POPCOL->trigger();
        QCOMPARE(form->colourScheme(), 0);
        // A 256-colour display starts with scheme 5.
        m_store->writeText(keys::ButtonColNo, QString());
        // Built without a store or a list callback, so nothing but the colour count of 256 can
        // decide the scheme.
        SaveForm palette(nullptr, QStringLiteral("D:\\prog"), {}, 256);
        QCOMPARE(palette.colourScheme(), 5);
    }

    void renameAndIconWriteTheirFiles() {
        auto form = makeForm();
        QTest::mouseClick(form.get(), Qt::RightButton, {}, centre(*form, 1));
        form->POPBTN->hide();

        // A cancelled rename changes nothing.
        dialogs::setNextInputAnswers({QString()});
        form->POPREN->trigger();
        // A length of -1 means there is no such file: cancelling has not even created it.
        QCOMPARE(platform::fileLength(QStringLiteral("D:\\prog\\Button.INI")), -1);
        dialogs::setNextInputAnswers({QStringLiteral("写真")});
        form->POPREN->trigger();
        const auto requests = dialogs::inputRequests();
        // The cancelled request is recorded too, so the second rename is at index 1.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).title, QStringLiteral("ボタン名称の変更"));
        // A folder without a title offers its path as the text to edit.
        QCOMPARE(requests.at(1).defaultText, QStringLiteral("D:\\d01"));
        QVERIFY(requests.at(1).prompt.contains(QStringLiteral("\n　　保存先：D:\\d01\n")));
        QCOMPARE(form->entries().at(1).title, QStringLiteral("写真"));
        // The record up to its icon number, kept apart because the same text is expected again
        // once the icon changes from 0 to 1.
        const QString record = QStringLiteral("D:\\d01") + QChar(8) + QStringLiteral("写真") + QChar(12);
        auto bytes = platform::readFile(QStringLiteral("D:\\prog\\Button.INI"));
        QVERIFY(bytes);
        QCOMPARE(*bytes, (QChar(2) + record + QStringLiteral("0") + QChar(2)).toUtf8() + QByteArray(1, '\0'));

        // No picture on the clipboard: the message and a beep.
        platform::setClipboardText(QStringLiteral("text"));
        const int beeps = platform::beepCount();
        form->POPICON->trigger();
        QCOMPARE(platform::beepCount(), beeps + 1);
        QVERIFY(platform::shownMessages().value(0).startsWith(
            QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞに画像データが入っていません\n\n")));

        // The first icon of a fresh installation is number 1, replacing the record's 0.
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        platform::setClipboardImage(red);
        form->POPICON->trigger();
        QCOMPARE(form->entries().at(1).icon, 1);
        bytes = platform::readFile(QStringLiteral("D:\\prog\\Button.INI"));
        QCOMPARE(*bytes, (QChar(2) + record + QStringLiteral("1") + QChar(2)).toUtf8() + QByteArray(1, '\0'));
        QImage strip;
        // QImage knows nothing of the mapped drive, so hostPath has to turn the D: name into the
        // real one.
        QVERIFY(strip.load(platform::hostPath(QStringLiteral("D:\\prog\\Button.BMP")), "BMP"));
        QCOMPARE(strip.size(), QSize(15, 15));
        QCOMPARE(strip.pixelColor(7, 7), QColor(Qt::red));
        // The icon is drawn on its button, one pixel lower than the folder icon.
        const QRect button = form->buttonRect(1);
        // The icon is centred in the button's height and then moved down by one: a button 21 high
        // gives (21 - 15) / 2 + 1 = 4. It starts 6 pixels from the left, and + 7 reaches its
        // middle.
        const int iconTop = button.top() + (button.height() - 15) / 2 + 1;
        QCOMPARE(form->surface().image().pixelColor(button.left() + 6 + 7, iconTop + 7), QColor(Qt::red));

        // A second folder's icon is number 2; the strip grows and the next panel loads it.
        QTest::mouseClick(form.get(), Qt::RightButton, {}, centre(*form, 0));
        form->POPBTN->hide();
        QImage blue(15, 15, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        platform::setClipboardImage(blue);
        form->POPICON->trigger();
        // Numbers follow the order in which icons are added, not the rows: row 0 gets 2 because
        // row 1 already has 1.
        QCOMPARE(form->entries().at(0).icon, 2);
        auto next = makeForm();
        // Icons are stacked downwards, 15 pixels each. Icon n starts at (n - 1) * 15, so the
        // middle of icon 2 is at 15 + 7 = 22.
        QCOMPARE(next->iconStrip().height(), 30);
        QCOMPARE(next->iconStrip().pixelColor(7, 22), QColor(Qt::blue));
        QCOMPARE(next->entries().at(1).title, QStringLiteral("写真"));
    }

    void renameWhileThePanelChanges_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("entriesAfter"); // path=title
        // The sort during the dialog gives X, Y, Z. Neu then takes the place of Z and stays last,
        // although it would sort first: a rename does not sort again.
        QTest::newRow("sorted by title") << "sort" << QStringList{"D:\\d02=X", "D:\\d00=Y", "D:\\d01=Neu"};
        QTest::newRow("the folder left the destinations") << "drop" << QStringList{"D:\\d00=Y", "D:\\d02=X"};
        QTest::newRow("no destinations left") << "empty" << QStringList{};
    }
    // The rename must follow the path chosen when the menu was opened, not the row number, because
    // the row may hold another folder, or none, by the time the dialog is confirmed.
    void renameWhileThePanelChanges() {
        QFETCH(QString, change);
        QFETCH(QStringList, entriesAfter);
        // Titles whose order differs from the paths' order.
        panel::ButtonIni ini;
        ini.setTitle(QStringLiteral("D:\\d00"), QStringLiteral("Y"));
        ini.setTitle(QStringLiteral("D:\\d01"), QStringLiteral("Z"));
        ini.setTitle(QStringLiteral("D:\\d02"), QStringLiteral("X"));
        QVERIFY(ini.write(QStringLiteral("D:\\prog\\Button.INI")));
        auto form = makeForm();
        QTest::mouseClick(form.get(), Qt::RightButton, {}, centre(*form, 1));
        form->POPBTN->hide();
        QCOMPARE(form->MENUNAME->text(), QStringLiteral("D:\\d01"));

        // The real dialog waits; meanwhile the panel changes, then the answer is typed.
        bool answered = false;
        // The dialog keeps trigger() from returning, so the change has to come from a timer that
        // fires inside the dialog's event loop. The captured locals are still alive then, because
        // this function is waiting in trigger().
        QTimer::singleShot(0, this, [&] {
            if (change == u"sort") {
                QTest::mousePress(form->SRTBTN, Qt::LeftButton);
            } else {
                // The new list takes effect through the Reset that follows; here d01, the folder
                // being renamed, disappears from the panel.
                m_list = change == u"drop" ? QStringLiteral("D:\\d00|D:\\d02|") : QString();
                form->Reset(true);
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* input = qobject_cast<dialogs::InputForm*>(w); input && input->isVisible()) {
                    // The dialog still offers the title the folder had when the rename began.
                    QCOMPARE(input->inputLine()->text(), QStringLiteral("Z"));
                    input->inputLine()->setText(QStringLiteral("Neu"));
                    input->confirm();
                    answered = true;
                }
            }
        });
        form->POPREN->trigger();
        QVERIFY(answered);

        QStringList entries;
        for (const panel::ButtonEntry& e : form->entries())
            entries << e.path + u'=' + e.title;
        QCOMPARE(entries, entriesAfter);
        // The title went to the folder the menu was opened on, and to no record without a path.
        ini.setTitle(QStringLiteral("D:\\d01"), QStringLiteral("Neu"));
        const auto bytes = platform::readFile(QStringLiteral("D:\\prog\\Button.INI"));
        QVERIFY(bytes);
        QCOMPARE(*bytes, ini.text().toUtf8() + QByteArray(1, '\0'));
    }

    void renamedTitleHoldsNoSeparator() {
        auto form = makeForm();
        QTest::mouseClick(form.get(), Qt::RightButton, {}, centre(*form, 1));
        form->POPBTN->hide();
        // The literal is split because a hex escape takes in every hex digit that follows: "\x02B"
        // would be one character, not two.
        dialogs::setNextInputAnswers({QStringLiteral("A\x02"
                                                     "B\x08"
                                                     "C\x0c"
                                                     "D\n")});
        form->POPREN->trigger();
        // Each of the three separators and the line break becomes a space, and the space at the
        // end is kept.
        QCOMPARE(form->entries().at(1).title, QStringLiteral("A B C D "));
        // Read back from the file, since a separator left in the title would split the record in
        // the wrong place.
        const panel::ButtonIni ini = panel::ButtonIni::read(QStringLiteral("D:\\prog\\Button.INI"));
        QCOMPARE(ini.find(QStringLiteral("D:\\d01"))->title, QStringLiteral("A B C D "));
        QCOMPARE(ini.find(QStringLiteral("D:\\d01"))->icon, 0);
    }

    void unreadableIconStripIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("taken");     // Button_01.BMP .. Button_NN.BMP already there
        QTest::addColumn<QString>("aside"); // empty: it cannot be moved
        // The content begins with the letters of a bitmap file, so it has to fail in decoding and
        // not at the signature.
        QTest::newRow("not a bitmap") << QByteArray("BM this is no picture") << 0 << "Button_01.BMP";
        // An empty file counts as unreadable, not as missing, and is moved aside as well.
        QTest::newRow("empty file") << QByteArray() << 0 << "Button_01.BMP";
        // Numbers 01 and 02 are taken, so the search ends at 03.
        QTest::newRow("next free number") << QByteArray("garbage") << 2 << "Button_03.BMP";
        QTest::newRow("past 99 the digits widen") << QByteArray("garbage") << 99 << "Button_100.BMP";
    }
    void unreadableIconStripIsKeptAside() {
        QFETCH(QByteArray, content);
        QFETCH(int, taken);
        QFETCH(QString, aside);
        const QString prog = QStringLiteral("D:\\prog\\");
        // Written before makeForm, because the panel loads the strip and reports a failure while
        // it is being set up.
        QVERIFY(platform::writeFile(prog + QStringLiteral("Button.BMP"), content));
        // The width of 2 is only a minimum: 3 gives "03", while 100 keeps its three digits.
        for (int n = 1; n <= taken; ++n)
            QVERIFY(platform::writeFile(prog + QStringLiteral("Button_%1.BMP").arg(n, 2, 10, QLatin1Char('0')), "x"));
        platform::clearPathCache();

        auto form = makeForm();
        const QString unreadable = QStringLiteral("アイコン・ファイル「Button.BMP」が画像として読めません。\n");
        const QStringList messages = platform::shownMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.value(0),
                 aside.isEmpty()
                     ? unreadable + QStringLiteral("このファイルを残すため、アイコンは変更できません。")
                     : unreadable + QStringLiteral("「") + aside + QStringLiteral("」に名前を変えて残しました。"));

        QImage red(15, 15, QImage::Format_RGB32);
        red.fill(Qt::red);
        platform::setClipboardImage(red);
        QTest::mouseClick(form.get(), Qt::RightButton, {}, centre(*form, 0));
        form->POPBTN->hide();
        const int beeps = platform::beepCount();
        form->POPICON->trigger();
        if (aside.isEmpty()) {
            // Kept in place: the icon is refused and the file is untouched.
            QCOMPARE(platform::beepCount(), beeps + 1);
            QCOMPARE(platform::readFile(prog + QStringLiteral("Button.BMP")), std::optional<QByteArray>(content));
            QCOMPARE(form->entries().at(0).icon, 0);
        } else {
            // The file set aside holds the old bytes unchanged, while a new Button.BMP has been
            // started whose first icon is number 1 again.
            QCOMPARE(platform::readFile(prog + aside), std::optional<QByteArray>(content));
            QImage strip;
            QVERIFY(strip.load(platform::hostPath(prog + QStringLiteral("Button.BMP")), "BMP"));
            QCOMPARE(strip.pixelColor(7, 7), QColor(Qt::red));
            QCOMPARE(form->entries().at(0).icon, 1);
        }
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc file is included below because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(SaveFormTest)
#include "SaveFormTest.moc"
