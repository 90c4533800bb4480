// The cache of later browsers: "Content.IE5" with its binary index.dat. What the reader takes
// from the index records (URL kept, REDR and LEAK skipped), how a damaged index is reported,
// how the folder scan turns such a cache into a cache view, and the rows it gives; then the
// real index files of the corpus when it is present.

#include "TestProgramFolder.h"
#include "catalogue/BrowserFolders.h"
#include "catalogue/CacheIndexReader.h"
#include "catalogue/CatalogueExport.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/ListFileNames.h"
#include "catalogue/ListFiles.h"
#include "gendata/Ie5IndexWriter.h"
#include "platform/ReaderProcess.h"
#include "settings/SettingKeys.h"
#include "util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include <chrono>
#include <ostream>

using namespace catalogue;
using catalogue::test::RecordingUi;
using catalogue::test::TestProgramFolder;
using gendata::Ie5IndexEntry;
using Kind = gendata::Ie5IndexEntry::Kind;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to stand in the
// namespace of QString, which these macros open when Qt is built inside one. With it a failed
// comparison shows the text in quotes instead of a list of code units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

constexpr quint64 Time1 = 125000000000000000ULL; // 1997-02-11
// 10,000,000 seconds, about 116 days, after Time1, in ticks of 100 nanoseconds. The two values
// differ so that a record whose times were swapped on reading would be noticed.
constexpr quint64 Time2 = 125100000000000000ULL;

// Two cache subfolders, and one record of every kind the reader meets.
gendata::Ie5IndexWriter sampleIndex() {
    gendata::Ie5IndexWriter w;
    // The third field of each record below is a position in this list: 0 is 8XK2JQ1A and 1 is
    // Q0ZT5RWB. Changing the order of the names would move the files away from where Ie5Cache
    // writes them.
    w.setDirectories({"8XK2JQ1A", "Q0ZT5RWB"});
    w.add({Kind::Url, "http://www.a.jp/index.htm", 0, "index[1].htm", Time1, Time2});
    w.add({Kind::Redirect, "http://go.example/fwlink?id=1", 0, "", 0, 0});
    // The times stand the other way round than in the first record, so the later one comes first
    // here.
    w.add({Kind::Url, "https://www.b.jp/docs/guide.html", 1, "guide[2].html", Time2, Time1});
    w.add({Kind::Leak, "", 1, "left[1].htm", 0, 0});
    w.add({Kind::Url, "http://www.a.jp/gone.htm", 1, "gone[1].htm", Time1, Time1}); // no such file
    // The reader keeps this record, but ie5Address gives an empty address for its scheme, so it is
    // missing from the cache index list and from the rows.
    w.add({Kind::Url, "ftp://files.a.jp/readme.htm", 0, "readme[1].htm", Time1, Time1});
    w.add({Kind::Url, "http://www.a.jp/logo.gif", 0, "logo[1].gif", Time1, Time1});
    return w;
}

// The title is what the row tests recognise a page by, so each page of a test gets a different
// one.
QByteArray page(const char* title) {
    return QByteArray("<html><head><title>") + title + "</title></head><body>x</body></html>";
}

// A view folder C:\tif holding Content.IE5 with the sample index, its pages, and a saved page
// directly in the view folder.
struct Ie5Cache {
    // Files are written by a host path below this folder and read back by a path on C:, so
    // tif/saved.htm is C:\tif\saved.htm to the scanner and the reader.
    TestProgramFolder prog;
    FolderState folders;
    CatalogueTexts texts;
    RecordingUi ui;

    Ie5Cache() {
        folders.programFolder = prog.programFolder();
        folders.viewFolder = QStringLiteral("C:\\tif");
        folders.tempFolder = prog.programFolder() + QStringLiteral("\\TEMP");
        // A fixed stamp, which the last test hands to saveFolderScanFile together with the scan.
        texts.listStamp = QStringLiteral("970829090000");
        prog.writeHostFile(QStringLiteral("tif/Content.IE5/8XK2JQ1A/index[1].htm"), page("A top"));
        prog.writeHostFile(QStringLiteral("tif/Content.IE5/Q0ZT5RWB/guide[2].html"), page("B guide"));
        // Only the LEAK record of the sample names this file. It is therefore listed as a page but
        // gets no address.
        prog.writeHostFile(QStringLiteral("tif/Content.IE5/Q0ZT5RWB/left[1].htm"), page("Left behind"));
        // A picture goes into the image list and not among the scan records, so it gives no path
        // in scanPaths() and no row.
        prog.writeHostFile(QStringLiteral("tif/Content.IE5/8XK2JQ1A/logo[1].gif"), "GIF89a");
        prog.writeHostFile(QStringLiteral("tif/saved.htm"), page("Saved"));
        // Makes the folder hist exist for the exports that take it as the history folder, without
        // giving it an index.
        prog.writeHostFile(QStringLiteral("hist/placeholder.txt"), "x");
        // A test that needs another index calls writeIndex() again before its scan, which replaces
        // this one.
        writeIndex(sampleIndex().bytes());
    }
    void writeIndex(const QByteArray& bytes) { prog.writeHostFile(QStringLiteral("tif/Content.IE5/index.dat"), bytes); }
    // Each call makes a new scanner over the same folders, texts, settings and ui. What one scan
    // leaves in them is what the next one starts from, which the last test relies on.
    bool scan() { return FolderScanner(folders, texts, prog.settings, ui).scanViewFolder(); }
    QStringList scanPaths() const {
        QStringList out;
        for (const ScanRecord& r : texts.scan.scanList.records())
            out.append(r.path);
        // Sorted, so that the expected lists do not depend on the order in which the folders are
        // walked. A path starting with a backslash comes after "Content.IE5", because the
        // backslash is greater than "C".
        out.sort();
        return out;
    }
    // Gives "address|path" lines in the order of the list. They are not sorted, so a test
    // comparing them also checks that the records keep the order of the index.
    QStringList cacheIndex() const {
        QStringList out;
        for (const CacheIndexRecord& r : texts.scan.cacheIndex.records())
            out.append(r.address + u'|' + r.path);
        return out;
    }
};

