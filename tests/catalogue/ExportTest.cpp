// The catalogue without a window: the rows `quilb export` prints equal those the window keeps
// in its catalogue list file after a first start, for an IE3 cache and a generated IE5 cache;
// the JSON and CSV forms; and the command's refusals, exit codes and hands-off treatment of
// the folder.

#include "AssemblyFixture.h"
#include "catalogue/CatalogueExport.h"
#include "catalogue/ExportWorkFolder.h"
#include "catalogue/ListFiles.h"
#include "catalogue/Refresh.h"
#include "catalogue/RefreshHost.h"
#include "gendata/CacheGenerator.h"
#include "util/Paths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

using namespace catalogue;
using catalogue::test::CacheFixture;

namespace {

// The window's first start on the fixture: URL list, view-folder change, daily search.
struct FirstStart : CacheFixture, RefreshHost {
    bool busy = false;
    bool closeRequested = false;
    Refresh* refresh = nullptr;
    QString listViewFolders(const QString& folder) override { return folder; }
    bool takeRefreshRequest(const QString&) override { return false; }
    void run() {
        writeIndexes();
        Refresh r(folders, texts, prog.settings, ui, *this, BusyFlags{busy, closeRequested});
        refresh = &r;
        r.state().yieldIntervalMs = 0;
        r.loadLists(false);
        r.viewFolderChange(folders.viewFolder);
        r.dailySearchIfDue();
    }
};

// "title|address|file name|level" per row.
QStringList rowsOf(const QList<ExportRow>& rows) {
    // The folder part is cut off because the stored catalogue keeps the bare file name in its
    // cell. Without this, "cache1\a.htm" would be compared with "a.htm".
    QStringList out;
    for (const ExportRow& r : rows)
        out.append(r.title + u'|' + r.address + u'|' + util::FileNameOf(r.file) + u'|' + QString::number(r.level));
    return out;
}

QStringList rowsOf(const Catalogue& c) {
    // Titles, addresses and file names come from the row text, but the levels stand in a separate
    // string with one character per row, whose code is the level itself. Row i and level i must
    // therefore belong together.
    QStringList out;
    const QList<RowCells> cells = splitRows(c.rowText);
    for (int i = 0; i < cells.size(); ++i)
        out.append(cells.at(i).title.toString() + u'|' + cells.at(i).address.toString() + u'|' +
                   cells.at(i).file.toString() + u'|' + QString::number(c.levels.at(i).unicode()));
    return out;
}

// Every file and folder under `host` with its size and modification time.
QStringList snapshot(const QString& host) {
    // The list is sorted because the directory iterator promises no order. The modification time
    // gives away a file that was rewritten with the same size.
    QStringList out;
    QDirIterator it(host, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out.append(it.filePath() + u'|' + QString::number(it.fileInfo().size()) + u'|' +
                   QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch()));
    }
    out.sort();
    return out;
}

// Runs the command, returning its exit code, standard output and standard error.
struct CommandRun {
    int code = 0;
    QByteArray out, err;
};
// Runs the command inside the test process, with temporary files standing in for its two output
// streams. These files vanish when they are closed.
CommandRun command(const QStringList& arguments) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CommandRun r;
    r.code = runExportCommand(arguments, out, err);
    // Pairing each stream with the address of its result field lets one loop serve both.
    for (auto [file, bytes] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        // The command leaves the position at the end of what it wrote. Without going back, the
        // first read would find nothing.
        std::rewind(file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes->append(buffer, qsizetype(n));
        std::fclose(file);
    }
    return r;
}

} // namespace

