/*
 * Runs whole saves into a temporary destination and checks what a user would find: the files and
 * their bytes, the console lines, the messages and the counters. A test writes pages and images
 * into the view folder, describes them as SaveRow entries, puts clashing files into the
 * destination and calls saveAll. Three kinds of source are covered: folders of saved pages,
 * Internet Explorer cache views, and browser cache captures read through texts.browserCache.
 * Files, lists and recorded lines last for a whole test, so tests that loop over cases call
 * freshFolders first or give each case a destination of its own.
 */
#include "SaveFixture.h"

#include "catalogue/BrowserCacheView.h"
#include "catalogue/CatalogueUi.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/Separators.h"
#include "pageops/TemporaryPageNote.h"
#include "platform/FolderSync.h"
#include "settings/SettingsStore.h"
#include "util/FreeName.h"
#include "util/LongWork.h"

#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace pageops;
using namespace pageops::test;

namespace {

// Start of the console line for a page; the destination path and "]" follow. A page found there
// already has a further note after the bracket, which tells the two outcomes apart.
const QString FileLine = QStringLiteral("HTMﾌｧｲﾙ [");

// Adds the call and the listing that most tests share to SaveFixture, and the clean start that the
// tables need.
class PageSaverTest : public SaveFixture {
protected:
    void saveAll(const QList<SaveRow>& rows) { saver().savePages(rows, destination, destination, false); }
    // Empty view and destination folders and a new saver, for the next case of a table.
    void freshFolders() {
        // Taken down in reverse order of dependence: the saver uses the questions and the scanner,
        // and the questions use the scanner's resolver.
        m_saver.reset();
        m_questions.reset();
        m_scanner.reset();
        for (const char* folder : {"view", "dest"}) {
            QDir(m_dir.path() + u'/' + QLatin1String(folder)).removeRecursively();
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        }
        // folders and destination are not reset here, so a cacheView set by one case is still set
        // in the next. Anything put into texts, such as a browser cache, and anything set on ui
        // has to be set again after this call.
        scan = catalogue::ScanData();
        texts = catalogue::CatalogueTexts();
        ui = RecordingSaveUi();
        // The folders were removed and made again through QDir, so paths remembered by the
        // platform layer may no longer hold.
        platform::clearPathCache();
    }
    QStringList destinationFiles() const {
        QStringList out;
        for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(destination, QStringLiteral("*.*"))))
            out.append(e.name);
        return out;
    }
};

TEST_F(PageSaverTest, IdenticalPageAndImagesWriteNothing) {
    addImage(QStringLiteral("logo.gif"));
    const QByteArray html("<html><img src=\"logo.gif\"></html>");
    const SaveRow row = page(QStringLiteral("page.htm"), html, QStringLiteral("host/page.htm"));
    writeFile(QStringLiteral("dest/page.htm"), html);
    writeFile(QStringLiteral("dest/logo.gif"), "GIF89a-image");
    // Taken before the save, so the comparison also notices a file that was added and left behind.
    const QStringList before = destinationFiles();

    saveAll({row});

    EXPECT_EQ(destinationFiles(), before); // no TEMP.HTM left, no numbered copy
    const QStringList lines = ui.texts();
    EXPECT_TRUE(lines.contains(FileLine + dest(QStringLiteral("page.htm")) + QStringLiteral("] 同一内容が既に存在")))
        << lines.join(u'\n').toStdString();
    // The summary takes three lines in a row: two that say nothing was copied because the same
    // content is there, then the free space. They are checked relative to the first, whatever
    // comes before.
    const qsizetype at = lines.indexOf(QStringLiteral("保存先に全く同じ内容のファイルが"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.value(at + 1), QStringLiteral("存在するため、コピーしませんでした"));
    EXPECT_EQ(lines.value(at + 2), QStringLiteral("free ") + destination);
    // An identical page counts as done but not as written. The destination is still reported as a
    // saved folder.
    EXPECT_EQ(saver().pagesDone(), 1);
    EXPECT_EQ(saver().pagesWritten(), 0);
    EXPECT_EQ(ui.savedFolders, QStringList{destination});
}

TEST_F(PageSaverTest, ClashingPageIsNumberedRecordedAndLinkedTo) {
    // The destination's page.htm has other bytes, so this page must take a number. The second page
    // reaches it by address: "../dir/page.htm" seen from host/dir/other.htm is host/dir/page.htm.
    const SaveRow first = page(QStringLiteral("page.htm"), "<p>new page</p>", QStringLiteral("host/dir/page.htm"));
    const SaveRow second =
        page(QStringLiteral("other.htm"), "<a href=\"../dir/page.htm\">x</a>", QStringLiteral("host/dir/other.htm"));
    writeFile(QStringLiteral("dest/page.htm"), "<p>a different page</p>");

    saveAll({first, second});

    EXPECT_EQ(readBack(dest(QStringLiteral("page.htm"))), QByteArray("<p>a different page</p>"));
    EXPECT_EQ(readBack(dest(QStringLiteral("page～01.htm"))), QByteArray("<p>new page</p>"));
    EXPECT_EQ(readBack(dest(QStringLiteral("other.htm"))), QByteArray("<a href=\"page～01.htm\">x</a>"));
    EXPECT_TRUE(ui.texts().contains(FileLine + dest(QStringLiteral("page～01.htm")) + u']'));
    // Each entry is a carriage return, the old name, the character 2 and the new name. The hex
    // escape ends before "page" because p is not a hex digit; a name beginning with a to f would
    // be swallowed by it.
    EXPECT_EQ(saver().renameListText(), QStringLiteral("\rpage.htm\x02page～01.htm"));
    // The numbered copy gets a URL list record under its new address, with the title of the page
    // it came from, so that the copy can be looked up like any other page.
    const int record = texts.urlList.indexOfAddress(QStringLiteral("host/dir/page～01.htm"));
    ASSERT_GE(record, 0);
    EXPECT_EQ(texts.urlList.at(record).title, QStringLiteral("title of page.htm"));
    EXPECT_EQ(texts.urlList.at(record).firstMark, u'0');
    EXPECT_EQ(texts.urlList.at(record).secondMark, u'1');
    EXPECT_TRUE(texts.urlList.isChanged());
    EXPECT_FALSE(exists(dest(QStringLiteral("TEMP.HTM"))));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral(" 2個のホームページをコピーしました")));
}