// Gives a host path. QUILB_CORPUS_DIR has to be a string literal, since it is joined to the next
// one at compile time.
QString corpus(const char* relative) {
    return QStringLiteral(QUILB_CORPUS_DIR "/plaso-msiecf/test_data/") + QString::fromLatin1(relative);
}

} // namespace

// Seven records go in and five come out. The reader does not look for the files, so gone[1].htm is
// kept, and it does not judge the scheme, so the ftp record is kept too; both are sorted out by
// later steps.
TEST(Ie5Index, TakesUrlRecordsAndSkipsRedirectsAndLeaks) {
    TestProgramFolder prog;
    prog.writeHostFile(QStringLiteral("c/index.dat"), sampleIndex().bytes());
    const Ie5Index index = readIe5Index(QStringLiteral("C:\\c\\index.dat"));
    ASSERT_TRUE(index.ok()) << index.error.toStdString();
    EXPECT_EQ(index.directories, QStringList({QStringLiteral("8XK2JQ1A"), QStringLiteral("Q0ZT5RWB")}));
    QStringList got;
    for (const Ie5Record& r : index.records)
        got.append(r.location + u'|' + r.directory + u'|' + r.fileName);
    EXPECT_EQ(got, QStringList({QStringLiteral("http://www.a.jp/index.htm|8XK2JQ1A|index[1].htm"),
                                QStringLiteral("https://www.b.jp/docs/guide.html|Q0ZT5RWB|guide[2].html"),
                                QStringLiteral("http://www.a.jp/gone.htm|Q0ZT5RWB|gone[1].htm"),
                                QStringLiteral("ftp://files.a.jp/readme.htm|8XK2JQ1A|readme[1].htm"),
                                QStringLiteral("http://www.a.jp/logo.gif|8XK2JQ1A|logo[1].gif")}));
    // The first time given to the writer comes back as primaryTime and the second as
    // secondaryTime, the one that can date a page.
    EXPECT_EQ(index.records.at(0).primaryTime, Time1);
    EXPECT_EQ(index.records.at(0).secondaryTime, Time2);
}

TEST(Ie5Index, AnIndexOfMoreBlocksThanItsAllocationBitmapHoldsIsReadWhole) {
    // The bitmap in the 16 KiB header has a bit for 126,336 blocks; 64,000 records of two blocks
    // each go past it, as the generated caches of the benchmarks do from about 46,000 pages.
    constexpr int Records = 64000;
    gendata::Ie5IndexWriter w;
    w.setDirectories({"8XK2JQ1A"});
    for (int i = 0; i < Records; ++i)
        w.add({Kind::Url, "http://www.a.jp/dir/page" + QByteArray::number(i) + ".htm", 0,
               "page" + QByteArray::number(i) + "[1].htm", Time1, Time2});
    const QByteArray bytes = w.bytes();
    // Guards the test itself. The bitmap takes the header from 0x250 to 0x4000, which is 15,792
    // bytes or 126,336 bits, and 64,000 records of two blocks are 128,000. If the writer made
    // smaller records, the test would stop here instead of passing without reaching the limit.
    ASSERT_GT((bytes.size() - 0x4000) / 128, (0x4000 - 0x250) * 8);
    TestProgramFolder prog;
    prog.writeHostFile(QStringLiteral("c/index.dat"), bytes);
    const Ie5Index index = readIe5Index(QStringLiteral("C:\\c\\index.dat"));
    ASSERT_TRUE(index.ok()) << index.error.toStdString();
    // An assertion that ends the test, because the loop below takes records by position.
    ASSERT_EQ(index.records.size(), Records);
    // Records 0, 32000 and 63999. The last one lies beyond what the bitmap can mark, so it is read
    // only if the blocks are not limited by the bitmap.
    for (const int i : {0, Records / 2, Records - 1}) {
        const Ie5Record& r = index.records.at(i);
        // arg() replaces both places of %1 with the same number, so the location and the file name
        // must come from the same record.
        EXPECT_EQ(r.location + u'|' + r.directory + u'|' + r.fileName,
                  QStringLiteral("http://www.a.jp/dir/page%1.htm|8XK2JQ1A|page%1[1].htm").arg(i));
    }
}

