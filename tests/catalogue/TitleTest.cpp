// Titles: the clean-up rules in their order, the 8192-byte head, the cache lookups with the
// DEL records, titles read ahead on other threads, and real Shift_JIS and UTF-8 pages.

#include "TestProgramFolder.h"
#include "catalogue/FolderState.h"
#include "catalogue/TitleCache.h"
#include "catalogue/TitleReadAhead.h"
#include "catalogue/TitleReader.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <thread>

#include <QFile>
#include <QRandomGenerator>

using namespace catalogue;
using catalogue::test::TestProgramFolder;

namespace {

// One row of the clean-up table. The page is kept as text and handed to titleOfHead as UTF-8, and
// cacheView picks between the two rule sets: a cache view keeps characters such as / and :, the
// other case turns them into dashes. The name is only printed when the row fails.
struct TitleCase {
    const char* name;
    QString page;
    bool cacheView;
    QString title;
};

// The title goes in as it stands, without escaping, so a caller can pass entities, quotes and line
// breaks and have them reach the reader literally.
QString page(const QString& title) {
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body>x</body></html>");
}

// A cache view folder, C:\view, as the title tests read it.
FolderState cacheViewFolders() {
    // The tests that use these folders write their pages under view/ with prog.writeHostFile and
    // read them back through this C:\view path, so the two names must be changed together.
    FolderState folders;
    folders.viewFolder = QStringLiteral("C:\\view");
    // With the flag set, titles keep characters forbidden in file names, and a title tag with
    // attributes does not count as one.
    folders.cacheView = true;
    return folders;
}

} // namespace

TEST(Titles, CleanUpRulesInTheirOrder) {
    // Longer than the limit on purpose: 600 characters come back as 509 plus three dots, 512 in
    // all.
    const QString long600 = QString(600, u'x');
    // Several rows hold only because of the order of the rules. "&amp;quot;" contains no "&quot;"
    // when quotes are replaced, and the later step for &amp; then leaves "&quot;" standing.
    // "&COPY; 1997 &copy; X" loses just the five characters "&COPY", so its semicolon and the
    // second entity stay. In the last row the literal is split because b and c are hex digits and
    // would otherwise be read as part of the \x escapes.
    const QList<TitleCase> cases = {
        {"upper-case element and &amp;", QStringLiteral("<TITLE>Home &amp; Garden</TITLE>"), true,
         QStringLiteral("Home & Garden")},
        {"&quot; becomes an apostrophe", page(QStringLiteral("&quot;New&quot;")), true, QStringLiteral("'New'")},
        {"&amp;quot; is not a quote: &quot; is replaced before &amp;", page(QStringLiteral("a &amp;quot; b")), true,
         QStringLiteral("a &quot; b")},
        {"the first &copy only, its ; stays", page(QStringLiteral("&COPY; 1997 &copy; X")), true,
         QStringLiteral("; 1997 &copy; X")},
        {"&reg; removed", page(QStringLiteral("Brand&reg; Shop")), true, QStringLiteral("Brand Shop")},
        {"CR LF gives one blank", page(QStringLiteral("First\r\nSecond")), true, QStringLiteral("First Second")},
        {"CR, LF and Tab give blanks", page(QStringLiteral("a\rb\nc\td")), true, QStringLiteral("a b c d")},
        {"600 characters", page(long600), true, QString(509, u'x') + QStringLiteral("...")},
        {"double quotes", page(QStringLiteral("say \"hi\"")), true, QStringLiteral("say 'hi'")},
        {"not a cache view", page(QStringLiteral("a/b: c")), false, QStringLiteral("a-b- c")},
        {"the whole forbidden set", page(QStringLiteral("\\/:,;*?<>|")), false, QStringLiteral("----------")},
        {"cache view keeps them", page(QStringLiteral("a/b: c")), true, QStringLiteral("a/b: c")},
        {"leading blanks", page(QStringLiteral("   \t lead")), true, QStringLiteral("lead")},
        {"no closing tag", QStringLiteral("<title>open ended"), true, QString()},
        {"no title element", QStringLiteral("<html><body>none</body></html>"), true, QString()},
        {"empty element", QStringLiteral("<title></title>"), true, QString()},
        {"&lt;, &gt; and character references", page(QStringLiteral("&lt;b&gt; caf&#233; &#x1F600;")), true,
         QStringLiteral("<b> café ") + QString::fromUcs4(U"\U0001F600")},
        {"a reference's ; is gone before the forbidden set", page(QStringLiteral("caf&#233;")), false,
         QStringLiteral("café")},
        {"one pass: what &amp; gives is not read again", page(QStringLiteral("&amp;lt; &amp;reg; &amp;#65;")), true,
         QStringLiteral("&lt; &reg; &#65;")},
        {"references to separators, surrogates or nothing stay",
         page(QStringLiteral("&#1;&#127;&#xD800;&#x110000;&#;&#x;")), true,
         QStringLiteral("&#1;&#127;&#xD800;&#x110000;&#;&#x;")},
        {"a Tab reference gives a blank", page(QStringLiteral("a&#9;b")), true, QStringLiteral("a b")},
        {"unknown entities and a lone & stay", page(QStringLiteral("R&D &nbsp; &")), true,
         QStringLiteral("R&D &nbsp; &")},
        {"a separator in a title",
         page(QStringLiteral("a\x02"
                             "b\x7f"
                             "c")),
         true, QStringLiteral("a b c")},
    };
    // EXPECT rather than ASSERT, so one failing rule does not hide the results of the rows after
    // it.
    for (const TitleCase& c : cases)
        EXPECT_EQ(titleOfHead(c.page.toUtf8(), c.cacheView), c.title) << c.name;
}