TEST_F(PageSaverTest, AStoppedSaveKeepsThePagesDoneCompleteAndTouchesNoOther) {
    // The first page links to the second, which clashes and is numbered: the link is fixed at the
    // end of the save when the second page was saved before the stop.
    const struct {
        // How many pages are finished before the stop is requested: 0 stops before the first, and
        // -1 never stops.
        int stopAt;
        QStringList saved; // besides the page.htm that was there before
        // With a stop after one page the link reads "page.htm", as the second page was never
        // numbered. From two pages on it names page～01.htm.
        QByteArray link;   // the first copy's text, when saved
    } cases[] = {
        {0, {}, {}},
        {1, {QStringLiteral("other.htm")}, "<a href=\"page.htm\">x</a>"},
        {2, {QStringLiteral("other.htm"), QStringLiteral("page～01.htm")}, "<a href=\"page～01.htm\">x</a>"},
        {-1,
         {QStringLiteral("other.htm"), QStringLiteral("page～01.htm"), QStringLiteral("third.htm")},
         "<a href=\"page～01.htm\">x</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        freshFolders();
        // One object for each case, since it counts towards the stop and records what was begun.
        StopAfter work(c.stopAt);
        // Set after freshFolders, which replaces ui and would drop the pointer.
        ui.work = &work;
        const SaveRow first = page(QStringLiteral("other.htm"), "<a href=\"../dir/page.htm\">x</a>",
                                   QStringLiteral("host/dir/other.htm"));
        const SaveRow second = page(QStringLiteral("page.htm"), "<p>new page</p>", QStringLiteral("host/dir/page.htm"));
        const SaveRow third = page(QStringLiteral("third.htm"), "<p>third</p>", QStringLiteral("host/dir/third.htm"));
        writeFile(QStringLiteral("dest/page.htm"), "<p>a different page</p>");

        saveAll({first, second, third});

        QStringList expected = c.saved;
        // The page that was there before belongs to every outcome, also when nothing was saved.
        // Both lists are sorted because the listing order is not what is tested.
        expected.append(QStringLiteral("page.htm"));
        QStringList files = destinationFiles();
        files.sort();
        expected.sort();
        EXPECT_EQ(files, expected); // nothing half-written, no TEMP.HTM
        if (!c.link.isEmpty()) {
            EXPECT_EQ(readBack(dest(QStringLiteral("other.htm"))), c.link);
        }
        EXPECT_EQ(readBack(dest(QStringLiteral("page.htm"))), QByteArray("<p>a different page</p>"));
        EXPECT_EQ(saver().pagesDone(), c.saved.size());
        // The stop line names the pages done out of the three selected, and it must be absent when
        // the save ran to its end.
        const QString stopped = util::stoppedLine(QStringLiteral("保存"), c.saved.size(), 3);
        EXPECT_EQ(ui.texts().contains(stopped), c.stopAt >= 0) << ui.texts().join(u'\n').toStdString();
        // Work that was begun has to be ended on the stopped path as well, or the depth would stay
        // above 0. The save counts as one piece of work with a total of 3, however early it stops.
        EXPECT_EQ(work.depth, 0);
        ASSERT_EQ(work.begun.size(), 1);
        EXPECT_EQ(work.begun.first().second, 3);
    }
}

TEST_F(PageSaverTest, LinksGoToTheCopyOfThePageWithTheirAddress) {
    // Two sites' index.htm in one save: each link names the copy of its own site's page. A cache
    // view saves them beside each other (the second index.htm numbered); a folder of saved pages
    // keeps their folders, so no name clashes and the links stay as written.
    const struct {
        // This address also chooses the kind of view for the case: with nullptr the rows carry no
        // addresses and cacheView is off.
        const char* address; // of the linking page, or nullptr for a folder of saved pages
        const char* link;
        const char* linked;      // what the copy's link names
        const char* page;        // where the linking page's copy is
        const char* secondIndex; // where b/index.htm's copy is
    } cases[] = {
        {"a.host/index.htm", "index.htm", "index.htm", "page.htm", "index～01.htm"},
        {"b.host/dir/page.htm", "../index.htm", "index～01.htm", "page.htm", "index～01.htm"},
        {"b.host/dir/page.htm", "../index.htm#part", "index～01.htm#part", "page.htm", "index～01.htm"},
        {"b.host/page.htm", "http://a.host/index.htm", "http://a.host/index.htm", "page.htm", "index～01.htm"},
        {nullptr, "index.htm", "index.htm", "b/page.htm", "b/index.htm"},
        {nullptr, "../a/index.htm", "../a/index.htm", "b/page.htm", "b/index.htm"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Each case saves into its own folder, dest1, dest2 and so on, so copies of an earlier
        // case cannot cause a clash.
        const QString folder = QStringLiteral("dest%1").arg(++n);
        QDir(m_dir.path()).mkpath(folder);
        const QString target = platform::windowsPath(m_dir.path() + u'/' + folder);
        const bool addresses = c.address != nullptr;
        // In a cache view the copies land side by side and links are matched by address. Otherwise
        // the subfolders a and b are kept.
        folders.cacheView = addresses;
        // A page below the view folder and its row.
        const auto row = [&](const char* path, const QByteArray& bytes, const QString& address) {
            writeFile(QStringLiteral("view/") + QString::fromLatin1(path), bytes);
            const QString relative = QString::fromLatin1(path).replace(u'/', u'\\');
            // The row has no catalogue row (-1) and no title. The file name is the last part of
            // the relative path, which uses backslashes as the scan does.
            return SaveRow{-1, QString(), addresses ? address : QString(), util::FileNameOf(relative), relative};
        };
        const SaveRow a = row("a/index.htm", "<p>site a</p>", QStringLiteral("a.host/index.htm"));
        const SaveRow b = row("b/index.htm", "<p>site b</p>", QStringLiteral("b.host/index.htm"));
        const SaveRow linking = row("b/page.htm", QByteArray("<a href=\"") + c.link + "\">x</a>",
                                    QString::fromLatin1(c.address ? c.address : ""));
        // Both index pages come before the linking page, and a's comes first, so in a cache view a
        // keeps index.htm and b becomes index～01.htm. "../index.htm" from b.host/dir/page.htm is
        // b.host/index.htm and must follow b. The absolute link to a.host is expected unchanged in
        // this kind of view.
        saver().savePages({a, b, linking}, target, target, false);
        const QString host = m_dir.path() + u'/' + folder + u'/';
        EXPECT_EQ(readBack(platform::windowsPath(host + QString::fromUtf8(c.secondIndex))),
                  QByteArray("<p>site b</p>"));
        // Compared as text because the full-width tilde in the link takes three bytes in UTF-8.
        EXPECT_EQ(platform::decode(readBack(platform::windowsPath(host + QString::fromLatin1(c.page))),
                                   platform::Encoding::Utf8),
                  QStringLiteral("<a href=\"") + QString::fromUtf8(c.linked) + QStringLiteral("\">x</a>"));
    }
}

TEST_F(PageSaverTest, APageNumberedForAnEarlierPageOfTheBatchLeavesThatPagesLinksItsOwn) {
    // a.host's page.htm is saved first under its name and links to a.host's other.htm; b.host's
    // page.htm then clashes with it and becomes page～01.htm; a.host's other.htm clashes with a
    // page already in the destination and becomes other～01.htm. The link fix-up at the end
    // changes the link in page.htm, the copy that holds it, and not the link of b.host's page to
    // its own site's other.htm.
    folders.cacheView = true;
    // Same helper as in the test above, but the address is always kept because this whole test is
    // a cache view.
    const auto row = [&](const char* path, const QByteArray& bytes, const QString& address) {
        writeFile(QStringLiteral("view/") + QString::fromLatin1(path), bytes);
        const QString relative = QString::fromLatin1(path).replace(u'/', u'\\');
        return SaveRow{-1, QString(), address, util::FileNameOf(relative), relative};
    };
    const SaveRow a = row("a/page.htm", "<a href=\"other.htm\">a</a>", QStringLiteral("a.host/page.htm"));
    const SaveRow b = row("b/page.htm", "<a href=\"other.htm\">b</a>", QStringLiteral("b.host/page.htm"));
    const SaveRow other = row("a/other.htm", "<p>a's other</p>", QStringLiteral("a.host/other.htm"));
    writeFile(QStringLiteral("dest/other.htm"), "<p>a page already there</p>");

    // The order matters. a's link is recorded under the copied name page.htm before b, also read
    // as page.htm, is renamed to page～01.htm. If the rename took a's record along, the later fix
    // for other～01.htm would be looked for in the wrong copy.
    saveAll({a, b, other});

    EXPECT_EQ(readBack(dest(QStringLiteral("other～01.htm"))), QByteArray("<p>a's other</p>"));
    EXPECT_EQ(readBack(dest(QStringLiteral("page.htm"))), QByteArray("<a href=\"other～01.htm\">a</a>"));
    // b.host's own other.htm is not in the batch, so its link has no copy to name and stays.
    EXPECT_EQ(readBack(dest(QStringLiteral("page～01.htm"))), QByteArray("<a href=\"other.htm\">b</a>"));
}

TEST_F(PageSaverTest, APageThatCannotHoldTheTildeLinksToTheNumberedCopyEscaped) {
    const SaveRow first = page(QStringLiteral("page.htm"), "<p>new page</p>", QStringLiteral("host/page.htm"));
    // The page declares Latin-1, which has no full-width tilde, so the new name cannot be written
    // into it as it is.
    const SaveRow second = page(QStringLiteral("other.htm"), "<meta charset=iso-8859-1><a href='page.htm'>x</a>",
                                QStringLiteral("host/other.htm"));
    writeFile(QStringLiteral("dest/page.htm"), "<p>a different page</p>");
    saveAll({first, second});
    // EF BD 9E are the UTF-8 bytes of the full-width tilde, percent-escaped so that the link is
    // plain ASCII. The single quotes around the value are kept.
    EXPECT_EQ(readBack(dest(QStringLiteral("other.htm"))),
              QByteArray("<meta charset=iso-8859-1><a href='page%EF%BD%9E01.htm'>x</a>"));
}

TEST_F(PageSaverTest, CopiesKeepTheLetterCaseOfTheirNames) {
    // Top.htm clashes and becomes Top～01.htm; HLP000097.html is copied as it is named, so the
    // links between the copies name files that exist.
    const SaveRow top = page(QStringLiteral("Top.htm"), "<p>new top</p>", QStringLiteral("host/Top.htm"));
    const SaveRow help =
        page(QStringLiteral("HLP000097.html"), "<a href=\"Top.htm\">top</a>", QStringLiteral("host/HLP000097.html"));
    // Other bytes under the same name force Top.htm to take a number.
    writeFile(QStringLiteral("dest/Top.htm"), "<p>another top</p>");

    saveAll({top, help});

    const QStringList files = destinationFiles();
    EXPECT_TRUE(files.contains(QStringLiteral("Top～01.htm"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("HLP000097.html"))) << files.join(u' ').toStdString();
    EXPECT_EQ(readBack(dest(QStringLiteral("HLP000097.html"))), QByteArray("<a href=\"Top～01.htm\">top</a>"));
    // The old name is kept in lower case in the rename list, while the new one has the letter case
    // of the file that was written.
    EXPECT_EQ(saver().renameListText(), QStringLiteral("\rtop.htm\x02Top～01.htm"));
    EXPECT_GE(texts.urlList.indexOfAddress(QStringLiteral("host/Top～01.htm")), 0);
}

TEST_F(PageSaverTest, CountLineCountsPagesDoneIncludingIdenticalOnes) {
    const SaveRow a = page(QStringLiteral("a.htm"), "<p>a</p>", QStringLiteral("host/a.htm"));
    const SaveRow b = page(QStringLiteral("b.htm"), "<p>b</p>", QStringLiteral("host/b.htm"));
    const SaveRow c = page(QStringLiteral("c.htm"), "<p>c</p>", QStringLiteral("host/c.htm"));
    // b is there already with the same bytes: all three pages are done, but two are written. The
    // copy line counts the three.
    writeFile(QStringLiteral("dest/b.htm"), "<p>b</p>");

    saveAll({a, b, c});

    EXPECT_EQ(saver().pagesDone(), 3);
    EXPECT_EQ(saver().pagesWritten(), 2);
    EXPECT_TRUE(ui.texts().contains(QStringLiteral(" 3個のホームページをコピーしました")));
    // One beep ends the whole save; it is not one for each page.
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(PageSaverTest, TargetNameTakesTheAddressFormOfTheExtension) {
    struct Case {
        const char* file;
        const char* address;
        const char* target;
    };
    // The extension is swapped only between .htm and .html. The rest of the name, with its letter
    // case, comes from the file, so INDEX.HTM with the address Index.HTML gives INDEX.html. An
    // .asp address or an empty one leaves the name alone.
    const Case cases[] = {
        {"index.htm", "host/index.html", "index.html"},
        {"index.html", "host/index.htm", "index.htm"},
        {"INDEX.HTM", "host/Index.HTML", "INDEX.html"},
        {"index.htm", "host/index.asp", "index.htm"},
        {"index.htm", "", "index.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageSaver::targetNameOf(QString::fromUtf8(c.file), QString::fromUtf8(c.address)),
                  QString::fromUtf8(c.target))
            << c.file << " " << c.address;

    // The same rule seen through a whole save: the file is read as index.htm and written as
    // index.html.
    const SaveRow row = page(QStringLiteral("index.htm"), "<p>i</p>", QStringLiteral("host/index.html"));
    saveAll({row});
    EXPECT_EQ(readBack(dest(QStringLiteral("index.html"))), QByteArray("<p>i</p>"));
}

TEST_F(PageSaverTest, RefusalsOfTheCheckBeforeSaving) {
    // A row for which only the address is known: file name and relative path are empty, so there
    // is nothing to copy.
    const SaveRow addressOnly{3, QStringLiteral("t"), QStringLiteral("host/x.htm"), QString(), QString()};
    const SaveRow withPage = page(QStringLiteral("p.htm"), "<p>p</p>", QStringLiteral("host/p.htm"));

    EXPECT_FALSE(saver().checkBeforeSaving({addressOnly}, destination));
    EXPECT_FALSE(saver().checkBeforeSaving({}, destination));
    EXPECT_FALSE(saver().checkBeforeSaving({withPage}, QString()));
    // A destination that does not exist is refused with the same message as an empty one.
    EXPECT_FALSE(saver().checkBeforeSaving({withPage}, destination + QStringLiteral("\\missing")));
    // One row with a page is enough, even when another row is an address alone.
    EXPECT_TRUE(saver().checkBeforeSaving({addressOnly, withPage}, destination));
    EXPECT_EQ(
        ui.messages,
        (QStringList{QStringLiteral("選択されたリストは、アドレスのみでホームページがありません"),
                     QStringLiteral("保存したいホームページを、先に選択して下さい"),
                     QStringLiteral("「保存先」ボックスから転送先を選択するか、正しいフォルダー名を入力して下さい"),
                     QStringLiteral("「保存先」ボックスから転送先を選択するか、正しいフォルダー名を入力して下さい")}));
    // One beep for each of the four refusals. The focus goes to the destination box only for the
    // two refusals that concern the destination.
    EXPECT_EQ(ui.beeps, 4);
    EXPECT_EQ(ui.destinationFocus, 2);
}

TEST_F(PageSaverTest, ViewFolderAsDestinationStopsPagesButNotImagesOnly) {
    addImage(QStringLiteral("logo.gif"));
    const SaveRow row = page(QStringLiteral("p.htm"), "<img src=logo.gif>", QStringLiteral("host/p.htm"));

    // Saving pages into the folder they come from is refused with a message, before any folder is
    // reported as saved.
    saver().savePages({row}, folders.viewFolder, folders.viewFolder, true);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("転送元と保存先が同じフォルダーです")});
    EXPECT_TRUE(ui.savedFolders.isEmpty());

    // The recorded messages add up over calls, so the earlier refusal is cleared before the next
    // call is judged.
    ui.messages.clear();
    saver().saveImagesOnly({row}, folders.viewFolder);
    EXPECT_TRUE(ui.messages.isEmpty());
    // Being the very first console line, this heading also shows that the refused save before it
    // wrote none.
    EXPECT_EQ(ui.texts().value(0), QStringLiteral("【") + folders.viewFolder + QStringLiteral("へ画像のみ保存】"));
    // The page in the view folder must come through unchanged, since here the source is the
    // destination too.
    EXPECT_EQ(readBack(util::JoinPath(folders.viewFolder, QStringLiteral("p.htm"))), QByteArray("<img src=logo.gif>"));
}

TEST_F(PageSaverTest, ImagesOnlyCopiesImagesAndWritesNoPage) {
    addImage(QStringLiteral("logo.gif"));
    // The image is found by its name although the tag gives it a folder that does not exist in the
    // view.
    const SaveRow row = page(QStringLiteral("p.htm"), "<img src=\"x/logo.gif\">", QStringLiteral("host/p.htm"));
    const SaveRow bare = page(QStringLiteral("q.htm"), "<p>no pictures</p>", QStringLiteral("host/q.htm"));

    saver().saveImagesOnly({row, bare}, destination);

    EXPECT_EQ(destinationFiles(), QStringList{QStringLiteral("logo.gif")});
    // A page without pictures still gets its heading, followed by the line that it refers to no
    // image. As q.htm is the second row, that line is the last one.
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("●コピー：q.htmで参照する画像")));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("　参照する画像無し"));
    // Quiet reading must be switched off again afterwards, or the next ordinary save with this
    // scanner would keep it.
    EXPECT_FALSE(scanner().modes().quietReading);
}

