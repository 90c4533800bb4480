#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/FolderRegistry.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "settings/SortedFolderList.h"
#include "util/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using settings::FolderRegistry;
using settings::SortedFolderList;
namespace keys = settings::keys;

namespace {

// Records what the registry asks of its window and answers the folder picker from a queue.
struct RecordingHost : settings::FolderRegistryHost {
    QStringList picks;
    QStringList pickCaptions;
    QStringList pickStarts;
    QStringList messages;
    QStringList events; // "save", "change:<folder>", "clear" in the order they happened

    QString pickFolder(const QString& caption, const QString& startFolder) override {
        pickCaptions << caption;
        pickStarts << startFolder;
        return picks.isEmpty() ? QString() : picks.takeFirst();
    }
    void showMessage(const QString& text) override { messages << text; }
    void saveChangedLists() override { events << "save"; }
    void clearPageGrid() override { events << "clear"; }
};

const QString NotFound = QStringLiteral("指定されたフォルダーが見つかりません");
const QString NoCache = QStringLiteral("IE3.0のキャッシュ・フォルダーへ保存することはできません");
const QString ComesBack = QStringLiteral("保存先に登録されたフォルダーは、次回起動時に再び追加されます");

} // namespace

class FolderRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir root(m_dir.path());
        for (const char* sub : {"prog", "view", "pages/a", "pages/b", "保存", "ie/cache1"})
            ASSERT_TRUE(root.mkpath(QString::fromUtf8(sub)));
        platform::resetDriveMap(m_dir.path() + "/prog");
        platform::mapDrive(u'D', m_dir.path());
        platform::clearPathCache();
        util::setProgramFolder("D:\\prog");
        m_store.setFile("D:\\prog\\Quilb.INI");
        restart();
    }

    // A new registry over empty lists, as after a restart of the program.
    void restart() {
        m_destinations = std::make_unique<SortedFolderList>();
        m_views = std::make_unique<SortedFolderList>();
        m_host = RecordingHost();
        m_registry = std::make_unique<FolderRegistry>(m_store, *m_destinations, *m_views, m_host);
        QObject::connect(m_registry.get(), &FolderRegistry::viewFolderChosen,
                         [this](const QString& folder) { m_host.events << "change:" + folder; });
    }

    QByteArray fileBytes() const {
        QFile f(m_dir.path() + "/prog/DirList.DAT");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeDirList(const QString& text) {
        QFile f(m_dir.path() + "/prog/DirList.DAT");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        platform::clearPathCache();
    }

    QTemporaryDir m_dir;
    settings::SettingsStore m_store;
    std::unique_ptr<SortedFolderList> m_destinations;
    std::unique_ptr<SortedFolderList> m_views;
    RecordingHost m_host;
    std::unique_ptr<FolderRegistry> m_registry;
};

TEST_F(FolderRegistryTest, TransDirIsMovedIntoTheFileOnce) {
    m_store.writeText(keys::TransDir, "D:\\pages\\a|D:\\pages\\b|003");
    EXPECT_EQ(m_registry->ReadDestinationList(), "D:\\pages\\a|D:\\pages\\b|003|");
    EXPECT_EQ(fileBytes(), QByteArray("00190000D:\\pages\\a|D:\\pages\\b|003"));
    EXPECT_EQ(m_store.readText(keys::TransDir), "");

    // From now on the file is the list, whatever the old setting holds.
    m_store.writeText(keys::TransDir, "D:\\view|");
    EXPECT_EQ(m_registry->ReadDestinationList(), "D:\\pages\\a|D:\\pages\\b|003|");
    m_registry->FillDestinations("d:\\PAGES\\B");
    ASSERT_EQ(m_destinations->texts(), QStringList({"D:\\pages\\a", "D:\\pages\\b"}));
    EXPECT_EQ(m_destinations->entryNumber(1), 3);
    EXPECT_EQ(m_destinations->selectedIndex(), 1);
}

TEST_F(FolderRegistryTest, FileHeaderCountsUtf16UnitsAndNumbersFollowTheirEntry) {
    m_registry->FillDestinations();
    m_host.picks = QStringList{"D:\\保存", "D:\\pages\\a"};
    m_registry->AddDestination();
    m_registry->AddDestination();
    ASSERT_EQ(m_destinations->texts(), QStringList({"D:\\pages\\a", "D:\\保存"}));
    // Saving into the selected destination sets bit 0 and is kept at once.
    m_destinations->selectEntry(1);
    m_registry->markCurrentDestinationSaved();
    // 11 + 6 + 3 characters; the UTF-8 bytes are more.
    EXPECT_EQ(fileBytes(), QString("00140000D:\\pages\\a|D:\\保存|001").toUtf8());
    EXPECT_EQ(m_host.pickCaptions, QStringList({"保存先フォルダーの選択", "保存先フォルダーの選択"}));
    EXPECT_EQ(m_host.pickStarts, QStringList({"", "D:\\保存"}));
}

