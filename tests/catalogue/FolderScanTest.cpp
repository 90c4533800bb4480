// The folder scan: the walk over cache subfolders, what is listed and skipped, the reuse of the
// folder scan file, carried-over URL record numbers, and the generated demo cache.

#include "TestProgramFolder.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/FolderState.h"
#include "catalogue/ListFileNames.h"
#include "catalogue/ListFiles.h"
#include "gendata/CacheGenerator.h"
#include "gendata/TinyImages.h"
#include "settings/SettingKeys.h"
#include "StopAfter.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace catalogue;
using catalogue::test::RecordingUi;
using catalogue::test::TestProgramFolder;

namespace {

// The state of one program start over a test program folder. run() builds a new scanner each time
// but keeps folders, texts and settings, so a second run() in the same test meets whatever the
// first one left, and folders.rescanned tells whether it walked the folder or took the stored
// scan.
struct Scan {
    TestProgramFolder prog;
    FolderState folders;
    CatalogueTexts texts;
    RecordingUi ui;

    Scan() {
        folders.programFolder = prog.programFolder();
        // C:\view is the host folder view/ that the tests fill through prog.writeHostFile.
        folders.viewFolder = QStringLiteral("C:\\view");
        folders.tempFolder = prog.programFolder() + QStringLiteral("\\TEMP");
        // A stored scan is taken only under the stamp it was saved with, so this value must stay
        // fixed between a save and the run() that is to reuse it.
        texts.listStamp = QStringLiteral("970829090000");
    }
    // Returns false when the view folder does not exist. The results are read from folders, texts
    // and ui.
    bool run() {
        FolderScanner scanner(folders, texts, prog.settings, ui);
        return scanner.scanViewFolder();
    }
    // Keeps the order of the records, which is the walk order, so a comparison with this list
    // checks the order as well as the contents.
    QStringList paths() const {
        QStringList out;
        for (const ScanRecord& r : texts.scan.scanList.records())
            out.append(r.path);
        return out;
    }
};

} // namespace

TEST(FolderScan, AFolderWithoutCacheSubfoldersListsItsOwnPages) {
    Scan s;
    s.prog.writeHostFile(QStringLiteral("view/Page.HTM"), "<title>p</title>");
    s.prog.writeHostFile(QStringLiteral("view/b.shtml"), "x");
    // A page extension alone is not enough: a file of zero length is not listed.
    s.prog.writeHostFile(QStringLiteral("view/zero.htm"), "");
    // This file has content and a page extension, so it is its name that keeps it out of the list.
    s.prog.writeHostFile(QStringLiteral("view/◆今日の訪問予定◆.HTM"), "x");
    s.prog.writeHostFile(QStringLiteral("view/pic.JPEG"), "x");
    s.prog.writeHostFile(QStringLiteral("view/pic.png"), "x");
    s.prog.writeHostFile(QStringLiteral("view/notes.txt"), "x");
    ASSERT_TRUE(s.run());
    // Names keep their case; lookups do not depend on it.
    EXPECT_EQ(s.paths(), QStringList({QStringLiteral("\\b.shtml"), QStringLiteral("\\Page.HTM")}));
    // Serials count from 0 in list order: \b.shtml has 0 and \Page.HTM has 1, which leaves 2 as
    // the next serial. The relative path drops the leading backslash that marks a page lying
    // directly in the view folder.
    EXPECT_EQ(s.texts.scan.scanList.relativePathOfSerial(1), QStringLiteral("Page.HTM"));
    EXPECT_EQ(s.texts.scan.scanList.indexOfPath(QStringLiteral("\\page.htm")), 1);
    // Unlike the scan list, the image list gives the extension in lower case: pic.JPEG comes back
    // as pic.jpeg.
    EXPECT_EQ(s.texts.scan.imageList.paths(), QStringList({QStringLiteral("\\pic.jpeg"), QStringLiteral("\\pic.png")}));
    EXPECT_EQ(s.texts.scan.cacheIndex.text(), QStringLiteral("\r")) << "no index: not a browser cache";
    EXPECT_FALSE(s.folders.cacheView);
    EXPECT_TRUE(s.folders.rescanned);
    EXPECT_EQ(s.folders.nextSerial, 2);
    // The date table has 100 entries for two pages, so its size must not be taken for the number
    // of pages.
    EXPECT_EQ(s.texts.scan.fileDates.size(), 100);
    EXPECT_NE(s.texts.scan.fileDates.at(1), 0u);
    EXPECT_FALSE(s.prog.settings.readFlag(settings::keys::IE3_Installed, 0));
    EXPECT_EQ(s.ui.status.value(0), QStringLiteral("HTMファイル 検索中  "));
    EXPECT_EQ(s.ui.status.value(1), QStringLiteral(" ［C:\\view］"));
    EXPECT_EQ(s.ui.status.value(2), QStringLiteral("　　しばらく、お待ち下さい"));
    EXPECT_TRUE(s.ui.windowEnabled);
}