TEST(Ie5Index, AddressesOfLocations) {
    const struct {
        const char* location;
        const char* address;
    } cases[] = {
        {"http://www.a.jp/index.htm", "www.a.jp/index.htm"},
        {"HTTP://www.a.jp/", "www.a.jp/"},
        {"https://www.b.jp/x.html", "https://www.b.jp/x.html"},
        {"Visited: gold_administrator@http://www.msn.com/?ocid=iehp", "www.msn.com/?ocid=iehp"},
        {":2013031020130311: -@http://nl.msn.com/?ocid=iefvrt", "nl.msn.com/?ocid=iefvrt"},
        {":2013031020130311: -@:Host: nl.msn.com", ""},
        {"http://user@www.a.jp/a.htm", "user@www.a.jp/a.htm"},
        {"ftp://files.a.jp/readme.htm", ""},
        {"res://ieframe.dll/navcancl.htm", ""},
        {"Visited: u@file:///C:/a.htm", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ie5Address(QString::fromUtf8(c.location)), QString::fromUtf8(c.address)) << c.location;
}

TEST(Ie5Index, CacheNumbersLeaveNames) {
    // Only digits in brackets count, and only directly before the last extension or at the end of
    // the name. So "a[1].b[2].gif" loses "[2]" and keeps "[1]", and "list[x].htm" stays whole. A
    // name that is nothing but a number keeps its extension alone.
    const struct {
        const char* name;
        const char* plain;
    } cases[] = {
        {"index[1].htm", "index.htm"}, {"guide[12].html", "guide.html"},
        {"logo[1]", "logo"},           {"a[1].b[2].gif", "a[1].b.gif"},
        {"index.htm", "index.htm"},    {"list[x].htm", "list[x].htm"},
        {"[1].htm", ".htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutCacheNumber(QString::fromUtf8(c.name)), QString::fromUtf8(c.plain)) << c.name;
    // Only a file of the cache's own subfolders loses the number.
    const struct {
        const char* path;
        const char* saved;
    } paths[] = {
        {"content.ie5\\8xk2jq1a\\index[1].htm", "index.htm"},
        {"Z:\\disk\\Temporary Internet Files\\Content.IE5\\8XK2JQ1A\\logo[2].gif", "logo.gif"},
        {"\\list[1].htm", "list[1].htm"},
        {"cache1\\a[1].htm", "a[1].htm"},
        {"content.ie5\\index[1].htm", "index[1].htm"},
    };
    // The folder above the file's own folder has to be Content.IE5, in any letter case. A file
    // directly in Content.IE5 or in a folder such as cache1 keeps its brackets, since there they
    // may belong to the real name.
    for (const auto& p : paths)
        EXPECT_EQ(savedFileName(QString::fromUtf8(p.path)), QString::fromUtf8(p.saved)) << p.path;
}

TEST(Ie5Cache, IsACacheViewWhosePagesTheIndexNames) {
    Ie5Cache c;
    ASSERT_TRUE(c.scan());
    EXPECT_TRUE(c.folders.cacheView);
    // A missing setting would read as 0, the default passed here, so -1 has to be a stored value.
    EXPECT_EQ(c.prog.settings.readNumber(settings::keys::IE3_Installed, 0), -1);
    // The scan records keep the names as stored; the cache index list is in lower case.
    EXPECT_EQ(c.scanPaths(),
              QStringList({QStringLiteral("Content.IE5\\8XK2JQ1A\\index[1].htm"),
                           QStringLiteral("Content.IE5\\Q0ZT5RWB\\guide[2].html"),
                           QStringLiteral("Content.IE5\\Q0ZT5RWB\\left[1].htm"), QStringLiteral("\\saved.htm")}));
    // The picture is listed exactly once, although it is both found on disk and named by a record.
    EXPECT_EQ(c.texts.scan.imageList.text().count(QStringLiteral("Content.IE5\\8XK2JQ1A\\logo[1].gif")), 1);
    // URL records with a file in a cache subfolder; a scheme other than http(s) gives none.
    EXPECT_EQ(c.cacheIndex(),
              QStringList({QStringLiteral("www.a.jp/index.htm|content.ie5\\8xk2jq1a\\index[1].htm"),
                           QStringLiteral("https://www.b.jp/docs/guide.html|content.ie5\\q0zt5rwb\\guide[2].html"),
                           QStringLiteral("www.a.jp/gone.htm|content.ie5\\q0zt5rwb\\gone[1].htm"),
                           QStringLiteral("www.a.jp/logo.gif|content.ie5\\8xk2jq1a\\logo[1].gif")}));
    // A record whose file is missing, as for gone.htm, is no error.
    EXPECT_TRUE(c.ui.errors.isEmpty());
}

TEST(Ie5Cache, ADamagedIndexIsReportedAndTheFolderStillListed) {
    QByteArray badSignature = sampleIndex().bytes();
    // One changed letter in the same length, so that the signature is the only thing wrong with
    // the file.
    badSignature.replace(0, 6, "Cl1ent");
    QByteArray outOfRange = sampleIndex().bytes();
    // Keeps the header and 4,224 bytes after it, 20,608 bytes in all. The signature is still good,
    // so the damage shows only in the lengths.
    outOfRange.truncate(0x4000 + 4096 + 128); // shorter than its header says
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not an index", QByteArray("just some text\n")},
        {"bad signature", badSignature},
        {"cut inside the header", sampleIndex().bytes().left(0x300)},
        {"records cut off", outOfRange},
    };
    for (const auto& d : cases) {
        SCOPED_TRACE(d.name);
        // A new cache for every case, so that the one error counted below belongs to this case.
        Ie5Cache c;
        c.writeIndex(d.bytes);
        // Damage to the index does not make the scan fail; it is reported through ui, and the walk
        // of the folder goes on.
        ASSERT_TRUE(c.scan());
        const Ie5Index index = readIe5Index(QStringLiteral("C:\\tif\\Content.IE5\\index.dat"));
        EXPECT_FALSE(index.ok());
        // The reader gives all records or none: even where only the end is cut off, no records
        // come back with the error.
        EXPECT_TRUE(index.records.isEmpty());
        ASSERT_EQ(c.ui.errors.size(), 1);
        // Only the start and the end of the message are compared, the failing step and the path of
        // the index. The reason between them may differ from case to case.
        EXPECT_TRUE(c.ui.errors.at(0).startsWith(QStringLiteral("ReadActualList でエラーが発生しました")));
        EXPECT_TRUE(c.ui.errors.at(0).endsWith(QStringLiteral("C:\\tif\\Content.IE5\\index.dat")));
        // Every subfolder is walked, so its pages are listed, without addresses.
        EXPECT_EQ(c.scanPaths().size(), 4);
        EXPECT_TRUE(c.texts.scan.cacheIndex.isEmpty());
        EXPECT_TRUE(c.folders.cacheView);
        EXPECT_TRUE(c.scanPaths().contains(QStringLiteral("\\saved.htm")));
    }
}

TEST(Ie5Cache, RowsOfAFirstStart) {
    Ie5Cache c;
    // The export takes host paths and is given nothing of the fixture's folders and texts, so
    // c.scan() is not called first.
    const ExportResult r = exportCatalogue(c.prog.host(QStringLiteral("tif")), c.prog.host(QStringLiteral("hist")));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    QStringList rows;
    for (const ExportRow& row : r.rows)
        rows.append(row.title + u'|' + row.address + u'|' + row.file + u'|' + QString::number(row.level));
    // A first start places the cache files at the addresses the index gives them, in address
    // order. The file of gone.htm is missing: no row. The LEAK record's file has no address, nor
    // has the saved page; the file column shows the names as on disk.
    EXPECT_EQ(rows,
              QStringList({
                  QStringLiteral("B guide|https://www.b.jp/docs/guide.html|Content.IE5\\Q0ZT5RWB\\guide[2].html|1"),
                  QStringLiteral("A top|www.a.jp/index.htm|Content.IE5\\8XK2JQ1A\\index[1].htm|1"),
                  QStringLiteral("Left behind||Content.IE5\\Q0ZT5RWB\\left[1].htm|1"),
                  QStringLiteral("Saved||saved.htm|1"),
              }));
}

TEST(Ie5Index, RealIndexFilesOfTheCorpus) {
    // Skipped and not failed, so the tests can also be run where the corpus is not installed.
    if (!QFile::exists(corpus("msiecf/Content.IE5/index.dat")))
        GTEST_SKIP() << "the shared corpus is not present at " QUILB_CORPUS_DIR;
    TestProgramFolder prog;
    // corpus() gives a host path and readIe5Index() takes a Windows one.
    const auto windows = [](const QString& host) { return platform::windowsPath(host); };

    const Ie5Index cache = readIe5Index(windows(corpus("msiecf/Content.IE5/index.dat")));
    ASSERT_TRUE(cache.ok()) << cache.error.toStdString();
    EXPECT_EQ(cache.directories, QStringList({QStringLiteral("ENG3X4ZR"), QStringLiteral("5ZBG4UOD"),
                                              QStringLiteral("5F9C7HL9"), QStringLiteral("F4MAMNDH")}));
    // 35 records, of which 14 are redirections.
    ASSERT_EQ(cache.records.size(), 21);
    EXPECT_EQ(cache.records.at(2).location, QStringLiteral("http://www.bing.com/favicon.ico"));
    EXPECT_EQ(cache.records.at(2).directory, QStringLiteral("5F9C7HL9"));
    EXPECT_EQ(cache.records.at(2).fileName, QStringLiteral("favicon[1].ico"));

    const Ie5Index history = readIe5Index(windows(corpus("msiecf/History.IE5/index.dat")));
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history.records.size(), 15);
    // A history index has no cache subfolders, and its records name no file. Only the location,
    // and a title where there is one, can be used from it.
    EXPECT_TRUE(history.directories.isEmpty());
    EXPECT_EQ(ie5Address(history.records.at(0).location), QStringLiteral("www.msn.com/?ocid=iehp"));
    EXPECT_TRUE(history.records.at(0).fileName.isEmpty());

    // The larger cache index, with LEAK records among its URL records.
    const Ie5Index large = readIe5Index(windows(corpus("msiecf/nfury_index.dat")));
    ASSERT_TRUE(large.ok());
    EXPECT_EQ(large.records.size(), 984);
}

TEST(Ie5Cache, WithoutItsIndexTheHistoryFindsPagesByNameAndTitle) {
    // The cache index cannot be read: the history's addresses find their files as the history
    // of the IE3 cache does, by name and title, through the cache's numbering of the names.
    Ie5Cache c;
    // Neither the signature nor a header is there, so no address can come from the cache index.
    // Any address in the rows must have come through the history.
    c.writeIndex("damaged");
    gendata::Ie5IndexWriter history;
    // The writer was given no directories, so 0xFE picks no subfolder, and the file name is left
    // empty. The title is the last field. Here both match: index.htm is index[1].htm without its
    // number, and "A top" is the title of that page.
    history.add(
        {Kind::Url, "Visited: user@http://www.a.jp/index.htm", 0xFE, {}, Time1, Time1, QStringLiteral("A top")});
    // The name fits guide[2].html, but the title of that page is "B guide". A name alone is not
    // enough, so the page must stay without an address.
    history.add({Kind::Url,
                 "Visited: user@http://www.b.jp/guide.html",
                 0xFE,
                 {},
                 Time1,
                 Time1,
                 QStringLiteral("Another title")});
    c.prog.writeHostFile(QStringLiteral("hist/History.IE5/index.dat"), history.bytes());
    const ExportResult r = exportCatalogue(c.prog.host(QStringLiteral("tif")), c.prog.host(QStringLiteral("hist")));
    QStringList rows;
    for (const ExportRow& row : r.rows)
        rows.append(row.title + u'|' + row.address + u'|' + util::FileNameOf(row.file));
    // The other pages have rows too, so only the two that matter are looked for. The file column
    // is cut to its name because the folder is not the question here.
    EXPECT_TRUE(rows.contains(QStringLiteral("A top|www.a.jp/index.htm|index[1].htm")))
        << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("B guide||guide[2].html"))) << "a title that differs finds nothing";
    EXPECT_EQ(r.warnings.size(), 1);
}