TEST_F(PageSaverTest, CacheViewMarksUnmarkedRowsSaved) {
    folders.cacheView = true;
    // One character for each catalogue row, at the row's index. The rows below point to positions
    // 0 and 1.
    texts.catalogue.states = QString(QChar(10)) + QChar(14) + QChar(0);
    const SaveRow plain = page(QStringLiteral("cache1/a.htm"), "<p>a</p>", QStringLiteral("host/a.htm"), 0);
    const SaveRow marked = page(QStringLiteral("cache1/b.htm"), "<p>b</p>", QStringLiteral("host/b.htm"), 1);
    // The helper was given the path with its subfolder. The name and the relative path are set
    // here in the form the scan uses, with a backslash and the bare file name.
    SaveRow a = plain;
    a.fileName = QStringLiteral("a.htm");
    a.relativePath = QStringLiteral("cache1\\a.htm");
    SaveRow b = marked;
    b.fileName = QStringLiteral("b.htm");
    b.relativePath = QStringLiteral("cache1\\b.htm");

    saveAll({a, b});

    // Row 0 takes the saved mark, and row 1 keeps the state it already had. Only the row that
    // changed is passed on to the view.
    EXPECT_EQ(texts.catalogue.states.at(0), catalogue::sep::StateSaved);
    EXPECT_EQ(texts.catalogue.states.at(1), QChar(14));
    EXPECT_TRUE(texts.catalogue.changed);
    ASSERT_EQ(ui.marks.size(), 1);
    EXPECT_EQ(ui.marks.first().first, 0);
    EXPECT_TRUE(exists(dest(QStringLiteral("a.htm"))));
}