// A path of `levels` folders below the view folder: "a/b/c/...".
QString deep(int levels) {
    QStringList parts;
    for (int i = 0; i < levels; ++i)
        parts.append(QString(QChar(u'a' + i)));
    return parts.join(u'/');
}

TEST(FolderScan, FoldersOfSavedPagesAreWalkedIntoTheirSubfolders) {
    struct Layout {
        const char* name;
        QStringList files;    // below the view folder
        QStringList links;    // "link=target" folder links below the view folder
        QStringList expected; // scan paths, in walk order
        bool cacheView;
        bool depthLimit;
    };
    const QList<Layout> layouts = {
        {"one folder per page",
         {"pages/Alpha/source.html", "pages/beta/Index.HTM", "top.htm"},
         {},
         {"\\top.htm", "pages\\Alpha\\source.html", "pages\\beta\\Index.HTM"},
         false,
         false},
        {"sixteen levels deep and no further",
         {deep(16) + "/sixteen.htm", deep(17) + "/seventeen.htm", "a/two.htm"},
         {},
         {"a\\two.htm", QString(deep(16)).replace(u'/', u'\\') + "\\sixteen.htm"},
         false,
         true},
        {"sixteen levels reach no limit",
         {deep(16) + "/sixteen.htm"},
         {},
         {QString(deep(16)).replace(u'/', u'\\') + "\\sixteen.htm"},
         false,
         false},
        {"hidden folders and folder links are skipped",
         {".hidden/h.htm", "real/r.htm"},
         {"loop=.", "alias=real"},
         {"real\\r.htm"},
         false,
         false},
        {"cache subfolders limit the walk to them",
         {"cache1/c.htm", "saved/s.htm", "cache1/deeper/d.htm", "Cache2/e.htm"},
         {},
         {"cache1\\c.htm", "Cache2\\e.htm"},
         true,
         false},
        {"a cache folder below the top is an ordinary subfolder",
         {"site/cache1/c.htm", "site/s.htm"},
         {},
         {"site\\s.htm", "site\\cache1\\c.htm"},
         false,
         false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Scan s;
        s.prog.writeHostFile(QStringLiteral("view/placeholder.txt"), "x");
        for (const QString& f : layout.files)
            s.prog.writeHostFile(QStringLiteral("view/") + f, "<title>t</title>");
        for (const QString& l : layout.links) {
            const QStringList parts = l.split(u'=');
            ASSERT_TRUE(QFile::link(s.prog.host(QStringLiteral("view/") + parts[1]),
                                    s.prog.host(QStringLiteral("view/") + parts[0])));
        }
        platform::clearPathCache();
        ASSERT_TRUE(s.run());
        EXPECT_EQ(s.paths(), layout.expected);
        EXPECT_EQ(s.folders.cacheView, layout.cacheView);
        EXPECT_EQ(s.texts.scan.depthLimitReached, layout.depthLimit);
    }
}

TEST(FolderScan, CacheIndexRecordsFollowTheWalkOrder) {
    // The records of a cache folder's index files follow those of the cache folders below it,
    // and those of the folders walked before it, however the records are gathered.
    Scan s;
    const auto index = [](const char* page) {
        const QByteArray name(page);
        return QByteArray("http://www.a.jp/") + name + '\0' + name + '\0';
    };
    for (const char* folder : {"cache1", "cache1/cacheZ", "cache2", "cache3"})
        for (const char* page : {"p.htm", "q.htm"}) {
            const QString name = QString::fromLatin1(folder).section(u'/', -1) + QString::fromLatin1(page);
            s.prog.writeHostFile(QStringLiteral("view/%1/%2").arg(QLatin1String(folder), name), "x");
            s.prog.writeHostFile(
                QStringLiteral("view/%1/MM%2.DAT").arg(QLatin1String(folder)).arg(page[0] == 'p' ? 256 : 2048),
                index(name.toLatin1().constData()));
        }
    ASSERT_TRUE(s.run());
    QStringList addresses;
    for (const CacheIndexRecord& r : s.texts.scan.cacheIndex.records())
        addresses.append(r.address);
    EXPECT_EQ(addresses, QStringList({"www.a.jp/cachezq.htm", "www.a.jp/cachezp.htm", "www.a.jp/cache1q.htm",
                                      "www.a.jp/cache1p.htm", "www.a.jp/cache2q.htm", "www.a.jp/cache2p.htm",
                                      "www.a.jp/cache3q.htm", "www.a.jp/cache3p.htm"}));
}

TEST(FolderScan, WalksCacheSubfoldersAndReadsTheirIndexes) {
    Scan s;
    s.prog.writeHostFile(QStringLiteral("view/Cache9/a.htm"), "x");
    // The length has to be given because the literal holds NULs: 21 bytes of address, a NUL, 5
    // bytes of file name and a NUL make 28.
    s.prog.writeHostFile(QStringLiteral("view/Cache9/MM2048.DAT"), QByteArray("http://www.a.jp/a.htm\0a.htm\0", 28));
    s.prog.writeHostFile(QStringLiteral("view/cache1/b.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/cache1/logo.GIF"), "x");
    // Neither this page nor the one in the hidden .cache folder may be listed, while top.htm,
    // lying directly in the view folder, still is.
    s.prog.writeHostFile(QStringLiteral("view/old/c.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/.cache/d.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/top.htm"), "x");
    ASSERT_TRUE(s.run());
    // Entries come in the platform's listing order (by name, without regard to case).
    EXPECT_EQ(s.paths(), QStringList({QStringLiteral("\\top.htm"), QStringLiteral("cache1\\b.htm"),
                                      QStringLiteral("Cache9\\a.htm")}));
    EXPECT_EQ(s.texts.scan.imageList.paths(), QStringList({QStringLiteral("cache1\\logo.gif")}));
    // Each record is address, \x02 and path in lower case, with \r before the first and after the
    // last. The literal is split after \x02 because a hex escape takes in all hex digits that
    // follow, and the "cac" of cache9 would become part of it.
    EXPECT_EQ(s.texts.scan.cacheIndex.text(), QStringLiteral("\rwww.a.jp/a.htm\x02"
                                                             "cache9\\a.htm\r"));
    EXPECT_TRUE(s.folders.cacheView);
    EXPECT_TRUE(s.folders.ie3Installed);
    // The flag is stored as the number -1 when it is set, not as 1.
    EXPECT_EQ(s.prog.settings.readNumber(settings::keys::IE3_Installed, 0), -1);
    EXPECT_TRUE(s.prog.hostFileExists(QStringLiteral("prog/TEMP"))) << "the temporary folder is created";
    // The history of status texts is searched because a later text may already have replaced this
    // one in ui.status.
    EXPECT_TRUE(s.ui.statusHistory.contains(QStringLiteral(" ［C:\\view\\Cache9］")));
}

TEST(FolderScan, ASecondStartReusesTheFolderScanFile) {
    Scan s;
    s.prog.writeHostFile(QStringLiteral("view/cache1/a.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/cache1/MM1.DAT"), QByteArray("http://h/a.htm\0a.htm\0", 22));
    ASSERT_TRUE(s.run());
    // The walk only fills the lists in memory. The file that a second start can reuse exists only
    // after this call, which ties it to the view folder and the list stamp.
    ASSERT_TRUE(saveFolderScanFile(s.folders.programFolder, s.folders.viewFolder, s.texts.listStamp, s.texts.scan));

    // A file added since is not seen: the stored scan is used as it is.
    s.prog.writeHostFile(QStringLiteral("view/cache1/new.htm"), "x");
    // Empty lists and a fresh user interface stand for a new start of the program; only the
    // settings and the program folder on disk are shared with the first.
    struct {
        FolderState folders;
        CatalogueTexts texts;
        RecordingUi ui;
    } second;
    // The copy brings along rescanned as the first walk left it, so the check for false below also
    // shows that the scanner resets it.
    second.folders = s.folders;
    second.texts.listStamp = s.texts.listStamp;
    FolderScanner scanner(second.folders, second.texts, s.prog.settings, second.ui);
    ASSERT_TRUE(scanner.scanViewFolder());
    EXPECT_FALSE(second.folders.rescanned);
    EXPECT_TRUE(second.folders.cacheView) << "a stored cache index makes the folder a cache view";
    EXPECT_EQ(second.texts.scan.scanList.text(), s.texts.scan.scanList.text());
    EXPECT_EQ(second.folders.nextSerial, 1);
    EXPECT_TRUE(second.ui.status.isEmpty()) << "no walk, no walk status";
    EXPECT_FALSE(second.texts.scan.changed) << "the lists are what the file holds";

    // Another list stamp: the file is ignored and the folder walked.
    second.texts.listStamp = QStringLiteral("990101000000");
    // The same scanner can be used again: it sees the stamp just changed in second.texts. The walk
    // now finds a.htm and new.htm.
    ASSERT_TRUE(scanner.scanViewFolder());
    EXPECT_TRUE(second.folders.rescanned);
    EXPECT_EQ(second.texts.scan.scanList.size(), 2);
}

TEST(FolderScan, AFreshAssemblyRequestWalksAndCarriesUrlNumbersOver) {
    Scan s;
    s.prog.writeHostFile(QStringLiteral("view/cache1/a.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/cache1/gone.htm"), "x");
    ASSERT_TRUE(s.run());
    ScanList& list = s.texts.scan.scanList;
    for (qint32 n : {0x1A, 0x1B})
        s.texts.urlList.appendRecord(
            UrlRecord{QStringLiteral("t"), QStringLiteral("h/%1").arg(n), n, u' ', u' ', u' '});
    list.setUrlNumber(list.indexOfPath(QStringLiteral("cache1\\a.htm")), 0x1A);
    list.setUrlNumber(list.indexOfPath(QStringLiteral("cache1\\gone.htm")), 0x1B);
    ASSERT_TRUE(saveFolderScanFile(s.folders.programFolder, s.folders.viewFolder, s.texts.listStamp, s.texts.scan));

    QFile::remove(s.prog.host(QStringLiteral("view/cache1/gone.htm")));
    s.prog.writeHostFile(QStringLiteral("view/cache1/0new.htm"), "x");
    s.folders.freshAssemblyRequest = true;
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(s.folders.rescanned);
    EXPECT_FALSE(s.folders.freshAssemblyRequest);
    EXPECT_EQ(s.paths(), QStringList({QStringLiteral("cache1\\0new.htm"), QStringLiteral("cache1\\a.htm")}));
    EXPECT_EQ(list.at(0).urlNumber, 0);
    EXPECT_EQ(list.at(1).urlNumber, 0x1A);
    EXPECT_EQ(list.indexOfUrlNumber(0x1A), 1);
    EXPECT_TRUE(s.texts.scan.changed) << "what the walk found is not in the folder scan file yet";
}

TEST(FolderScan, AStoredScanIsCheckedAgainstItsDatesAndTheUrlList) {
    Scan s;
    s.prog.writeHostFile(QStringLiteral("view/cache1/a.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/cache1/b.htm"), "x");
    ASSERT_TRUE(s.run());
    // Only number 1 gets a URL record, so of the two ties made below just the one of a.htm can be
    // confirmed on loading.
    s.texts.urlList.appendRecord(UrlRecord{QStringLiteral("A"), QStringLiteral("h/a.htm"), 1, u' ', u' ', u' '});
    ScanList& list = s.texts.scan.scanList;
    list.setUrlNumber(list.indexOfPath(QStringLiteral("cache1\\a.htm")), 1);
    list.setUrlNumber(list.indexOfPath(QStringLiteral("cache1\\b.htm")), 2); // its record never reached the disk
    ASSERT_TRUE(saveFolderScanFile(s.folders.programFolder, s.folders.viewFolder, s.texts.listStamp, s.texts.scan));
    // The dates are kept in a file of their own beside the scan lists, named by the key of the
    // view folder, so they can be replaced here without touching the lists.
    const QString datesFile = QStringLiteral("prog/_F_") + folderKey(s.folders.viewFolder) + QStringLiteral(".BIN");
    const QByteArray dates = s.prog.readHostFile(datesFile);

    ASSERT_TRUE(s.run());
    EXPECT_FALSE(s.folders.rescanned);
    EXPECT_EQ(list.at(list.indexOfPath(QStringLiteral("cache1\\a.htm"))).urlNumber, 1);
    EXPECT_EQ(list.at(list.indexOfPath(QStringLiteral("cache1\\b.htm"))).urlNumber, 0);
    EXPECT_TRUE(s.texts.scan.changed) << "the dropped tie is not in the file yet";

    // Dates of an older scan with fewer files: the folder is walked.
    s.prog.writeHostFile(datesFile, fileDatesBytes({7}));
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(s.folders.rescanned);
    // With the original dates back the stored scan is accepted again, which shows that the dates
    // alone caused the walk.
    s.prog.writeHostFile(datesFile, dates);
    ASSERT_TRUE(s.run());
    EXPECT_FALSE(s.folders.rescanned);
}

TEST(FolderScan, AMissingViewFolderChangesNothing) {
    Scan s;
    // An entry from earlier makes it visible if a failing scan emptied the lists before finding
    // that the folder is missing.
    s.texts.scan.scanList.append(QStringLiteral("\\kept.htm"), 0);
    s.folders.viewFolder = QStringLiteral("C:\\nowhere");
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.ui.messages,
              QStringList({QStringLiteral("オプション設定で、「キャッシュ・フォルダー」を正しく設定して下さい")}));
    EXPECT_EQ(s.texts.scan.scanList.size(), 1);
}