TEST_F(FolderRegistryTest, VanishedDestinationDropsItsNumberWithIt) {
    writeDirList("00240000D:\\pages\\a|005D:\\gone|007D:\\pages\\b|");
    m_registry->FillDestinations();
    ASSERT_EQ(m_destinations->texts(), QStringList({"D:\\pages\\a", "D:\\pages\\b"}));
    EXPECT_EQ(m_destinations->entryNumber(0), 5);
    EXPECT_EQ(m_destinations->entryNumber(1), 0);

    EXPECT_TRUE(m_registry->FillViewFolders("D:\\view"));
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\pages\\a", "D:\\pages\\b", "D:\\view"}));
    EXPECT_EQ(m_host.events, QStringList({"change:D:\\view"}));

    ASSERT_TRUE(m_registry->WriteDestinationList());
    EXPECT_EQ(fileBytes(), QByteArray("00190000D:\\pages\\a|005D:\\pages\\b|"));
}

TEST_F(FolderRegistryTest, NewDestinationIsOfferedAsViewFolderAtOnceAndAfterRestart) {
    m_registry->FillDestinations();
    m_registry->FillViewFolders("D:\\view");
    m_host.picks = QStringList{"  D:\\pages\\a  "};
    m_registry->AddDestination();
    EXPECT_EQ(m_destinations->selectedText(), "D:\\pages\\a");
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\pages\\a", "D:\\view"}));
    EXPECT_EQ(m_views->selectedText(), "D:\\view"); // adding does not change the view folder
    EXPECT_EQ(m_store.readText(keys::ListDir), "");

    restart();
    m_registry->FillDestinations();
    m_registry->FillViewFolders("D:\\view");
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\pages\\a", "D:\\view"}));
}

TEST_F(FolderRegistryTest, AddDestinationRefusesMissingCacheAndKnownFolders) {
    writeDirList("000B0000D:\\pages\\a|");
    m_registry->FillDestinations("D:\\pages\\a");
    m_host.picks = QStringList{"D:\\missing", "D:\\ie", "d:\\PAGES\\A"};
    m_registry->AddDestination();
    EXPECT_EQ(m_host.messages, QStringList({NotFound, NoCache}));
    EXPECT_EQ(m_host.pickStarts, QStringList({"D:\\pages\\a", "D:\\pages\\a", "D:\\pages\\a"}));
    EXPECT_EQ(m_destinations->texts(), QStringList({"D:\\pages\\a"}));
    EXPECT_EQ(m_destinations->selectedIndex(), 0);
    EXPECT_EQ(fileBytes(), QByteArray("000B0000D:\\pages\\a|"));

    // Cancelling the picker ends the command without a message.
    m_host.messages.clear();
    m_registry->AddDestination();
    EXPECT_TRUE(m_host.messages.isEmpty());
}

TEST_F(FolderRegistryTest, RemovingDestinationIsWrittenAtOnce) {
    writeDirList("00190000D:\\pages\\a|D:\\pages\\b|003");
    m_registry->FillDestinations("D:\\pages\\b");
    m_registry->RemoveDestination();
    EXPECT_EQ(m_destinations->texts(), QStringList({"D:\\pages\\a"}));
    EXPECT_EQ(m_destinations->selectedIndex(), -1);
    EXPECT_EQ(fileBytes(), QByteArray("000B0000D:\\pages\\a|"));
    m_registry->RemoveDestination(); // nothing selected: nothing happens
    EXPECT_EQ(m_destinations->entryCount(), 1);
}

TEST_F(FolderRegistryTest, RemovingViewFolderThatIsDestinationLastsUntilRestart) {
    writeDirList("000B0000D:\\pages\\a|");
    m_store.writeText(keys::ListDir, "D:\\view|");
    m_registry->FillDestinations();
    m_registry->FillViewFolders("D:\\pages\\a");
    m_host.events.clear();

    m_registry->RemoveViewFolder("D:\\pages\\a");
    EXPECT_EQ(m_host.messages, QStringList({ComesBack}));
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\view"}));
    EXPECT_EQ(m_views->selectedIndex(), -1);
    EXPECT_EQ(m_host.events, QStringList({"clear"}));
    EXPECT_EQ(m_store.readText(keys::ListDir), "D:\\view|");

    restart();
    m_registry->FillViewFolders("D:\\view");
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\pages\\a", "D:\\view"}));
}

