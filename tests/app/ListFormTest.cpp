/*
 * Starts the main window on throwaway program folders and checks what the user would meet: the
 * widgets, the lists, the keys in Quilb.INI and the files on disk. A test prepares a folder,
 * builds ListForm from app::startUp() and calls load() where it needs folders and lists;
 * queryUnload() runs the close sequence. Answers for message boxes and the folder picker are
 * queued beforehand, and the messages and requests are read back afterwards. The environment
 * variables and the temporary home belong to the whole class, so what one test leaves there meets
 * the next.
 */
#include "app/ListForm.h"
#include "app/StartUp.h"
#include "catalogue/AssemblyUi.h"
#include "catalogue/BrowserCacheFolders.h"
#include "catalogue/CatalogueRows.h"
#include "dialogs/FolderComboBox.h"
#include "dialogs/PickFolder.h"
#include "gendata/BrowserCacheWriter.h"
#include "gendata/CacheGenerator.h"
#include "grid/GridInput.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using app::ListForm;

namespace {

// Walks the menu depth first: a submenu's caption is followed at once by the captions inside it,
// then by the next entry of the outer menu. Separators are left out. Visibility is not looked at,
// so hidden entries are listed as well.
QStringList captionsOf(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out << a->text();
        if (a->menu())
            out << captionsOf(a->menu());
    }
    return out;
}

QString iniValue(const QString& host, const QString& key) {
    return platform::getPrivateProfileString("Options", key, "<none>", platform::windowsPath(host + "/Quilb.INI"));
}

} // namespace

class ListFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // Runs once before the tests, because each start reads this environment. With WINDIR set to
    // C:\WINDOWS, the default folders are looked for below drive_c/WINDOWS of the test's own
    // program folder, so a test decides which of them exist by creating them.
    void initTestCase() {
        platform::setMessageBoxTestMode(true);
        qputenv("WINDIR", "C:\\WINDOWS");
        qputenv("QUILB_SHELL_LOG", QFile::encodeName(QDir::tempPath() + "/quilb-test-shell.log"));
        // Deletes without a backup folder go to the Trash: the test's own, never the user's.
        QVERIFY(m_home.isValid());
        // Moving HOME also moves the folder where the picker starts and the place where caches of
        // live browsers are searched, so nothing in the real home can change a result.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + "/.local/share"));
    }

    // A first start on an empty program folder opens the folder picker: answered with a cancel
    // unless a test queues its own answers.
    void init() { dialogs::setNextPickFolderAnswers({QString()}); }
    // Drops an answer that the test did not use; otherwise it could answer a picker opened by a
    // later test.
    void cleanup() { dialogs::setNextPickFolderAnswers({}); }

    // Compares the whole menu bar as one flat list in the order of captionsOf(), so a missing,
    // additional, moved or misspelt entry fails. Building the window is enough; load() is not
    // needed for the menus.
    void menuBarHoldsEveryCaption() {
        QTemporaryDir dir;
        ListForm form(app::startUp(dir.path()));
        QStringList shown;
        for (const QAction* top : form.menuBar()->actions()) {
            shown << top->text();
            shown << captionsOf(top->menu());
        }
        const QStringList expected = {"ﾌｧｲﾙ(&F)",
                                      "ﾎｰﾑﾍﾟｰｼﾞの保存 (&S)",
                                      "ﾎｰﾑﾍﾟｰｼﾞの保存（画像問い合わせなし) (&V)",
                                      "画像ﾌｧｲﾙのみ保存 (&P)",
                                      "表示ﾌｫﾙﾀﾞｰの変更 (&D)",
                                      "新しい表示ﾌｫﾙﾀﾞｰを追加 (&A)",
                                      "現在の表示ﾌｫﾙﾀﾞｰをﾘｽﾄから抹消 (&E)",
                                      "保存先ﾌｫﾙﾀﾞｰの変更 (&C)",
                                      "新しい保存先ﾌｫﾙﾀﾞｰを追加 (&A)",
                                      "現在の保存先ﾌｫﾙﾀﾞｰをﾘｽﾄから抹消 (&E)",
                                      "最新の情報に更新 (&N)",
                                      "編集(&E)",
                                      "選択された行を\u3000ﾘｽﾄから抹消 (&E)",
                                      "ﾎｰﾑﾍﾟｰｼﾞを削除 (Del)",
                                      "ﾎｰﾑﾍﾟｰｼﾞを削除（画像問い合わせなし) (&Z)",
                                      "HTMLﾌｧｲﾙのみを削除し、画像は残す (&D)",
                                      "ｶｰｿﾙ行の ﾀｲﾄﾙをｺﾋﾟｰ (&C)",
                                      "ｶｰｿﾙ行の URLをｺﾋﾟｰ (&U)",
                                      "ｶｰｿﾙ行の ﾀｲﾄﾙを修正 (&I)",
                                      "ｶｰｿﾙ行の URLを修正 (&X)",
                                      "ﾀｲﾄﾙを ﾌｧｲﾙから読み直す (&R)",
                                      "新規 URLを追加 (&A)",
                                      "画像ﾘｽﾄ・ﾍﾟｰｼﾞを作成 (&F)",
                                      "名前順 (&F)",
                                      "ｻｲｽﾞ順 (&S)",
                                      "日付順 (&D)",
                                      "ﾘﾝｸ･ﾍﾟｰｼﾞを作成 (&L)",
                                      "現在のﾘﾝｸ・ﾍﾟｰｼﾞのﾘｽﾄを選択 (&G)",
                                      "ﾏｰｸ (&M)",
                                      "ﾏｰｸを付ける (&M)",
                                      "旗\u3000  (&1)",
                                      "→ \u3000 (&2)",
                                      "破棄 (&3)",
                                      "電話 (&4)",
                                      "鍵\u3000\u3000(&5)",
                                      "通常\u3000\u3000\u3000 (&N)",
                                      "保存済み (&S)",
                                      "ﾏｰｸの付いたﾍﾟｰｼﾞを選択 (&S)",
                                      "旗\u3000  (&1)",
                                      "→ \u3000 (&2)",
                                      "破棄 (&3)",
                                      "電話 (&4)",
                                      "鍵\u3000\u3000(&5)",
                                      "ﾏｰｸ付きのﾍﾟｰｼﾞを検索 (&M)",
                                      "旗\u3000  (&1)",
                                      "→ \u3000 (&2)",
                                      "破棄 (&3)",
                                      "電話 (&4)",
                                      "鍵\u3000\u3000(&5)",
                                      "検索(&S)",
                                      "ﾀｲﾄﾙを検索 (&T)",
                                      "URL を検索 (&U)",
                                      "ﾌｧｲﾙ名を検索 (&F)",
                                      "選択されたHTMLﾌｧｲﾙを検索 (&G)",
                                      "次を検索",
                                      "逆方向に検索",
                                      "表示(&D)",
                                      "ｿｰﾄ (&S)",
                                      "先頭ﾚﾍﾞﾙのﾀｲﾄﾙ順にｿｰﾄ (&S)",
                                      "URL 順にｿｰﾄ (&U)",
                                      "ﾀｲﾄﾙ順にｿｰﾄ (&T)",
                                      "日付順にｿｰﾄ (&D)",
                                      "ﾌｧｲﾙ名順にｿｰﾄ (&F)",
                                      "全URLを表示 (&U)",
                                      "先頭ﾚﾍﾞﾙのみ表示 (&L)",
                                      "ﾚﾍﾞﾙ毎にﾂﾘｰ表示 (&T)",
                                      "ﾚﾍﾞﾙ毎に色分け (&C)",
                                      "ﾚﾍﾞﾙ毎の色をｼﾌﾄ (&0)",
                                      "縦の罫線を表示 (&1)",
                                      "横の罫線を表示 (&2)",
                                      "罫線を3D表示 (&3)",
                                      "保存先ﾀﾞｲｱﾛｸﾞを表示 (&H)",
                                      "選択したﾎｰﾑﾍﾟｰｼﾞを表示 (&D)",
                                      "ｶｰｿﾙ行の ｱﾄﾞﾚｽに接続 (&A)",
                                      "ｵﾌﾟｼｮﾝ(&O)",
                                      "設定変更 (&S)",
                                      "ﾘｽﾄのﾌｫﾝﾄを変更 (&F)",
                                      "起動時に、新規URL を検索する (&U)",
                                      "保存の際、JPEGを JPGに変更 (&J)",
                                      "削除の前に問い合わせ (&Q)",
                                      "ｽﾃｰﾀｽ表示ﾎﾞｯｸｽを右側に配置 (&R)",
                                      "内部で画像ﾌﾟﾚﾋﾞｭｰ (&P)",
                                      "ﾌﾟﾚﾋﾞｭｰ枠を固定 (&W)",
                                      "選択時に画像のﾘｽﾄを表示 (&D)",
                                      "ﾍﾙﾌﾟ (&H)",
                                      "ﾍﾙﾌﾟ表示 (&H)"};
        QCOMPARE(shown, expected);

        // Shortcuts, the hidden item and the popups that are not in the bar.
        QCOMPARE(form.action("MENUFSAV")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(form.action("MENUFPIC")->shortcut(), QKeySequence("Ctrl+P"));
        QCOMPARE(form.action("MENUFNXT")->shortcut(), QKeySequence("F3"));
        QCOMPARE(form.action("MENUFBCK")->shortcut(), QKeySequence("Shift+F3"));
        // The caption list cannot show that an entry is hidden, so this is checked on the action
        // itself.
        QVERIFY(!form.action("MENUONURL")->isVisible());
        const QStringList pop = captionsOf(form.menus().menus.value("MENUPOP"));
        QCOMPARE(pop, QStringList({"このメニューを消す", "名前をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ (&C)", "名前を変更 (&R)"}));
        const QStringList con = captionsOf(form.menus().menus.value("MENUCON"));
        // The first caption of this popup is left out; just the three commands after it are
        // compared.
        QCOMPARE(con.mid(1),
                 QStringList({"この画像を保存先へｺﾋﾟｰ", "この画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", "この画像ﾌｧｲﾙを削除"}));
    }

    // Captions and tips must be there as soon as the window is built, so load() is not called.
    void controlsHaveCaptionsAndTips() {
        QTemporaryDir dir;
        ListForm form(app::startUp(dir.path()));
        QCOMPARE(form.windowTitle(), QString("Quilb"));
        QCOMPARE(form.CACLST->toolTip(), QString("ﾘｽﾄを表示するﾌｫﾙﾀﾞｰを選択"));
        QCOMPARE(form.ITMNAM[1]->text(), QString("URL  ( http:// )"));
        QCOMPARE(form.SRTBTN[2]->toolTip(), QString("ﾌｧｲﾙ名順にｿｰﾄ"));
        QCOMPARE(form.DSPBTN->toolTip(), QString("ﾌﾞﾗｳｻﾞで表示"));
        QCOMPARE(form.VERDSP[0]->text(), QString("Quilb Ver2.4"));
        QCOMPARE(form.LSTNAM->text(), QString("保存先"));
    }

    // The top band in this desktop's font, at the designed size and at 1366 x 768: the
    // view-folder box starts right of its whole caption and no label button cuts its caption
    // or runs into the next one.
    void topBandCaptionsAreWhole() {
        QTemporaryDir dir;
        ListForm form(app::startUp(dir.path()));
        form.load();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The designed size is copied into the list before the first resize, so the first round
        // measures the window as it was laid out and the second the wide, low one. Both rounds
        // resize and let pending events run before measuring, since the layout may follow the
        // resize only then.
        for (const QSize size : {form.size(), QSize(1366, 740)}) {
            form.resize(size);
            platform::processPendingEvents();
            const QString what = QString("%1x%2").arg(size.width()).arg(size.height());
            const QLabel* caption = form.Label1;
            QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()), qPrintable(what));
            QVERIFY2(caption->geometry().right() < form.CACLST->x(), qPrintable(what));
            const QLabel* band[] = {form.TOPBTN, form.SRTBTN[0], form.SRTBTN[1], form.SRTBTN[2], form.PRVBTN};
            for (int i = 0; i < 5; ++i) {
                const QLabel* b = band[i];
                // The text needs its own advance plus 4 pixels. For the neighbour check below,
                // note that QRect::right() is x + width - 1: a button at 10 that is 20 wide ends
                // at 29, so the next may start at 30 and touch it but not at 29.
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 4, qPrintable(what + b->text()));
                if (i > 0)
                    QVERIFY2(band[i - 1]->geometry().right() < b->x(), qPrintable(what + b->text()));
            }
            QVERIFY2(form.PRVBTN->geometry().right() < form.centralWidget()->width(), qPrintable(what));
        }
        QVERIFY(form.queryUnload());
    }

    void firstRunWritesColourAndOnlyExistingDefaults() {
        QTemporaryDir dir;
        // Only the cache folder is created and no History folder. The start must therefore store a
        // CacheDir default but leave URLdir unwritten.
        QDir(dir.path()).mkpath("drive_c/WINDOWS/Temporary Internet Files");
        QFile leftover(dir.path() + "/URLCACH.TMP");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        {
            // The checks follow the order of the start: the old URLCACH.TMP is gone and COLOR is
            // written before load(), while the default folder is looked at after it. The inner
            // block destroys this window before the second start on the same folder.
            ListForm form(app::startUp(dir.path()));
            QVERIFY(!QFile::exists(dir.path() + "/URLCACH.TMP"));
            QCOMPARE(iniValue(dir.path(), "COLOR"), QString("ON"));
            form.load();
            QCOMPARE(iniValue(dir.path(), "CacheDir"), QString("C:\\WINDOWS\\Temporary Internet Files"));
            QCOMPARE(iniValue(dir.path(), "URLdir"), QString("<none>")); // no History folder
            QCOMPARE(form.folders().viewFolder, QString("C:\\WINDOWS\\Temporary Internet Files"));
            QVERIFY(form.queryUnload());
        }
        // A second start does not write COLOR again: the user's OFF stays.
        platform::writePrivateProfileString("Options", "COLOR", "OFF",
                                            platform::windowsPath(dir.path() + "/Quilb.INI"));
        ListForm again(app::startUp(dir.path()));
        QCOMPARE(iniValue(dir.path(), "COLOR"), QString("OFF"));
    }

    void qtsOwnTextsAreJapanese() {
        if (!platform::installJapaneseTranslations())
            QSKIP("Qt's Japanese translations (qt6-translations-l10n) are not installed");
        // Both widgets are created after the translations are installed, because a text is
        // translated at the moment it is fetched.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("キャンセル"));
        QColorDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("色を選択"));
    }

    void handWrittenSettingsGetTheDefaultsTheyDoNotName() {
        // A settings file written before the first start, naming the colouring or not.
        const struct {
            const char* text;
            const char* colour;
        } cases[] = {
            {"[Drives]\nC=/mnt/win95\n", "ON"},
            {"[Options]\nCacheDir=D:\\cache\n", "ON"},
            {"[Options]\ncolor=OFF\n", "OFF"},
        };
        // The first case has no [Options] section at all and the second has one without the key;
        // both get COLOR=ON. The third spells the key in lower case, which must still count as
        // set, so its OFF survives. In all three the file must be reported as existing before the
        // start.
        for (const auto& c : cases) {
            QTemporaryDir dir;
            platform::writeFile(platform::windowsPath(dir.path() + "/Quilb.INI"), QByteArray(c.text));
            const app::ProgramState state = app::startUp(dir.path());
            QVERIFY(state.settingsFileExisted);
            QCOMPARE(iniValue(dir.path(), "COLOR"), QString(c.colour));
        }
    }

    void helpFileThatDiffersIsRefreshed() {
        QTemporaryDir dir;
        const QString help = platform::windowsPath(dir.path() + "/Quilb.HLP");
        platform::writeFile(help, "<html>an older help</html>");
        platform::writeFile(platform::windowsPath(dir.path() + "/HTMICO.GIF"), "own picture");
        app::startUp(dir.path());
        QFile shipped(":/quilb/Quilb.HLP");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // A help file that cannot be read becomes an empty array and so fails against the shipped
        // text instead of stopping the test on an empty optional.
        QCOMPARE(platform::readFile(help).value_or(QByteArray()), shipped.readAll());
        // The picture is the user's to replace.
        QCOMPARE(platform::readFile(platform::windowsPath(dir.path() + "/HTMICO.GIF")).value_or(QByteArray()),
                 QByteArray("own picture"));
    }

    // Three ways to have no usable view folder: the folder is missing on a known drive, the drive
    // letter has no mapping, and the setting is empty with no default folder to take its place.
    void missingViewFolderAtStartIsReported_data() {
        QTest::addColumn<QString>("cacheDir");
        QTest::newRow("folder gone") << "C:\\WINDOWS\\Gone";
        QTest::newRow("drive not mapped") << "Q:\\cache";
        QTest::newRow("not set, no default") << "";
    }
    void missingViewFolderAtStartIsReported() {
        QFETCH(QString, cacheDir);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("drive_c/WINDOWS");
        // Writing the key creates Quilb.INI, even for the empty value. The start therefore does
        // not count as a newcomer's: one message is expected and the folder picker stays out of
        // it.
        platform::writePrivateProfileString("Options", "CacheDir", cacheDir,
                                            platform::windowsPath(dir.path() + "/Quilb.INI"));
        // The result is dropped: the call is there so that messages from earlier starts do not
        // count in the comparison below, which expects exactly one.
        platform::shownMessages();
        ListForm form(app::startUp(dir.path()));
        form.load();
        QCOMPARE(platform::shownMessages(),
                 QStringList{QString("オプション設定で、「キャッシュ・フォルダー」を正しく設定して下さい")});
        QVERIFY(form.isEnabled());
        // The stored setting is left for the user to correct.
        QCOMPARE(iniValue(dir.path(), "CacheDir"), cacheDir.isEmpty() ? QString() : cacheDir);
        QVERIFY(form.queryUnload());
    }

    // A newcomer is somebody with neither a settings file nor a cache. The first two rows are
    // newcomers and differ in the answer to the picker; each of the other two breaks one of the
    // conditions, and then the picker must not open.
    void firstStartLeadsANewcomerToChooseAFolder_data() {
        QTest::addColumn<bool>("settingsExisted");
        QTest::addColumn<bool>("cacheFound");
        QTest::addColumn<bool>("chosen"); // OK in the picker, else Cancel
        QTest::newRow("newcomer chooses saved pages") << false << false << true;
        QTest::newRow("newcomer cancels") << false << false << false;
        QTest::newRow("settings file existed") << true << false << true;
        QTest::newRow("cache found") << false << true << true;
    }
    void firstStartLeadsANewcomerToChooseAFolder() {
        QFETCH(bool, settingsExisted);
        QFETCH(bool, cacheFound);
        QFETCH(bool, chosen);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("drive_c/WINDOWS");
        // Any key will do here: what counts is that Quilb.INI exists before the start. CacheDir
        // stays unset, so the missing folder is still reported.
        if (settingsExisted)
            platform::writePrivateProfileString("Options", "Color", "ON",
                                                platform::windowsPath(dir.path() + "/Quilb.INI"));
        if (cacheFound) {
            gendata::GeneratorOptions options;
            options.outDir = dir.path() + "/drive_c";
            options.pages = 20;
            QVERIFY(gendata::generateCache(options).ok);
        }
        // A folder of saved pages somewhere on the disk.
        QDir(dir.path()).mkpath("pages");
        QFile page(dir.path() + "/pages/saved.htm");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>saved page</title></head><body>x</body></html>");
        page.close();
        const QString pages = platform::windowsPath(dir.path() + "/pages");
        // This call and the next discard what earlier starts recorded, so the counts below belong
        // to this start alone. The answer queued after them replaces the cancel from init().
        platform::shownMessages();
        dialogs::pickFolderRequests();
        dialogs::setNextPickFolderAnswers({chosen ? pages : QString()});

        ListForm form(app::startUp(dir.path()));
        form.load();
        const QList<dialogs::PickFolderRequest> asked = dialogs::pickFolderRequests();
        // In the rows without a newcomer nobody asks for the queued answer, so it is removed here.
        dialogs::setNextPickFolderAnswers({});
        const bool newcomer = !settingsExisted && !cacheFound;
        QCOMPARE(asked.size(), newcomer ? 1 : 0);
        // Whoever ends up without a cache sees one message, newcomer or not: the four rows expect
        // 1, 1, 1 and 0 messages, against 1, 1, 0 and 0 picker requests.
        QCOMPARE(platform::shownMessages().size(), cacheFound ? 0 : 1);
        QVERIFY(form.isEnabled());
        if (newcomer) {
            QCOMPARE(asked.first().startFolder, platform::windowsPath(QDir::homePath()));
            QVERIFY(asked.first().note.contains("保存したホームページ"));
            QCOMPARE(iniValue(dir.path(), "CacheDir"), chosen ? pages : QString("<none>"));
            QCOMPARE(form.folders().viewFolder, chosen ? pages : QString());
            QCOMPARE(form.CACLST->currentText(), chosen ? pages : QString());
            const grid::GridRec& g = form.GRIDDISP->rec();
            // Column 0 holds the titles. The row is searched for by its text because its position
            // does not matter; after a cancel it must not be found in any row.
            bool listed = false;
            for (int r = 0; r < g.RowCount; ++r)
                listed = listed || grid::GridCell(g, 0, r) == "saved page";
            QCOMPARE(listed, chosen);
        }
        QVERIFY(form.queryUnload());
    }

    void firstStartOffersTheCachesOfTodaysBrowsers_data() {
        QTest::addColumn<bool>("onWindowsDisk"); // a Firefox cache of a Windows disk, else a live one
        QTest::addColumn<bool>("yes");           // the answer to the question about live caches
        QTest::newRow("Windows disk: taken without a question") << true << false;
        QTest::newRow("live cache: the user says yes") << false << true;
        QTest::newRow("live cache: the user says no") << false << false;
    }
    // The same small Firefox cache is written either on the Windows disk below drive_c or in the
    // temporary home, where it passes for the cache of a browser in use. Only the second kind
    // leads to a question.
    void firstStartOffersTheCachesOfTodaysBrowsers() {
        QFETCH(bool, onWindowsDisk);
        QFETCH(bool, yes);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("drive_c/WINDOWS");
        const QString cacheHost =
            onWindowsDisk ? dir.path() + "/drive_c/Users/taro/AppData/Local/Mozilla/Firefox/Profiles/p1.default/cache2"
                          : m_home.path() + "/.cache/mozilla/firefox/p1.default/cache2";
        const QList<gendata::CachedAnswer> answers = {{"http://a.jp/page.html", QString(),
                                                       gendata::httpHead("200 OK", {"Content-Type: text/html"}),
                                                       "<title>cached page</title>", 133800000000000000ULL}};
        QVERIFY(gendata::writeFirefoxCache(cacheHost, answers));
        // The cache files were just written straight to the host's disk, so lookups remembered
        // from earlier starts are dropped before the search.
        platform::clearPathCache();
        const QString cache =
            onWindowsDisk ? QString("C:\\Users\\taro\\AppData\\Local\\Mozilla\\Firefox\\Profiles\\p1.default\\cache2")
                          : platform::windowsPath(cacheHost);
        platform::shownMessages();
        dialogs::pickFolderRequests();
        // The answer is queued in every row. On the Windows disk no question is expected, so it
        // would stay in the queue; the end of the test clears it.
        platform::setNextAnswers({yes ? platform::Answer::Yes : platform::Answer::No});

        ListForm form(app::startUp(dir.path()));
        form.load();
        const QStringList shown = platform::shownMessages();
        // A cache on the Windows disk is taken whatever the second column says, and a live one
        // only after Yes. The checks below derive from this one value: the number of picker
        // requests, the view folder, the stored key and the listed page.
        const bool taken = onWindowsDisk || yes;
        // Only the live cache is asked about; a cache not taken leaves the newcomer the picker.
        QCOMPARE(shown.isEmpty() ? QString() : shown.first(),
                 onWindowsDisk ? QString()
                               : catalogue::liveBrowserCacheQuestion(
                                     catalogue::findLiveBrowserCaches(platform::windowsPath(m_home.path()))));
        // When the live cache is refused, the picker opens once and receives the cancel queued by
        // init(). The view folder is then empty and CacheDir stays unwritten.
        QCOMPARE(dialogs::pickFolderRequests().size(), taken ? 0 : 1);
        QCOMPARE(form.folders().viewFolder, taken ? cache : QString());
        QCOMPARE(iniValue(dir.path(), "CacheDir"), taken ? cache : QString("<none>"));
        const grid::GridRec& g = form.GRIDDISP->rec();
        bool listed = false;
        for (int r = 0; r < g.RowCount; ++r)
            listed = listed || grid::GridCell(g, 0, r) == "cached page";
        QCOMPARE(listed, taken);
        QVERIFY(form.queryUnload());
        platform::setNextAnswers({});
        // The temporary home outlives this test. A cache left in it would be found by later
        // starts, which would then ask about it instead of going on as their tests expect.
        QDir(m_home.path() + "/.cache").removeRecursively();
    }

    void closeWritesPlaceAndIsDeferredWhileBusy() {
        QTemporaryDir dir;
        ListForm form(app::startUp(dir.path()));
        form.load();
        form.move(40, 30);
        // The flag is set by hand to stand for a running command. The close is then refused, but
        // it leaves three marks: the window is hidden, the request is remembered, and nothing has
        // been written to the settings yet.
        form.state().busy = true;
        QVERIFY(!form.queryUnload());
        QVERIFY(form.isHidden());
        QVERIFY(form.state().closeRequested);
        QCOMPARE(iniValue(dir.path(), "PositionX"), QString("<none>"));
        form.state().busy = false;
        QVERIFY(form.queryUnload());
        QVERIFY(form.ended());
        // Places are stored in twips, so the pixel position is multiplied before comparing. The
        // stored number is trimmed first, as it may carry a leading blank.
        const int tx = platform::twipsPerPixelX();
        QCOMPARE(iniValue(dir.path(), "PositionX").trimmed().toInt(), form.frameGeometry().x() * tx);
    }

    void storedPlaceAndSizeAreApplied() {
        QTemporaryDir dir;
        const QString ini = platform::windowsPath(dir.path() + "/Quilb.INI");
        platform::writePrivateProfileString("Options", "PositionX", " 1500", ini);
        platform::writePrivateProfileString("Options", "PositionY", " 750", ini);
        platform::writePrivateProfileString("Options", "WIDTH", " 9000", ini);
        platform::writePrivateProfileString("Options", "HEIGHT", " 6000", ini);
        platform::writePrivateProfileString("Options", "ColWidth0", " 900", ini);
        platform::writePrivateProfileString("Options", "ColWidth1", " 2700", ini);
        ListForm form(app::startUp(dir.path()));
        form.load();
        const int tx = platform::twipsPerPixelX();
        const int ty = platform::twipsPerPixelY();
        // Twips are divided down to whole pixels. At 15 twips per pixel the place 1500, 750
        // becomes 100, 50 and the size 9000 x 6000 becomes 600 x 400. The leading blanks in the
        // stored numbers must not matter.
        QCOMPARE(form.pos(), QPoint(1500 / tx, 750 / ty));
        QCOMPARE(form.size(), QSize(9000 / tx, 6000 / ty));
        // The stored column widths set the shares the layout keeps: the URL column is about
        // three times as wide as the title column.
        const double ratio = double(form.ITMNAM[1]->width()) / form.ITMNAM[0]->width();
        // The stored widths 900 and 2700 give a ratio of 3. The bounds leave room for whole pixels
        // and for what the layout adds or takes.
        QVERIFY2(ratio > 2.6 && ratio < 3.4, qPrintable(QString::number(ratio)));
    }

    void columnWidthsSurviveRestarts() {
        // Stored widths far from the designed 40 % / 30 % shares, in windows of several sizes.
        const struct {
            int width, height, col0, col1;
        } cases[] = {{9000, 6000, 900, 2700}, {15000, 9000, 6000, 1500}, {7200, 4200, 1200, 1200}};
        const int tx = platform::twipsPerPixelX();
        for (const auto& c : cases) {
            QTemporaryDir dir;
            const QString ini = platform::windowsPath(dir.path() + "/Quilb.INI");
            platform::writePrivateProfileString("Options", "WIDTH", QString::number(c.width), ini);
            platform::writePrivateProfileString("Options", "HEIGHT", QString::number(c.height), ini);
            platform::writePrivateProfileString("Options", "ColWidth0", QString::number(c.col0), ini);
            platform::writePrivateProfileString("Options", "ColWidth1", QString::number(c.col1), ini);
            // The three starts share one folder, so each reads what the one before wrote at its
            // close. This catches drift that a single start would hide: a column losing one pixel
            // at each start is 3 pixels off in the third round, beyond the 2 allowed.
            for (int start = 0; start < 3; ++start) {
                ListForm form(app::startUp(dir.path()));
                form.load();
                QVERIFY(QTest::qWaitForWindowExposed(&form));
                platform::processPendingEvents();
                const QString what = QString("%1x%2 start %3").arg(c.width).arg(c.height).arg(start);
                // The tolerance is two pixels expressed in twips, for instance 30 at 15 twips per
                // pixel. A stored width of 900 may then come out between 870 and 930.
                QVERIFY2(qAbs(form.ITMNAM[0]->width() * tx - c.col0) <= 2 * tx,
                         qPrintable(what + ": title " + QString::number(form.ITMNAM[0]->width() * tx)));
                QVERIFY2(qAbs(form.ITMNAM[1]->width() * tx - c.col1) <= 2 * tx,
                         qPrintable(what + ": URL " + QString::number(form.ITMNAM[1]->width() * tx)));
                QVERIFY(form.queryUnload());
            }
            // What the layout wrote back is what the next start reads.
            QVERIFY(qAbs(iniValue(dir.path(), "ColWidth0").trimmed().toInt() - c.col0) <= 2 * tx);
            // The URL width is held to the same tolerance as the title width, now in the settings
            // file and not on the screen.
            QVERIFY(qAbs(iniValue(dir.path(), "ColWidth1").trimmed().toInt() - c.col1) <= 2 * tx);
        }
    }

    void windowAtTheMinimumIsLaidOut() {
        QTemporaryDir dir;
        ListForm form(app::startUp(dir.path()));
        form.load();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int tx = platform::twipsPerPixelX();
        const int ty = platform::twipsPerPixelY();
        // Sizes in pixels around the minimum of 6800 x 2800 twips. At 15 twips per pixel 6800 / 15
        // is cut to 453, which is 6795 twips and so just too narrow; 300 is far too narrow; 185 is
        // just too low; 454 x 200 is large enough. The first and last cases thus lie on either
        // side of the width limit.
        const struct {
            int width, height;
        } cases[] = {{6800 / tx, 600}, {300, 600}, {800, 2800 / ty - 1}, {6800 / tx + 1, 3000 / ty}};
        for (const auto& c : cases) {
            form.resize(c.width, c.height);
            // The correction may arrive with a later event, so the condition is polled. The
            // minimum applies to the outer frame, while the widget positions below are compared
            // with the client area.
            QTRY_VERIFY(form.frameGeometry().width() * tx >= 6800 && form.frameGeometry().height() * ty >= 2800);
            platform::processPendingEvents();
            const QWidget* client = form.centralWidget();
            const QString what =
                QString("%1x%2 -> %3x%4").arg(c.width).arg(c.height).arg(form.width()).arg(form.height());
            // The layout ran at the corrected size: the show button and the console end inside.
            QVERIFY2(form.DSPBTN->geometry().right() < client->width(), qPrintable(what));
            QVERIFY2(form.CONGRD->geometry().right() < client->width(), qPrintable(what));
            QVERIFY2(form.DSPBTN->geometry().bottom() < client->height(), qPrintable(what));
        }
        QVERIFY(form.queryUnload());
    }

    void firstStartFitsTheScreenAndStoredPlacesReturnOntoIt() {
        // The available geometry excludes panels and docks, and it may start at a point other than
        // 0, 0. Size, centre and corner are therefore compared with this rectangle and not with
        // the full screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        {
            QTemporaryDir dir;
            ListForm form(app::startUp(dir.path()));
            form.load();
            // About 80 % x 58 % of the screen, centred.
            QVERIFY2(qAbs(form.width() - screen.width() * 0.80) <= 2, qPrintable(QString::number(form.width())));
            // The tolerance of two pixels absorbs fractions: 58 % of a height of 1080 is 626.4,
            // which no window can have exactly.
            QVERIFY2(qAbs(form.height() - screen.height() * 0.58) <= 2, qPrintable(QString::number(form.height())));
            QVERIFY(qAbs(form.geometry().center().x() - screen.center().x()) <= 2);
            QVERIFY(qAbs(form.geometry().center().y() - screen.center().y()) <= 2);
            QVERIFY(form.queryUnload());
        }
        QTemporaryDir dir;
        const QString ini = platform::windowsPath(dir.path() + "/Quilb.INI");
        // This part uses a new folder, because the window closed above has already stored its own
        // place in the other one.
        const int tx = platform::twipsPerPixelX();
        // A place stored without a size (the window was never resized) keeps the screen's share.
        platform::writePrivateProfileString("Options", "PositionX", "1500", ini);
        platform::writePrivateProfileString("Options", "PositionY", "750", ini);
        {
            ListForm form(app::startUp(dir.path()));
            form.load();
            QVERIFY(qAbs(form.width() - screen.width() * 0.80) <= 2);
            QCOMPARE(form.pos(), QPoint(1500 / tx, 750 / platform::twipsPerPixelY()));
            QVERIFY(form.queryUnload());
        }
        // One coordinate lies 2000 pixels beyond the right edge and the other far above the top,
        // as after a change of screens. The window must come back with its upper left corner
        // inside the available area; where exactly is left open.
        platform::writePrivateProfileString("Options", "PositionX", QString::number((screen.right() + 2000) * tx), ini);
        platform::writePrivateProfileString("Options", "PositionY", "-30000", ini);
        ListForm form(app::startUp(dir.path()));
        form.load();
        QVERIFY2(screen.contains(form.geometry().topLeft()), qPrintable(QString("%1,%2").arg(form.x()).arg(form.y())));
        QVERIFY(form.queryUnload());
    }

    void loadBuildsTheCatalogueOfTheCacheAndReusesItOnTheNextStart() {
        QTemporaryDir dir;
        gendata::GeneratorOptions options;
        options.outDir = dir.path() + "/drive_c";
        options.pages = 60;
        QVERIFY(gendata::generateCache(options).ok);
        QString firstRows;
        {
            ListForm form(app::startUp(dir.path()));
            form.load();
            const grid::GridRec& g = form.GRIDDISP->rec();
            // More rows than pages are expected, so a list that lost its group rows fails here
            // even if all pages are present.
            QVERIFY(g.RowCount > 60); // every page plus the group rows of the sites
            QVERIFY(!QDir(dir.path()).entryList({"_L_*.DAT"}).isEmpty());
            QStringList console;
            for (int r = 0; r < form.CONGRD->rec().RowCount; ++r)
                console << grid::GridCell(form.CONGRD->rec(), 0, r);
            // The counts are right-aligned in five characters, hence the three blanks before 60.
            // The number of images is taken from the scan itself, because it depends on what the
            // generator made.
            QVERIFY2(
                console.contains(QString("HTML：   60 個　　画像：%1 個").arg(form.texts().scan.imageList.size(), 5)),
                qPrintable(console.join(" | ")));
            firstRows = form.texts().catalogue.rowText;
            QVERIFY(form.queryUnload());
        }
        // The second start reads the stored scan and catalogue instead of walking the folder.
        ListForm again(app::startUp(dir.path()));
        again.load();
        // Equal rows alone would not prove the reuse, as a fresh scan of the same folder could
        // give them too. The flag shows that the folder was not walked again.
        QVERIFY(!again.folders().rescanned);
        QCOMPARE(again.texts().catalogue.rowText, firstRows);
        QVERIFY(again.GRIDDISP->rec().RowCount > 60);
    }

    void aCloseDuringARefreshWaitsUntilTheRefreshHasStopped() {
        // The close arrives while the refresh builds the rows (the window lets its events run
        // when the first screenful of rows is shown). It only hides the window; the refresh
        // stops between two rows and leaves the lists as they were, and then the close sequence
        // runs. Run in the middle of the assembly, it would have written the lists half-built.
        QTemporaryDir dir;
        gendata::GeneratorOptions options;
        options.outDir = dir.path() + "/drive_c";
        options.pages = 400;
        QVERIFY(gendata::generateCache(options).ok);
        ListForm form(app::startUp(dir.path()));
        form.load();
        // The close has to arrive after the first screenful, so there must be enough rows beyond
        // it for the refresh to be still at work.
        QVERIFY(form.GRIDDISP->rec().RowCount > form.GRIDDISP->rec().PageRows + 64);
        // Takes a snapshot of the stored list files as name and content. Comparing two snapshots
        // finds a changed byte as well as a file that was added or removed.
        const auto listFiles = [&dir] {
            QMap<QString, QByteArray> files;
            for (const QString& name : QDir(dir.path()).entryList({"_F_*", "_L_*", "URLLIST.DAT", "TIT*"})) {
                QFile f(dir.path() + "/" + name);
                f.open(QIODevice::ReadOnly);
                files.insert(name, f.readAll());
            }
            return files;
        };
        const QMap<QString, QByteArray> before = listFiles();
        QVERIFY(before.size() >= 4);
        const QString rows = form.texts().catalogue.rowText;
        // A page that a refresh run to its end would list.
        QFile page(dir.path() + "/drive_c/WINDOWS/Temporary Internet Files/cache1/added.htm");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>added</title></head></html>");
        page.close();

        bool busyAtClose = false;
        // A timer of 0 ms fires when events are next handled, which is inside the refresh started
        // by trigger() below. The busy flag is recorded at that moment, before the close can
        // change anything.
        QTimer::singleShot(0, &form, [&] {
            busyAtClose = form.state().busy;
            form.close();
        });
        form.action("MENUFNURL")->trigger();
        // Without this check the test could pass for the wrong reason: a close that came before or
        // after the refresh would also leave the rows and files unchanged.
        QVERIFY(busyAtClose);
        // The postponed close may need further events after trigger() returns, so its end is
        // polled. The rows and files are compared only then, when everything the close sequence
        // writes has been written.
        QTRY_VERIFY(form.ended());
        QVERIFY(form.isHidden());
        QCOMPARE(form.texts().catalogue.rowText, rows);
        QCOMPARE(listFiles(), before);
    }

    void commandsOfTheMainWindowReachTheirParts() {
        // A saved page, a shown page and a deleted page through the real window's menu items.
        QTemporaryDir dir;
        gendata::GeneratorOptions options;
        options.outDir = dir.path() + "/drive_c";
        options.pages = 30;
        QVERIFY(gendata::generateCache(options).ok);
        QDir(dir.path()).mkpath("dest");
        const QString dest = platform::windowsPath(dir.path() + "/dest");
        const QString destList = dest + "|";
        // The list file starts with the length of its text as four upper-case hexadecimal digits,
        // then "0000", then the entries, each ended by "|". A text of 26 characters starts with
        // "001A0000". Only the digits are put in upper case, so the folder name keeps its
        // spelling.
        platform::writeFile(
            platform::windowsPath(dir.path() + "/DirList.DAT"),
            (QString("%1").arg(destList.size(), 4, 16, QChar('0')).toUpper() + "0000" + destList).toUtf8());
        const QString shellLog = dir.path() + "/shell.log";
        // The log goes to this test's own folder, so a line found in it later can only come from
        // the show command below.
        qputenv("QUILB_SHELL_LOG", QFile::encodeName(shellLog));

        ListForm form(app::startUp(dir.path()));
        form.load();
        QCOMPARE(form.DIRLST->currentText(), QString()); // no DestDir stored yet
        form.DIRLST->setCurrentIndex(0);
        QCOMPARE(form.DIRLST->currentText(), dest);

        // The first row with a file.
        grid::GridRec& g = form.GRIDDISP->rec();
        int row = 0;
        // Rows with an empty third column have no file that could be saved, shown or deleted, so
        // they are passed over. The check after the loop stops the test if no row has one.
        while (row < g.RowCount && grid::GridCell(g, 2, row).isEmpty())
            ++row;
        QVERIFY(row < g.RowCount);
        const QString file = grid::GridCell(g, 2, row);
        // The cursor row and the selection are separate, and both are set to the same row so that
        // each command below works on it, whichever of the two it reads.
        g.CurRow = row;
        grid::GridSelectRow(g, form.GRIDDISP->surface(), row, true);

        // An image copied from the console's popup menu goes through the save's copy.
        const QString image = form.texts().scan.imageList.at(0);
        const QString imageName = image.mid(image.lastIndexOf(u'\\') + 1);
        // The copy command is given its image through the caption of this entry, as a full path.
        // The image list may hold names with a leading backslash, which is dropped so that the
        // joined path does not get two.
        form.action("MCONNAM")->setText(form.folders().viewFolder + u'\\' +
                                        (image.startsWith(u'\\') ? image.mid(1) : image));
        form.action("MCONCOPY")->trigger();
        QVERIFY2(QFile::exists(dir.path() + "/dest/" + imageName), qPrintable(imageName));
        // The copy is removed again so that the save below finds the destination without it.
        QFile::remove(dir.path() + "/dest/" + imageName);

        form.action("MENUFSAVN")->trigger(); // save without image questions
        QVERIFY2(QFile::exists(dir.path() + "/dest/" + file), qPrintable(file));

        form.action("MENUDDSP")->trigger();
        QFile log(shellLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().trimmed().isEmpty());

        // The record is held by reference, so RowCount changes with the list; the old count has to
        // be kept in a variable for the comparison after the delete.
        const int rows = g.RowCount;
        // One answer is queued, for the question before the delete.
        platform::setNextAnswers({platform::Answer::Yes});
        form.action("MENUDHTM")->trigger(); // delete the HTML file only
        QCOMPARE(g.RowCount, rows - 1);
        QVERIFY(QFile::exists(m_home.path() + "/.local/share/Trash/files/" + file)); // no backup folder set
        // Points the log back at the file shared by the class, because this test's folder
        // disappears at its end.
        qputenv("QUILB_SHELL_LOG", QFile::encodeName(QDir::tempPath() + "/quilb-test-shell.log"));
        QVERIFY(form.queryUnload());
    }

    void changedCatalogueRowsReachTheListInAnyOrder() {
        // New titles and addresses of catalogue rows, as the daily search gives them, reach the
        // list rows that show them, in assembly order and after a sort by title.
        QTemporaryDir dir;
        gendata::GeneratorOptions options;
        options.outDir = dir.path() + "/drive_c";
        options.pages = 40;
        QVERIFY(gendata::generateCache(options).ok);
        ListForm form(app::startUp(dir.path()));
        form.load();
        const grid::GridRec& g = form.GRIDDISP->rec();
        catalogue::Catalogue& c = form.texts().catalogue;
        // Compares every list row with the catalogue row it shows. After a sort c.order maps list
        // rows to catalogue rows; where it has no entry the two numbers are the same. Titles are
        // compared trimmed and addresses as they are. The lambda captures by reference, so each
        // call sees the current texts and order.
        const auto listMatchesCatalogue = [&] {
            const QList<catalogue::RowCells> cells = catalogue::splitRows(c.rowText);
            for (int r = 0; r < g.RowCount; ++r) {
                const int e = r < c.order.size() ? c.order.at(r) : r;
                if (grid::GridCell(g, 0, r) != cells.at(e).title.trimmed() ||
                    grid::GridCell(g, 1, r) != cells.at(e).address)
                    return false;
            }
            return true;
        };
        QVERIFY(g.RowCount > 40);
        QVERIFY(listMatchesCatalogue());
        // The first round keeps the assembly order. The second sorts by title first, so catalogue
        // row numbers and list row numbers no longer need to agree, and an update that mixed them
        // up would show.
        for (const char* sort : {"", "MENUDSRT1"}) {
            if (*sort)
                form.action(sort)->trigger();
            // The first, a middle and the last row: a longer, a shorter and an emptied title.
            const int last = g.RowCount - 1;
            // The keys are catalogue rows, not list rows. With more than 40 rows the keys 0, last
            // / 2 and last are three different ones.
            const QHash<int, std::pair<QString, QString>> changes = {
                {0, {"a far longer title than any generated one" + QString(sort), "www.first.jp/"}},
                {last / 2, {"t", "m.jp/"}},
                {last, {QString(), "www.last.example.jp/a/b/c/d.htm"}}};
            // The catalogue is changed first and the list is told afterwards with the same set of
            // changes, so that both end up with the same texts.
            catalogue::replaceTitlesAndAddresses(c, changes);
            form.catalogueView().catalogueRowsChanged(changes);
            QVERIFY2(listMatchesCatalogue(), sort);
            // The start of a row must lie before the start of the one after it, here the end mark
            // at index RowCount. The last list row therefore still takes up space in the buffer
            // after texts were lengthened, shortened and emptied.
            QVERIFY(g.RowStart[g.RowCount] > g.RowStart[g.RowCount - 1]);
        }
        QVERIFY(form.queryUnload());
    }

    void helpCommandShowsHelpAndIgnoresAMissingFile() {
        QTemporaryDir dir;
        ListForm form(app::startUp(dir.path()));
        QVERIFY(QFile::exists(dir.path() + "/Quilb.HLP"));
        // Finds the window by title among the visible top-level widgets. Visibility matters
        // because a help window that was only hidden may still exist; null means that none is on
        // the screen.
        auto helpWindow = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowTitle() == QString("Quilb ﾍﾙﾌﾟ") && w->isVisible())
                    return w;
            return static_cast<QWidget*>(nullptr);
        };
        form.action("MENUHHLP")->trigger();
        QWidget* help = helpWindow();
        QVERIFY(help);
        QVERIFY(help->findChild<QTextBrowser*>()->toPlainText().contains("ﾎｰﾑﾍﾟｰｼﾞの保存"));
        // Hidden so that the search after F1 cannot find the window opened by the menu.
        help->hide();
        // F1, the desktop's help key, does the same.
        form.show();
        // The key press has to reach the main window, so it is made active and waited for before
        // F1 is sent.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F1);
        QTRY_VERIFY(helpWindow());
        helpWindow()->hide();
        QFile::remove(dir.path() + "/Quilb.HLP");
        // The file was removed directly on the disk, so remembered path lookups are dropped; the
        // command then has to notice that the file is gone.
        platform::clearPathCache();
        form.action("MENUHHLP")->trigger(); // a missing help file is ignored
        QVERIFY(!helpWindow());
    }
};

// Supplies a main() with a full QApplication, which the widgets in these tests need. The include
// after it brings in the meta-object code for the test class, as the class is declared in a source
// file and not in a header.
QTEST_MAIN(ListFormTest)
#include "ListFormTest.moc"