TEST_F(PageSaverTest, ABrowserCacheViewsPicturesAreNamedAndReportedAsInASave) {
    // The capture is a stored browser profile, opened as a catalogue of its own; the rows name
    // pages in it by address and not files of the view folder.
    QStringList warnings;
    const std::optional<catalogue::BrowserCacheCatalogue> view = catalogue::openBrowserCacheView(
        platform::windowsPath(QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/firefox/profile/cache2")),
        warnings);
    ASSERT_TRUE(view.has_value());
    texts.browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>(*view);
    folders.cacheView = true;
    // Takes the name of a picture the pages show, so the copy of that picture has to be numbered
    // and this file must survive.
    writeFile(QStringLiteral("dest/blue.png"), "the user's own");
    // Name and relative path are the same because such a view has no subfolders in its rows.
    const SaveRow index{-1, QStringLiteral("index"), QStringLiteral("127.0.0.1:8765/own/index.html"),
                        QStringLiteral("index.html"), QStringLiteral("index.html")};
    const SaveRow br{-1, QStringLiteral("br"), QStringLiteral("127.0.0.1:8765/own/br.html"), QStringLiteral("br.html"),
                     QStringLiteral("br.html")};

    saveAll({index, br});

    // Each file's line says what a save of the view's own pages says: the first page copies its
    // pictures, one beside a file of the same name gets a number; the second page shares them.
    const QList<std::pair<QString, int>> expected = {
        {QStringLiteral(" ・ｽﾀｲﾙｼｰﾄ: style.css（コピー）"), 0},
        {QStringLiteral(" ・画像: red.png（コピー）"), 0},
        {QStringLiteral(" ・画像: blue～01.png（名前重複のため 名前を変更）"), 3},
        {QStringLiteral(" ・画像: red.png（共用）"), 1},
        {QStringLiteral(" ・画像: blue～01.png（共用）"), 1},
    };
    // Only lines that begin with a space and the middle dot are about files. Text and colour are
    // compared as pairs and in order: 0 for copied, 3 for renamed, 1 for shared with a page before
    // it.
    QList<std::pair<QString, int>> fileLines;
    for (const ConsoleLine& l : ui.lines) {
        if (l.text.startsWith(QStringLiteral(" ・")))
            fileLines.append({l.text, l.colour});
    }
    EXPECT_EQ(fileLines, expected) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(readBack(dest(QStringLiteral("blue.png"))), QByteArray("the user's own"));
    // The reference in the copy must follow the picture's new name, or the page would show the
    // user's own blue.png.
    EXPECT_TRUE(readBack(dest(QStringLiteral("index.html"))).contains("src=\"blue～01.png\""));
    EXPECT_TRUE(ui.texts().contains(FileLine + dest(QStringLiteral("br.html")) + u']'));

    // The same page saved again is the page already there: nothing is written, and each file
    // is the one there. A page of that name with other bytes keeps them; the copy is numbered.
    writeFile(QStringLiteral("dest/br.html"), "another page");
    // ui still holds the lines of the first save, so the checks look for lines that the first save
    // could not have written.
    saveAll({index, br});
    const QStringList lines = ui.texts();
    for (const QString& line : {FileLine + dest(QStringLiteral("index.html")) + QStringLiteral("] 同一内容が既に存在"),
                                QStringLiteral(" ・画像: red.png（保存先に同一画像あり）"),
                                QStringLiteral(" ・画像: blue～01.png（保存先に同一画像あり）"),
                                FileLine + dest(QStringLiteral("br～01.html")) + u']'})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join(u'\n').toStdString();
    // The copy of index.html differs from the cached page, since its picture link was rewritten.
    // It must still be recognised and not get a number.
    EXPECT_FALSE(exists(dest(QStringLiteral("index～01.html"))));
    EXPECT_EQ(readBack(dest(QStringLiteral("br.html"))), QByteArray("another page"));

    // Images only: the page's pictures from the cache, and neither the page nor its stylesheet.
    freshFolders();
    build();
    // freshFolders replaced texts, so the opened catalogue has to be handed over again.
    texts.browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>(*view);
    folders.cacheView = true;
    saver().saveImagesOnly({index}, destination);
    // The destination is empty this time, so blue.png keeps its name.
    EXPECT_EQ(destinationFiles(), (QStringList{QStringLiteral("blue.png"), QStringLiteral("red.png")}));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral(" ・画像: red.png（コピー）")))
        << ui.texts().join(u'\n').toStdString();
}

