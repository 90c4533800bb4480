/*
 * Checks tests for files and folders, and deletion, through Windows paths that lead into a
 * temporary host directory. The fixture gives D: a folder and a file in mixed case, and the tests
 * ask for them in other cases to show that case is ignored. Files made directly through Qt bypass
 * the path cache, so it is cleared before util looks again.
 */
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "util/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace util;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        platform::resetDriveMap(m_dir.path());
        platform::mapDrive(u'D', m_dir.path() + "/d");
        // Also makes the folder d itself, without which Page.HTM could not be created next.
        QDir(m_dir.path()).mkpath("d/Folder.x/sub");
        QFile f(m_dir.path() + "/d/Page.HTM");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        platform::clearPathCache();
    }
    QTemporaryDir m_dir;
};

TEST_F(FilesTest, FileAndFolderTests) {
    EXPECT_TRUE(FileExists("D:\\page.htm"));
    EXPECT_FALSE(FileExists("D:\\*.htm"));    // a name, never a pattern
    EXPECT_FALSE(FileExists("D:\\folder.x")); // a folder is not a file
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(FolderExists("D:\\folder.X"));
    // Unlike FileExists, the folder test accepts a pattern.
    EXPECT_TRUE(FolderExists("D:\\fold*"));
    EXPECT_FALSE(FolderExists("D:\\page.htm"));
}

TEST_F(FilesTest, ShortPathsTestTheDrive) {
    EXPECT_TRUE(FolderExists("D:"));
    EXPECT_TRUE(FolderExists("D:\\"));
    // The fixture maps only D: by itself; Z: is already there after resetDriveMap.
    EXPECT_TRUE(FolderExists("Z:\\"));
    EXPECT_FALSE(FolderExists("Q:\\")); // unmapped letter
    EXPECT_FALSE(FolderExists("DX"));   // two letters without ":"
    EXPECT_FALSE(FolderExists("D"));
}

TEST_F(FilesTest, RemoveFileClearsReadOnlyAndRetries) {
    // Only the owner's read right is left, so RemoveFile meets a file that cannot be written.
    QFile::setPermissions(m_dir.path() + "/d/Page.HTM", QFile::ReadOwner);
    RemoveFile("D:\\PAGE.htm");
    platform::clearPathCache();
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/d/Page.HTM"));
    RemoveFile("D:\\missing.htm"); // nothing to do, no failure
}

// Names holding "*" or "?" are legal here: each stands for itself alone.
TEST_F(FilesTest, NamesWithWildcardCharactersAreExact) {
    const QString d = m_dir.path() + "/d/";
    for (const char* name : {"a*.htm", "ab.htm", "a?.htm", "ac.htm"}) {
        QFile f(d + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    platform::clearPathCache();
    EXPECT_TRUE(FileExists("D:\\A*.htm"));
    // Read as a pattern, this would match ab.htm.
    EXPECT_FALSE(FileExists("D:\\a*b.htm"));
    RemoveFile("D:\\a*.htm");
    RemoveFile("D:\\a?.htm");
    RemoveFile("D:\\*.*"); // no file of that name: nothing goes
    EXPECT_FALSE(QFile::exists(d + "a*.htm"));
    EXPECT_FALSE(QFile::exists(d + "a?.htm"));
    EXPECT_TRUE(QFile::exists(d + "ab.htm"));
    EXPECT_TRUE(QFile::exists(d + "ac.htm"));
    EXPECT_TRUE(QFile::exists(d + "Page.HTM"));

    // The pattern counterpart of RemoveFile: the two literal names are gone by now, and a*.htm
    // takes ab.htm and ac.htm but leaves Page.HTM and the folder.
    RemoveMatchingFiles("D:\\a*.htm");
    EXPECT_FALSE(QFile::exists(d + "ab.htm"));
    EXPECT_FALSE(QFile::exists(d + "ac.htm"));
    EXPECT_TRUE(QFile::exists(d + "Page.HTM"));
    EXPECT_TRUE(QDir(d + "Folder.x").exists());
}
