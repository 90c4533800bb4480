// Saving pages of several folders of a folder of saved pages: the copies keep the tree, every
// reference that worked leads to the copy of its file, and the rest stay as written.

#include "SaveFixture.h"

#include "pageops/SiteLayout.h"
#include "util/LongWork.h"

using namespace pageops;
using namespace pageops::test;

namespace {

// Since empty bytes mean absence in `expected`, a case cannot ask for an empty file there.
struct File {
    const char* path; // below the view folder (or, in `expected`, below the destination)
    QByteArray bytes; // in `expected`, empty: the file must not be there
};

struct SiteCase {
    const char* name;
    QList<File> files;    // the view folder
    QStringList pages;    // the selected pages, in list order
    QList<File> existing; // already in the destination
    QList<File> expected; // in the destination afterwards
    // 0 also says something: the closing line must then not be shown with that number.
    int outsideLinks = 0; // counted in the closing line
};

class SiteSaverTest : public SaveFixture {
protected:
    // Runs one case from empty folders: lays out both trees, saves the selected pages, then
    // compares the destination and the console lines. Files the case does not list in `expected`
    // are not looked at.
    void run(const SiteCase& c) {
        // The cases of one test share the same temporary directory. A copy left by the case before
        // would count as a file already in the destination and could make the save number its own.
        for (const char* folder : {"view", "dest"}) {
            QDir(m_dir.path() + u'/' + QLatin1String(folder)).removeRecursively();
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        }
        for (const File& f : c.files)
            writeFile(QStringLiteral("view/") + QLatin1String(f.path), f.bytes);
        // Paths in the destination are read as UTF-8 because numbered copies have "～" in their
        // names. Those of the view folder are read as Latin-1 and so must stay ASCII.
        for (const File& f : c.existing)
            writeFile(QStringLiteral("dest/") + QString::fromUtf8(f.path), f.bytes);
        // The saver is built in the first run and used again in later ones. Assigning over ui
        // keeps the object it refers to and empties its records; it also sets ui.work back to
        // null.
        ui = RecordingSaveUi();
        QList<SaveRow> rows;
        for (const QString& page : c.pages) {
            // Rows name their pages with backslashes. The copy is needed because replace() changes
            // the string it is called on.
            const QString relative = QString(page).replace(u'/', u'\\');
            rows.append(SaveRow{-1, QStringLiteral("title"), QString(), relative, relative});
        }
        saver().savePages(rows, destination, destination, false);
        for (const File& f : c.expected) {
            const QString path =
                platform::windowsPath(m_dir.path() + QStringLiteral("/dest/") + QString::fromUtf8(f.path));
            // Bytes are compared whole, so a page's expected text also proves that nothing around
            // its links was altered.
            if (f.bytes.isEmpty())
                EXPECT_FALSE(exists(path)) << f.path;
            else
                EXPECT_EQ(readBack(path), f.bytes) << f.path;
        }
        // Says that this many links stay as they were because they point to files that were not
        // copied. The match is on the whole line, its leading space included.
        const QString outsideLine =
            QStringLiteral(" %1個のリンクは、コピーしなかったファイルを指すため元のままです").arg(c.outsideLinks);
        EXPECT_EQ(ui.texts().contains(outsideLine), c.outsideLinks != 0) << ui.texts().join(u'\n').toStdString();
        // Expects the number of selected pages as the number copied, so a case with a page that
        // cannot be saved does not fit this table.
        EXPECT_TRUE(ui.texts().contains(QStringLiteral(" %1個のホームページをコピーしました").arg(c.pages.size())))
            << ui.texts().join(u'\n').toStdString();
    }
};

// Each case is a small site and the tree it must become. Many select b/q.html besides a/p.html:
// with pages in both a and b the common folder is empty, and the copy keeps its a/. With
// site/a/p.html and site/b/q.html the common folder is site, so the page lands at a/p.html.
// shared/i.gif lies outside site and has no place in that tree; it goes beside the page as
// a/i.gif, and the reference becomes "i.gif".
TEST_F(SiteSaverTest, ReferencesLeadToTheCopiesOfTheirFiles) {
    // Serves as the picture in several cases. Where a/i.gif already holds "other" in the
    // destination, these bytes must land in a/i～01.gif and the page must say so, while same.gif,
    // equal on both sides, is used as it is.
    const QByteArray gif = "GIF89a-picture";
    const QList<SiteCase> cases = {
        {"the tree is kept and relative references need no change",
         {{"a/index.html", "<a href=\"../b/x.html\">x</a>"},
          {"b/x.html", "<img src=\"img/p.gif\">"},
          {"b/img/p.gif", gif}},
         {"a/index.html", "b/x.html"},
         {},
         {{"a/index.html", "<a href=\"../b/x.html\">x</a>"},
          {"b/x.html", "<img src=\"img/p.gif\">"},
          {"b/img/p.gif", gif},
          {"index.html", ""},
          {"x.html", ""}}},
        {"backslashes, case, escapes and entities are resolved; query and fragment stay",
         {{"a/p.html", "<a href='..\\B\\x%20y.HTML?q=1&amp;r=2#f'>x</a>"}, {"b/X Y.html", "<p>"}},
         {"a/p.html", "b/X Y.html"},
         {},
         {{"a/p.html", "<a href='../b/X%20Y.html?q=1&amp;r=2#f'>x</a>"}, {"b/X Y.html", "<p>"}}},
        {"a folder link leads to its saved index page, or stays",
         {{"a/p.html", "<a href=\"../b/\">b</a><a href=\"../c/\">c</a>"}, {"b/index.html", "<p>b"}, {"c/f.txt", "c"}},
         {"a/p.html", "b/index.html"},
         {},
         {{"a/p.html", "<a href=\"../b/index.html\">b</a><a href=\"../c/\">c</a>"}},
         1},
        {"a link to a page the save does not take stays as written",
         {{"a/p.html", "<a href=\"../c/other.html\">o</a><img src=\"gone.gif\">"},
          {"b/q.html", "<p>"},
          {"c/other.html", "<p>"}},
         {"a/p.html", "b/q.html"},
         {},
         {{"a/p.html", "<a href=\"../c/other.html\">o</a><img src=\"gone.gif\">"}, {"c/other.html", ""}},
         1},
        {"frames, scripts, srcset, style attributes and objects take their files along",
         {{"a/f.html", "<frameset><frame src=\"../b/x.html\"></frameset><script src=\"js/s.js\"></script>"
                       "<img srcset=\"i1.png 1x, i2.png 2x\"><div style=\"background:url('bg.png')\"></div>"
                       "<object data=\"m.swf\"></object><a href=\"doc.pdf\">d</a>"},
          {"b/x.html", "<p>"},
          {"a/js/s.js", "js"},
          {"a/i1.png", "1"},
          {"a/i2.png", "2"},
          {"a/bg.png", "bg"},
          {"a/m.swf", "swf"},
          {"a/doc.pdf", "pdf"}},
         {"a/f.html", "b/x.html"},
         {},
         {{"a/js/s.js", "js"},
          {"a/i1.png", "1"},
          {"a/i2.png", "2"},
          {"a/bg.png", "bg"},
          {"a/m.swf", "swf"},
          {"a/doc.pdf", "pdf"}}},
        {"stylesheets import each other: followed to any depth, each copied once",
         {{"a/p.html", "<link rel=stylesheet href=\"css/a.css\">"},
          {"a/css/a.css", "@import \"b.css\";\nbody { background: url(../img/x.png) }"},
          {"a/css/b.css", "@import url(a.css);\n@import 'c.css';\np { background: url(\"y.png\") }"},
          {"a/css/c.css", "h1 { background: url(Z.PNG) }"},
          {"a/css/z.png", "z"},
          {"a/css/y.png", "y"},
          {"a/img/x.png", "x"},
          {"b/q.html", "<p>"}},
         {"a/p.html", "b/q.html"},
         {},
         {{"a/p.html", "<link rel=stylesheet href=\"css/a.css\">"},
          {"a/css/a.css", "@import \"b.css\";\nbody { background: url(../img/x.png) }"},
          {"a/css/b.css", "@import url(a.css);\n@import 'c.css';\np { background: url(\"y.png\") }"},
          {"a/css/c.css", "h1 { background: url(z.png) }"},
          {"a/css/z.png", "z"},
          {"a/css/y.png", "y"},
          {"a/img/x.png", "x"}}},
        {"a file outside the selected pages' folder is copied beside the page that uses it",
         {{"site/a/p.html", "<img src=\"../../shared/i.gif\">"}, {"site/b/q.html", "<p>"}, {"shared/i.gif", gif}},
         {"site/a/p.html", "site/b/q.html"},
         {},
         {{"a/p.html", "<img src=\"i.gif\">"}, {"a/i.gif", gif}, {"b/q.html", "<p>"}, {"shared/i.gif", ""}}},
        {"a remote base: its values are made absolute and it goes",
         {{"a/p.html", "<head><base href=\"https://h.example/d/\"></head><a href=\"x.html?a=1&amp;b=2\">x</a>"
                       "<img src=\"//cdn.example/i.png\"><a href=\"#top\">t</a><a href=\"http://o.example/\">o</a>"},
          {"a/x.html", "<p>"},
          {"b/q.html", "<p>"}},
         {"a/p.html", "b/q.html"},
         {},
         {{"a/p.html",
           "<head></head><a href=\"https://h.example/d/x.html?a=1&amp;b=2\">x</a>"
           "<img src=\"https://cdn.example/i.png\"><a href=\"#top\">t</a><a href=\"http://o.example/\">o</a>"}}},
        {"a base element goes whole, with what its own attributes name",
         {{"a/p.html", "<base href=\"https://h.example/\" style=\"background:url(i.png)\"><img src=\"i.png\">"},
          {"a/i.png", "png"},
          {"b/q.html", "<p>"}},
         {"a/p.html", "b/q.html"},
         {},
         {{"a/p.html", "<img src=\"https://h.example/i.png\">"}}},
        {"a base on disk: its values are written relative to the copy and it goes",
         {{"a/p.html", "<base href=\"../b/\"><img src=\"i.gif\"><a href=\"q.html\">q</a>"},
          {"b/i.gif", gif},
          {"b/q.html", "<p>"}},
         {"a/p.html", "b/q.html"},
         {},
         {{"a/p.html", "<img src=\"../b/i.gif\"><a href=\"../b/q.html\">q</a>"}, {"b/i.gif", gif}}},
        {"a page whose place holds another file is numbered, and the links to it follow",
         {{"a/index.html", "<a href=\"../b/x.html\">x</a>"}, {"b/x.html", "<p>new"}},
         {"a/index.html", "b/x.html"},
         {{"b/x.html", "<p>someone else's"}},
         {{"a/index.html", "<a href=\"../b/x～01.html\">x</a>"},
          {"b/x.html", "<p>someone else's"},
          {"b/x～01.html", "<p>new"}}},
        {"an image whose place holds another file is numbered; an identical one is used",
         {{"a/p.html", "<img src=\"i.gif\"><img src=\"same.gif\">"},
          {"a/i.gif", gif},
          {"a/same.gif", "same"},
          {"b/q.html", "<p>"}},
         {"a/p.html", "b/q.html"},
         {{"a/i.gif", "other"}, {"a/same.gif", "same"}},
         {{"a/p.html", "<img src=\"i～01.gif\"><img src=\"same.gif\">"}, {"a/i.gif", "other"}, {"a/i～01.gif", gif}}},
    };
    // A failed expectation does not end the loop, so the trace is what tells which case it belongs
    // to.
    for (const SiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

TEST_F(SiteSaverTest, ASaveOfATreeEndsWithThePagesNotSavedAndWhy) {
    // b/gone.html is listed but no longer in the view folder.
    writeFile(QStringLiteral("view/a/index.html"), "<p>a</p>");
    // No folder needs emptying here, since googletest makes a new fixture for each test.
    writeFile(QStringLiteral("view/b/x.html"), "<p>x</p>");
    QList<SaveRow> rows;
    for (const char* page : {"a\\index.html", "b\\x.html", "b\\gone.html"})
        rows.append(SaveRow{-1, QStringLiteral("title"), QString(), QLatin1String(page), QLatin1String(page)});
    saver().savePages(rows, destination, destination, false);
    const QStringList lines = ui.texts();
    ASSERT_FALSE(lines.isEmpty());
    // The two pages that can be read are copied although a third one fails.
    EXPECT_TRUE(lines.contains(QStringLiteral(" 2個のホームページをコピーしました")))
        << lines.join(u'\n').toStdString();
    // The list of pages not saved must come last, after the count of copied pages. It gives the
    // total and then the number for each reason, here 1 page whose source could not be read.
    EXPECT_EQ(lines.last(), QStringLiteral("保存できなかったページ: 1 個（元のファイルを読めませんでした 1 個）"));
    // Compares the whole list, so exactly one message may appear, with the same total and reason
    // as the console.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral(
                               "1 個のページを保存できませんでした。\n\n・元のファイルを読めませんでした: 1 個")});
}