TEST(GeneratedCache, HasTheShapeTheScanReads) {
    Scan s;
    gendata::GeneratorOptions options;
    // An empty path gives the top of the test drive, so the generator's WINDOWS folder appears as
    // C:\WINDOWS.
    options.outDir = s.prog.host(QString());
    options.pages = 60;
    const gendata::GeneratorReport report = gendata::generateCache(options);
    ASSERT_TRUE(report.ok);
    s.folders.viewFolder = QStringLiteral("C:\\WINDOWS\\Temporary Internet Files");
    // The generator wrote its files without going through prog, so remembered path lookups are
    // dropped before the scan.
    platform::clearPathCache();
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(s.folders.cacheView);
    EXPECT_EQ(s.texts.scan.scanList.size(), 60) << "every page but the zero-length one";
    EXPECT_GE(s.texts.scan.cacheIndex.size(), 60);
    EXPECT_GT(s.texts.scan.imageList.size(), 0);
    // Every page of the index is a scanned file.
    int found = 0;
    // Each comparison adds 1 or 0. The index may hold more records than there are pages, so the
    // number of hits is compared and not the number of records.
    for (const CacheIndexRecord& r : s.texts.scan.cacheIndex.records())
        found += s.texts.scan.scanList.indexOfPath(r.path) >= 0;
    EXPECT_EQ(found, 60);

    // The same seed gives the same bytes.
    TestProgramFolder other;
    // Only the output folder changes; the seed and the page count stay the same, so the two caches
    // can be compared byte for byte.
    options.outDir = other.host(QString());
    gendata::generateCache(options);
    const QString page = QStringLiteral("WINDOWS/Temporary Internet Files/cache1/index.htm");
    EXPECT_EQ(other.readHostFile(page), s.prog.readHostFile(page));
    EXPECT_EQ(other.readHostFile(QStringLiteral("WINDOWS/History/MM256.DAT")),
              s.prog.readHostFile(QStringLiteral("WINDOWS/History/MM256.DAT")));
}

