// The shared image lookup must answer as a search of the lists themselves would, in list order,
// for paths kept as one byte a character and as UTF-16 alike, and must follow the lists when they
// change, whoever changed them.

#include "catalogue/ScanData.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// Lower case, as the folder walk lists them; Latin-1 and wider characters side by side, names
// that are prefixes of others, and the same file name in several folders.
const QStringList imagePaths = {
    QStringLiteral("\\logo.gif"),          // 0
    QStringLiteral("img\\logo(2).gif"),    // 1
    QStringLiteral("img\\café.jpg"),       // 2: Latin-1
    QStringLiteral("img\\日本.gif"),       // 3: beyond Latin-1
    QStringLiteral("cache1\\logo[1].gif"), // 4
    QStringLiteral("img\\logo.gif"),       // 5: the name of 0 in another folder
    QStringLiteral("img\\café.jpg"),       // 6: a duplicate of 2
    QStringLiteral("img\\日本語.gif"),     // 7: 3's name is a prefix of it
    QStringLiteral("\\z.gif"),             // 8
};

QString namePartOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'\\') + 1);
}

QList<int> searched(const QStringList& paths, const QString& prefix, bool byName) {
    QList<int> out;
    for (int i = 0; i < paths.size(); ++i)
        if ((byName ? namePartOf(paths[i]) : paths[i]).startsWith(prefix))
            out.append(i);
    return out;
}

ScanData scanOf(const QStringList& images, const QList<std::pair<QString, QString>>& records) {
    ScanData scan;
    for (const QString& path : images)
        scan.imageList.append(path);
    for (const auto& [address, path] : records)
        scan.cacheIndex.append(address, path);
    return scan;
}

} // namespace

TEST(ImageNameIndexTest, AnswersAsASearchOfTheList) {
    const ScanData scan = scanOf(imagePaths, {});
    const ImageNameIndex& index = scan.imageNames();
    const char* namePrefixes[] = {"logo", "logo(", "logo[", "café", "日本", "日本語", "z.gif", "", "q", "ü"};
    for (const char* p : namePrefixes) {
        const QString prefix = QString::fromUtf8(p);
        EXPECT_EQ(index.entriesWithNamePrefix(prefix), searched(imagePaths, prefix, true)) << p;
    }
    const char* pathPrefixes[] = {"img\\", "img\\logo", "img\\日", "\\", "cache1\\logo[1].gif", "cache2\\"};
    for (const char* p : pathPrefixes) {
        const QString prefix = QString::fromUtf8(p);
        EXPECT_EQ(index.entriesWithPathPrefix(prefix), searched(imagePaths, prefix, false)) << p;
    }
    const struct {
        const char* name;
        bool listed;
    } names[] = {{"logo.gif", true}, {"LOGO.GIF", true},    {"logo", false}, {"日本.gif", true},
                 {"café.jpg", true}, {"logo[1].gif", true}, {"z.gif", true}, {"x.gif", false}};
    for (const auto& n : names)
        EXPECT_EQ(index.hasFileName(QString::fromUtf8(n.name)), n.listed) << n.name;
    EXPECT_EQ(index.entryOfPath(QStringLiteral("img\\CAFÉ.jpg")), 2);
    EXPECT_EQ(index.entryOfPath(QStringLiteral("img\\none.jpg")), -1);
}

TEST(ImageNameIndexTest, FindsTheFirstCacheRecordOfAPath) {
    const ScanData scan = scanOf({}, {{QStringLiteral("a.com/x.gif"), QStringLiteral("cache2\\x.gif")},
                                      {QStringLiteral("a.com/é.gif"), QStringLiteral("cache1\\é.gif")},
                                      {QStringLiteral("b.com/x.gif"), QStringLiteral("cache2\\x.gif")},
                                      {QStringLiteral("a.com/日.gif"), QStringLiteral("cache1\\日.gif")}});
    const ImageNameIndex& index = scan.imageNames();
    const struct {
        const char* path;
        int record;
    } cases[] = {{"cache2\\x.gif", 0},  {"cache1\\é.gif", 1}, {"cache1\\日.gif", 3},
                 {"cache1\\x.gif", -1}, {"cache2\\x.gi", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(index.cacheRecordOfPath(QString::fromUtf8(c.path)), c.record) << c.path;
}

TEST(ImageNameIndexTest, FollowsTheListsWhenTheyChange) {
    ScanData scan = scanOf({QStringLiteral("\\a.gif"), QStringLiteral("\\b.gif")},
                           {{QStringLiteral("a.com/a.gif"), QStringLiteral("cache1\\a.gif")}});
    EXPECT_TRUE(scan.imageNames().hasFileName(QStringLiteral("b.gif")));
    EXPECT_EQ(scan.imageNames().cacheRecordOfPath(QStringLiteral("cache1\\a.gif")), 0);

    // Another list of the same size in its place (a rescan), then one grown in place.
    ImageList other;
    other.append(QStringLiteral("\\a.gif"));
    other.append(QStringLiteral("\\c.gif"));
    scan.imageList = other;
    EXPECT_FALSE(scan.imageNames().hasFileName(QStringLiteral("b.gif")));
    EXPECT_TRUE(scan.imageNames().hasFileName(QStringLiteral("c.gif")));
    scan.imageList.append(QStringLiteral("sub\\d.gif"));
    EXPECT_EQ(scan.imageNames().entriesWithNamePrefix(QStringLiteral("d")), QList<int>{2});
    scan.imageList.removeAll(QStringLiteral("\\a.gif"));
    EXPECT_EQ(scan.imageNames().entriesWithNamePrefix(QStringLiteral("")), (QList<int>{0, 1}));

    CacheIndexList records;
    records.append(QStringLiteral("b.com/a.gif"), QStringLiteral("cache9\\a.gif"));
    scan.cacheIndex = records;
    EXPECT_EQ(scan.imageNames().cacheRecordOfPath(QStringLiteral("cache1\\a.gif")), -1);
    EXPECT_EQ(scan.imageNames().cacheRecordOfPath(QStringLiteral("cache9\\a.gif")), 0);

    // Scan data moved elsewhere looks up its own lists, and the emptied one finds nothing.
    ScanData moved = std::move(scan);
    EXPECT_TRUE(moved.imageNames().hasFileName(QStringLiteral("c.gif")));
    scan.clear();
    EXPECT_FALSE(scan.imageNames().hasFileName(QStringLiteral("c.gif")));
    EXPECT_EQ(scan.imageNames().cacheRecordOfPath(QStringLiteral("cache9\\a.gif")), -1);
}
