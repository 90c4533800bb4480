#include "catalogue/FileMatcher.h"

#include "catalogue/FolderState.h"
#include "catalogue/ScanList.h"
#include "catalogue/ScanNameIndex.h"
#include "catalogue/TitleCache.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// A scan list whose titles are all in the title cache, so no file is read.
struct Fixture {
    FolderState folders;
    ScanList scan;
    TitleCache titles;
    Fixture() {
        folders.viewFolder = QStringLiteral("C:\\view");
        folders.cacheView = true;
        const std::pair<const char*, const char*> files[] = {
            {"cache1\\one.htm", "One"},
            {"cache1\\dash.htm", "A-B"},
            {"cache1\\multi.htm", "A:B"},
            {"cache2\\multi.htm", "A-B"},
            {"cache3\\multi.htm", "A:B"},
            {"cache1\\same.htm", "X"},
            {"cache2\\same.htm", "Y"},
            {"cache3\\same.htm", "X"},
            // Wide and one-byte titles in one base.
            {"cache1\\jp.htm", "日本語"},
            {"cache2\\jp.htm", "Zürich"},
            {"cache3\\jp.htm", "日本語"},
            {"cache4\\jp.htm", "Zürich"},
            {"cache5\\jp.htm", "abc"},
            // A file taken off the list (its file is missing): its title is read again.
            {"cache1\\gone.htm", "\x7fOld"},
            {"cache2\\gone.htm", "Kept"},
        };
        qint32 serial = 0;
        for (const auto& [path, title] : files) {
            scan.append(QString::fromUtf8(path), serial++);
            titles.append(QString::fromUtf8(path), QString::fromUtf8(title));
        }
    }
};

} // namespace

TEST(FileMatcher, MatchesByNameAndTitleAlikeForOneFileAndMany) {
    Fixture f;
    FileMatcher matcher(f.folders, f.scan, f.titles);
    struct Case {
        const char* address;
        const char* title;
        int scanIndex;
        int count;
        const char* fileTitle;
    };
    const Case cases[] = {
        {"www.a.com/dir/one.htm", "One", 0, 1, "One"},
        {"www.a.com/dir/one.htm", "Other", -1, 0, ""},
        {"www.a.com/dir/one.htm", "One (2)", 0, 1, "One"}, // a numbered copy's title
        {"www.a.com/dir/dash.htm", "A:B", 1, 1, "A-B"},    // ":" as "-" from the first file on
        {"www.a.com/dir/dash.htm", "A-B", 1, 1, "A-B"},
        {"www.a.com/multi.html", "A:B", 3, 2, "A-B"}, // the dashed title once one differs
        {"www.a.com/multi.html", "A-B", 3, 1, "A-B"},
        {"www.a.com/same.htm", "X", 7, 2, "X"},
        {"www.a.com/same.htm", "Z", -1, 0, ""},
        {"www.a.com/none.htm", "One", -1, 0, ""},
        {"no-slash", "One", -1, 0, ""},
        {"www.a.com/jp.htm", "日本語", 10, 2, "日本語"},
        {"www.a.com/jp.htm", "Zürich", 11, 2, "Zürich"},
        {"www.a.com/jp.htm", "abc", 12, 1, "abc"},
        {"www.a.com/jp.htm", "Zurich", -1, 0, ""},
        {"www.a.com/gone.htm", "Kept", 14, 1, "Kept"},
        {"www.a.com/gone.htm", "Old", -1, 0, ""},
    };
    // Three rounds: the later ones are answered from the groups the earlier ones made (the
    // base with the deleted-file mark is kept from the second round on).
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            const MatchResult m = matcher.MatchFile(QString::fromUtf8(c.address), QString::fromUtf8(c.title));
            EXPECT_EQ(m.scanIndex, c.scanIndex) << c.address << " " << c.title << " round " << round;
            EXPECT_EQ(m.count, c.count) << c.address << " " << c.title << " round " << round;
            EXPECT_EQ(m.fileTitle, QString::fromUtf8(c.fileTitle)) << c.address << " " << c.title;
        }
    }
}

TEST(ScanNameIndex, FindsBasesAndHtmlNamesWhateverTheirCase) {
    ScanList scan;
    const char* paths[] = {"cache1\\Page.HTM", "cache2\\page(1).htm", "cache1\\page.html", "cache3\\a.b.htm",
                           "cache4\\other.gif"};
    for (const char* p : paths)
        scan.append(QString::fromUtf8(p), 0);
    const ScanNameIndex index(scan);

    const std::pair<const char*, QList<int>> bases[] = {
        {"page", {0, 1, 2}}, {"PAGE", {0, 1, 2}}, {"a", {3}}, {"a.b", {3}}, {"other", {4}}, {"pag", {}}, {"", {}},
    };
    for (const auto& [base, records] : bases) {
        const std::span<const int> found = index.occurrencesOfBase(QString::fromUtf8(base));
        EXPECT_EQ(QList<int>(found.begin(), found.end()), records) << base;
    }

    struct Html {
        const char* segment;
        int record;
        const char* rest;
    };
    const Html htmls[] = {
        {"page", 0, ".htm"}, {"Page(1)", 1, ".htm"}, {"a.b", 3, ".htm"}, {"other", -1, ""}, {"a", -1, ""}};
    for (const Html& h : htmls) {
        const std::optional<ScanNameIndex::HtmlFile> file = index.htmlFileOf(QString::fromUtf8(h.segment));
        EXPECT_EQ(file ? file->record : -1, h.record) << h.segment;
        EXPECT_EQ(file ? file->rest : QString(), QString::fromUtf8(h.rest)) << h.segment;
    }
}