TEST(Export, RowsEqualTheCatalogueListFileOfAFirstStart) {
    FirstStart w;
    w.page(QStringLiteral("a.htm"), QStringLiteral("A page"));
    w.page(QStringLiteral("b.htm"), QStringLiteral("B page"));
    w.page(QStringLiteral("dir.htm"), QStringLiteral("Dir"));
    w.page(QStringLiteral("x.htm"), QStringLiteral("X"));
    w.page(QStringLiteral("new.htm"), QStringLiteral("Only the cache knows"));
    w.page(QStringLiteral("loose.htm"), QStringLiteral("No address"));
    // The pages differ in what is known of them. a, b, dir and x are in both the cache index and
    // the history, new.htm is in the cache index only, and loose.htm is in neither, so it exists
    // merely as a file.
    for (const char* name : {"a.htm", "b.htm", "dir.htm"})
        w.indexed(QStringLiteral("www.a.jp/") + QLatin1String(name), QLatin1String(name));
    w.indexed(QStringLiteral("www.a.jp/dir/x.htm"), QStringLiteral("x.htm"));
    w.indexed(QStringLiteral("www.b.jp/new.htm"), QStringLiteral("new.htm"));
    w.visited(QStringLiteral("www.a.jp/a.htm"), QStringLiteral("A page"));
    w.visited(QStringLiteral("www.a.jp/b.htm"), QStringLiteral("B page"));
    w.visited(QStringLiteral("www.a.jp/dir.htm"), QStringLiteral("Dir"));
    w.visited(QStringLiteral("www.a.jp/dir/x.htm"), QStringLiteral("X"));
    w.run();

    Catalogue stored;
    // Must succeed before the comparison, which otherwise would be made against a catalogue that
    // was never loaded.
    ASSERT_EQ(loadCatalogueListFile(w.folders.programFolder, w.folders.viewFolder, w.texts.scan.scanList, stored),
              CatalogueLoad::Loaded);
    // The export is given only the cache and history folders, not the lists the first start wrote,
    // so equal rows mean that both ways build the same catalogue.
    const ExportResult r = exportCatalogue(w.prog.host(QStringLiteral("tif")), w.prog.host(QStringLiteral("hist")));
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(rowsOf(r.rows), rowsOf(stored));
    // A tree with a group row, and the files as relative paths.
    EXPECT_EQ(rowsOf(r.rows).value(0), QStringLiteral("www.a.jp|www.a.jp||1"));
    // The row comparison above looks at bare file names, so the folder part is checked here on its
    // own.
    QStringList files;
    for (const ExportRow& row : r.rows)
        files.append(row.file);
    EXPECT_TRUE(files.contains(QStringLiteral("cache1\\dir.htm")));
    EXPECT_TRUE(files.contains(QStringLiteral("cache1\\loose.htm")));
    // Works in both directions: a row without a file has date 0, and a row with a file has a real
    // date.
    for (const ExportRow& row : r.rows)
        EXPECT_EQ(row.file.isEmpty(), row.date == 0) << row.title.toStdString();
}

TEST(Export, AGeneratedIe5CacheListsEveryPageInItsTree) {
    QTemporaryDir dir;
    gendata::GeneratorOptions options;
    options.outDir = dir.path();
    options.pages = 40;
    options.shape = gendata::CacheShape::Ie5;
    const gendata::GeneratorReport g = gendata::generateCache(options);
    ASSERT_TRUE(g.ok);
    const ExportResult r = exportCatalogue(g.cacheFolder, g.historyFolder);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(u'\n').toStdString();
    // Its history gives the tree: group rows for the sites, the pages below them with titles.
    int pages = 0;
    int groups = 0;
    for (const ExportRow& row : r.rows) {
        EXPECT_FALSE(row.address.isEmpty()) << row.file.toStdString();
        EXPECT_FALSE(row.address.endsWith(QStringLiteral("/gone.htm")));
        // A row without a file is a group row. It is only counted, because the checks below need a
        // file.
        if (row.file.isEmpty()) {
            ++groups;
            continue;
        }
        ++pages;
        EXPECT_TRUE(row.file.startsWith(QStringLiteral("Content.IE5\\"))) << row.file.toStdString();
        // File cells are relative to the cache folder and use backslashes. The replacement is made
        // on a copy, since replace() changes the string it is called on and the row is const.
        EXPECT_TRUE(QFile::exists(g.cacheFolder + u'/' + QString(row.file).replace(u'\\', u'/')));
        EXPECT_NE(row.title, util::FileNameOf(row.address)) << "a row titled by its address";
    }
    // The generator's own count is the measure, so a page left out or listed twice changes the
    // sum.
    EXPECT_EQ(pages, g.pages);
    EXPECT_GT(groups, 0);
}