TEST_F(FolderRegistryTest, RemovingListedViewFolderRewritesListDir) {
    m_store.writeText(keys::ListDir, "D:\\view|D:\\pages\\b|D:\\pages\\bb|");
    QDir(m_dir.path()).mkpath("pages/bb");
    platform::clearPathCache();
    m_registry->FillViewFolders("D:\\pages\\b");
    m_registry->RemoveViewFolder("d:\\PAGES\\B");
    EXPECT_TRUE(m_host.messages.isEmpty());
    EXPECT_EQ(m_store.readText(keys::ListDir), "D:\\view|D:\\pages\\bb|");
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\pages\\bb", "D:\\view"}));
}

TEST_F(FolderRegistryTest, AddViewFolderExtendsListDirAndSelectsIt) {
    m_store.writeText(keys::ListDir, "D:\\view"); // an old value without the final "|"
    m_registry->FillViewFolders("D:\\view");
    m_host.events.clear();
    m_host.picks = QStringList{"D:\\missing", "D:\\pages\\b"};
    m_registry->AddViewFolder();
    EXPECT_EQ(m_host.messages, QStringList({NotFound}));
    EXPECT_EQ(m_host.pickCaptions, QStringList({"表示フォルダーの選択", "表示フォルダーの選択"}));
    EXPECT_EQ(m_host.pickStarts.value(0), "D:\\view");
    EXPECT_EQ(m_store.readText(keys::ListDir), "D:\\view|D:\\pages\\b|");
    EXPECT_EQ(m_host.events, QStringList({"save", "change:D:\\pages\\b"}));
    EXPECT_EQ(m_views->selectedText(), "D:\\pages\\b");

    // A folder the list holds already is selected without growing ListDir.
    m_host.events.clear();
    m_host.picks = QStringList{"D:\\VIEW"};
    m_registry->AddViewFolder();
    EXPECT_EQ(m_store.readText(keys::ListDir), "D:\\view|D:\\pages\\b|");
    EXPECT_EQ(m_host.events, QStringList({"save", "change:D:\\view"}));
}

TEST_F(FolderRegistryTest, OfferedViewFoldersJoinListDirOnceWithoutASelection) {
    m_store.writeText(keys::ListDir, "D:\\view");
    m_registry->offerViewFolder("D:\\profiles\\taro\\Temporary Internet Files");
    m_registry->offerViewFolder("D:\\PROFILES\\TARO\\Temporary Internet Files");
    m_registry->offerViewFolder("D:\\view");
    m_registry->offerViewFolder("");
    EXPECT_EQ(m_store.readText(keys::ListDir), "D:\\view|D:\\profiles\\taro\\Temporary Internet Files|");
    EXPECT_TRUE(m_host.events.isEmpty());
}

TEST_F(FolderRegistryTest, TheFirstWriteOfListDirKeepsTheFolderShownUntilThen) {
    // The browser cache is the view folder without being in ListDir; adding the first folder
    // must not drop it from the list at the next change.
    m_registry->FillViewFolders("D:\\view");
    m_host.picks = QStringList{"D:\\pages\\b"};
    m_registry->AddViewFolder();
    EXPECT_EQ(m_store.readText(keys::ListDir), "D:\\view|D:\\pages\\b|");
    restart();
    m_registry->FillViewFolders("D:\\pages\\b");
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\pages\\b", "D:\\view"}));
}

TEST_F(FolderRegistryTest, ListDirLongerThanTheOldLimitIsKeptWhole) {
    QString seed;
    for (int i = 0; i < 40; ++i)
        seed += QStringLiteral("D:\\gone\\folder number %1|").arg(i);
    ASSERT_GT(seed.size(), 254);
    m_store.writeText(keys::ListDir, seed);
    m_host.picks = QStringList{"D:\\pages\\b"};
    m_registry->AddViewFolder();
    EXPECT_EQ(m_store.readText(keys::ListDir), seed + "D:\\pages\\b|");
    EXPECT_EQ(m_views->selectedText(), "D:\\pages\\b");
}