TEST(GeneratedCache, PicturesDecode) {
    for (quint32 seed : {0u, 7u}) {
        EXPECT_FALSE(QImage::fromData(gendata::tinyGif(seed), "GIF").isNull()) << seed;
        EXPECT_FALSE(QImage::fromData(gendata::tinyPng(seed), "PNG").isNull()) << seed;
        EXPECT_FALSE(QImage::fromData(gendata::tinyJpeg(seed), "JPEG").isNull()) << seed;
    }
    // Two neighbouring pixels must differ, so a picture that decodes to one flat colour would
    // fail.
    const QImage gif = QImage::fromData(gendata::tinyGif(3), "GIF");
    EXPECT_EQ(gif.size(), QSize(8, 8));
    EXPECT_NE(gif.pixel(0, 0), gif.pixel(1, 0));
}

TEST(FolderScan, NamesAWindowsPathCannotHoldAreLeftOutAndSaidSo) {
    Scan s;
    // "a\b.htm" would be read as b.htm in a folder a, which exists here with a page of its own.
    s.prog.writeHostFile(QStringLiteral("view/cache1/a\\b.htm"), "<title>odd</title>");
    s.prog.writeHostFile(QStringLiteral("view/cache1/a/b.htm"), "<title>other</title>");
    s.prog.writeHostFile(QStringLiteral("view/cache1/c:d.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/cache1/tab\there.htm"), "x");
    s.prog.writeHostFile(QStringLiteral("view/cache1/all*.htm"), "x"); // taken literally: listed
    s.prog.writeHostFile(QStringLiteral("view/cache1/plain.htm"), "x");
    // A colon is not allowed in a name, but a text file would not be listed anyway, so it must not
    // be reported.
    s.prog.writeHostFile(QStringLiteral("view/cache1/odd:notes.txt"), "x");
    // Here the folder name is the one that cannot be held. The folder is reported once and its
    // page inner.htm not at all.
    s.prog.writeHostFile(QStringLiteral("view/cache:2/inner.htm"), "x");
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.paths(), QStringList({QStringLiteral("cache1\\all*.htm"), QStringLiteral("cache1\\plain.htm")}));
    QStringList leftOut;
    for (const char* name : {"cache1\\a\\b.htm", "cache1\\c:d.htm", "cache1\\tab\there.htm", "cache:2"})
        leftOut.append(QStringLiteral("C:\\view\\") + QString::fromUtf8(name));
    // Both lists are sorted because the order of the reports is not part of what is tested.
    leftOut.sort();
    QStringList found = s.texts.scan.leftOut;
    found.sort();
    EXPECT_EQ(found, leftOut) << "a file that would not be listed is not named";
}