TEST(Ie5Cache, AnAddressIsTheRecordsAsItStands) {
    Ie5Cache c;
    c.prog.writeHostFile(QStringLiteral("tif/Content.IE5/8XK2JQ1A/top[1].htm"), page("C top"));
    gendata::Ie5IndexWriter index = sampleIndex();
    // The record names its file: no file name is added to an address ending in "/", a query and
    // a fragment stay, and so does the letter case.
    const struct {
        const char* location;
        const char* address;
    } cases[] = {
        {"http://www.c.jp/", "www.c.jp/"},
        {"https://apps.example.com/home/", "https://apps.example.com/home/"},
        {"http://www.c.jp/search?q=a/b&x=1", "www.c.jp/search?q=a/b&x=1"},
        {"http://www.c.jp/Page.aspx?ID=7#Top", "www.c.jp/Page.aspx?ID=7#Top"},
        {"HTTP://WWW.C.JP/A.HTM", "WWW.C.JP/A.HTM"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.location);
        // Each location gets a cache of its own, so only one record at a time names top[1].htm.
        Ie5Cache c;
        c.prog.writeHostFile(QStringLiteral("tif/Content.IE5/8XK2JQ1A/top[1].htm"), page("C top"));
        gendata::Ie5IndexWriter index = sampleIndex();
        // Added after the sample's records, with the directory number 0 for 8XK2JQ1A, where the
        // page "C top" has just been written.
        index.add({Kind::Url, k.location, 0, "top[1].htm", Time1, Time1, {}});
        c.writeIndex(index.bytes());
        const ExportResult r = exportCatalogue(c.prog.host(QStringLiteral("tif")), c.prog.host(QStringLiteral("hist")));
        QStringList addresses;
        // The sample's pages give rows as well; the title picks out the one whose address is
        // tested.
        for (const ExportRow& row : r.rows)
            if (row.title == QStringLiteral("C top"))
                addresses.append(row.address);
        // Comparing lists also catches a page that has no row or has two.
        EXPECT_EQ(addresses, QStringList(QString::fromLatin1(k.address)));
    }
}