namespace {

// The captures of one site (own/) by both browsers: their index page links to the others by
// relative addresses ("a/page.html", "b/page.html", "sub/", "notes").
const char* const CapturedCaches[] = {"firefox/profile/cache2", "chromium-simple/Cache_Data"};

// Base for tests on captured browser caches: openCapture sets the source and row describes a page
// of the own/ site. A test that calls freshFolders must call build and openCapture again before it
// saves.
class BrowserCacheSaveTest : public PageSaverTest {
protected:
    // The assertion inside ends only this helper. The test itself goes on, with a failure recorded
    // and no new catalogue in place.
    void openCapture(const char* cache) {
        QStringList warnings;
        const std::optional<catalogue::BrowserCacheCatalogue> view = catalogue::openBrowserCacheView(
            platform::windowsPath(QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/") + QLatin1String(cache)),
            warnings);
        ASSERT_TRUE(view.has_value()) << cache;
        texts.browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>(*view);
        folders.cacheView = true;
    }
    // The path serves as the title and as the end of the address. The file name is given apart,
    // because two pages called page.html cannot both keep that name in a view.
    static SaveRow row(const char* path, const char* fileName) {
        return SaveRow{-1, QString::fromUtf8(path), QStringLiteral("127.0.0.1:8765/own/") + QLatin1String(path),
                       QString::fromUtf8(fileName), QString::fromUtf8(fileName)};
    }
};

} // namespace

TEST_F(BrowserCacheSaveTest, PagesSavedTogetherLinkToEachOthersCopies) {
    // b/page.html is saved as page[1].html, or numbered when the destination holds another
    // page of that name: after the page that links to it, or before it.
    const SaveRow index = row("index.html", "index.html");
    const SaveRow a = row("a/page.html", "page.html");
    // The "[1]" is part of the name here and stays in the copy, unlike the number of a Content.IE5
    // cache. It keeps b's page apart from a's page.html.
    const SaveRow b = row("b/page.html", "page[1].html");
    const SaveRow sub = row("sub/", "index[1].html");
    struct Case {
        QList<SaveRow> rows;
        bool otherPageThere;
        QString bName;
    };
    // Without a clash, with a clash found after the linking page was written, and with a clash
    // found before. The last two must give the same links, one through the fix-up at the end and
    // one while the page is read.
    const QList<Case> cases = {
        {{index, a, b, sub}, false, QStringLiteral("page[1].html")},
        {{index, a, b, sub}, true, QStringLiteral("page[1]～01.html")},
        {{b, sub, a, index}, true, QStringLiteral("page[1]～01.html")},
    };
    for (const char* cache : CapturedCaches) {
        for (const Case& c : cases) {
            freshFolders();
            build();
            openCapture(cache);
            if (c.otherPageThere)
                writeFile(QStringLiteral("dest/page[1].html"), "another page");
            saveAll(c.rows);
            const QString context = QLatin1String(cache) + u' ' + c.bName + u'\n' + ui.texts().join(u'\n');
            // The copy of the page with the links is read back whole, so each link can be looked
            // for as it stands in the markup.
            const QString copy = QString::fromUtf8(readBack(dest(QStringLiteral("index.html"))));
            for (const QString& link :
                 {QStringLiteral("<a href=\"page.html\">a</a>"),
                  QStringLiteral("<a href=\"") + c.bName + QStringLiteral("\">b</a>"),
                  QStringLiteral("<a href=\"index[1].html\">sub</a>"),
                  // Pages not saved with it keep their links as written.
                  QStringLiteral("<a href=\"gz.html\">gz</a>"), QStringLiteral("<a href=\"notes\">notes</a>")})
                EXPECT_TRUE(copy.contains(link)) << link.toStdString() << "\n"
                                                 << copy.toStdString() << context.toStdString();
            // Besides the link, the file it names has to exist. The page that held the name before
            // must be untouched.
            EXPECT_TRUE(exists(dest(c.bName))) << context.toStdString();
            if (c.otherPageThere) {
                EXPECT_EQ(readBack(dest(QStringLiteral("page[1].html"))), QByteArray("another page"));
            }
        }
    }
}

TEST_F(BrowserCacheSaveTest, LinksByAbsoluteAddressesFragmentsAndUnquotedValuesNameTheCopies) {
    // The links/ captures: index.html links to a/page.html and b/page.html by their absolute
    // addresses (b's with a fragment, in single quotes) and without quotes, and to itself; the
    // pages link back absolutely and from the site's root. b/page.html is numbered, saved last or
    // first, and so is index.html when the destination holds another page of its name.
    const auto linkRow = [](const char* path, const char* fileName) {
        return SaveRow{-1, QString(), QStringLiteral("127.0.0.1:8766/links/") + QLatin1String(path),
                       QLatin1String(fileName), QLatin1String(fileName)};
    };
    const SaveRow index = linkRow("index.html", "index.html");
    const SaveRow a = linkRow("a/page.html", "page.html");
    const SaveRow b = linkRow("b/page.html", "page[1].html");
    for (const char* cache : {"links/firefox/cache2", "links/chromium-simple/Cache_Data"}) {
        for (const bool indexThere : {false, true}) {
            // In the first order index.html is written before b has its number and needs the later
            // fix-up. In the second, b's name is known from the start.
            for (const QList<SaveRow>& rows : {QList<SaveRow>{index, a, b}, QList<SaveRow>{b, index, a}}) {
                freshFolders();
                build();
                openCapture(cache);
                // Always there, so b's page becomes page[1]～01.html in each of the runs.
                writeFile(QStringLiteral("dest/page[1].html"), "another page");
                if (indexThere)
                    writeFile(QStringLiteral("dest/index.html"), "another index");
                saveAll(rows);
                // The other pages link back to the index, so their copies must name whichever of
                // these two it received.
                const QString indexName = indexThere ? QStringLiteral("index～01.html") : QStringLiteral("index.html");
                // For each copy, the links it must hold. Kept as written are the address of the
                // site's root, a page that is not in the batch, a bare fragment and an empty
                // value. The fragment "#part" stays behind the new name, and the single quotes
                // stay as well.
                const std::pair<QString, QStringList> expected[] = {
                    {indexName,
                     {QStringLiteral("<a href=\"page.html\">a (absolute)</a>"),
                      QStringLiteral("<a href='page[1]～01.html#part'>b part (absolute)</a>"),
                      QStringLiteral("<a href=\"page[1]～01.html\">b (unquoted)</a>"),
                      QStringLiteral("<a href=\"http://127.0.0.1:8766/links/\">root</a>"),
                      QStringLiteral("<a href=\"other.html\">other</a>"),
                      QStringLiteral("<a href=\"#top\">top</a> <a href=\"\">self</a>")}},
                    {QStringLiteral("page.html"),
                     {QStringLiteral("<a href=\"") + indexName + QStringLiteral("\">index</a> ") +
                      QStringLiteral("<a href=\"page[1]～01.html\">b</a>")}},
                    {QStringLiteral("page[1]～01.html"),
                     {QStringLiteral("<a href=\"") + indexName + QStringLiteral("\">index</a>")}},
                };
                for (const auto& [name, links] : expected) {
                    const QString copy = QString::fromUtf8(readBack(dest(name)));
                    for (const QString& link : links)
                        EXPECT_TRUE(copy.contains(link))
                            << cache << " " << rows.first().fileName.toStdString() << " " << indexThere << "\n"
                            << link.toStdString() << "\n"
                            << copy.toStdString();
                }
                if (indexThere) {
                    // The index that was there before is not written over when the copy is
                    // numbered.
                    EXPECT_EQ(readBack(dest(QStringLiteral("index.html"))), QByteArray("another index"));
                }
                // The numbered copies get no URL list record: that list is the IE caches'.
                EXPECT_FALSE(texts.urlList.isChanged());
            }
        }
    }
}

TEST_F(BrowserCacheSaveTest, ABatchSavedAgainIsFoundInTheDestination) {
    // Saved a second time into the same destination, every page of the links/ capture is the
    // copy already there: also index.html and a/page.html, whose links were fixed after them to
    // name b/page.html's numbered copy, and index.html numbered itself, linked to by both.
    const auto linkRow = [](const char* path, const char* fileName) {
        return SaveRow{-1, QString(), QStringLiteral("127.0.0.1:8766/links/") + QLatin1String(path),
                       QLatin1String(fileName), QLatin1String(fileName)};
    };
    const QList<SaveRow> rows = {linkRow("index.html", "index.html"), linkRow("a/page.html", "page.html"),
                                 linkRow("b/page.html", "page[1].html")};
    // Name and bytes of each file as one string, so a single comparison finds added, missing and
    // changed files. Base64 keeps pictures and other binary bytes intact in the text.
    const auto contents = [&] {
        QStringList out;
        for (const QString& name : destinationFiles())
            out.append(name + u' ' + QString::fromLatin1(readBack(dest(name)).toBase64()));
        return out;
    };
    for (const char* cache : {"links/firefox/cache2", "links/chromium-simple/Cache_Data"}) {
        for (const bool indexThere : {false, true}) {
            freshFolders();
            build();
            openCapture(cache);
            writeFile(QStringLiteral("dest/page[1].html"), "another page");
            if (indexThere)
                writeFile(QStringLiteral("dest/index.html"), "another index");
            saveAll(rows);
            // The state after the first save already contains the repaired links. The second save
            // has to arrive at these bytes before it can call a page identical.
            const QStringList first = contents();
            saveAll(rows);
            const QString context =
                QLatin1String(cache) + u' ' + QString::number(indexThere) + u'\n' + ui.texts().join(u'\n');
            EXPECT_EQ(contents(), first) << context.toStdString();
            // index.html is left out because its name depends on indexThere; the comparison of the
            // contents covers it.
            for (const char* name : {"page.html", "page[1]～01.html"})
                EXPECT_TRUE(ui.texts().contains(FileLine + dest(QString::fromUtf8(name)) +
                                                QStringLiteral("] 同一内容が既に存在")))
                    << name << " " << context.toStdString();
            EXPECT_TRUE(ui.texts().contains(QStringLiteral("保存先に全く同じ内容のファイルが")))
                << context.toStdString();
        }
    }
}

TEST_F(BrowserCacheSaveTest, APageIsTheSameAsAnyOfItsNumberedCopies) {
    openCapture(CapturedCaches[0]);
    const SaveRow br = row("br.html", "br.html");
    saveAll({br});
    // The bytes as a save leaves them, with its links rewritten, and not those in the cache: a
    // copy already there can only match these.
    const QByteArray saved = readBack(dest(QStringLiteral("br.html")));
    ASSERT_FALSE(saved.isEmpty());
    // The files there before the save (name -> bytes; "=" for the page's own bytes), and the name
    // the page has afterwards; with the page's bytes there it is identical and nothing is written.
    struct Case {
        QList<std::pair<QString, QByteArray>> there;
        QString name;
        bool identical;
    };
    // The search goes on through the numbers until it meets the same bytes or a free name. With
    // "other" in br.html and br～01.html the page becomes br～02.html, whether it is found there or
    // written there.
    const QList<Case> cases = {
        {{{QStringLiteral("br.html"), "="}}, QStringLiteral("br.html"), true},
        {{{QStringLiteral("br.html"), "other"}, {QStringLiteral("br～01.html"), "="}},
         QStringLiteral("br～01.html"),
         true},
        {{{QStringLiteral("br.html"), "other"},
          {QStringLiteral("br～01.html"), "other"},
          {QStringLiteral("br～02.html"), "="}},
         QStringLiteral("br～02.html"),
         true},
        {{{QStringLiteral("br.html"), "other"}, {QStringLiteral("br～01.html"), "other"}},
         QStringLiteral("br～02.html"),
         false},
    };
    for (const Case& c : cases) {
        freshFolders();
        build();
        openCapture(CapturedCaches[0]);
        // "=" stands for the page's saved bytes, which are known only at run time.
        for (const auto& [name, bytes] : c.there)
            writeFile(QStringLiteral("dest/") + name, bytes == "=" ? saved : bytes);
        saveAll({br});
        const QStringList lines = ui.texts();
        const QString context = c.name + u'\n' + lines.join(u'\n');
        EXPECT_EQ(readBack(dest(c.name)), saved) << context.toStdString();
        EXPECT_EQ(lines.contains(FileLine + dest(c.name) + QStringLiteral("] 同一内容が既に存在")), c.identical)
            << context.toStdString();
        // The 2 are the pictures the page shows, which are copied in each case. The page adds a
        // file of its own only when no identical copy was there. With two other pages there that
        // makes 2 + 1 + 2 = 5.
        EXPECT_EQ(destinationFiles().size(), c.there.size() + (c.identical ? 0 : 1) + 2) << context.toStdString();
    }
}

TEST_F(PageSaverTest, FailuresLeaveTheDestinationAndSayWhy) {
    // The page's numbered name cannot be written (it is a folder, as a full disk refuses a
    // write): the page that already has the name stays as it was.
    writeFile(QStringLiteral("dest/page.htm"), "<p>kept</p>");
    // The folder x inside makes sure that the numbered name is a folder that is not empty, so it
    // cannot simply be replaced by a file.
    QDir(m_dir.path()).mkpath(QStringLiteral("dest/page～01.htm/x"));
    platform::clearPathCache();
    SaveRow row = page(QStringLiteral("page.htm"), "<p>new</p>", QStringLiteral("host/page.htm"));
    // In a cache view a page that did not reach the destination does not get the saved mark.
    folders.cacheView = true;
    // Row 0 starts with a state that a successful save would change to the saved mark.
    texts.catalogue.states = QString(QChar(10)) + QChar(0);
    row.catalogueRow = 0;
    // This row names a file that was never written to the view folder, which gives the second kind
    // of failure in the same save.
    const SaveRow missing{-1, QStringLiteral("t"), QStringLiteral("host/gone.htm"), QStringLiteral("gone.htm"),
                          QStringLiteral("gone.htm")};

    saveAll({row, missing});

    EXPECT_EQ(readBack(dest(QStringLiteral("page.htm"))), QByteArray("<p>kept</p>"));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("　　… 保存先に書き込めませんでした（空き容量を確認して下さい）")));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("　　… ファイル無し")));
    // Failed pages count as done, since the save has dealt with them, but not as written.
    EXPECT_EQ(saver().pagesDone(), 2);
    EXPECT_EQ(saver().pagesWritten(), 0);
    EXPECT_EQ(texts.catalogue.states.at(0), QChar(10));
    EXPECT_TRUE(ui.marks.isEmpty());
}

TEST_F(PageSaverTest, TheDestinationIsSyncedOnceAtTheEndWithEverySavedFileInIt) {
    addImage(QStringLiteral("logo.gif"));
    const SaveRow a = page(QStringLiteral("a.htm"), "<img src=logo.gif>", QStringLiteral("host/a.htm"));
    const SaveRow b = page(QStringLiteral("b.htm"), "<p>b</p>", QStringLiteral("host/b.htm"));
    writeFile(QStringLiteral("dest/b.htm"), "<p>other b</p>"); // b is saved under a numbered name
    const QString destHost = platform::hostPath(destination);
    QList<std::pair<QString, QStringList>> syncs; // folder, the destination's files then
    // The observer runs at the moment of each sync, so the listing shows which files were in place
    // then and not at the end of the test.
    platform::setFolderSyncObserver([&](const QByteArray& folder) {
        syncs.append({QFile::decodeName(folder), QDir(destHost).entryList(QDir::Files, QDir::Name)});
    });
    saveAll({a, b});
    // Removed at once, because the function refers to local variables of this test.
    platform::setFolderSyncObserver({});

    const QStringList saved = {QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("b～01.htm"),
                               QStringLiteral("logo.gif")};
    // Four files and no temporary page. The sync list below is compared with this same list.
    ASSERT_EQ(QDir(destHost).entryList(QDir::Files, QDir::Name), saved);
    QList<std::pair<QString, QStringList>> ofDestination;
    for (const auto& s : syncs) {
        // Syncs of other folders are left out; the test makes no claim about them.
        if (s.first == destHost)
            ofDestination.append(s);
    }
    ASSERT_EQ(ofDestination.size(), 1) << "one sync of the destination, not one per file";
    EXPECT_EQ(ofDestination.first().second, saved) << "synced with every file of the save in place";
}

