// Links from generated pages to local files: a bare name beside the page, an absolute file URL
// anywhere else, percent-encoded UTF-8 in both.

#include "browser/HtmlText.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A path without a drive is taken relative to the page's folder. So site\Page.html for a page in
// D:\view becomes a URL under /srv/pages/view, since it is not directly beside the page.
TEST(HtmlText, LocalLinksAreNamesBesideThePageAndFileUrlsElsewhere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::resetDriveMap(dir.path());
    platform::mapDrive(u'D', QStringLiteral("/srv/pages"));
    // Drops paths resolved under an earlier mapping.
    platform::clearPathCache();
    struct Case {
        QString file;
        QString pageFolder;
        QString href;
    };
    // The third case differs from its folder in letter case and a closing backslash, yet counts as
    // beside the page. Z: is not mapped here and leads to the host's root.
    const QList<Case> cases = {
        {QStringLiteral("Top.htm"), QStringLiteral("D:\\view"), QStringLiteral("Top.htm")},
        {QStringLiteral("D:\\view\\b #1.htm"), QStringLiteral("D:\\view"), QStringLiteral("b%20%231.htm")},
        {QStringLiteral("D:\\VIEW\\a.htm"), QStringLiteral("D:\\view\\"), QStringLiteral("a.htm")},
        {QStringLiteral("本日.htm"), QStringLiteral("D:\\view"), QStringLiteral("%E6%9C%AC%E6%97%A5.htm")},
        {QStringLiteral("site\\Page.html"), QStringLiteral("D:\\view"),
         QStringLiteral("file:///srv/pages/view/site/Page.html")},
        {QStringLiteral("D:\\other\\日本.htm"), QStringLiteral("D:\\view"),
         QStringLiteral("file:///srv/pages/other/%E6%97%A5%E6%9C%AC.htm")},
        {QStringLiteral("Z:\\tmp\\x y.htm"), QStringLiteral("D:\\view"), QStringLiteral("file:///tmp/x%20y.htm")},
    };
    // The file name is printed on failure to identify the case.
    for (const Case& c : cases)
        EXPECT_EQ(browser::hrefOf(c.file, c.pageFolder), c.href) << c.file.toStdString();
    EXPECT_EQ(browser::fileUrlOf(QStringLiteral("D:\\view\\◆訪問◆.htm")),
              QStringLiteral("file:///srv/pages/view/%E2%97%86%E8%A8%AA%E5%95%8F%E2%97%86.htm"));
    // Removes this test's D: mapping, which later tests in the same process would otherwise
    // inherit.
    platform::resetDriveMap(dir.path());
}