// The steps build on one another: the same cache and the same a.htm go through a first read, a
// change on disk and a DEL record, so moving a step changes what the later ones expect.
TEST(Titles, ReadFromTheFileAndCached) {
    TestProgramFolder prog;
    const FolderState folders = cacheViewFolders();
    prog.writeHostFile(QStringLiteral("view/cache1/a.htm"), page(QStringLiteral("Page A")).toUtf8());
    // 8190 blanks leave room for just the first two characters of the page, "<h", within the 8192
    // bytes read. The title tag begins at byte 8202 and must stay unseen.
    prog.writeHostFile(QStringLiteral("view/late.htm"),
                       QByteArray(8190, ' ') + page(QStringLiteral("Too late")).toUtf8());
    prog.writeHostFile(QStringLiteral("view/open.htm"), QByteArray("<title>no end"));
    // The page names no charset, so the reader has to tell from the bytes alone that this is not
    // UTF-8.
    prog.writeHostFile(QStringLiteral("view/sjis.htm"),
                       platform::encode(page(QStringLiteral("日本語のページ")), platform::Encoding::Windows31J));

    TitleCache cache;
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("cache1\\a.htm")), QStringLiteral("Page A"));
    // A lookup that had to read the file leaves its result behind as a record, stored under the
    // path it was asked for.
    EXPECT_EQ(cache.cachedTitle(QStringLiteral("cache1\\a.htm")), QStringLiteral("Page A"));
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("\\late.htm")), QString()) << "beyond the first 8192 bytes";
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("open.htm")), QString());
    // cachedTitle returns an optional, so this passes only if a record exists and its title is
    // empty. A path without a record would give nullopt, which does not equal an empty string.
    EXPECT_EQ(cache.cachedTitle(QStringLiteral("open.htm")), QString()) << "the empty title is cached";
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("sjis.htm")), QStringLiteral("日本語のページ"));
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("missing.htm")), QString());
    EXPECT_FALSE(cache.contains(QStringLiteral("missing.htm"))) << "an unreadable file adds no record";
    EXPECT_FALSE(cache.isChanged()) << "the build of the title cache sets the flag, not a lookup";

    // The cache answers without reading the file again.
    prog.writeHostFile(QStringLiteral("view/cache1/a.htm"), page(QStringLiteral("Changed")).toUtf8());
    // The file now says "Changed", so getting "Page A" shows that the record answered and not the
    // disk.
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("cache1\\a.htm")), QStringLiteral("Page A"));
    // ReadTitle reads the file but keeps the existing record.
    EXPECT_EQ(ReadTitle(folders, cache, QStringLiteral("cache1\\a.htm")), QStringLiteral("Changed"));
    // ReadTitle returned the new title a moment ago, yet the record still holds the old one: a
    // direct read does not overwrite what is cached.
    EXPECT_EQ(cache.cachedTitle(QStringLiteral("cache1\\a.htm")), QStringLiteral("Page A"));

    // A DEL record is removed by the lookup that meets it; the next one reads the file.
    cache.setTitle(QStringLiteral("cache1\\a.htm"), QString(QChar(127)));
    // The title set just above is the single character 127, which marks a record as deleted. The
    // lookup that meets it answers with an empty title instead of going on to the file, and drops
    // the record.
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("cache1\\a.htm")), QString());
    EXPECT_FALSE(cache.contains(QStringLiteral("cache1\\a.htm")));
    // With the marked record gone the path counts as unknown again, so this lookup reads the file
    // and finds the text written earlier in the test.
    EXPECT_EQ(TitleOf(folders, cache, QStringLiteral("cache1\\a.htm")), QStringLiteral("Changed"));
}