// Seven records go in and four come out. The picture, the ":Host:" entry and the redirection are
// left out. An address ending in "/" is kept although it names no file.
TEST(Ie5History, RecordsGiveAddressesAndTitles) {
    TestProgramFolder prog;
    gendata::Ie5IndexWriter w;
    w.add({Kind::Url, "Visited: user@http://www.a.jp/index.htm", 0xFE, {}, Time1, Time1, QStringLiteral("A top")});
    w.add({Kind::Url, "Visited: user@https://www.b.jp/x.html", 0xFE, {}, Time1, Time1, QStringLiteral("京都の案内")});
    w.add({Kind::Url, "Visited: user@http://www.a.jp/logo.gif", 0xFE, {}, Time1, Time1, QStringLiteral("logo")});
    w.add({Kind::Url, ":2013031020130311: -@:Host: www.a.jp", 0xFE, {}, Time1, Time1, {}});
    w.add({Kind::Redirect, "http://go.example/fwlink", 0, {}, 0, 0, {}});
    w.add({Kind::Url, "Visited: user@http://www.a.jp/dir/", 0xFE, {}, Time1, Time1, {}});
    // The tab in the title comes back as a space, so "a\tb" is expected as "a b".
    w.add({Kind::Url, "Visited: user@http://www.a.jp/tab.htm", 0xFE, {}, Time1, Time1, QStringLiteral("a\tb")});
    prog.writeHostFile(QStringLiteral("hist/History.IE5/index.dat"), w.bytes());
    QStringList got;
    for (const HistoryRecord& h : HistoryRecords(QStringLiteral("C:\\hist\\History.IE5\\index.dat")))
        got.append(h.address + u'|' + h.title + u'|' + (h.from256 ? u'1' : u'0'));
    EXPECT_EQ(got, QStringList({QStringLiteral("www.a.jp/index.htm|A top|1"),
                                QStringLiteral("https://www.b.jp/x.html|京都の案内|1"),
                                QStringLiteral("www.a.jp/dir/||1"), QStringLiteral("www.a.jp/tab.htm|a b|1")}));
}

TEST(Ie5History, TitlesOfRecordDataThatDoNotHold) {
    // A leading entry of 16 bytes, then the title entry (size, type 0x1F10, UTF-16 text).
    const QByteArray lead = QByteArray("\x10\x00\x02\x00", 4) + QByteArray(12, '\0');
    // The size is written as the case gives it and not worked out from the text, so that a case
    // can state a wrong one. A right size counts the header of 4 bytes and the text: "whole" has 4
    // + 6 + 2 = 12. Only the low byte of the size is filled, so it must stay below 256.
    const auto entry = [](int size, const QByteArray& text) {
        return QByteArray(1, char(size)) + QByteArray("\x00\x10\x1f", 3) + text;
    };
    // The length is passed because the text has zero bytes inside; without it the array would end
    // after "A".
    const QByteArray ab("A\0B\0\0\0", 6);
    const struct {
        const char* name;
        QByteArray data;
        const char* title;
    } cases[] = {
        {"whole", lead + entry(12, ab + QByteArray(2, '\0')), "AB"},
        {"no terminating NUL", lead + entry(8, QByteArray("A\0B\0", 4)), "AB"},
        {"odd size", lead + entry(9, QByteArray("A\0B\0C", 5)), "AB"},
        {"size past the end", lead + entry(40, ab), ""},
        {"size below the header", QByteArray("\x02\x00\x10\x1f", 4) + entry(12, ab), ""},
        {"no title entry", lead + lead, ""},
        {"empty", QByteArray(), ""},
        {"three bytes", QByteArray("\x10\x00\x02", 3), ""},
        {"a surrogate pair", lead + entry(10, QByteArray("\x3d\xd8\x00\xde\0\0", 6)), "\xf0\x9f\x98\x80"},
        {"a lone high surrogate", lead + entry(10, QByteArray("A\0\x3d\xd8\0\0", 6)), "A\xef\xbf\xbd"},
        {"a lone low surrogate",
         lead + entry(10, QByteArray("\x00\xde"
                                     "B\0\0\0",
                                     6)),
         "\xef\xbf\xbd"
         "B"},
    };
    // The text ends at a NUL or at the end of its entry, and an odd last byte is dropped, so 9 - 4
    // = 5 bytes still give "AB". An entry of size 40 with 10 bytes left gives no title rather than
    // part of one. A surrogate without its partner becomes U+FFFD, and the letters beside it stay.
    for (const auto& c : cases)
        EXPECT_EQ(titleOfRecordData(c.data), QString::fromUtf8(c.title)) << c.name;
}