TEST_F(SiteSaverTest, AStoppedSaveWritesThePagesBeforeTheStopAndNoOther) {
    // A stop between two pages: the pages done are in place (their batch is flushed), the
    // others are not touched, and the console says how far the save came.
    for (const qsizetype stopAt : {qsizetype(1), qsizetype(2), qsizetype(-1)}) {
        SCOPED_TRACE(stopAt);
        for (const char* folder : {"view", "dest"}) {
            QDir(m_dir.path() + u'/' + QLatin1String(folder)).removeRecursively();
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        }
        writeFile(QStringLiteral("view/a/one.html"), "1");
        writeFile(QStringLiteral("view/b/two.html"), "2");
        writeFile(QStringLiteral("view/c/three.html"), "3");
        // Has to come before ui.work is set, as the assignment clears that pointer. work lives for
        // one round only, so the pointer is set anew each time.
        ui = RecordingSaveUi();
        StopAfter work(stopAt);
        ui.work = &work;
        QList<SaveRow> rows;
        for (const char* p : {"a\\one.html", "b\\two.html", "c\\three.html"})
            rows.append(SaveRow{-1, QString(), QString(), QString::fromLatin1(p), QString::fromLatin1(p)});
        saver().savePages(rows, destination, destination, false);
        // Pages are saved in list order, so this one number tells which of them must exist: with
        // stopAt 1, one.html is there and the other two are not.
        const qsizetype saved = stopAt < 0 ? 3 : stopAt;
        EXPECT_EQ(exists(dest(QStringLiteral("a\\one.html"))), saved >= 1);
        EXPECT_EQ(exists(dest(QStringLiteral("b\\two.html"))), saved >= 2);
        EXPECT_EQ(exists(dest(QStringLiteral("c\\three.html"))), saved >= 3);
        // For the full run this builds the line for 3 of 3 pages, which must be missing: a save
        // that reached its end does not report a stop.
        EXPECT_EQ(ui.texts().contains(util::stoppedLine(QStringLiteral("保存"), saved, 3)), stopAt >= 0)
            << ui.texts().join(u'\n').toStdString();
        // Holds for the stopped rounds as well, where the save leaves before its last page.
        EXPECT_EQ(work.depth, 0);
    }
}