// Follows one cache through a chain of edits in which each row starts from the records the
// previous rows left. Paths are compared without regard to case for Latin-1 accents and full-width
// letters as well as ASCII, and of several records for one path the oldest live one answers.
TEST(TitleCacheIndex, FindsTheFirstLiveRecordWithoutRegardToCase) {
    struct Step {
        char what; // +: append, =: set title, -: remove
        const char* path;
        const char* title;
        const char* probe;    // looked up after the step
        const char* expected; // its cached title, nullptr for none
    };
    // Two records share the path index.htm at first. Setting a title renames the older one,
    // removing takes that one away and uncovers "second", and removing again leaves none. Setting
    // a title for a path without a record appends one. The last row removes a hiragana spelling,
    // which must not match the katakana path.
    const Step steps[] = {
        {'+', "cache1\\Index.htm", "first", "CACHE1\\INDEX.HTM", "first"},
        {'+', "cache1\\index.HTM", "second", "cache1\\index.htm", "first"},
        {'+', "\\\xc3\x89t\xc3\xa9.htm", "latin", "\\\xc3\xa9T\xc3\x89.HTM", "latin"},
        {'+', "日本\\ページ.HTM", "japanese", "日本\\ページ.htm", "japanese"},
        {'+', "ＡＢ.htm", "wide", "ａｂ.HTM", "wide"},
        {'=', "CACHE1\\index.htm", "renamed", "cache1\\Index.htm", "renamed"},
        {'-', "cache1\\INDEX.htm", "", "cache1\\index.htm", "second"},
        {'-', "cache1\\index.htm", "", "cache1\\index.htm", nullptr},
        {'=', "Cache1\\Index.htm", "\x7f", "cache1\\index.htm", "\x7f"},
        {'-', "\\\xc3\xa9t\xc3\xa9.htm", "", "\\\xc3\x89T\xc3\x89.htm", nullptr},
        {'-', "日本\\ぺーじ.htm", "", "日本\\ページ.htm", "japanese"},
    };
    TitleCache cache;
    for (const Step& step : steps) {
        const QString path = QString::fromUtf8(step.path);
        if (step.what == '+')
            cache.append(path, QString::fromUtf8(step.title));
        else if (step.what == '=')
            cache.setTitle(path, QString::fromUtf8(step.title));
        else
            cache.remove(path);
        const std::optional<QString> found = cache.cachedTitle(QString::fromUtf8(step.probe));
        // Here a DEL title is returned as it is: cachedTitle reports the stored text, and only a
        // lookup through TitleOf treats it as a deletion.
        EXPECT_EQ(found, step.expected ? std::optional(QString::fromUtf8(step.expected)) : std::nullopt)
            << step.what << " " << step.path;
    }
    // Paths keep the case they were given; the record appended last for a path taken off the
    // list stands at the end.
    EXPECT_EQ(cache.text(), QString::fromUtf8("\r日本\\ページ.HTM\x02japanese\rＡＢ.htm\x02wide"
                                              "\rCache1\\Index.htm\x02\x7f\r") +
                                QChar(0));
}