TEST(Ie5History, StampsAreKeyedByThePathInsideTheHistoryFolder) {
    TestProgramFolder prog;
    const QByteArray index = gendata::Ie5IndexWriter().bytes();
    // This file is only listed and stamped in this test, so the text of its first bytes is enough.
    prog.writeHostFile(QStringLiteral("hist/MM256.DAT"), "Client UrlCache MMF Ver 3.2");
    prog.writeHostFile(QStringLiteral("hist/History.IE5/index.dat"), index);
    prog.writeHostFile(QStringLiteral("hist/History.IE5/MSHist011997082919970830/index.dat"), index);
    // A subfolder without an index.dat gives no entry in the list below.
    prog.writeHostFile(QStringLiteral("hist/History.IE5/empty/placeholder.txt"), "x");
    const QString hist = QStringLiteral("C:\\hist");
    // The order is fixed: the older file first, then the index of History.IE5, then those of its
    // subfolders.
    EXPECT_EQ(historyIndexFiles(hist),
              QStringList({QStringLiteral("C:\\hist\\MM256.DAT"), QStringLiteral("C:\\hist\\History.IE5\\index.dat"),
                           QStringLiteral("C:\\hist\\History.IE5\\MSHist011997082919970830\\index.dat")}));
    // The call also stores the stamps it compares. With none stored yet, every file counts as
    // changed.
    EXPECT_TRUE(HistoryIndexChanged(hist, prog.settings));
    // The key is the path inside the history folder without its extension, followed by "Last".
    // Both files named index.dat would share one key if the folder were left out, and a change of
    // one could hide behind the other.
    for (const char* key : {"MM256Last", "History.IE5\\indexLast", "History.IE5\\MSHist011997082919970830\\indexLast"})
        EXPECT_EQ(prog.settings.readText(QString::fromLatin1(key)).size(), 12) << key;
    EXPECT_FALSE(HistoryIndexChanged(hist, prog.settings));
    const QString daily = QStringLiteral("C:\\hist\\History.IE5\\MSHist011997082919970830\\index.dat");
    // 36,000,000,000 ticks of 100 nanoseconds are one hour. The time is moved back, so a change
    // has to be seen as any difference and not only as a newer file.
    ASSERT_TRUE(platform::setFileWriteTime(daily, *platform::fileWriteTime(daily) - 36000000000ULL));
    EXPECT_TRUE(HistoryIndexChanged(hist, prog.settings));
    // The call before has stored the new stamp, so the same change is reported once.
    EXPECT_FALSE(HistoryIndexChanged(hist, prog.settings));
}

TEST(Ie5Cache, TheHistoryGivesTitlesAndTheTree) {
    Ie5Cache c;
    gendata::Ie5IndexWriter history;
    history.add({Kind::Url,
                 "Visited: user@http://www.a.jp/index.htm",
                 0xFE,
                 {},
                 Time1,
                 Time1,
                 QStringLiteral("From the history")});
    history.add({Kind::Url,
                 "Visited: user@http://www.a.jp/sub/page.htm",
                 0xFE,
                 {},
                 Time1,
                 Time1,
                 QStringLiteral("Sub from the history")});
    c.prog.writeHostFile(QStringLiteral("hist/History.IE5/index.dat"), history.bytes());
    c.prog.writeHostFile(QStringLiteral("tif/Content.IE5/Q0ZT5RWB/page[1].htm"), page("Sub page"));
    gendata::Ie5IndexWriter index = sampleIndex();
    // The directory number 1 is Q0ZT5RWB, where page[1].htm was written above. The page is thus
    // known to the cache index and to the history under one address.
    index.add({Kind::Url, "http://www.a.jp/sub/page.htm", 1, "page[1].htm", Time1, Time1, {}});
    c.writeIndex(index.bytes());
    const ExportResult r = exportCatalogue(c.prog.host(QStringLiteral("tif")), c.prog.host(QStringLiteral("hist")));
    ASSERT_TRUE(r.error.isEmpty());
    QStringList rows;
    for (const ExportRow& row : r.rows)
        rows.append(row.title + u'|' + row.address + u'|' + QString::number(row.level));
    // The cache's own page at its record's address, then the history's under their site's group.
    EXPECT_EQ(rows.mid(0, 4), QStringList({QStringLiteral("B guide|https://www.b.jp/docs/guide.html|1"),
                                           QStringLiteral("www.a.jp|www.a.jp|1"),
                                           QStringLiteral("From the history|www.a.jp/index.htm|2"),
                                           QStringLiteral("Sub from the history|www.a.jp/sub/page.htm|2")}));
}

TEST(ProfileCaches, TheCachesOfEveryUserProfileAreFound) {
    TestProgramFolder prog;
    // An index without records is enough here, as the search has to find the folders and not their
    // pages.
    const QByteArray index = gendata::Ie5IndexWriter().bytes();
    prog.writeHostFile(QStringLiteral("WINDOWS/Profiles/taro/Temporary Internet Files/Content.IE5/index.dat"), index);
    prog.writeHostFile(QStringLiteral("WINDOWS/Profiles/taro/History/History.IE5/index.dat"), index);
    // A cache without an index.dat, found by its subfolder cache1. This profile has no History
    // folder, so the second half of its entry is empty.
    prog.writeHostFile(QStringLiteral("Documents and Settings/hanako/Local Settings/Temporary Internet Files/"
                                      "cache1/a.htm"),
                       page("A"));
    // Not caches: an empty folder, a profile without one, a file where a user folder would be.
    prog.writeHostFile(QStringLiteral("Documents and Settings/ken/Local Settings/Temporary Internet Files/x.txt"), "x");
    prog.writeHostFile(QStringLiteral("Documents and Settings/All Users/Desktop/x.txt"), "x");
    prog.writeHostFile(QStringLiteral("WINDOWS/Profiles/readme.txt"), "x");
    QStringList found;
    for (const BrowserFolders& f : findProfileCaches())
        found.append(f.cache + u'|' + f.history);
    // The profiles below WINDOWS are listed before those of Documents and Settings. fullestCache()
    // takes the first of equals, so this order can decide which cache is used.
    EXPECT_EQ(found,
              QStringList({
                  QStringLiteral("C:\\WINDOWS\\Profiles\\taro\\Temporary Internet Files|"
                                 "C:\\WINDOWS\\Profiles\\taro\\History"),
                  QStringLiteral("C:\\Documents and Settings\\hanako\\Local Settings\\Temporary Internet Files|"),
              }));
}