// Checks the path functions on plain strings, without the fixture or any file. Paths inside the
// tree come out with backslashes, references for a page with forward slashes.
TEST(SiteLayout, PlacesKeepTheTreeAndNeverLeaveIt) {
    // Folder names match whatever their letter case, and the result is spelled as in the first
    // path. The pages lie in docs\library and docs, so docs is what they share.
    EXPECT_EQ(commonFolder({QStringLiteral("docs\\library\\os.html"), QStringLiteral("Docs\\index.html")}),
              QStringLiteral("docs"));
    EXPECT_EQ(commonFolder({QStringLiteral("a\\x.html"), QStringLiteral("b\\y.html")}), QString());
    // a and A are one folder, but a and a\b in the next check are two: a subfolder is enough to
    // span.
    EXPECT_FALSE(spansFolders({QStringLiteral("a\\x.html"), QStringLiteral("A\\y.html")}));
    EXPECT_TRUE(spansFolders({QStringLiteral("a\\x.html"), QStringLiteral("a\\b\\y.html")}));
    EXPECT_FALSE(spansFolders({QStringLiteral("x.html")}));

    // Dots are resolved before the root is compared: docs\..\x.html is really x.html and lies
    // outside docs, while a\.\b\..\c.html is a\c.html. The root must match whole folder names, so
    // docsx is not below docs, but DOCS is.
    const struct {
        const char* path;
        const char* root;
        const char* place; // empty: outside
    } places[] = {
        {"docs\\library\\os.html", "docs", "library\\os.html"},
        {"docs\\..\\x.html", "docs", ""},
        {"a\\.\\b\\..\\c.html", "", "a\\c.html"},
        {"..\\x.html", "", ""},
        {"docsx\\a.html", "docs", ""},
        {"DOCS\\a.html", "docs", "a.html"},
        {"a/b.html", "a", "b.html"},
    };
    for (const auto& p : places)
        EXPECT_EQ(placeBelow(QString::fromLatin1(p.path), QString::fromLatin1(p.root)), QString::fromLatin1(p.place))
            << p.path;

    // One ".." for each folder of the first argument that the target does not share: library is
    // left by one step before _static is entered. From the top folder, the empty string, no step
    // is needed.
    EXPECT_EQ(relativeReference(QStringLiteral("library"), QStringLiteral("_static\\a.css")),
              QStringLiteral("../_static/a.css"));
    EXPECT_EQ(relativeReference(QString(), QStringLiteral("a\\b.html")), QStringLiteral("a/b.html"));
    // The shared folder a drops out, so the way from a\b to a\c.html is one step up and the file
    // name.
    EXPECT_EQ(relativeReference(QStringLiteral("a\\b"), QStringLiteral("a\\c.html")), QStringLiteral("../c.html"));
}

} // namespace