TEST_F(PageSaverTest, TemporaryCopyNeverReplacesAFile) {
    // The destination holds a page of its own called TEMP.HTM; a page temp.htm is saved there.
    writeFile(QStringLiteral("dest/TEMP.HTM"), "<p>mine</p>");
    const SaveRow row = page(QStringLiteral("temp.htm"), "<p>theirs</p>", QStringLiteral("host/temp.htm"));

    saveAll({row});

    EXPECT_EQ(readBack(dest(QStringLiteral("TEMP.HTM"))), QByteArray("<p>mine</p>"));
    EXPECT_EQ(readBack(dest(QStringLiteral("temp～01.htm"))), QByteArray("<p>theirs</p>"));
    // The user's page and the numbered copy, so the save's own temporary file is gone.
    EXPECT_EQ(destinationFiles().size(), 2) << destinationFiles().join(u' ').toStdString();
    EXPECT_EQ(saver().pagesWritten(), 1);
}

TEST_F(PageSaverTest, AnImageThatCannotBeCopiedIsNamed) {
    addImage(QStringLiteral("logo.gif"));
    // A folder with the picture's name, holding another folder, stands where the copy should go.
    QDir(m_dir.path()).mkpath(QStringLiteral("dest/logo.gif/x"));
    platform::clearPathCache();
    const SaveRow row = page(QStringLiteral("p.htm"), "<img src=logo.gif>", QStringLiteral("host/p.htm"));

    saveAll({row});

    // A picture that fails does not hold back the page. The console line names the picture.
    EXPECT_TRUE(exists(dest(QStringLiteral("p.htm"))));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("　　… 画像をコピーできませんでした: logo.gif")))
        << ui.texts().join(u'\n').toStdString();
}

TEST_F(PageSaverTest, ImageListPagesAreNotSaved) {
    // The page is recognised as one of the program's own image lists and refused with a message.
    // It does not even count as done.
    const SaveRow row = page(QStringLiteral("画像リスト1.htm"), "<p>list</p>", QString());
    saveAll({row});
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("画像一覧や画像リストはコピーできません")});
    EXPECT_EQ(saver().pagesDone(), 0);
    EXPECT_TRUE(destinationFiles().isEmpty());
}

} // namespace

TEST_F(PageSaverTest, OnlyTheTemporaryCopyOfASaveThatDiedIsRemovedAtTheNextStart) {
    // Writing a file is used here to create the program folder; its parent is the path wanted.
    folders.programFolder = util::ParentFolder(writeFile(QStringLiteral("prog/Quilb.INI"), ""));
    const QString note = TemporaryPageNote::fileName(folders.programFolder);

    // A finished save takes its note with it.
    saveAll({page(QStringLiteral("a.htm"), "<p>a</p>", QStringLiteral("host/a.htm"))});
    EXPECT_TRUE(exists(dest(QStringLiteral("a.htm"))));
    // With the note gone, the next start has nothing to remove after an ordinary save.
    EXPECT_FALSE(exists(note));

    // The user has pages called TEMP.HTM; a save died while its copy TEMP_01.HTM was there. The
    // note also names a page (as a damaged note might): only the temporary copy goes.
    writeFile(QStringLiteral("dest/TEMP.HTM"), "<p>mine</p>");
    writeFile(QStringLiteral("view/TEMP.HTM"), "<p>mine too</p>");
    TemporaryPageNote crashed;
    ASSERT_TRUE(crashed.note(folders.programFolder, dest(QStringLiteral("TEMP_01.HTM"))));
    // A second entry in the same note. It is a real page in the destination, and its name alone
    // must protect it from removal.
    ASSERT_TRUE(crashed.note(folders.programFolder, dest(QStringLiteral("a.htm"))));
    writeFile(QStringLiteral("dest/TEMP_01.HTM"), "<p>half a page</p>");

    // The result is the number of files removed: 1, although two were noted.
    EXPECT_EQ(TemporaryPageNote::removeLeftovers(folders.programFolder), 1);
    EXPECT_FALSE(exists(dest(QStringLiteral("TEMP_01.HTM"))));
    EXPECT_EQ(readBack(dest(QStringLiteral("TEMP.HTM"))), QByteArray("<p>mine</p>"));
    EXPECT_EQ(readBack(util::JoinPath(folders.viewFolder, QStringLiteral("TEMP.HTM"))), QByteArray("<p>mine too</p>"));
    EXPECT_EQ(readBack(dest(QStringLiteral("a.htm"))), QByteArray("<p>a</p>"));
    // The note goes too, even though one of its entries was not removed, so a later start does not
    // look at that page again.
    EXPECT_FALSE(exists(note));
    EXPECT_EQ(TemporaryPageNote::removeLeftovers(folders.programFolder), 0) << "nothing noted any more";
}