TEST(Ie5Cache, RealIndexesDamagedToCrashOrLoopTheLibraryAreReportedAndEveryFolderListed) {
    if (!QFile::exists(corpus("msiecf/nfury_index.dat")))
        GTEST_SKIP() << "the shared corpus is not present at " QUILB_CORPUS_DIR;
    QFile file(corpus("msiecf/nfury_index.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray real = file.readAll();
    // Four bytes that make the library read past a record (a crash in process), and one byte
    // that makes it loop while its memory grows.
    QByteArray overrun = real;
    // This offset and the next are places in this one corpus file. If that file were exchanged,
    // they would hit other bytes and the cases would no longer test what their names say.
    overrun.replace(0x4b949, 4, QByteArray(4, '\xff'));
    QByteArray loop = real;
    loop[0x4a784] = '\0';
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"record read past its end", overrun}, {"endless loop", loop}};
    for (const auto& d : cases) {
        SCOPED_TRACE(d.name);
        Ie5Cache c;
        c.writeIndex(d.bytes);
        // A page in two of the subfolders the index names and one in a subfolder it does not.
        c.prog.writeHostFile(QStringLiteral("tif/Content.IE5/R6QWCVX4/a[1].htm"), page("A"));
        c.prog.writeHostFile(QStringLiteral("tif/Content.IE5/3GDPVCW5/b[1].htm"), page("B"));
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(c.scan());
        const auto took = std::chrono::steady_clock::now() - started;
        // The scan has to end before the time limit of a reader for a file of this size. A loop
        // that ran until that limit would fail here, so it has to be ended by something that acts
        // sooner.
        EXPECT_LT(took, std::chrono::seconds(platform::ReaderLimits::forFileOf(d.bytes.size()).wallSeconds));
        ASSERT_EQ(c.ui.errors.size(), 1);
        EXPECT_TRUE(c.ui.errors.at(0).startsWith(QStringLiteral("ReadActualList でエラーが発生しました")));
        EXPECT_TRUE(c.ui.errors.at(0).endsWith(QStringLiteral("C:\\tif\\Content.IE5\\index.dat")));
        for (const char* path : {"Content.IE5\\R6QWCVX4\\a[1].htm", "Content.IE5\\3GDPVCW5\\b[1].htm",
                                 "Content.IE5\\8XK2JQ1A\\index[1].htm", "Content.IE5\\Q0ZT5RWB\\guide[2].html"})
            EXPECT_TRUE(c.scanPaths().contains(QString::fromLatin1(path))) << path;
    }
}

TEST(ProfileCaches, AFirstStartTakesTheCacheWhoseIndexesNameTheMostPages) {
    TestProgramFolder prog;
    const QString tif = QStringLiteral("Local Settings/Temporary Internet Files/");
    // Builds the host path of a user's cache, ending in "/" so that a file's path can be appended
    // directly.
    const auto user = [&](const char* name) { return QStringLiteral("Documents and Settings/") + name + u'/' + tif; };
    gendata::Ie5IndexWriter few; // one page and two pictures
    few.setDirectories({"8XK2JQ1A"});
    few.add({Kind::Url, "http://www.a.jp/", 0, "index[1].htm", Time1, Time1});
    few.add({Kind::Url, "http://www.a.jp/a.gif", 0, "a[1].gif", Time1, Time1});
    few.add({Kind::Url, "http://www.a.jp/b.gif", 0, "b[1].gif", Time1, Time1});
    gendata::Ie5IndexWriter more; // two pages
    more.setDirectories({"8XK2JQ1A"});
    // The address has no page extension, but the file x[1].htm does, and the record counts as a
    // page.
    more.add({Kind::Url, "http://www.b.jp/x?y=1", 0, "x[1].htm", Time1, Time1});
    more.add({Kind::Url, "http://www.b.jp/y.html", 0, "y[1].html", Time1, Time1});
    prog.writeHostFile(user("aki") + QStringLiteral("Content.IE5/index.dat"), few.bytes());
    prog.writeHostFile(user("ken") + QStringLiteral("Content.IE5/index.dat"), more.bytes());
    // An IE3 cache with three page records in its index file, and no page walked.
    static const char mm[] = "\0\0http://www.c.jp/1.htm\0001.htm\0\0http://www.c.jp/2.htm\0002.htm\0\0"
                             "http://www.c.jp/3.htm\0003.htm\0\0http://www.c.jp/p.gif\0p.gif\0";
    // The length is given because the data is full of zero bytes; the 1 taken off is the NUL the
    // compiler adds. In the literal the separator before a digit is written as three octal digits,
    // so that the digit after it is not read as part of the escape.
    prog.writeHostFile(user("sachi") + QStringLiteral("cache1/MM2048.DAT"), QByteArray(mm, sizeof mm - 1));
    const QList<BrowserFolders> found = findProfileCaches();
    QMap<QString, int> pages;
    for (const BrowserFolders& f : found)
        pages[f.cache.section(u'\\', 2, 2)] = f.pageRecords;
    // Pictures do not count: aki has three records but one page, and sachi four records but three
    // pages. None of these pages is on disk, so the numbers come from the indexes alone.
    EXPECT_EQ(pages, (QMap<QString, int>{
                         {QStringLiteral("aki"), 1}, {QStringLiteral("ken"), 2}, {QStringLiteral("sachi"), 3}}));
    // An empty list gives -1, which could not be used as a position in the next line.
    ASSERT_GE(fullestCache(found), 0);
    EXPECT_TRUE(found.at(fullestCache(found)).cache.contains(QStringLiteral("\\sachi\\")));
    EXPECT_EQ(fullestCache({}), -1);
    // On a tie the first listed is taken.
    EXPECT_EQ(fullestCache({{QStringLiteral("a"), {}, 2}, {QStringLiteral("b"), {}, 2}}), 0);
}