TEST(Export, JsonAndCsvForms) {
    // The three rows cover a group row with date 0, a title with quotes and a comma beside an
    // address with a comma, and a title with a line break beside an empty address.
    const QList<ExportRow> rows = {
        {QStringLiteral("www.a.jp"), QStringLiteral("www.a.jp"), QString(), 1, 0},
        {QStringLiteral("Say \"hi\", 京都"), QStringLiteral("https://www.a.jp/a.htm?x=1,2"),
         QStringLiteral("cache1\\a.htm"), 2, 125000000000000000ULL},
        {QStringLiteral("two\nlines"), QString(), QStringLiteral("\\b.htm"), 1, 116444736000000000ULL},
    };
    // Cells with a comma, a quote or a line break are quoted and inner quotes doubled; other cells
    // stay bare. Date 0 gives an empty cell. The last row's date value is the start of 1970, and
    // the second row's lies 855526400 seconds later, which is 9901 days and 22:13:20.
    EXPECT_EQ(rowsAsCsv(rows), QStringLiteral("title,address,file,level,date\r\n"
                                              "www.a.jp,www.a.jp,,1,\r\n"
                                              "\"Say \"\"hi\"\", 京都\",\"https://www.a.jp/a.htm?x=1,2\","
                                              "cache1\\a.htm,2,1997-02-09T22:13:20Z\r\n"
                                              "\"two\nlines\",,\\b.htm,1,1970-01-01T00:00:00Z\r\n")
                                   .toUtf8());
    const QByteArray json = rowsAsJson(rows);
    EXPECT_TRUE(json.startsWith("[\n  {\"title\": \"www.a.jp\", \"address\": \"www.a.jp\", \"file\": \"\", "
                                "\"level\": 1, \"date\": \"\"},\n"))
        << json.toStdString();
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(json, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    ASSERT_EQ(array.size(), 3);
    const QJsonObject second = array.at(1).toObject();
    // QJsonObject returns its keys sorted, so this checks which keys exist and not the order in
    // which they were written. That order is fixed by the text comparison above.
    EXPECT_EQ(second.keys(), QStringList({QStringLiteral("address"), QStringLiteral("date"), QStringLiteral("file"),
                                          QStringLiteral("level"), QStringLiteral("title")}));
    EXPECT_EQ(array.at(2).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("two\nlines"));
    EXPECT_EQ(rowsAsJson({}), QByteArray("[]\n"));
    EXPECT_EQ(second.value(QStringLiteral("title")).toString(), rows.at(1).title);
    EXPECT_EQ(second.value(QStringLiteral("file")).toString(), QStringLiteral("cache1\\a.htm"));
    EXPECT_EQ(second.value(QStringLiteral("level")).toInt(), 2);
    EXPECT_EQ(second.value(QStringLiteral("date")).toString(), QStringLiteral("1997-02-09T22:13:20Z"));
    EXPECT_EQ(array.at(0).toObject().value(QStringLiteral("date")).toString(), QString());
}

TEST(Export, TheCommandRefusesWhatItCannotListAndLeavesTheFolderAlone) {
    QTemporaryDir dir;
    // The work folders go into the user's cache folder; each export removes its own.
    const QString cacheHome = dir.path() + QStringLiteral("/user-cache");
    qputenv("XDG_CACHE_HOME", cacheHome.toUtf8());
    gendata::GeneratorOptions options;
    options.outDir = dir.path();
    options.pages = 12;
    const gendata::GeneratorReport g = gendata::generateCache(options);
    ASSERT_TRUE(g.ok);
    QFile(dir.path() + QStringLiteral("/plain.txt")).open(QIODevice::WriteOnly);

    const struct {
        const char* name;
        QStringList arguments;
        int code;
        const char* message; // the first line of standard error holds this
    } refusals[] = {
        {"missing folder", {dir.path() + QStringLiteral("/nothing")}, 1, "no such folder"},
        {"a file", {dir.path() + QStringLiteral("/plain.txt")}, 1, "not a folder"},
        {"missing history",
         {QStringLiteral("--history"), dir.path() + QStringLiteral("/nothing"), g.cacheFolder},
         1,
         "no such history folder"},
        {"history is a file",
         {QStringLiteral("--history"), dir.path() + QStringLiteral("/plain.txt"), g.cacheFolder},
         1,
         "the history is not a folder"},
        {"unknown format", {QStringLiteral("--format"), QStringLiteral("xml"), g.cacheFolder}, 2, "unknown format"},
        {"no folder", {QStringLiteral("--format"), QStringLiteral("csv")}, 2, "no folder given"},
        {"option without its value", {g.cacheFolder, QStringLiteral("--history")}, 2, "needs a value"},
        {"unknown option", {QStringLiteral("--all"), g.cacheFolder}, 2, "unknown option '--all'"},
        {"two folders", {g.cacheFolder, g.cacheFolder}, 2, "one folder only"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const CommandRun r = command(c.arguments);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.isEmpty());
        const QByteArray first = r.err.left(r.err.indexOf('\n'));
        EXPECT_TRUE(first.startsWith("quilb export: ") && first.contains(c.message)) << r.err.toStdString();
        // A wrong argument is followed by the usage; a folder that cannot be listed by nothing.
        if (c.code == 2)
            EXPECT_TRUE(r.err.mid(first.size() + 1).startsWith("usage: quilb export")) << r.err.toStdString();
        else
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    // Help goes to standard output, whatever else is given; after "--" a name is a folder.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h"), QStringLiteral("--format")},
          QStringList{g.cacheFolder, QStringLiteral("-h")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandRun r = command(arguments);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.startsWith("usage: quilb export")) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
    }
    const CommandRun dashed = command({QStringLiteral("--"), QStringLiteral("-h")});
    EXPECT_EQ(dashed.code, 1);
    EXPECT_TRUE(dashed.err.contains("no such folder")) << dashed.err.toStdString();

    const QStringList before = snapshot(dir.path());
    const CommandRun json = command({g.cacheFolder});
    const CommandRun csv = command({QStringLiteral("--format"), QStringLiteral("csv"), g.cacheFolder});
    const QStringList left =
        QDir(cacheHome + QStringLiteral("/quilb")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    QDir(cacheHome).removeRecursively();
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(snapshot(dir.path()), before);
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    ASSERT_EQ(csv.code, 0);
    const QJsonArray array = QJsonDocument::fromJson(json.out).array();
    EXPECT_GE(array.size(), g.pages);
    // The history beside the cache was taken by default: the rows stand in a tree.
    int groups = 0;
    for (const QJsonValue& v : array)
        groups += v.toObject().value(QStringLiteral("file")).toString().isEmpty() ? 1 : 0;
    EXPECT_GT(groups, 0);
    EXPECT_EQ(csv.out.count("\r\n"), array.size() + 1);
}

// A work folder whose export was killed is removed by the next export; one whose export still
// runs (its lock held by a live process, here this one) is left alone, and so is anything
// else in the cache folder.
TEST(Export, LeftoverWorkFoldersGoOnlyWhenTheirOwnerIsGone) {
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/quilb");
    QDir().mkpath(base + QStringLiteral("/other"));
    QFile(base + QStringLiteral("/other/keep.txt")).open(QIODevice::WriteOnly);

    // A killed export: its lock written by a process that has ended without letting it go.
    const QString dead = base + QStringLiteral("/export-dead-0");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(dead + QStringLiteral(".lock"));
        _exit(lock.tryLock(0) && QDir().mkpath(dead + QStringLiteral("/TEMP")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(dead + QStringLiteral(".lock")));
    // A folder without its lock (the lock is always taken first, so its owner is gone too).
    QDir().mkpath(base + QStringLiteral("/export-nolock-0"));

    {
        const ExportWorkFolder running(base);
        ASSERT_TRUE(running.isValid());
        EXPECT_TRUE(running.path().startsWith(base + QStringLiteral("/export-")));
        EXPECT_FALSE(QFileInfo::exists(dead));
        EXPECT_FALSE(QFileInfo::exists(dead + QStringLiteral(".lock")));
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/export-nolock-0")));

        // A second export at the same time keeps the first one's folder and makes its own.
        const ExportWorkFolder second(base);
        ASSERT_TRUE(second.isValid());
        EXPECT_NE(second.path(), running.path());
        EXPECT_TRUE(QFileInfo(running.path()).isDir());
        EXPECT_EQ(ExportWorkFolder::removeLeftovers(base), 0);
        EXPECT_TRUE(QFileInfo(running.path()).isDir());
        EXPECT_TRUE(QFileInfo(second.path()).isDir());
    }
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("other")});
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/other/keep.txt")));
}

TEST(Export, SavedPagesOfABrowserCacheLinkToEachOthersCopies) {
    // The links/ capture: index.html names a/page.html and b/page.html by absolute addresses; the
    // second is written as page[1].html. A link to no page of the cache stays as written.
    QTemporaryDir dir;
    const QString cache = QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/links/firefox/cache2");
    const CommandRun run = command({QStringLiteral("--save-pages"), dir.path(), cache});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile index(dir.path() + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray page = index.readAll();
    for (const char* link : {"<a href=\"page.html\">a (absolute)</a>", "<a href='page[1].html#part'>",
                             "<a href=\"page[1].html\">b (unquoted)</a>", "<a href=\"other.html\">other</a>"})
        EXPECT_TRUE(page.contains(link)) << link << "\n" << page.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/page[1].html")));
}