TEST_F(FolderRegistryTest, ViewFolderOutsideListDirIsShownButNotWritten) {
    m_store.writeText(keys::ListDir, "D:\\pages\\b|D:\\gone|");
    EXPECT_TRUE(m_registry->FillViewFolders("D:\\view"));
    EXPECT_EQ(m_views->texts(), QStringList({"D:\\pages\\b", "D:\\view"}));
    EXPECT_EQ(m_store.readText(keys::ListDir), "D:\\pages\\b|D:\\gone|");
    // A view folder that does not exist is not offered, so nothing is selected or loaded.
    m_host.events.clear();
    EXPECT_FALSE(m_registry->FillViewFolders("D:\\gone"));
    EXPECT_EQ(m_views->selectedIndex(), -1);
    EXPECT_TRUE(m_host.events.isEmpty());
}

TEST_F(FolderRegistryTest, ListingTheViewFoldersSelectsWithoutAnnouncing) {
    // The refresh refills the list and changes to the folder itself: the list must not also
    // announce the selection, or the folder would be loaded twice.
    m_store.writeText(keys::ListDir, "D:\\pages\\b|");
    m_host.events.clear();
    EXPECT_EQ(m_registry->listViewFolders("D:\\view"), "D:\\view");
    EXPECT_EQ(m_views->selectedText(), "D:\\view");
    EXPECT_TRUE(m_host.events.isEmpty());
    EXPECT_EQ(m_registry->listViewFolders("D:\\gone"), QString());
    EXPECT_EQ(m_views->selectedIndex(), -1);
    EXPECT_TRUE(m_host.events.isEmpty());
}

TEST_F(FolderRegistryTest, FocusLossReturnsToTheViewFolderWithoutLoading) {
    m_store.writeText(keys::ListDir, "D:\\pages\\b|");
    m_registry->FillViewFolders("D:\\view");
    m_host.events.clear();
    m_views->selectEntry(m_views->findEntry("D:\\pages\\b"));
    m_registry->viewListFocusLost("D:\\view");
    EXPECT_EQ(m_views->selectedText(), "D:\\view");
    EXPECT_TRUE(m_host.events.isEmpty());
}

TEST_F(FolderRegistryTest, RefreshRequestKeepsOtherBitsAndMatchesExactly) {
    writeDirList("000E0000D:\\pages\\a|006");
    m_registry->FillDestinations("D:\\pages\\a");
    m_registry->markCurrentDestinationSaved();
    EXPECT_EQ(fileBytes(), QByteArray("000E0000D:\\pages\\a|007"));
    EXPECT_FALSE(m_registry->takeRefreshRequest("d:\\pages\\a"));
    EXPECT_TRUE(m_registry->takeRefreshRequest("D:\\pages\\a"));
    EXPECT_EQ(m_destinations->entryNumber(0), 6);
    EXPECT_EQ(fileBytes(), QByteArray("000E0000D:\\pages\\a|006"));
    EXPECT_FALSE(m_registry->takeRefreshRequest("D:\\pages\\a"));
}

TEST(FolderRegistryFormat, ListTextEntriesAndNumbers) {
    using E = FolderRegistry::Entry;
    struct Case {
        const char* text;
        QList<E> entries;
    } cases[] = {
        {"a|012b|c|", {E{"a", 12}, E{"b", 0}, E{"c", 0}}},
        {"|005a|", {E{"a", 0}}},           // the number of an empty entry goes with it
        {"a|12", {E{"a", 0}, E{"12", 0}}}, // two digits are not a number
        {"a|1x3b|", {E{"a", 0}, E{"1x3b", 0}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderRegistry::parseDestinationList(c.text), c.entries) << c.text;
    EXPECT_EQ(FolderRegistry::destinationListText({E{"a", 12}, E{"b", 0}, E{"c", 1}}), "a|012b|c|001");
}

TEST(FolderRegistryFormat, HeaderReadingAndWideVariant) {
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"00050000abcde|xyz", "abcde"},
        {"00FF0000ab", "ab"}, // shorter than the header says
        {"zz000000ab", ""},   // not a length
        {"0002", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderRegistry::listTextOfDestinationFile(c.file), c.text) << c.file;

    const QString fits(0xFFFF, u'x');
    EXPECT_TRUE(FolderRegistry::destinationFileText(fits).startsWith("FFFF0000"));
    EXPECT_EQ(FolderRegistry::listTextOfDestinationFile(FolderRegistry::destinationFileText(fits)), fits);
    const QString wide = QString(70000, u'y') + "|";
    const QString file = FolderRegistry::destinationFileText(wide);
    EXPECT_TRUE(file.startsWith("FFFF000100011171"));
    EXPECT_EQ(FolderRegistry::listTextOfDestinationFile(file), wide);
}