TEST(FolderScan, AWalkOfSavedPagesStoppedBetweenFoldersListsWhatItFoundAndIsNotStored) {
    struct StoppingUi : RecordingUi {
        StopAfter* work = nullptr;
        util::LongWork* longWork() override { return work; }
    };
    const struct {
        qsizetype stopAt; // pages found when the stop is asked; -1: never
        QStringList expected;
        bool cutShort;
    } cases[] = {
        {1, {"\\top.htm"}, true},
        {2, {"\\top.htm", "a\\one.htm"}, true},
        {-1, {"\\top.htm", "a\\one.htm", "a\\b\\two.htm", "c\\three.htm"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        Scan s;
        for (const char* f : {"top.htm", "a/one.htm", "a/b/two.htm", "c/three.htm"})
            s.prog.writeHostFile(QStringLiteral("view/") + QLatin1String(f), "<title>t</title>");
        platform::clearPathCache();
        StopAfter work(c.stopAt);
        StoppingUi ui;
        ui.work = &work;
        FolderScanner scanner(s.folders, s.texts, s.prog.settings, ui);
        ASSERT_TRUE(scanner.scanViewFolder());
        EXPECT_EQ(s.paths(), c.expected);
        EXPECT_EQ(s.texts.scan.cutShort, c.cutShort);
        EXPECT_EQ(work.depth, 0);
        // A stopped walk is not stored: the next start walks the folder again.
        ASSERT_TRUE(saveFolderScanFile(s.folders.programFolder, s.folders.viewFolder, s.texts.listStamp, s.texts.scan));
        EXPECT_EQ(loadFolderScanFile(s.folders.programFolder, s.folders.viewFolder, s.texts.listStamp).has_value(),
                  !c.cutShort);
    }
}