TEST(TemporaryPageNames, OnlyTempHtmAndItsNumberedFormsCount) {
    // What counts is TEMP.HTM in any letter case, or TEMP_ followed by nothing but digits, at
    // least one, before .HTM. The full-width tilde is the mark of numbered copies of the user's
    // pages, so such a name must not count.
    const std::pair<const char*, bool> cases[] = {
        {"TEMP.HTM", true},      {"temp.htm", true},
        {"TEMP_01.HTM", true},   {"TEMP_100.HTM", true},
        {"TEMP_.HTM", false},    {"TEMP_1a.HTM", false},
        {"TEMP.HTML", false},    {"MYTEMP.HTM", false},
        {"TEMP～01.HTM", false}, {"", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(TemporaryPageNote::isTemporaryPageName(QString::fromUtf8(name)), expected) << name;
}

TEST_F(PageSaverTest, CacheNumbersOfAnIe5CacheAreNotPartOfSavedNames) {
    for (const bool clash : {false, true}) {
        SCOPED_TRACE(clash ? "a different index.htm in the destination" : "free names");
        // The framework sets up a fixture once for each test and not for each pass of a loop, so
        // the members are reset by hand and SetUp is called again.
        PageSaverTest::TearDown();
        m_saver.reset();
        m_questions.reset();
        m_scanner.reset();
        scan = {};
        SetUp();
        folders.cacheView = true;
        writeFile(QStringLiteral("view/Content.IE5/8XK2JQ1A/logo[1].gif"), "GIF89a-image");
        scan.imageList.append(QStringLiteral("content.ie5\\8xk2jq1a\\logo[1].gif"));
        // Links the picture to its address. "logo.gif" in the page host/dir/index.htm gives
        // host/dir/logo.gif, so the picture is found without doubt.
        scan.cacheIndex.append(QStringLiteral("host/dir/logo.gif"),
                               QStringLiteral("content.ie5\\8xk2jq1a\\logo[1].gif"));
        scan.cacheIndex.setBuilt(true);
        writeFile(QStringLiteral("view/Content.IE5/8XK2JQ1A/index[1].htm"), "<img src=\"logo.gif\">");
        if (clash)
            writeFile(QStringLiteral("dest/index.htm"), "<p>another page</p>");
        // The address has the plain name, while the file in the cache carries "[1]".
        const SaveRow row{-1, QStringLiteral("Top"), QStringLiteral("host/dir/index.htm"),
                          QStringLiteral("index[1].htm"), QStringLiteral("content.ie5\\8xk2jq1a\\index[1].htm")};

        saveAll({row});

        // The cache number is dropped before the clash is looked for: index[1].htm becomes
        // index.htm, and only when that is taken index～01.htm.
        const QString page = clash ? QStringLiteral("index～01.htm") : QStringLiteral("index.htm");
        // The page's bytes are unchanged because the picture, too, arrives under the name the page
        // already uses.
        EXPECT_EQ(readBack(dest(page)), QByteArray("<img src=\"logo.gif\">"));
        EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("GIF89a-image"));
        QStringList expected = {page, QStringLiteral("logo.gif")};
        if (clash)
            expected.append(QStringLiteral("index.htm"));
        QStringList files = destinationFiles();
        files.sort();
        expected.sort();
        EXPECT_EQ(files, expected);
    }
}

namespace {

TEST_F(PageSaverTest, PagesHoldingANulByteAreSavedAndComparedWhole) {
    struct Case {
        const char* what;
        QByteArray page;
        QByteArray already; // in the destination as page.htm; empty: nothing there
        const char* savedAs;
        QByteArray saved;
    };
    // The length is given because the constructor would otherwise stop at the NUL and the test
    // would save a shorter page.
    const QByteArray nul("<img src=\"x/logo.gif\">\0tail <img src=\"y/other.gif\">", 49);
    // Two bytes shorter than the page above, as "x/" is dropped from the first reference: 49
    // becomes 47. The part after the NUL is the same in both.
    const QByteArray rewritten("<img src=\"logo.gif\">\0tail <img src=\"y/other.gif\">", 47);
    // In the last case both pages agree up to the NUL. A comparison that stopped there would call
    // them the same and leave the new page out.
    const Case cases[] = {
        {"into an empty folder", nul, QByteArray(), "page.htm", rewritten},
        {"beside the same page", nul, rewritten, "page.htm", rewritten},
        {"beside a page that differs after the NUL", nul, QByteArray("<img src=\"logo.gif\">\0other", 26),
         "page～01.htm", rewritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        addImage(QStringLiteral("logo.gif"));
        const SaveRow row = page(QStringLiteral("page.htm"), c.page, QStringLiteral("host/page.htm"));
        // The picture is there with the same bytes, so the outcome depends on the page alone.
        writeFile(QStringLiteral("dest/logo.gif"), "GIF89a-image");
        if (!c.already.isEmpty())
            writeFile(QStringLiteral("dest/page.htm"), c.already);
        saveAll({row});
        EXPECT_EQ(readBack(dest(QString::fromUtf8(c.savedAs))), c.saved);
        // Whatever was there under the plain name must keep its bytes, whether the new page
        // matched it or was numbered beside it.
        if (!c.already.isEmpty()) {
            EXPECT_EQ(readBack(dest(QStringLiteral("page.htm"))), c.already);
        }
    }
}

TEST_F(PageSaverTest, AnImageOfEqualSizeAndTimeButOtherBytesIsSaved) {
    // Both pictures have ten bytes and get the same time below, so only reading them can show that
    // they differ.
    addImage(QStringLiteral("logo.gif"), "GIF89a-new");
    writeFile(QStringLiteral("dest/logo.gif"), "GIF89a-old");
    const auto time = platform::fileWriteTime(util::JoinPath(folders.viewFolder, QStringLiteral("logo.gif")));
    ASSERT_TRUE(time.has_value());
    ASSERT_TRUE(platform::setFileWriteTime(dest(QStringLiteral("logo.gif")), *time));
    const SaveRow row = page(QStringLiteral("p.htm"), "<img src=\"logo.gif\">", QStringLiteral("host/p.htm"));

    saveAll({row});

    EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("GIF89a-old"));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo～01.gif"))), QByteArray("GIF89a-new"));
    // The page must name the numbered picture, or it would show the old one.
    EXPECT_EQ(readBack(dest(QStringLiteral("p.htm"))), QByteArray("<img src=\"logo～01.gif\">"));
    for (const QString& line : ui.texts())
        EXPECT_FALSE(line.contains(QStringLiteral("保存先に同一画像あり"))) << line.toStdString();
}

TEST_F(PageSaverTest, TheSaveEndsWithThePagesNotSavedAndWhyPagesLeftByAStopApart) {
    struct Case {
        const char* what;
        QStringList missing;  // rows whose page is not in the view folder
        // The pages hold 1000 bytes, so a limit of 200 makes each write fail partway.
        rlim_t fileSizeLimit; // RLIM_INFINITY, or a limit the page is larger than
        qsizetype stopAt;
        QString line;
        QString message;
    };
    // Each case fixes the last console line and the text of the message box. In the stopped case
    // the unreadable page is the first of three rows, so the stop after one page leaves two, which
    // the message lists apart from the failure.
    const Case cases[] = {
        {"a page that cannot be read",
         {QStringLiteral("gone.htm")},
         RLIM_INFINITY,
         -1,
         QStringLiteral("保存できなかったページ: 1 個（元のファイルを読めませんでした 1 個）"),
         QStringLiteral("1 個のページを保存できませんでした。\n\n・元のファイルを読めませんでした: 1 個")},
        {"pages larger than the system lets a file be",
         {},
         200,
         -1,
         QStringLiteral("保存できなかったページ: 2 個（ファイルが大きすぎて書き込めません 2 個）"),
         QStringLiteral("2 個のページを保存できませんでした。\n\n・ファイルが大きすぎて書き込めません: 2 個")},
        {"stopped after a failure",
         {QStringLiteral("gone.htm")},
         RLIM_INFINITY,
         1,
         QStringLiteral("保存できなかったページ: 1 個（元のファイルを読めませんでした 1 個）"),
         QStringLiteral("1 個のページを保存できませんでした。\n\n・元のファイルを読めませんでした: 1 個"
                        "\n\n中止したため保存しなかったページ: 2 個")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        QList<SaveRow> rows;
        // These rows come first and have no file behind them.
        for (const QString& name : c.missing)
            rows.append(SaveRow{-1, QStringLiteral("t"), QStringLiteral("host/") + name, name, name});
        for (const char* name : {"a.htm", "b.htm"})
            rows.append(
                page(QLatin1String(name), QByteArray(1000, 'x'), QStringLiteral("host/") + QLatin1String(name)));
        StopAfter work(c.stopAt);
        ui.work = &work;
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going over the file size limit raises SIGXFSZ, which by default ends the process. When
        // it is ignored, the write fails with an error that the save can report.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again.
        limited.rlim_cur = c.fileSizeLimit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        saveAll(rows);
        // Limit and signal are put back straight after the save, before the checks, because both
        // apply to the whole process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        // work lives only for this pass, so ui must not keep its address.
        ui.work = nullptr;
        const QStringList lines = ui.texts();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), c.line) << lines.join(u'\n').toStdString();
        EXPECT_EQ(ui.messages, QStringList{c.message});
        if (c.stopAt >= 0) {
            // The page that failed counts among those done: 1 of 3.
            EXPECT_TRUE(lines.contains(util::stoppedLine(QStringLiteral("保存"), 1, 3)));
        }
    }
}

TEST_F(PageSaverTest, APageOrImageWhoseNumberedNamesAreAllTakenIsNotSavedAndNothingIsWritten) {
    // The destination holds p.htm and pic.gif and every numbered name of both ("p～01.htm" …
    // "p～99999.htm"), each another file (empty, unlike what is saved): neither the page p.htm
    // nor the image that the page q.htm shows finds a free name.
    addImage(QStringLiteral("pic.gif"), "GIF89a-pic");
    const SaveRow p = page(QStringLiteral("p.htm"), "<p>p</p>", QStringLiteral("host/p.htm"));
    const SaveRow q = page(QStringLiteral("q.htm"), "<img src=pic.gif>", QStringLiteral("host/q.htm"));
    // 200,000 files are made and removed much faster in memory: a destination in /dev/shm when
    // there is one.
    QTemporaryDir inMemory(QStringLiteral("/dev/shm/quilb-names-XXXXXX"));
    // Without a usable /dev/shm the fixture's own destination is kept; the test then runs the
    // same, only slower.
    if (inMemory.isValid())
        destination = platform::windowsPath(inMemory.path());
    const QString destHost = platform::hostPath(destination);
    for (const QString& name : {QStringLiteral("p.htm"), QStringLiteral("pic.gif")}) {
        // 0 stands for the plain name and the other values for the numbered ones, so each of the
        // two names gets LastFreeNumber + 1 files.
        for (int n = 0; n <= util::LastFreeNumber; ++n) {
            const QString taken = n == 0 ? name : util::numberedName(name, QStringLiteral("～"), n);
            // Opened directly because writeFile creates the folder path and empties the path cache
            // for each file, which is far too slow for so many.
            const int fd = ::open(QFile::encodeName(destHost + u'/' + taken).constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0) << qPrintable(taken);
            ::close(fd);
        }
    }
    platform::clearPathCache();

    saveAll({p, q});

    // Unsorted, as only the number is needed. The 1 is q.htm, whose own name was free.
    EXPECT_EQ(QDir(destHost).entryList(QDir::Files, QDir::NoSort).size(), 2 * (util::LastFreeNumber + 1) + 1)
        << "only q.htm was added";
    for (const QString& name : {QStringLiteral("p.htm"), QStringLiteral("p～01.htm"), QStringLiteral("p～99999.htm"),
                                QStringLiteral("pic.gif"), QStringLiteral("pic～99999.gif")})
        EXPECT_EQ(readBack(dest(name)), QByteArray()) << qPrintable(name) << " was written over";
    EXPECT_EQ(readBack(dest(QStringLiteral("q.htm"))), QByteArray("<img src=pic.gif>")) << "its reference stays";
    const QStringList lines = ui.texts();
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" ・画像: pic.gif（番号を付けた名前がすべて使われているため、保存しません）")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("　　… 番号を付けた名前がすべて使われています（保存しませんでした）")));
    // Only the page counts as a page not saved. The picture has its own line and does not make
    // q.htm a failure.
    EXPECT_EQ(lines.last(),
              QStringLiteral("保存できなかったページ: 1 個（番号を付けた名前がすべて使われています 1 個）"));
    EXPECT_EQ(saver().pagesWritten(), 1);
}

