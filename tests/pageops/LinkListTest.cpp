#include "pageops/LinkList.h"

#include <gtest/gtest.h>

using pageops::LinkList;

namespace {

// The copied pages of the records in list order, as the save's link fix-ups find them.
QStringList copiedPages(const LinkList& links) {
    QStringList out;
    for (const LinkList::Record& r : links.records())
        out.append(r.copiedPage);
    return out;
}

TEST(LinkListTest, APageFindsItsOwnRecordsInListOrderThroughEveryRename) {
    // Each step adds a record (linked file, copied page) or renames a copied page (old, new);
    // then the records of each page named are the positions given.
    const struct Step {
        bool rename;
        const char* a;
        const char* b;
        std::vector<std::pair<const char*, QList<int>>> pages;
    } steps[] = {
        {false, "a.htm", "p.htm", {{"p.htm", {0}}}},
        {false, "b.htm", "q.htm", {{"q.htm", {1}}}},
        {false, "c.htm", "p.htm", {{"p.htm", {0, 2}}}},
        {false, "a.htm", "p.htm", {{"p.htm", {0, 2}}}}, // a record that is there already
        {true, "p.htm", "p～01.htm", {{"p.htm", {}}, {"p～01.htm", {0, 2}}, {"q.htm", {1}}}},
        {true, "q.htm", "p～01.htm", {{"q.htm", {}}, {"p～01.htm", {0, 1, 2}}}}, // into a page with records
        {true, "p～01.htm", "p～01.htm", {{"p～01.htm", {0, 1, 2}}}},
        {true, "none.htm", "p.htm", {{"p.htm", {}}, {"none.htm", {}}}},
        {false, "d.htm", "p.htm", {{"p.htm", {3}}, {"p～01.htm", {0, 1, 2}}}}, // the old name again
        {false, "a.htm", "p～01.htm", {{"p～01.htm", {0, 1, 2}}}},             // its renamed record is there
        {true, "p～01.htm", "p～02.htm", {{"p～01.htm", {}}, {"p～02.htm", {0, 1, 2}}, {"p.htm", {3}}}},
    };
    LinkList links;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        const QString a = QString::fromUtf8(s.a);
        const QString b = QString::fromUtf8(s.b);
        if (s.rename)
            links.renameCopiedPage(a, b);
        else
            links.add(a, b);
        for (const auto& [page, positions] : s.pages) {
            const QString name = QString::fromUtf8(page);
            EXPECT_EQ(links.recordsOfPage(name), positions) << page;
            for (int i : positions)
                EXPECT_EQ(links.records().at(i).copiedPage, name);
        }
    }
    EXPECT_EQ(copiedPages(links), QStringList({QStringLiteral("p～02.htm"), QStringLiteral("p～02.htm"),
                                               QStringLiteral("p～02.htm"), QStringLiteral("p.htm")}));
    links.reset();
    EXPECT_TRUE(links.recordsOfPage(QStringLiteral("p.htm")).isEmpty());
    links.add(QStringLiteral("a.htm"), QStringLiteral("p.htm"));
    EXPECT_EQ(links.recordsOfPage(QStringLiteral("p.htm")), QList<int>{0});
}

TEST(LinkListTest, ARenameAndALookupTouchOnlyThePageReadLast) {
    // Two pages read under the name p.htm, each linking to a.htm: the second is numbered apart.
    // The first page keeps its record, the second has one of its own (the same link in another
    // page is not the same record), and only the second page's record follows the rename.
    LinkList links;
    links.beginPage();
    links.add(QStringLiteral("a.htm"), QStringLiteral("p.htm"), QStringLiteral("x.host/a.htm"));
    links.add(QStringLiteral("b.htm"), QStringLiteral("p.htm"));
    links.beginPage();
    EXPECT_TRUE(links.recordsOfPage(QStringLiteral("p.htm")).isEmpty());
    links.add(QStringLiteral("a.htm"), QStringLiteral("p.htm"), QStringLiteral("x.host/a.htm"));
    links.add(QStringLiteral("a.htm"), QStringLiteral("p.htm"), QStringLiteral("x.host/a.htm")); // once a page
    EXPECT_EQ(links.recordsOfPage(QStringLiteral("p.htm")), QList<int>{2});
    links.renameCopiedPage(QStringLiteral("p.htm"), QStringLiteral("p～01.htm"));
    EXPECT_EQ(copiedPages(links),
              QStringList({QStringLiteral("p.htm"), QStringLiteral("p.htm"), QStringLiteral("p～01.htm")}));
    EXPECT_EQ(links.recordsOfPage(QStringLiteral("p～01.htm")), QList<int>{2});
    EXPECT_TRUE(links.recordsOfPage(QStringLiteral("p.htm")).isEmpty());
    // A reset starts over: every record is the current page's until the next page begins.
    links.reset();
    links.add(QStringLiteral("a.htm"), QStringLiteral("p.htm"));
    EXPECT_EQ(links.recordsOfPage(QStringLiteral("p.htm")), QList<int>{0});
}

} // namespace