TEST(ScanNameIndex, ListsEveryOccurrenceInTextOrderOverManyPaths) {
    // Enough paths for every shard and several growths of the index; names repeat in other
    // letter cases, in wide characters and more than once in one path.
    const QStringList names = {QStringLiteral("Index"), QStringLiteral("ページ"), QStringLiteral("ＡＢＣ"),
                               QStringLiteral("a.b"), QStringLiteral("x y")};
    const QStringList tails = {QStringLiteral(".htm"), QStringLiteral("(2).HTML"), QStringLiteral("～.htm"),
                               QStringLiteral(" (3).htm"), QStringLiteral("[1].htm")};
    ScanList scan;
    for (int i = 0; i < 3000; ++i) {
        const QString name = names.at(i % names.size()) + QString::number(i % 700);
        QString folder =
            i % 3 == 0 ? QStringLiteral("Content.IE5\\K%1").arg(i % 5) : QStringLiteral("cache%1").arg(i % 4);
        if (i % 11 == 0)
            folder += u'\\' + name.toUpper() + QStringLiteral(".d");
        scan.append(folder + u'\\' + (i % 2 ? name.toUpper() : name) + tails.at(i % tails.size()), i);
    }
    const ScanNameIndex index(scan);

    // The occurrences a search of the lower-cased paths meets, one name at a time.
    const auto searched = [&scan](const QString& base) {
        QList<int> found;
        const QString key = u'\\' + base.toLower();
        for (int r = 0; r < scan.size(); ++r) {
            QString path = scan.pathAt(r);
            for (QChar& c : path)
                c = c.toLower();
            const bool ie5 = path.startsWith(QLatin1String("content.ie5"));
            for (qsizetype at = path.indexOf(key); at >= 0; at = path.indexOf(key, at + 1)) {
                const QStringView next = QStringView(path).mid(at + key.size());
                if (next.startsWith(u'.') || next.startsWith(u'(') || next.startsWith(u'～') ||
                    next.startsWith(QLatin1String(" (")) || (ie5 && next.startsWith(u'[')))
                    found.append(r);
            }
        }
        return found;
    };
    QStringList bases = {QStringLiteral("index1"), QStringLiteral("nothing"), QStringLiteral("x y12(2)")};
    for (int i = 0; i < 700; i += 37)
        for (const QString& name : names)
            bases << name + QString::number(i) << (name + QString::number(i)).toUpper();
    for (const QString& base : std::as_const(bases)) {
        const std::span<const int> found = index.occurrencesOfBase(base);
        EXPECT_EQ(QList<int>(found.begin(), found.end()), searched(base)) << base.toStdString();
        EXPECT_EQ(index.numberOfBase(base), index.numberOfBase(base.toLower())) << base.toStdString();
    }
    EXPECT_EQ(index.numberOfBase(QStringLiteral("nothing")), -1);

    // The first name of a segment before ".htm", with the rest of its path.
    const auto firstHtml = [&scan](const QString& segment) {
        const QString key = segment.toLower() + QStringLiteral(".htm");
        for (int r = 0; r < scan.size(); ++r) {
            QString path = scan.pathAt(r);
            for (QChar& c : path)
                c = c.toLower();
            for (qsizetype slash = path.indexOf(u'\\'); slash >= 0; slash = path.indexOf(u'\\', slash + 1))
                if (QStringView(path).mid(slash + 1).startsWith(key))
                    return ScanNameIndex::HtmlFile{r, path.mid(slash + 1 + segment.size())};
        }
        return ScanNameIndex::HtmlFile{};
    };
    for (const QString& base : std::as_const(bases)) {
        for (const QString& segment : {base, base + QStringLiteral("(2)"), base + QStringLiteral("～")}) {
            const std::optional<ScanNameIndex::HtmlFile> got = index.htmlFileOf(segment);
            const ScanNameIndex::HtmlFile expected = firstHtml(segment);
            EXPECT_EQ(got ? got->record : -1, expected.record) << segment.toStdString();
            EXPECT_EQ(got ? got->rest : QString(), expected.rest) << segment.toStdString();
        }
    }
}