TEST(Ie5Cache, NoSubfolderIsHiddenAndOnlyDamageGivesTheMessage) {
    const struct {
        const char* name;
        QList<QByteArray> directories;
        bool message;
        bool statusLine; // a subfolder the index names is missing
    } cases[] = {
        {"both named", {"8XK2JQ1A", "Q0ZT5RWB"}, false, false},
        {"none named", {}, false, false},
        {"one named", {"8XK2JQ1A"}, false, false},
        {"a named one missing on disk", {"8XK2JQ1A", "Q0ZT5RWB", "MISSING1"}, false, true},
        {"a name that is not 8 letters or digits", {"8XK2JQ1A", "Q0ZT5R.."}, true, false},
        {"a name too short", {"8XK2JQ1A", "Q0ZT"}, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Ie5Cache c;
        gendata::Ie5IndexWriter index;
        index.setDirectories(k.directories);
        index.add({Kind::Url, "http://www.a.jp/index.htm", 0, "index[1].htm", Time1, Time2});
        c.writeIndex(index.bytes());
        // A subfolder that no index names.
        c.prog.writeHostFile(QStringLiteral("tif/Content.IE5/ZZZZZZZZ/loose.htm"), page("Loose"));
        ASSERT_TRUE(c.scan());
        // A malformed subfolder name counts as damage and gives the message. A well-formed name
        // whose folder is missing is only noted in the status line.
        EXPECT_EQ(c.ui.errors.size(), k.message ? 1 : 0);
        const bool missingLine = std::any_of(c.ui.status.cbegin(), c.ui.status.cend(),
                                             [](const QString& l) { return l.contains(QStringLiteral("MISSING1")); });
        EXPECT_EQ(missingLine, k.statusLine);
        for (const char* path : {"Content.IE5\\8XK2JQ1A\\index[1].htm", "Content.IE5\\Q0ZT5RWB\\guide[2].html",
                                 "Content.IE5\\ZZZZZZZZ\\loose.htm"})
            EXPECT_TRUE(c.scanPaths().contains(QString::fromLatin1(path))) << path;
        // The record names its file through the first subfolder whenever that one is named.
        EXPECT_EQ(c.cacheIndex().size(), k.directories.isEmpty() ? 0 : 1);
    }
}

TEST(Ie5Cache, ARecordsTimeDatesAPageWhoseFileIsLater) {
    // The sample's page index[1].htm has Time2 as its record's last modification.
    const struct {
        const char* name;
        quint64 fileTime;
        quint64 shown;
    } cases[] = {
        {"file copied later", Time2 + 10000000ULL * 3600, Time2},
        {"file earlier than its record", Time2 - 10000000ULL * 3600, Time2 - 10000000ULL * 3600},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Ie5Cache c;
        const QString file = QStringLiteral("C:\\tif\\Content.IE5\\8XK2JQ1A\\index[1].htm");
        // Set after the fixture has written the page and before the scan reads its time.
        ASSERT_TRUE(platform::setFileWriteTime(file, k.fileTime));
        ASSERT_TRUE(c.scan());
        const int i = c.texts.scan.scanList.indexOfPath(QStringLiteral("Content.IE5\\8XK2JQ1A\\index[1].htm"));
        ASSERT_GE(i, 0);
        // The dates are kept by the serial of a scan record and not by its position in the list,
        // so the position has to be turned into a serial first.
        EXPECT_EQ(c.texts.scan.fileDates.at(c.texts.scan.scanList.serialAt(i)), k.shown);
    }
}

TEST(Ie5Cache, AReadStoppedByTheProgramsEndIsNeitherReportedNorStored) {
    Ie5Cache c;
    // A complete scan is stored first, so that there is a file for the later save to remove.
    ASSERT_TRUE(c.scan());
    ASSERT_TRUE(saveFolderScanFile(c.folders.programFolder, c.folders.viewFolder, c.texts.listStamp, c.texts.scan));
    const QString scanFile = folderScanFileName(c.folders.programFolder, c.folders.viewFolder);
    ASSERT_GE(platform::fileLength(scanFile), 0);

    // A refresh walks the folder again, reading its index.
    c.folders.freshAssemblyRequest = true;
    // The stop is set for the whole process and before the scan starts, so the read of the index
    // is certain to meet it.
    platform::ReaderProcess::requestStop();
    const bool scanned = c.scan();
    // Cleared before the result is asserted. A failed ASSERT_TRUE leaves the test at once, and a
    // stop left set would reach the tests that run after this one.
    platform::ReaderProcess::clearStop();
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(c.ui.errors.isEmpty());
    // This flag tells an interrupted scan from a complete one whose index had nothing to give. No
    // message is shown, as the index itself is not damaged.
    EXPECT_TRUE(c.texts.scan.cutShort);
    EXPECT_EQ(c.scanPaths().size(), 4) << "the pages are still listed";
    // Not stored, and the scan stored before goes: the next start walks again.
    ASSERT_TRUE(saveFolderScanFile(c.folders.programFolder, c.folders.viewFolder, c.texts.listStamp, c.texts.scan));
    // A negative length means that there is no file. The save above returned true all the same, so
    // its result does not tell whether a scan was stored.
    EXPECT_LT(platform::fileLength(scanFile), 0);
    ASSERT_TRUE(c.scan());
    EXPECT_FALSE(c.texts.scan.cutShort);
    // With the stop cleared, the same cache gives its four addresses again, so nothing of the
    // interrupted read has stayed behind.
    EXPECT_EQ(c.cacheIndex().size(), 4);
}
