#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CatalogueTexts.h"
#include "platform/DriveMap.h"
#include "presentation/StatusBox.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(StatusBox, CountLinesAlignNumbersInFiveCharacters) {
    catalogue::CatalogueTexts texts;
    for (int i = 0; i < 12; ++i)
        texts.scan.scanList.append(QStringLiteral("\\p%1.htm").arg(i), i);
    texts.scan.scanList.append(QString(QChar(0xFF9E)) + QStringLiteral("gone.htm"), 12); // deleted page
    for (int i = 0; i < 30; ++i)
        texts.scan.imageList.append(QStringLiteral("\\i%1.gif").arg(i));
    for (int i = 0; i < 5; ++i)
        texts.urlList.append(QStringLiteral("t"), QStringLiteral("host/%1.htm").arg(i), u'1');
    const QStringList lines = presentation::countLines(texts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString::fromUtf8("HTML：   12 個　　画像：   30 個"));
    EXPECT_EQ(lines[1], QString::fromUtf8("URL ：    5 個"));
}

TEST(StatusBox, AWalkStoppedAtTheDepthLimitIsNamed) {
    catalogue::CatalogueTexts texts;
    texts.scan.scanList.append(QStringLiteral("a\\b\\c\\p.htm"), 0);
    EXPECT_EQ(presentation::countLines(texts).size(), 2);
    texts.scan.depthLimitReached = true;
    const QStringList lines = presentation::countLines(texts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QString::fromUtf8("※ １６階層より深いフォルダーは検索していません"));
    texts.scan.depthLimitReached = false;
    texts.scan.cutShort = true;
    EXPECT_EQ(presentation::countLines(texts).value(2),
              QString::fromUtf8("※ 検索を中止したため、一部のフォルダーしか検索していません"));
}

TEST(StatusBox, CountLinesShowEveryDigitOfLargeCounts) {
    struct Case {
        int pages, images, addresses;
        const char* htmlLine;
        const char* urlLine;
    };
    const Case cases[] = {
        {99999, 0, 100000, "HTML：99999 個　　画像：    0 個", "URL ：100000 個"},
        {200000, 123456, 1, "HTML：200000 個　　画像：123456 個", "URL ：    1 個"},
    };
    for (const Case& c : cases) {
        catalogue::CatalogueTexts texts;
        texts.scan.scanList.reserve(c.pages);
        for (int i = 0; i < c.pages; ++i)
            texts.scan.scanList.append(QStringLiteral("\\p%1.htm").arg(i), i);
        for (int i = 0; i < c.images; ++i)
            texts.scan.imageList.append(QStringLiteral("\\i%1.gif").arg(i));
        for (int i = 0; i < c.addresses; ++i)
            texts.urlList.append(QStringLiteral("t"), QStringLiteral("host/%1.htm").arg(i), u'1');
        const QStringList lines = presentation::countLines(texts);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QString::fromUtf8(c.htmlLine));
        EXPECT_EQ(lines[1], QString::fromUtf8(c.urlLine));
    }
}

TEST(StatusBox, FreeSpaceLineNamesTheDrive) {
    QTemporaryDir dir;
    platform::resetDriveMap(dir.path());
    platform::mapDrive(u'D', dir.path());
    const QString line = presentation::freeSpaceLine(QStringLiteral("D:\\pages"));
    EXPECT_TRUE(line.startsWith(QString::fromUtf8("ドライブ D:の空き容量："))) << qPrintable(line);
    EXPECT_TRUE(line.endsWith(QString::fromUtf8(" Kバイト")));
    // An unmapped drive reports 0.
    EXPECT_EQ(presentation::freeSpaceLine(QStringLiteral("Q:\\x")),
              QString::fromUtf8("ドライブ Q:の空き容量：0 Kバイト"));
}

TEST(StatusBox, ABrowserCacheViewCountsItsPagesAndPictures) {
    catalogue::CatalogueTexts texts;
    auto view = std::make_shared<catalogue::BrowserCacheCatalogue>();
    const auto answer = [](const char* type) {
        catalogue::CachedResponse r;
        r.head = QByteArray("HTTP/1.1 200 OK\r\nContent-Type: ") + type + "\r\n";
        return r;
    };
    view->responses = {answer("text/html"), answer("image/png"), answer("image/gif"), answer("text/css"),
                       answer("text/html")};
    view->pages.resize(2);
    texts.browserCache = view;
    EXPECT_EQ(presentation::countLines(texts).value(0), QString::fromUtf8("HTML：    2 個　　画像：    2 個"));
}
