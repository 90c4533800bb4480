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
            {"cache1\\one.htm", "One"},      {"cache1\\dash.htm", "A-B"},   {"cache1\\multi.htm", "A:B"},
            {"cache2\\multi.htm", "A-B"},    {"cache3\\multi.htm", "A:B"},  {"cache1\\same.htm", "X"},
            {"cache2\\same.htm", "Y"},       {"cache3\\same.htm", "X"},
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
        {"www.a.com/dir/one.htm", "One (2)", 0, 1, "One"},    // a numbered copy's title
        {"www.a.com/dir/dash.htm", "A:B", 1, 1, "A-B"},       // ":" as "-" from the first file on
        {"www.a.com/dir/dash.htm", "A-B", 1, 1, "A-B"},
        {"www.a.com/multi.html", "A:B", 3, 2, "A-B"},         // the dashed title once one differs
        {"www.a.com/multi.html", "A-B", 3, 1, "A-B"},
        {"www.a.com/same.htm", "X", 7, 2, "X"},
        {"www.a.com/same.htm", "Z", -1, 0, ""},
        {"www.a.com/none.htm", "One", -1, 0, ""},
        {"no-slash", "One", -1, 0, ""},
    };
    // Twice: the second round is answered from the groups the first one made.
    for (int round = 0; round < 2; ++round) {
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
    for (const auto& [base, records] : bases)
        EXPECT_EQ(index.occurrencesOfBase(QString::fromUtf8(base)), records) << base;

    struct Html {
        const char* segment;
        int record;
        const char* rest;
    };
    const Html htmls[] = {{"page", 0, ".htm"}, {"Page(1)", 1, ".htm"}, {"a.b", 3, ".htm"}, {"other", -1, ""},
                          {"a", -1, ""}};
    for (const Html& h : htmls) {
        const std::optional<ScanNameIndex::HtmlFile> file = index.htmlFileOf(QString::fromUtf8(h.segment));
        EXPECT_EQ(file ? file->record : -1, h.record) << h.segment;
        EXPECT_EQ(file ? file->rest : QString(), QString::fromUtf8(h.rest)) << h.segment;
    }
}

TEST(FileMatcher, FindsEveryTitleOfABaseThatNamesManyFiles) {
    // One base for hundreds of files whose titles share their beginnings: each search must count
    // every file of its title and give the last one, whatever the order the group keeps.
    FolderState folders;
    folders.viewFolder = QStringLiteral("C:\\view");
    folders.cacheView = true;
    ScanList scan;
    TitleCache titles;
    QStringList kinds = {QStringLiteral("京都のレシピ - 第1回"), QStringLiteral("京都のレシピ - 第2回"),
                         QStringLiteral("京都のレシピ - 第10回"), QStringLiteral("京都のレシピ"), QStringLiteral("Top")};
    // The first titles hold about a hundred files each, the others from one to twenty.
    QList<int> kindOfFile;
    for (int k = 0; k < 5; ++k)
        kindOfFile.append(QList<int>(90 + 7 * k, k));
    for (int k = 0; k < 40; ++k) {
        kinds.append(QStringLiteral("日記 %1").arg(k * 37));
        kindOfFile.append(QList<int>(k % 20 + 1, int(kinds.size()) - 1));
    }
    QList<int> count(kinds.size(), 0);
    QList<int> last(kinds.size(), -1);
    const int files = int(kindOfFile.size());
    for (int i = 0; i < files; ++i) {
        const int kind = kindOfFile.at(i * 101 % files); // the titles interleaved
        const QString path = QStringLiteral("cache%1\\index(%2).htm").arg(i % 4 + 1).arg(i);
        scan.append(path, i);
        titles.append(path, kinds.at(kind));
        ++count[kind];
        last[kind] = i;
    }
    ASSERT_NE(files % 101, 0);
    FileMatcher matcher(folders, scan, titles);
    for (int round = 0; round < 2; ++round) {
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            const MatchResult m = matcher.MatchFile(QStringLiteral("www.a.com/index.htm"), kinds.at(k));
            EXPECT_EQ(m.count, count.at(k)) << qPrintable(kinds.at(k));
            EXPECT_EQ(m.scanIndex, last.at(k)) << qPrintable(kinds.at(k));
            EXPECT_EQ(m.fileTitle, kinds.at(k));
        }
        EXPECT_FALSE(matcher.MatchFile(QStringLiteral("www.a.com/index.htm"), QStringLiteral("京都のレシピ - 第3回")).found());
    }
}

TEST(FileMatcher, TellsApartTitlesWhoseHashesAreEqual) {
    // Two titles with the same 32-bit hash (found here by trying names) in one group, among
    // others: each still counts only its own files.
    QHash<quint32, QString> seen;
    QString one;
    QString other;
    for (int i = 0; one.isEmpty() && i < 2000000; ++i) {
        const QString title = QStringLiteral("title %1").arg(i);
        const quint32 hash = quint32(qHash(title));
        if (seen.contains(hash)) {
            one = seen.value(hash);
            other = title;
        }
        seen.insert(hash, title);
    }
    ASSERT_FALSE(one.isEmpty());
    FolderState folders;
    folders.viewFolder = QStringLiteral("C:\\view");
    folders.cacheView = true;
    ScanList scan;
    TitleCache titles;
    const QString order[] = {one, other, QStringLiteral("x"), other, one, one};
    for (int i = 0; i < int(std::size(order)); ++i) {
        const QString path = QStringLiteral("cache1\\page(%1).htm").arg(i);
        scan.append(path, i);
        titles.append(path, order[i]);
    }
    FileMatcher matcher(folders, scan, titles);
    for (int round = 0; round < 2; ++round) {
        const MatchResult a = matcher.MatchFile(QStringLiteral("www.a.com/page.htm"), one);
        EXPECT_EQ(a.count, 3);
        EXPECT_EQ(a.scanIndex, 5);
        const MatchResult b = matcher.MatchFile(QStringLiteral("www.a.com/page.htm"), other);
        EXPECT_EQ(b.count, 2);
        EXPECT_EQ(b.scanIndex, 3);
    }
}
