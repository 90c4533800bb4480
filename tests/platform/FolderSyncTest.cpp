// Folder syncs after renames and moves, and their deferral during a save into a destination.

#include "FolderSyncFixture.h"

#include <functional>

using namespace platform;

namespace {

using FolderSyncTest = platform::test::FolderSyncFixture;

// Runs one change after another on the same tree and compares the recorded syncs. The order of the
// cases matters: copyFile reads old.txt before the next case renames it away.
TEST_F(FolderSyncTest, EveryRenameSyncsTheFoldersWhoseNamesChanged) {
    struct Case {
        const char* name;
        std::function<bool()> change;
        // Expected syncs in order, relative to drive_c. An empty list also means the change itself
        // must fail.
        QStringList folders;
    };
    // put writes through QFile, not the platform functions under test, so the preparation is not
    // what the cases measure.
    put(QStringLiteral("a/old.txt"));
    put(QStringLiteral("a/moved.txt"));
    put(QStringLiteral("a/over.txt"));
    put(QStringLiteral("b/over.txt"), "old");
    QDir().mkpath(m_c + QStringLiteral("/c"));
    const Case cases[] = {
        {"writeFile", [] { return writeFile(QStringLiteral("C:\\a\\new.txt"), "n"); }, {QStringLiteral("a")}},
        {"writeFileStreamed",
         [] {
             return writeFileStreamed(QStringLiteral("C:\\a\\LIST.DAT"),
                                      [](FileOutput& out) { return out.append("list", 4); });
         },
         {QStringLiteral("a")}},
        {"copyFile",
         [] { return copyFile(QStringLiteral("C:\\a\\old.txt"), QStringLiteral("C:\\c\\copy.txt")); },
         {QStringLiteral("c")}},
        {"renameFile in one folder",
         [] { return renameFile(QStringLiteral("C:\\a\\old.txt"), QStringLiteral("C:\\a\\renamed.txt")); },
         {QStringLiteral("a")}},
        {"renameFile to another folder",
         [] { return renameFile(QStringLiteral("C:\\a\\moved.txt"), QStringLiteral("C:\\c\\moved.txt")); },
         {QStringLiteral("c"), QStringLiteral("a")}},
        {"replaceFile",
         [] { return replaceFile(QStringLiteral("C:\\a\\over.txt"), QStringLiteral("C:\\b\\over.txt")); },
         {QStringLiteral("b"), QStringLiteral("a")}},
        {"createFolder", [] { return createFolder(QStringLiteral("C:\\c\\sub")); }, {QStringLiteral("c")}},
        {"a refused write", [] { return writeFile(QStringLiteral("C:\\missing\\x.txt"), "n"); }, {}},
    };
    for (const Case& c : cases) {
        synced.clear();
        const bool ok = c.change();
        EXPECT_EQ(ok, !c.folders.isEmpty()) << c.name;
        // The order counts too: a move from a to c gives c and then a, so the folder that gains
        // the name is synced before the one that loses it.
        EXPECT_EQ(synced, c.folders) << c.name;
    }
}

TEST_F(FolderSyncTest, ADeferredSyncSyncsEachFolderOfTheDestinationOnceAtItsEnd) {
    put(QStringLiteral("dest/x"));
    put(QStringLiteral("prog/x"));
    {
        // The inner block sets how long the deferral lasts: the held-back syncs run when this
        // object is destroyed at the closing brace.
        DeferredFolderSync deferred(QStringLiteral("C:\\dest"));
        ASSERT_TRUE(writeFile(QStringLiteral("C:\\dest\\TEMP.HTM"), "t"));
        ASSERT_TRUE(replaceFile(QStringLiteral("C:\\dest\\TEMP.HTM"), QStringLiteral("C:\\dest\\page.htm")));
        ASSERT_TRUE(createFolder(QStringLiteral("C:\\dest\\images")));
        ASSERT_TRUE(writeFile(QStringLiteral("C:\\dest\\images\\a.gif"), "g"));
        ASSERT_TRUE(writeFile(QStringLiteral("C:\\dest\\images\\b.gif"), "g"));
        // A note of the program's own, outside the destination, is synced at once.
        ASSERT_TRUE(writeFile(QStringLiteral("C:\\prog\\SAVETEMP.DAT"), "n"));
        // Five changes were made below dest by now, yet none of their folders has been synced.
        EXPECT_EQ(synced, QStringList{QStringLiteral("prog")});
    }
    // Those five changes shrink to two syncs: three in dest and two in dest/images give one each,
    // the parent before its subfolder.
    EXPECT_EQ(synced, QStringList({QStringLiteral("prog"), QStringLiteral("dest"), QStringLiteral("dest/images")}));
    // After its end every rename syncs at once again.
    synced.clear();
    ASSERT_TRUE(writeFile(QStringLiteral("C:\\dest\\later.htm"), "l"));
    EXPECT_EQ(synced, QStringList{QStringLiteral("dest")});
}

} // namespace