TEST(TitleCacheIndex, AppendsAPathOnlyWhenItHasNoRecord) {
    TitleCache cache;
    EXPECT_TRUE(cache.appendIfNew(u"cache1\\Index.htm", u"first"));
    // The other spelling of the path already has a live record, so nothing is added and "first"
    // stays.
    EXPECT_FALSE(cache.appendIfNew(u"CACHE1\\INDEX.HTM", u"second"));
    EXPECT_TRUE(cache.appendIfNew(u"cache1\\other.htm", u"other"));
    cache.remove(QStringLiteral("cache1\\index.htm"));
    // Removal frees the path, so it can be appended again. The new record goes to the end, behind
    // other.htm, and does not take its old place.
    EXPECT_TRUE(cache.appendIfNew(u"cache1\\index.htm", u"third"));
    EXPECT_FALSE(cache.appendIfNew(u"cache1\\INDEX.htm", u"fourth"));
    // Three appends succeeded and one record was removed, so the size counts live records only.
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(cache.cachedTitle(QStringLiteral("Cache1\\Index.htm")), QStringLiteral("third"));
    EXPECT_EQ(cache.text(), QStringLiteral("\rcache1\\other.htm\x02other\rcache1\\index.htm\x02third\r") + QChar(0));
}

// Random edits of paths in changing letter case, against a plain list searched from the start
// the way the stored text is: every lookup, the stored text and the records agree with it.
TEST(TitleCacheIndex, AgreesWithASearchOfTheRecordsThroughManyEdits) {
    // The reference the cache is checked against: a plain list with no index, simple enough to be
    // judged by reading it.
    struct Model {
        struct Record {
            QString path, title;
            bool live = true;
        };
        // Removed records stay in the list with live cleared, so the order of the others does not
        // change and both first and text just pass over them.
        QList<Record> records;
        // Returns the position of the oldest live record for the path, or -1. Both sides are
        // lowered, so the answer does not depend on the case either was given in.
        int first(const QString& path) const {
            for (int i = 0; i < records.size(); ++i)
                if (records[i].live && records[i].path.toLower() == path.toLower())
                    return i;
            return -1;
        }
        QString text() const {
            QString out;
            for (const Record& r : records)
                if (r.live)
                    out += QLatin1Char('\r') + r.path + QChar(2) + r.title;
            return out + QLatin1Char('\r') + QChar(0);
        }
    } model;
    // The mix covers plain ASCII, accented Latin letters, Japanese characters that have no case,
    // and full-width letters that do.
    const QStringList paths = {QStringLiteral("cache1\\a.htm"),
                               QStringLiteral("cache2\\B.htm"),
                               QString::fromUtf8("\\\xc3\xa9t\xc3\xa9.htm"),
                               QStringLiteral("日本\\ページ.htm"),
                               QStringLiteral("ＡＢ.htm"),
                               QStringLiteral("k.htm")};
    // The fixed seed makes each run repeat the same edits, so a step number in a failure message
    // can be reproduced. Edits, titles and probes all draw from this one generator; an extra draw
    // anywhere changes everything after it.
    QRandomGenerator random(11);
    // Picks upper or lower case for each character separately, so the same path turns up in many
    // spellings, both in the edits and in the probes.
    const auto variant = [&](const QString& path) {
        QString out = path;
        for (QChar& c : out)
            c = random.bounded(2) ? c.toUpper() : c.toLower();
        return out;
    };
    TitleCache cache;
    for (int step = 0; step < 3000; ++step) {
        const QString path = variant(paths[random.bounded(int(paths.size()))]);
        // Long titles, so that replaced titles soon take more room than the rest.
        const QString title =
            random.bounded(4) == 0 ? QString(QChar(127)) : QStringLiteral("題%1").arg(step).repeated(20);
        // Of the ten values, 0 to 2 append, 3 to 6 set a title and 7 to 9 remove. With only six
        // paths, duplicates and edits of absent paths both come up often.
        const int what = int(random.bounded(10));
        if (what < 3) {
            cache.append(path, title);
            model.records.append({path, title});
        } else if (what < 7) {
            cache.setTitle(path, title);
            // Mirrors setTitle: change the first live record, or append when there is none.
            // Searching after the cache call is fine, since the model is not touched by it.
            const int i = model.first(path);
            if (i < 0)
                model.records.append({path, title});
            else
                model.records[i].title = title;
        } else {
            cache.remove(path);
            const int i = model.first(path);
            if (i >= 0)
                model.records[i].live = false;
        }
        // All paths are probed after each edit, not just the edited one, so an edit that disturbs
        // another path's record shows at the step where it happened.
        for (const QString& p : paths) {
            const QString probe = variant(p);
            const int i = model.first(probe);
            // ASSERT stops at the first disagreement, because once the two differ the following
            // steps would only repeat the failure.
            ASSERT_EQ(cache.cachedTitle(probe), i < 0 ? std::nullopt : std::optional(model.records[i].title))
                << "step " << step << " " << qPrintable(probe);
        }
    }
    EXPECT_EQ(cache.text(), model.text());
    // Rereading the text must give the same records in the same order, so nothing of removed
    // records or replaced titles may linger in it.
    const std::optional<TitleCache> reread = TitleCache::fromText(cache.text());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->records(), cache.records());
}