TEST_F(PageSaverTest, TheSummaryCountsOnlyPagesInTheDestination) {
    // b.htm cannot be written: a folder of its name stands in the destination.
    struct Case {
        const char* what;
        QStringList pages;
        QStringList expected; // summary lines, in order
        QStringList notExpected;
    };
    const QString copied = QStringLiteral("個のホームページをコピーしました");
    const QString same1 = QStringLiteral("保存先に全く同じ内容のファイルが");
    const QString same2 = QStringLiteral("存在するため、コピーしませんでした");
    // b.htm always fails. Alone it must bring neither summary. Beside a written page the count is
    // 1 and not 2, and beside an identical page the lines about the same content appear without a
    // copy count.
    const Case cases[] = {
        {"only a failure", {QStringLiteral("b.htm")}, {}, {same1, u' ' + QString::number(1) + copied}},
        {"a failure and a page written",
         {QStringLiteral("a.htm"), QStringLiteral("b.htm")},
         {u' ' + QString::number(1) + copied},
         {same1, u' ' + QString::number(2) + copied}},
        {"a failure and an identical page", {QStringLiteral("b.htm"), QStringLiteral("c.htm")}, {same1, same2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        QDir(m_dir.path()).mkpath(QStringLiteral("dest/b.htm/x"));
        // The same bytes that the helper below gives a page called c.htm, so that this page is
        // found identical.
        writeFile(QStringLiteral("dest/c.htm"), "<p>c</p>");
        QList<SaveRow> rows;
        // The text of each page is the first letter of its name: "c.htm" gives "<p>c</p>".
        for (const QString& name : c.pages)
            rows.append(page(name, "<p>" + name.left(1).toLatin1() + "</p>", QStringLiteral("host/") + name));
        // The folder b.htm was made through QDir, so the path cache is emptied once more before
        // the save.
        platform::clearPathCache();
        saveAll(rows);
        const QStringList lines = ui.texts();
        EXPECT_TRUE(lines.contains(QStringLiteral("　　… 保存先に書き込めませんでした（空き容量を確認して下さい）")));
        for (const QString& line : c.expected)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join(u'\n').toStdString();
        for (const QString& line : c.notExpected)
            EXPECT_FALSE(lines.contains(line)) << line.toStdString();
        EXPECT_EQ(saver().pagesFailed(), 1);
        // The save ends with the pages not saved and why, after the free space.
        ASSERT_GE(lines.size(), 2);
        // The free space comes just before the failure line, which is the last one.
        EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("free ") + destination);
        EXPECT_EQ(lines.last(), QStringLiteral("保存できなかったページ: 1 個（保存先に書き込めませんでした 1 個）"));
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral(
                                   "1 個のページを保存できませんでした。\n\n・保存先に書き込めませんでした: 1 個")});
    }
}

} // namespace

TEST_F(PageSaverTest, Ie5PagesOfOneBatchLinkToEachOtherByTheirSavedNames) {
    folders.cacheView = true;
    // Seen from host/dir/a.htm the link leads to host/sub/b.htm, which is the address of the
    // second row. In the cache the two files lie in unrelated folders, so only the addresses
    // connect them.
    writeFile(QStringLiteral("view/Content.IE5/8XK2JQ1A/a[1].htm"), "<a href=\"../sub/b.htm\">b</a>");
    writeFile(QStringLiteral("view/Content.IE5/Q0ZT5RWB/b[1].htm"), "<p>b</p>");
    const SaveRow a{-1, QStringLiteral("A"), QStringLiteral("host/dir/a.htm"), QStringLiteral("a[1].htm"),
                    QStringLiteral("Content.IE5\\8XK2JQ1A\\a[1].htm")};
    const SaveRow b{-1, QStringLiteral("B"), QStringLiteral("host/sub/b.htm"), QStringLiteral("b[1].htm"),
                    QStringLiteral("Content.IE5\\Q0ZT5RWB\\b[1].htm")};

    // a is saved before b, yet its link has to name b.htm without the cache number and without the
    // folder.
    saveAll({a, b});

    EXPECT_EQ(readBack(dest(QStringLiteral("a.htm"))), QByteArray("<a href=\"b.htm\">b</a>"));
    EXPECT_EQ(readBack(dest(QStringLiteral("b.htm"))), QByteArray("<p>b</p>"));
}

namespace {

// Gives the test on the shared corpus a suite name of its own; the fixture is unchanged.
class HelpPagesSaveTest : public PageSaverTest {};

} // namespace

TEST_F(HelpPagesSaveTest, SavedHelpPagesKeepTheNamesTheirLinksUse) {
    const QString res = QStringLiteral(QUILB_CORPUS_DIR) + QStringLiteral("/sakura-help-utf8/help/sakura/res");
    // The corpus lies outside the temporary folder and may be absent. The test is then skipped and
    // does not fail.
    if (!QFileInfo::exists(res + QStringLiteral("/HLP000090.html")))
        GTEST_SKIP() << "the shared corpus is not at " << QUILB_CORPUS_DIR;
    // The pages are read where they are; only the destination is written. The scan gives the
    // names the rows show.
    folders.viewFolder = platform::windowsPath(res);
    catalogue::CatalogueTexts scanned;
    catalogue::CatalogueUi quiet;
    settings::SettingsStore store;
    // Scanned for real, so that the names come with the letter case the scan records and not with
    // the one typed in this test.
    ASSERT_TRUE(catalogue::FolderScanner(folders, scanned, store, quiet).scanViewFolder());
    scan = scanned.scan;
    const QStringList names = {QStringLiteral("HLP000090.html"), QStringLiteral("HLP000097.html")};
    QList<SaveRow> rows;
    for (const QString& wanted : names) {
        // The list is searched by a backslash and the name in lower case, while
        // relativePathOfSerial gives the name in its own letter case. The row must carry the
        // latter.
        const int index = scan.scanList.indexOfPath(u'\\' + wanted.toLower());
        ASSERT_GE(index, 0);
        const QString name = scan.scanList.relativePathOfSerial(scan.scanList.at(index).serial);
        rows.append(SaveRow{int(rows.size()), name, QStringLiteral("sakura/") + name, name, name});
    }
    saveAll(rows);
    const QStringList files = destinationFiles();
    for (const QString& name : names)
        EXPECT_TRUE(files.contains(name)) << files.join(u' ').toStdString();
    // The link from the first page to the second names a file that exists.
    const QByteArray first = readBack(dest(names[0]));
    EXPECT_TRUE(first.contains("HLP000097.html"));
    // A link in lower case would not find the file on a file system that tells the cases apart.
    EXPECT_FALSE(first.contains("hlp000097.html"));
}

namespace {

TEST_F(PageSaverTest, AnIdenticalPageStaysAsItIsWhileItsNewImagesAreCopied) {
    addImage(QStringLiteral("logo.gif"));
    const QByteArray html("<html><img src=\"logo.gif\"></html>");
    const SaveRow row = page(QStringLiteral("page.htm"), html, QStringLiteral("host/page.htm"));
    writeFile(QStringLiteral("dest/page.htm"), html);
    // A time well in the past: if the page were written again, even with equal bytes, its time
    // would change and the check below would fail.
    const quint64 old = 133000000000000000ull;
    ASSERT_TRUE(platform::setFileWriteTime(dest(QStringLiteral("page.htm")), old));

    saveAll({row});

    EXPECT_EQ(platform::fileWriteTime(dest(QStringLiteral("page.htm"))), std::optional<quint64>(old));
    EXPECT_EQ(readBack(dest(QStringLiteral("logo.gif"))), QByteArray("GIF89a-image"));
    EXPECT_EQ(destinationFiles(), (QStringList{QStringLiteral("logo.gif"), QStringLiteral("page.htm")}));
    // Because a picture was copied, the save reports one page copied, although the page itself was
    // left alone. With nothing new at all it would report the same content instead.
    EXPECT_TRUE(ui.texts().contains(QStringLiteral(" 1個のホームページをコピーしました")));
}

} // namespace

TEST_F(PageSaverTest, StylesheetsImportedByACopiedSheetAreCopiedWithTheirImages) {
    // A page of a flat folder links a sheet that imports two others (one of them imports the
    // first back); every sheet lands beside the copy once, named by the sheet that imports it,
    // and the pictures of the imported sheets come along.
    writeFile(QStringLiteral("view/css/default.css"), "@import url(\"common.css\");\n@import 'Lang.css';\n");
    writeFile(QStringLiteral("view/css/common.css"),
              "@import url(default.css);\nh1 { background: url(../images/note.png) }");
    writeFile(QStringLiteral("view/css/lang.css"), "p { background: url(\"flag.png\") }");
    writeFile(QStringLiteral("view/images/note.png"), "note");
    writeFile(QStringLiteral("view/css/flag.png"), "flag");
    // The page links only the first sheet. The other two, and both pictures, are reached through
    // it.
    const SaveRow row =
        page(QStringLiteral("page.html"), "<link rel=\"stylesheet\" href=\"css/default.css\">", QString());
    saveAll({row});
    EXPECT_EQ(readBack(dest(QStringLiteral("page.html"))),
              QByteArray("<link rel=\"stylesheet\" href=\"default.css\">"));
    // The second import is written 'Lang.css' but the file is lang.css. The copy takes the file's
    // letter case, so the import works where case matters, and the quotes stay as they were.
    EXPECT_EQ(readBack(dest(QStringLiteral("default.css"))),
              QByteArray("@import url(\"common.css\");\n@import 'lang.css';\n"));
    // "../images/note.png" becomes the bare name because the picture now lies beside the sheet.
    // The import back to default.css already has the right form.
    EXPECT_EQ(readBack(dest(QStringLiteral("common.css"))),
              QByteArray("@import url(default.css);\nh1 { background: url(note.png) }"));
    EXPECT_EQ(readBack(dest(QStringLiteral("lang.css"))), QByteArray("p { background: url(\"flag.png\") }"));
    EXPECT_EQ(readBack(dest(QStringLiteral("note.png"))), QByteArray("note"));
    EXPECT_EQ(readBack(dest(QStringLiteral("flag.png"))), QByteArray("flag"));
}
