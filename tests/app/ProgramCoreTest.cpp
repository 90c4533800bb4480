#include "app/core/ProgramCore.h"

#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace keys = settings::keys;

namespace {

struct FolderCase {
    const char* name;
    QString storedView;     // CacheDir before the read
    bool defaultViewExists; // WINDIR\Temporary Internet Files
    bool expectDefaultView; // the default was taken and written back
};

class ProgramCoreFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramCoreFolders, TakesTheBrowsersDefaultOnlyWhenItExists) {
    const FolderCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString windows = platform::windowsPath(dir.path() + QStringLiteral("/WINDOWS"));
    QDir(dir.path()).mkpath(QStringLiteral("WINDOWS"));
    if (c.defaultViewExists)
        QDir(dir.path()).mkpath(QStringLiteral("WINDOWS/Temporary Internet Files"));
    qputenv("WINDIR", windows.toLocal8Bit());

    app::ProgramState start;
    start.programFolder = platform::windowsPath(dir.path());
    start.settingsFile = start.programFolder + QStringLiteral("\\Quilb.INI");
    app::ProgramCore core(start);
    if (!c.storedView.isEmpty())
        core.store.writeText(keys::CacheDir, c.storedView);
    core.store.writeText(keys::BackupDir, QStringLiteral("C:\\BACKUP"));
    EXPECT_EQ(core.readFolders(), c.storedView.isEmpty());

    const QString defaultView = windows + QStringLiteral("\\Temporary Internet Files");
    const QString expected = c.expectDefaultView ? defaultView : c.storedView;
    EXPECT_EQ(core.folders.viewFolder, expected);
    EXPECT_EQ(core.store.readText(keys::CacheDir), expected);
    EXPECT_EQ(core.folders.programFolder, start.programFolder);
    EXPECT_EQ(core.folders.backupFolder, QStringLiteral("C:\\BACKUP"));
    EXPECT_EQ(core.folders.tempFolder, start.programFolder + QStringLiteral("\\TEMP"));
    // No history folder exists under WINDIR, so none is taken or written.
    EXPECT_TRUE(core.folders.historyFolder.isEmpty());
    EXPECT_TRUE(core.store.readText(keys::URLdir).isEmpty());
    qunsetenv("WINDIR");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramCoreFolders,
                         ::testing::Values(FolderCase{"EmptyAndDefaultExists", QString(), true, true},
                                           FolderCase{"EmptyAndDefaultMissing", QString(), false, false},
                                           FolderCase{"StoredWinsOverDefault", QStringLiteral("Z:\\pages"), true,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