TEST(Titles, ReadAheadGivesWhatTheFilesGiveOnceEach) {
    TestProgramFolder prog;
    const FolderState folders = cacheViewFolders();
    QStringList listed;
    // The arguments fill %1, %2 and %3 in that order. For i = 25 the folder is cache2 and the
    // prefix is 旅行, which gives cache2\旅行p25.htm.
    for (int i = 0; i < 200; ++i) {
        // Every tenth name is not Latin-1, as the paths of saved pages often are.
        const QString name = QStringLiteral("cache%1\\%3p%2.htm")
                                 .arg(i % 3 + 1)
                                 .arg(i)
                                 .arg(i % 10 == 5 ? QStringLiteral("旅行") : QString());
        // replace works in place, so it is applied to a copy: the file is written with slashes
        // while the list keeps the backslash form that take is asked for.
        if (i % 7 != 0) // every seventh listed file is missing
            prog.writeHostFile(QStringLiteral("view/") + QString(name).replace(u'\\', u'/'),
                               page(QStringLiteral("Title &amp; %1").arg(i)).toUtf8());
        listed.append(name);
    }
    prog.writeHostFile(QStringLiteral("view/top.htm"), page(QStringLiteral("Top")).toUtf8());
    prog.writeHostFile(QStringLiteral("view/unlisted.htm"), page(QStringLiteral("Unlisted")).toUtf8());
    listed.append(QStringLiteral("top.htm"));

    TitleReadAhead ahead(folders, listed, 4);
    // Taken from the end, so the caller meets titles the threads have and have not read yet.
    for (qsizetype i = listed.size() - 1; i >= 0; --i) {
        // The expected value comes from reading the file directly here, so read and missing files
        // alike are compared with what an ordinary read reports.
        const std::optional<QString> expected = titleOfFile(folders, listed.at(i));
        EXPECT_EQ(ahead.take(listed.at(i)), expected) << qPrintable(listed.at(i));
        EXPECT_EQ(ahead.take(listed.at(i)), std::nullopt) << "handed out twice: " << qPrintable(listed.at(i));
    }
    // This file exists on disk with a title, yet nothing comes back: take answers only for the
    // paths it was given and does not fall back to reading.
    EXPECT_EQ(ahead.take(QStringLiteral("unlisted.htm")), std::nullopt);

    // A new object is needed because the first one has already handed out top.htm.
    TitleReadAhead again(folders, listed, 4);
    EXPECT_EQ(again.take(QStringLiteral("\\top.htm")), QStringLiteral("Top")) << "the scan list form of the path";
}

TEST(Titles, ReadAheadFindsTitlesByScanRecord) {
    TestProgramFolder prog;
    const FolderState folders = cacheViewFolders();
    const QStringList names = {QStringLiteral("cache1\\a.htm"), QStringLiteral("cache1\\b.htm"),
                               QStringLiteral("cache2\\c.htm")};
    // Each page's title is the last five characters of its path, such as "b.htm", so a title given
    // out for the wrong path is noticed.
    for (const QString& n : names)
        prog.writeHostFile(QStringLiteral("view/") + QString(n).replace(u'\\', u'/'), page(n.right(5)).toUtf8());
    // The scan records of the listed paths; records 0 and 2 were left out (their titles cached).
    TitleReadAhead ahead(folders, names, {1, 3, 4}, 2);
    struct Case {
        QString path;
        int record;
        std::optional<QString> title;
        const char* why;
    };
    // The rows run in order on one object, and the second depends on the first having taken b.htm.
    // In the third, record 4 belongs to c.htm but the path asks for a.htm: the path decides, and
    // c.htm is still there for the fourth row.
    const Case cases[] = {
        {QStringLiteral("\\cache1\\b.htm"), 3, QStringLiteral("b.htm"), "by record, scan list form of the path"},
        {QStringLiteral("cache1\\b.htm"), 3, std::nullopt, "handed out once"},
        {QStringLiteral("cache1\\a.htm"), 4, QStringLiteral("a.htm"), "a record listed with another path: by path"},
        {QStringLiteral("cache2\\c.htm"), 99, QStringLiteral("c.htm"), "a record beyond the listed ones: by path"},
        {QStringLiteral("cache2\\gone.htm"), 0, std::nullopt, "a path that is not listed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ahead.take(c.path, c.record), c.title) << c.why;
}

// Checks that dropping the titles already taken does not disturb the rest: those left must still
// be found by record and by path, and those taken must stay gone.
TEST(Titles, ReadAheadAnswersAsBeforeOnceTheTakenTitlesWent) {
    TestProgramFolder prog;
    const FolderState folders = cacheViewFolders();
    QStringList names;
    std::vector<int> records;
    for (int i = 0; i < 40; ++i) {
        names.append(
            QStringLiteral("cache%1\\%3p%2.htm").arg(i % 3).arg(i).arg(i % 4 == 1 ? QStringLiteral("旅") : QString()));
        // Only even record numbers are listed, so each odd number is a gap that belongs to no
        // path.
        records.push_back(2 * i);
        if (i % 5 != 4) // every fifth file is missing
            prog.writeHostFile(QStringLiteral("view/") + QString(names.last()).replace(u'\\', u'/'),
                               page(QStringLiteral("T%1").arg(i)).toUtf8());
    }
    TitleReadAhead ahead(folders, names, records, 3);
    // Every third title is taken before the rest goes.
    for (int i = 0; i < names.size(); i += 3)
        EXPECT_EQ(ahead.take(names.at(i), records[size_t(i)]), titleOfFile(folders, names.at(i)));
    // dropTaken reports false until the drop has been done, so this repeats the call and yields in
    // between to let the reading threads get on. The checks below are about the state after the
    // drop and must not start earlier.
    while (!ahead.dropTaken())
        std::this_thread::yield();
    for (int i = 0; i < names.size(); ++i) {
        // By record for the even ones, by path alone for the odd ones.
        const int record = i % 2 ? -1 : records[size_t(i)];
        // Multiples of three were taken above and give nothing now. For example, 1 is looked up by
        // path alone and gives T1, 2 is looked up by record 4 and gives T2, and 3 was already
        // taken.
        const std::optional<QString> expected = i % 3 ? titleOfFile(folders, names.at(i)) : std::nullopt;
        EXPECT_EQ(ahead.take(names.at(i), record), expected) << qPrintable(names.at(i));
        EXPECT_EQ(ahead.take(names.at(i), record), std::nullopt) << qPrintable(names.at(i));
    }
    // Record 1 falls in the gap between the listed 0 and 2, and the path is not listed either, so
    // neither way finds a title.
    EXPECT_EQ(ahead.take(QStringLiteral("cache1\\other.htm"), 1), std::nullopt);
}

TEST(Titles, ReadAheadKeepsTheCacheInTheOrderOfFirstUse) {
    TestProgramFolder prog;
    const FolderState folders = cacheViewFolders();
    const QStringList names = {QStringLiteral("cache1\\a.htm"), QStringLiteral("cache1\\b.htm"),
                               QStringLiteral("cache2\\c.htm"), QStringLiteral("cache2\\gone.htm")};
    // The fourth name gets no file, so its lookup has to fail and leave no record.
    for (const QString& n : names.first(3))
        prog.writeHostFile(QStringLiteral("view/") + QString(n).replace(u'\\', u'/'), page(n.right(5)).toUtf8());

    TitleCache cache;
    cache.setReadAhead(std::make_shared<TitleReadAhead>(folders, names, 2));
    // The lookups ask for the third, fourth and first names, unlike the listed order, to show that
    // records follow use and not the order of reading ahead.
    EXPECT_EQ(TitleOf(folders, cache, names.at(2)), QStringLiteral("c.htm"));
    EXPECT_EQ(TitleOf(folders, cache, names.at(3)), QString());
    EXPECT_EQ(TitleOf(folders, cache, names.at(0)), QStringLiteral("a.htm"));
    // A file changed after it was read ahead: the cache holds the first title, ReadTitle reads
    // the file again once the read-ahead title was used.
    prog.writeHostFile(QStringLiteral("view/cache1/a.htm"), page(QStringLiteral("Changed")).toUtf8());
    // The read-ahead title of a.htm was handed out by the lookup above, so nothing is left for
    // this call and it goes to the disk.
    EXPECT_EQ(ReadTitle(folders, cache, names.at(0)), QStringLiteral("Changed"));
    cache.clearReadAhead();
    // The read-ahead titles are gone by now, so this one comes from the file itself and its record
    // is added last.
    EXPECT_EQ(TitleOf(folders, cache, names.at(1)), QStringLiteral("b.htm"));

    // Listed as a, b, c but used as c, a, b. The record for a.htm keeps its first title although
    // ReadTitle has since seen "Changed".
    const QList<std::pair<QString, QString>> expected = {{names.at(2), QStringLiteral("c.htm")},
                                                         {names.at(0), QStringLiteral("a.htm")},
                                                         {names.at(1), QStringLiteral("b.htm")}};
    EXPECT_EQ(cache.records(), expected) << "an unreadable file adds no record";
}

TEST(Titles, RealShiftJisAndUtf8PagesGiveTheSameTitle) {
    const QString corpus = QStringLiteral(QUILB_CORPUS_DIR);
    const QString sjis = corpus + QStringLiteral("/sakura-help-sjis/help/sakura/res/HLP000001.html");
    const QString utf8 = corpus + QStringLiteral("/sakura-help-utf8/help/sakura/res/HLP000001.html");
    // Both files are needed for the comparison, so the test is skipped, not failed, when either is
    // absent.
    if (!QFile::exists(sjis) || !QFile::exists(utf8))
        GTEST_SKIP() << "the shared corpus is not at " << qPrintable(corpus);
    // Reads no more than the first TitleHeadBytes of the file, the amount titleOfHead is meant to
    // work on.
    auto head = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.read(TitleHeadBytes);
    };
    // The two blanks between the words are part of the expected title: blanks inside a title are
    // not merged into one.
    EXPECT_EQ(titleOfHead(head(sjis), true), QStringLiteral("サクラエディタ  ヘルプ目次"));
    EXPECT_EQ(titleOfHead(head(utf8), true), QStringLiteral("サクラエディタ  ヘルプ目次"));
}

TEST(Titles, DuplicateWindows31JCodesShowTheirCharacter) {
    // 0xED40 is one of the NEC/IBM duplicates kept as escaped bytes for a lossless round trip;
    // in a title it is the kanji U+7E8A, not a replacement character.
    const QByteArray page = QByteArray("<html><head><title>") + "\xED\x40\x8A\xBF" + "</title></head></html>";
    // ED starts a three-byte character in UTF-8 but 40 cannot continue it, so the bytes are read
    // as Windows-31J. The second pair, 8A BF, is the ordinary code of 漢 and shows that reading
    // carries on correctly after the duplicate.
    EXPECT_EQ(catalogue::titleOfHead(page, false), QString::fromUtf8("纊漢"));
}

TEST(Titles, SavedPagesReadTitleTagsWithAttributesAndCutHeads) {
    // A head of TitleHeadBytes whose last character is cut: UTF-8 up to there, so it must not
    // fall back to Windows-31J (which reads "日本" as other characters).
    const auto cut = [](const QByteArray& start, int cutAfter) {
        QByteArray head = start;
        // Stops with three to five bytes free, so that the blanks below can bring the head to
        // exactly TitleHeadBytes - 3 whatever the length of start. With the 33 bytes of utf8Title
        // this loop ends at 8187 and two blanks make 8189.
        while (head.size() + 6 <= TitleHeadBytes)
            head += "\xE6\x97\xA5"; // 日
        while (head.size() < TitleHeadBytes - 3)
            head += ' ';
        // The last character takes three bytes, so a cutAfter of 1 or 2 leaves it incomplete and 3
        // keeps it whole, for heads of 8190, 8191 and 8192 bytes.
        head += QByteArray("\xE6\x97\xA5").left(cutAfter);
        return head;
    };
    // The title stands complete at the very start, so the cut far behind it can only affect the
    // choice of encoding, not the title's own bytes.
    const QByteArray utf8Title = QByteArray("<html><head><title>\xE6\x97\xA5\xE6\x9C\xAC</title>");
    struct Case {
        const char* name;
        // Raw bytes, unlike the text in TitleCase, because a head that ends inside a character
        // cannot be written as a QString.
        QByteArray head;
        bool cacheView;
        QString title;
    };
    const QList<Case> cases = {
        {"attributes", "<title data-rh=\"true\">News</title>", false, QStringLiteral("News")},
        {"namespace attribute over lines", "<title\n xmlns:d=\"http://docbook.org/ns/docbook\">Handbook</title>", false,
         QStringLiteral("Handbook")},
        {"attributes in a cache view are not a title tag", "<title data-rh=\"true\">News</title>", true, QString()},
        {"a longer tag name is not a title", "<titles>no</titles><title>yes</title>", false, QStringLiteral("yes")},
        {"head cut after one byte of a character", cut(utf8Title, 1), false, QString::fromUtf8("日本")},
        {"head cut after two bytes of a character", cut(utf8Title, 2), false, QString::fromUtf8("日本")},
        {"head ending on a whole character", cut(utf8Title, 3), false, QString::fromUtf8("日本")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleOfHead(c.head, c.cacheView), c.title) << c.name;

    const QByteArray canonical = "<link rel=\"canonical\" href=\"https://h.example/p\"><title>\xE6\x97\xA5</title>";
    // The address comes from the canonical link, and the incomplete character at the end of the
    // head must not keep it from being found.
    EXPECT_EQ(savedPageAddressOfHead(cut(canonical, 2)), QStringLiteral("https://h.example/p"));
    // E6 announces three bytes and only two are there, so both are dropped. The next line ends on
    // a complete two-byte character and loses nothing.
    EXPECT_EQ(wholeCharactersOf(QByteArray("ab\xE6\x97")), QByteArray("ab"));
    EXPECT_EQ(wholeCharactersOf(QByteArray("ab\xC3\xA9")), QByteArray("ab\xC3\xA9"));
    // 82 cannot begin a character in UTF-8, so the text is taken as another encoding and returned
    // unchanged, even though its last byte is half of a Windows-31J pair.
    EXPECT_EQ(wholeCharactersOf(QByteArray("\x82\xA0\x82")), QByteArray("\x82\xA0\x82")); // Windows-31J
}
