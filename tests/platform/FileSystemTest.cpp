#include "platform/DriveMap.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;

namespace {

// A program folder in a temporary directory: C: is its drive_c.
class FileSystemTest : public ::testing::Test {
protected:
    // The map and the cache outlive the test object, so what the previous test left must go before
    // the first look-up. If the temporary folder could not be made, the ASSERT fails here and
    // googletest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        resetDriveMap(m_dir.path());
        clearPathCache();
        QDir(m_dir.path()).mkdir(QStringLiteral("drive_c"));
        m_c = m_dir.path() + QStringLiteral("/drive_c");
    }
    // Drops the letters a test added with mapDrive, such as D: or E:, so they do not reach the
    // next test. The folder itself goes later, when m_dir is destroyed.
    void TearDown() override { resetDriveMap(m_dir.path()); }

    // Writes a file on the host directly, creating its folders.
    void put(const QString& relative, const QByteArray& bytes = "x") {
        // The path is built by hand rather than by the layer, so the name lands on disk in exactly
        // the given spelling and two names differing only in case become two files.
        const QString path = m_c + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed ASSERT leaves only this helper, and the calling test runs on. WriteOnly
        // truncates, so putting the same name twice replaces the content.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives a marker text instead of an empty array, so a test can
    // tell a missing file from an empty one.
    QByteArray hostContent(const QString& relative) {
        QFile f(m_c + u'/' + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden entries are included because temporary files of atomic writes start with a dot;
    // without the flag the checks for leftovers would pass without seeing them. The order is by
    // name with capitals first, so "New.gif" comes before "pic.gif".
    QStringList hostNames(const QString& relative) {
        return QDir(m_c + u'/' + relative)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Keeps the order of the entries, so comparing the result also checks how the layer sorts.
    static QStringList names(const QList<FindEntry>& entries) {
        QStringList n;
        for (const FindEntry& e : entries)
            n << e.name;
        return n;
    }

    // Removes the folder and everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Host folder of C:, without a trailing slash; helpers and tests add the separator themselves.
    QString m_c;
};

// Needs no files, since the map only handles strings here. It leaves the map pointing at a folder
// that need not exist, which the fixture tests undo in SetUp.
TEST(DriveMapTest, DefaultsAndMappedLetters) {
    resetDriveMap(QStringLiteral("/opt/prog/"));
    EXPECT_EQ(driveHostFolder(u'Z'), QString(""));
    // A null string means the letter has no drive, as for D below. QString treats null and empty
    // as equal, so the comparison above cannot tell them apart and nullness is checked on its own.
    EXPECT_FALSE(driveHostFolder(u'z').isNull());
    EXPECT_EQ(driveHostFolder(u'c'), QStringLiteral("/opt/prog/drive_c"));
    EXPECT_TRUE(driveHostFolder(u'D').isNull());
    EXPECT_EQ(mappedDrives(), QStringLiteral("CZ"));
    // The letter is taken in either case, and the trailing slash is dropped so that a path can be
    // appended with its own separator.
    mapDrive(u'd', QStringLiteral("/mnt/win95/"));
    EXPECT_EQ(driveHostFolder(u'D'), QStringLiteral("/mnt/win95"));
    EXPECT_EQ(mappedDrives(), QStringLiteral("CDZ"));
    // Mapping a letter to a null folder takes the drive away again, also from the list of mapped
    // drives.
    mapDrive(u'D', QString());
    EXPECT_TRUE(driveHostFolder(u'D').isNull());
    EXPECT_EQ(mappedDrives(), QStringLiteral("CZ"));
}

TEST_F(FileSystemTest, DriveTypeFollowsTheMap) {
    EXPECT_EQ(driveType(QStringLiteral("C:\\")), DriveType::Fixed);
    EXPECT_EQ(driveType(QStringLiteral("c:")), DriveType::Fixed);
    EXPECT_EQ(driveType(QStringLiteral("Z:\\")), DriveType::Fixed);
    EXPECT_EQ(driveType(QStringLiteral("Q:\\")), DriveType::Unknown);
    // A mapped letter whose folder is absent must answer differently from a letter that was never
    // mapped: NoRootDir here, Unknown for Q: above.
    mapDrive(u'E', m_dir.path() + QStringLiteral("/missing"));
    EXPECT_EQ(driveType(QStringLiteral("E:")), DriveType::NoRootDir);
    EXPECT_EQ(driveType(QString()), DriveType::Unknown);
    ASSERT_TRUE(freeSpace(QStringLiteral("C:\\")).has_value());
    // A folder that does not exist still gets the figure of its drive; only a letter without a
    // drive gives no value.
    EXPECT_GT(*freeSpace(QStringLiteral("C:\\no\\such\\folder")), 0u);
    EXPECT_FALSE(freeSpace(QStringLiteral("Q:\\")).has_value());
}

TEST_F(FileSystemTest, ResolvesComponentsWithoutRegardToCase) {
    put(QStringLiteral("WINDOWS/Temporary Internet Files/Cache1/Index.HTM"), "page");
    const QString host = m_c + QStringLiteral("/WINDOWS/Temporary Internet Files/Cache1/Index.HTM");
    // Every component is spelled differently from the disk, so the match has to work at each level
    // and not just for the file name.
    EXPECT_EQ(readFile(QStringLiteral("C:\\windows\\temporary internet files\\CACHE1\\index.htm")), QByteArray("page"));
    EXPECT_EQ(hostPath(QStringLiteral("c:\\Windows\\TEMPORARY INTERNET FILES\\cache1\\INDEX.htm")), host);
    // Forward slashes, repeated separators, "." and ".." are path syntax.
    EXPECT_EQ(hostPath(QStringLiteral("C:/windows\\\\.\\Temporary Internet Files\\..\\temporary internet files/"
                                      "cache1\\index.htm")),
              host);
    // The two ".." have nothing to climb from the drive's root and are dropped, so the path stays
    // inside drive_c instead of reaching the program folder above it.
    EXPECT_EQ(hostPath(QStringLiteral("C:\\..\\..\\windows")), m_c + QStringLiteral("/WINDOWS"));
    // Components that do not exist keep their spelling.
    EXPECT_EQ(hostPath(QStringLiteral("C:\\windows\\NewDir\\X.htm")), m_c + QStringLiteral("/WINDOWS/NewDir/X.htm"));
    EXPECT_EQ(hostPath(QStringLiteral("C:\\")), m_c);
    // The root of Z: must come out as a slash even though the map holds no text for that drive.
    EXPECT_EQ(hostPath(QStringLiteral("Z:\\")), QStringLiteral("/"));
    // An unmapped letter and a path without a drive both give an empty host path, not a guess
    // relative to the current folder.
    EXPECT_TRUE(hostPath(QStringLiteral("Q:\\x")).isEmpty());
    EXPECT_TRUE(hostPath(QStringLiteral("WINDOWS\\x")).isEmpty());
    // Host calls take names that end at the first null character, so passing this path on would
    // open the existing Index.HTM. The layer has to refuse the whole path instead.
    EXPECT_FALSE(readFile(QStringLiteral("C:\\WINDOWS\\Temporary Internet Files\\Cache1\\Index.HTM") + QChar(0) +
                          QStringLiteral(".txt"))
                     .has_value());

    EXPECT_EQ(windowsPath(host), QStringLiteral("C:\\WINDOWS\\Temporary Internet Files\\Cache1\\Index.HTM"));
    EXPECT_EQ(windowsPath(m_c), QStringLiteral("C:\\"));
    EXPECT_EQ(windowsPath(QStringLiteral("/etc/hosts")), QStringLiteral("Z:\\etc\\hosts"));
    EXPECT_EQ(windowsPath(QStringLiteral("/")), QStringLiteral("Z:\\"));
    // Now two mapped folders and the root all contain the file, and the deepest one, D:, must win.
    // WINDOWSX only begins with the same letters as D:'s folder, so the match has to end at a
    // component boundary and that path stays on C:.
    mapDrive(u'D', m_c + QStringLiteral("/WINDOWS"));
    EXPECT_EQ(windowsPath(host), QStringLiteral("D:\\Temporary Internet Files\\Cache1\\Index.HTM"));
    EXPECT_EQ(windowsPath(m_c + QStringLiteral("/WINDOWSX")), QStringLiteral("C:\\WINDOWSX"));
    // A file name that is not UTF-8 survives the trip through a Windows path.
    const QByteArray rawName = (m_c + QStringLiteral("/")).toUtf8() + "\x93\xfa.htm";
    // Created with a plain open because the byte 0x93 cannot start a UTF-8 character, and the
    // bytes must reach the disk unchanged.
    ASSERT_EQ(::close(::open(rawName.constData(), O_CREAT | O_WRONLY, 0644)), 0);
    const QList<FindEntry> all = findFiles(QStringLiteral("C:\\*.htm"));
    // One entry only: Index.HTM lies deeper and a search does not descend. The check must stop the
    // test, since the next line indexes the list.
    ASSERT_EQ(all.size(), 1);
    // The name the layer listed has to turn back into the very same bytes for the delete to hit
    // the file; the stat below confirms that the raw name is gone.
    EXPECT_TRUE(deleteFile(QStringLiteral("C:\\") + all[0].name));
    struct stat st;
    EXPECT_NE(::stat(rawName.constData(), &st), 0);
}

TEST_F(FileSystemTest, CachedListingsFollowChanges) {
    put(QStringLiteral("Cache1/a.htm"));
    // This search makes the layer remember the folder while it holds one file, which is what the
    // following look-ups could wrongly answer from.
    EXPECT_EQ(findFiles(QStringLiteral("C:\\CACHE1\\*.*")).size(), 1);
    // Outside the layer: the folder's time tells the listing is stale.
    put(QStringLiteral("Cache1/Extra.Htm"), "extra");
    EXPECT_EQ(readFile(QStringLiteral("C:\\cache1\\EXTRA.HTM")), QByteArray("extra"));
    // Through the layer: the entry is dropped at once.
    ASSERT_TRUE(createFolder(QStringLiteral("C:\\cache1\\Sub")));
    EXPECT_TRUE(findEntry(QStringLiteral("C:\\CACHE1\\SUB")).has_value());
    EXPECT_FALSE(createFolder(QStringLiteral("C:\\cache1\\sub"))); // exists in another spelling
    ASSERT_TRUE(renameFile(QStringLiteral("C:\\cache1\\sub"), QStringLiteral("C:\\cache1\\Moved")));
    EXPECT_FALSE(findEntry(QStringLiteral("C:\\cache1\\sub")).has_value());
    // The entry carries the spelling on disk, not the one asked for.
    EXPECT_EQ(findEntry(QStringLiteral("C:\\cache1\\moved"))->name, QStringLiteral("Moved"));
    EXPECT_TRUE(removeFolder(QStringLiteral("C:\\cache1\\MOVED")));
    EXPECT_FALSE(findEntry(QStringLiteral("C:\\cache1\\moved")).has_value());
    // a.htm and Extra.Htm are still inside, so the folder must be refused and not emptied.
    EXPECT_FALSE(removeFolder(QStringLiteral("C:\\cache1"))); // not empty

    // Two spellings on disk: the exact one wins, another spelling picks one of them.
    put(QStringLiteral("Cache1/a.htm"), "lower");
    put(QStringLiteral("Cache1/A.htm"), "upper");
    // Both spellings match the single-character pattern, while Extra.Htm is too long for it.
    EXPECT_EQ(findFiles(QStringLiteral("C:\\cache1\\?.htm")).size(), 2);
    EXPECT_EQ(readFile(QStringLiteral("C:\\cache1\\A.htm")), QByteArray("upper"));
    EXPECT_EQ(readFile(QStringLiteral("C:\\cache1\\a.htm")), QByteArray("lower"));
    // "a.HTM" is on disk in neither spelling, so the first in listing order answers: "A.htm" sorts
    // before "a.htm" because capital letters have the lower codes.
    EXPECT_EQ(readFile(QStringLiteral("C:\\cache1\\a.HTM")), QByteArray("upper"));
}

TEST_F(FileSystemTest, FileExistsAnswersFilesOnlyAndFollowsChanges) {
    put(QStringLiteral("Cache1/page.htm"));
    put(QStringLiteral("Cache1/Gone.htm"));
    put(QStringLiteral("Cache1/Sub/inner.htm"));
    // The link targets are relative names, which the host resolves from the folder holding the
    // link, so they point at Sub and page.htm beside them.
    ASSERT_EQ(::symlink("Sub", QFile::encodeName(m_c + QStringLiteral("/Cache1/folderlink")).constData()), 0);
    ASSERT_EQ(::symlink("page.htm", QFile::encodeName(m_c + QStringLiteral("/Cache1/filelink")).constData()), 0);
    ASSERT_EQ(findFiles(QStringLiteral("C:\\cache1\\*.*")).size(), 5); // the folder's listing is remembered
    // Removed behind the layer's back: the remembered listing still names Gone.htm, and the
    // look-ups below must not believe it.
    ASSERT_EQ(::unlink(QFile::encodeName(m_c + QStringLiteral("/Cache1/Gone.htm")).constData()), 0);
    ASSERT_TRUE(writeFile(QStringLiteral("C:\\cache1\\written.htm"), "w"));
    ASSERT_TRUE(createFolder(QStringLiteral("C:\\cache1\\made")));
    // Folders, and links to folders, are not files; a link to a file is. A trailing backslash
    // after a file name and a wildcard that would match existing files both answer false, because
    // the path is taken as one literal name.
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"C:\\Cache1\\page.htm", true},       {"C:\\CACHE1\\PAGE.HTM", true},    {"C:\\Cache1\\Sub", false},
        {"C:\\Cache1\\Sub\\inner.htm", true}, {"C:\\Cache1\\folderlink", false}, {"C:\\Cache1\\filelink", true},
        {"C:\\Cache1\\missing.htm", false},   {"C:\\Cache1\\Gone.htm", false},   {"C:\\Cache1\\written.htm", true},
        {"C:\\Cache1\\made", false},          {"C:\\Cache1\\page.htm\\", false}, {"C:\\Cache1\\*.htm", false},
        {"Q:\\Cache1\\page.htm", false},
    };
    for (const bool bulk : {false, true}) {
        // The optional lets one loop body run with and without the scope: when filled, it stays
        // open for all cases of that round and ends with the round.
        std::optional<BulkLookup> scope;
        if (bulk)
            scope.emplace();
        for (const auto& c : cases) {
            // Twice: the second answer may come from the remembered listing alone.
            EXPECT_EQ(fileExists(QString::fromUtf8(c.path)), c.exists) << c.path << (bulk ? " in bulk" : "");
            EXPECT_EQ(fileExists(QString::fromUtf8(c.path)), c.exists) << c.path << (bulk ? " in bulk" : "");
        }
    }
    // Inside a bulk look-up a change made through the layer is seen at once.
    const BulkLookup scope;
    // Makes sure the open scope has already seen the file, so the delete that follows has an
    // answer to overturn.
    EXPECT_TRUE(fileExists(QStringLiteral("C:\\Cache1\\page.htm")));
    ASSERT_TRUE(deleteFile(QStringLiteral("C:\\Cache1\\page.htm")));
    EXPECT_FALSE(fileExists(QStringLiteral("C:\\Cache1\\page.htm")));
}

// Asks for many names in one folder at once. The answers must equal those of fileExists for the
// joined path, so one table is checked against both functions.
TEST_F(FileSystemTest, FilesExistInAnswersAsFileExistsDoesForEachName) {
    put(QStringLiteral("Cache1/page.htm"));
    put(QStringLiteral("Cache1/Gone.htm"));
    put(QStringLiteral("Cache1/a.htm"));
    put(QStringLiteral("Cache1/A.htm"));
    put(QStringLiteral("Cache1/Sub/inner.htm"));
    put(QStringLiteral("Unlisted/only.htm"));
    ASSERT_EQ(::symlink("page.htm", QFile::encodeName(m_c + QStringLiteral("/Cache1/filelink")).constData()), 0);
    // The six are page.htm, Gone.htm, a.htm, A.htm, Sub and filelink; written.htm joins through
    // the layer only after the listing was taken.
    ASSERT_EQ(findFiles(QStringLiteral("C:\\cache1\\*.*")).size(), 6); // the folder's listing is remembered
    ASSERT_EQ(::unlink(QFile::encodeName(m_c + QStringLiteral("/Cache1/Gone.htm")).constData()), 0);
    ASSERT_TRUE(writeFile(QStringLiteral("C:\\cache1\\written.htm"), "w"));
    // Besides plain names the list holds a folder, a link, a path into a subfolder, a wildcard, a
    // file that exists only in another folder, and a null name.
    const QStringList texts{
        QStringLiteral("page.htm"),
        QStringLiteral("PAGE.HTM"),
        QStringLiteral("a.htm"),
        QStringLiteral("A.HTM"),
        QStringLiteral("Sub"),
        QStringLiteral("filelink"),
        QStringLiteral("Gone.htm"),
        QStringLiteral("written.htm"),
        QStringLiteral("missing.htm"),
        QStringLiteral("Sub\\inner.htm"),
        QStringLiteral("*.htm"),
        QStringLiteral("only.htm"),
        QString(),
    };
    // These are views into texts, so texts has to live as long as they are used. The order must
    // stay the same, since the expected answers go by position.
    const QList<QStringView> names(texts.cbegin(), texts.cend());
    // A folder that is missing, is really a file, or lies on an unmapped drive gives one false for
    // each name, not a shorter or empty answer. "Sub\inner.htm" is found because a name may lead
    // into a subfolder.
    const struct {
        const char* folder;
        std::vector<bool> there; // for each of the names above
    } cases[] = {
        {"C:\\Cache1", {true, true, true, true, false, true, false, true, false, true, false, false, false}},
        {"C:\\CACHE1\\", {true, true, true, true, false, true, false, true, false, true, false, false, false}},
        {"C:\\Unlisted", {false, false, false, false, false, false, false, false, false, false, false, true, false}},
        {"C:\\Missing", std::vector<bool>(names.size(), false)},
        {"C:\\Cache1\\page.htm", std::vector<bool>(names.size(), false)},
        {"Q:\\Cache1", std::vector<bool>(names.size(), false)},
    };
    for (const bool bulk : {false, true}) {
        std::optional<BulkLookup> scope;
        if (bulk)
            scope.emplace();
        for (const auto& c : cases) {
            const QString folder = QString::fromUtf8(c.folder);
            EXPECT_EQ(filesExistIn(folder, names), c.there) << c.folder << (bulk ? " in bulk" : "");
            // One of the folders already ends with a backslash, so the separator is added only
            // when needed.
            const QString prefix = folder.endsWith(u'\\') ? folder : folder + u'\\';
            for (qsizetype i = 0; i < names.size(); ++i)
                EXPECT_EQ(fileExists(prefix + texts[i]), c.there[size_t(i)]) << c.folder << " " << qPrintable(texts[i]);
        }
    }
    // A change made outside the layer after the listing was taken is seen.
    put(QStringLiteral("Cache1/late.htm"));
    // No bulk scope is open at this point, so the changed folder must be noticed.
    EXPECT_EQ(filesExistIn(QStringLiteral("C:\\Cache1"), {u"late.htm"}), std::vector<bool>{true});
}

TEST_F(FileSystemTest, ChangesThroughTheLayerKeepListingsAndFoldersCurrent) {
    put(QStringLiteral("Dest/old.htm"), "old");
    // Looking up another spelling loads the folder's listing; every change below is applied to
    // it in memory, and the lookups that follow must still see the folder as it is.
    ASSERT_TRUE(findEntry(QStringLiteral("C:\\dest\\OLD.HTM")).has_value());
    // The change is stored as a function so that building the table touches no file. Each step
    // runs in the loop below, followed at once by its look-ups, and the text says which step
    // failed.
    struct Step {
        const char* what;
        std::function<bool()> change;
        QStringList present; // spelled otherwise than on disk
        QStringList absent;
    };
    const QString d = QStringLiteral("C:\\dest\\");
    // The order matters, as steps use what earlier ones left. New.htm is written and copied to
    // Copy.gif; the copy replaces old.htm; New.htm becomes Final.htm and is deleted; Sub is made
    // and removed. Only old.htm remains, holding "new".
    const Step steps[] = {
        {"write", [&] { return writeFile(d + QStringLiteral("New.htm"), "new"); }, {QStringLiteral("NEW.HTM")}, {}},
        {"copy",
         [&] { return copyFile(d + QStringLiteral("new.htm"), d + QStringLiteral("Copy.gif")); },
         {QStringLiteral("COPY.GIF"), QStringLiteral("new.HTM")},
         {}},
        {"replace",
         [&] { return replaceFile(d + QStringLiteral("copy.gif"), d + QStringLiteral("OLD.htm")); },
         {QStringLiteral("old.HTM")},
         {QStringLiteral("COPY.GIF")}},
        {"rename",
         [&] { return renameFile(d + QStringLiteral("NEW.htm"), d + QStringLiteral("Final.htm")); },
         {QStringLiteral("FINAL.HTM")},
         {QStringLiteral("new.HTM")}},
        {"delete", [&] { return deleteFile(d + QStringLiteral("final.HTM")); }, {}, {QStringLiteral("FINAL.HTM")}},
        {"create folder", [&] { return createFolder(d + QStringLiteral("Sub")); }, {QStringLiteral("SUB")}, {}},
        {"remove folder", [&] { return removeFolder(d + QStringLiteral("SUB")); }, {}, {QStringLiteral("sub")}},
    };
    for (const Step& step : steps) {
        // Stops at the first change that fails, since the later steps would fail for lack of its
        // file.
        ASSERT_TRUE(step.change()) << step.what;
        for (const QString& name : step.present)
            EXPECT_TRUE(findEntry(d + name).has_value()) << step.what << ": " << name.toStdString();
        for (const QString& name : step.absent)
            EXPECT_FALSE(findEntry(d + name).has_value()) << step.what << ": " << name.toStdString();
    }
    // The replacement was asked for as "OLD.htm", yet the folder keeps the spelling it had stored.
    EXPECT_EQ(hostNames(QStringLiteral("Dest")), QStringList{QStringLiteral("old.htm")});
    EXPECT_EQ(hostContent(QStringLiteral("Dest/old.htm")), QByteArray("new"));
    EXPECT_FALSE(replaceFile(d + QStringLiteral("missing.htm"), d + QStringLiteral("old.htm")));

    // A remembered folder renamed outside the layer is found again under its new spelling.
    ASSERT_TRUE(QDir(m_c).rename(QStringLiteral("Dest"), QStringLiteral("DEST")));
    EXPECT_EQ(readFile(d + QStringLiteral("Old.htm")), QByteArray("new"));
    // Now no folder matches "dest" in any letter case, so the remembered location must be given up
    // and not read from.
    ASSERT_TRUE(QDir(m_c).rename(QStringLiteral("DEST"), QStringLiteral("gone")));
    EXPECT_FALSE(readFile(d + QStringLiteral("old.htm")).has_value());
}

TEST_F(FileSystemTest, ReadersOnOtherThreadsSeeChangesMadeMeanwhile) {
    // Each file holds its own number, so a reader handed the wrong file is noticed, not just one
    // handed nothing.
    for (int i = 0; i < 200; ++i)
        put(QStringLiteral("many/p%1.htm").arg(i), QByteArray::number(i));
    ASSERT_EQ(findFiles(QStringLiteral("C:\\many\\*.*")).size(), 200);
    // Four threads may count at the same time, hence the atomic. They are all joined before the
    // count is read.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (readFile(QStringLiteral("C:\\many\\p%1.htm").arg(i)) != QByteArray::number(i))
                    ++wrong;
        });
    }
    for (std::thread& r : readers)
        r.join();
    EXPECT_EQ(wrong, 0);

    // A thread that has read from the folder keeps reading it after the main thread changed it.
    std::promise<void> changed;
    // The two promises fix the order: the reader reads once and reports through this one, the main
    // thread makes its changes, and only then does the other promise let the reader go on.
    std::promise<bool> before;
    // Written by the reader thread and looked at only after the join, so these results need no
    // lock.
    std::optional<QByteArray> renamedAfter;
    std::optional<QByteArray> deletedAfter;
    std::thread reader([&] {
        before.set_value(readFile(QStringLiteral("C:\\many\\p1.htm")).has_value());
        changed.get_future().wait();
        renamedAfter = readFile(QStringLiteral("C:\\many\\p1.htm"));
        deletedAfter = readFile(QStringLiteral("C:\\many\\p2.htm"));
    });
    // Waits for the reader's first read. Without it the changes could come before the thread had
    // looked at the folder, and nothing remembered would be put to the test.
    EXPECT_TRUE(before.get_future().get());
    // p1.htm now has another letter case on disk: asked in the old spelling it is still found.
    ASSERT_TRUE(renameFile(QStringLiteral("C:\\many\\p1.htm"), QStringLiteral("C:\\many\\P1.htm")));
    ASSERT_TRUE(deleteFile(QStringLiteral("C:\\many\\p2.htm")));
    EXPECT_EQ(readFile(QStringLiteral("C:\\many\\p1.htm")), QByteArray("1"));
    changed.set_value();
    reader.join();
    EXPECT_EQ(renamedAfter, QByteArray("1"));
    EXPECT_FALSE(deletedAfter.has_value());
}

// None of the three refusals may lose data: the target keeps its content and the source stays
// where it was.
TEST_F(FileSystemTest, ReplaceRefusesReadOnlyTargetsAndFolders) {
    put(QStringLiteral("r/src.htm"), "src");
    put(QStringLiteral("r/ro.htm"), "kept");
    put(QStringLiteral("r/dir/x"), "x");
    // On the host a rename needs write permission on the folder, not on the file it replaces, so
    // the refusal has to come from the layer's own look at the mode bits.
    ASSERT_EQ(::chmod((m_c + QStringLiteral("/r/ro.htm")).toUtf8().constData(), 0444), 0);
    EXPECT_FALSE(replaceFile(QStringLiteral("C:\\r\\src.htm"), QStringLiteral("C:\\r\\ro.htm")));
    EXPECT_FALSE(replaceFile(QStringLiteral("C:\\r\\src.htm"), QStringLiteral("C:\\r\\dir")));
    EXPECT_FALSE(replaceFile(QStringLiteral("C:\\r\\dir"), QStringLiteral("C:\\r\\new")));
    EXPECT_EQ(hostContent(QStringLiteral("r/ro.htm")), QByteArray("kept"));
    EXPECT_EQ(hostContent(QStringLiteral("r/src.htm")), QByteArray("src"));
}

TEST_F(FileSystemTest, WildcardPatterns) {
    for (const char* name : {"MM2.DAT", "mm256.dat", "MM1.X.DAT", "readme", "a.htm", "a.html", "b.HTM", ".hidden", "x",
                             "file.txt", "file1.txt", "file12.txt"})
        put(QStringLiteral("c/") + QString::fromLatin1(name));
    QDir(m_c + QStringLiteral("/c")).mkdir(QStringLiteral("Cache9"));
    QDir(m_c + QStringLiteral("/c")).mkdir(QStringLiteral("cache10"));
    // Sorted character by character without regard to case, and digits are not read as numbers:
    // "cache10" comes before "Cache9" because 1 is less than 9.
    const QStringList all = {".hidden",   "a.htm",      "a.html",    "b.HTM",   "cache10",   "Cache9", "file.txt",
                             "file1.txt", "file12.txt", "MM1.X.DAT", "MM2.DAT", "mm256.dat", "readme", "x"};
    // "*.*" also takes names without a dot, and "*." takes only those. A question mark may match
    // nothing before a dot: "file?.txt" gives file.txt and file1.txt but not file12.txt, which has
    // one character too many. "*.htm" does not take a.html. Names starting with a dot are listed
    // like others, and a pattern without wildcards gives the one file in its stored spelling.
    const struct {
        const char* pattern;
        QStringList expected;
    } cases[] = {
        {"MM*.DAT", {"MM1.X.DAT", "MM2.DAT", "mm256.dat"}},
        {"mm?.dat", {"MM2.DAT"}},
        {"*.*", all},
        {"*", all},
        {"cache*", {"cache10", "Cache9"}},
        {"CACHE?", {"Cache9"}},
        {"?", {"x"}},
        {"*.", {"cache10", "Cache9", "readme", "x"}},
        {"*.htm", {"a.htm", "b.HTM"}},
        {"file?.txt", {"file.txt", "file1.txt"}},
        {"*1*", {"cache10", "file1.txt", "file12.txt", "MM1.X.DAT"}},
        {"nomatch*", {}},
        {"A.HTM", {"a.htm"}},
        {"missing.htm", {}},
    };
    // A listing sifted by a pattern gives what the pattern lists.
    const QList<FindEntry> listing = findFiles(QStringLiteral("C:\\c\\*.*"));
    for (const auto& c : cases) {
        const QString pattern = QStringLiteral("C:\\C\\") + QString::fromLatin1(c.pattern);
        EXPECT_EQ(names(findFiles(pattern)), c.expected) << c.pattern;
        QStringList sifted;
        // matchesWildcards alone must pick the same names in the same order as a search, so a
        // caller holding a full listing need not go back to the folder.
        for (const FindEntry& e : listing) {
            if (matchesWildcards(QString::fromLatin1(c.pattern), e.name))
                sifted.append(e.name);
        }
        EXPECT_EQ(sifted, c.expected) << c.pattern;
    }
    // A path ending in a backslash names no pattern and finds nothing; it is not read as
    // "everything in the folder".
    EXPECT_TRUE(findFiles(QStringLiteral("C:\\c\\")).isEmpty());
    EXPECT_TRUE(findFiles(QStringLiteral("C:\\nowhere\\*.*")).isEmpty());
    EXPECT_TRUE(findFiles(QStringLiteral("Q:\\*.*")).isEmpty());
}

TEST_F(FileSystemTest, NamesOfOneSpellingButTheirCaseAreAllListedInOrder) {
    for (const char* name : {"ab.htm", "B.htm", "AB.htm", "aB.htm", "Ab.htm", "a"})
        put(QStringLiteral("v/") + QString::fromLatin1(name), name);
    // Names are compared without case first, and equal ones are then ordered by character code,
    // capitals before small letters. So all four spellings of "ab.htm" stand together and B.htm
    // follows them.
    EXPECT_EQ(names(findFiles(QStringLiteral("C:\\v\\*.*"))),
              QStringList({"a", "AB.htm", "Ab.htm", "aB.htm", "ab.htm", "B.htm"}));
    EXPECT_EQ(names(findFiles(QStringLiteral("C:\\v\\a*.htm"))), QStringList({"AB.htm", "Ab.htm", "aB.htm", "ab.htm"}));
    // A spelling that is not on disk is found through the listing: the smallest of the four.
    EXPECT_EQ(hostPath(QStringLiteral("C:\\V\\aB.HTM")), m_c + QStringLiteral("/v/AB.htm"));
}

TEST_F(FileSystemTest, ALargeFolderGivesEveryEntryWithItsOwnDetails) {
    // Enough names that their details are asked for on several threads.
    QStringList expected;
    for (int i = 0; i < 1500; ++i) {
        // Padding to four digits makes the sorted order equal the order of creation, so entry i of
        // the listing is file i.
        const QString name = QStringLiteral("p%1.htm").arg(i, 4, 10, QChar(u'0'));
        // Sizes run from 0 to 12 and start again, so neighbouring files differ and details given
        // to the wrong entry show up: p0014.htm must have size 1.
        put(QStringLiteral("big/") + name, QByteArray(i % 13, 'x'));
        expected.append(name);
    }
    QDir(m_c + QStringLiteral("/big")).mkdir(QStringLiteral("sub"));
    // Sorts after all the "p" names, which keeps the files at positions 0 to 1499 and the folder
    // at the back.
    expected.append(QStringLiteral("sub"));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(m_c + QStringLiteral("/big/p9999.htm")).constData()), 0);
    const QList<FindEntry> entries = findFiles(QStringLiteral("C:\\big\\*.*"));
    // Must stop the test on a mismatch, because the loop below indexes by position.
    ASSERT_EQ(names(entries), expected) << "a dangling link gives no entry";
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(entries.at(i).size, i % 13) << qPrintable(entries.at(i).name);
    EXPECT_TRUE(entries.back().isFolder());
    // The pattern covers p1490.htm to p1499.htm, the last ten files.
    EXPECT_EQ(names(findFiles(QStringLiteral("C:\\big\\p149?.htm"))).size(), 10);
}

TEST_F(FileSystemTest, FindFoldersGivesTheFoldersFindFilesListsInItsOrder) {
    // Creating the nested files also creates their folders: "Sub" and "sub" side by side, a hidden
    // one, and one that holds only another folder. "v/B" is a plain file and must not be listed.
    for (const char* file : {"v/page.htm", "v/Sub/inner.htm", "v/sub/x.htm", "v/a/deeper/y.htm", "v/.hid/z.htm", "v/B"})
        put(QString::fromLatin1(file));
    QDir(m_c).mkpath(QStringLiteral("v/emptyfolder"));
    const QByteArray v = QFile::encodeName(m_c + QStringLiteral("/v/"));
    ASSERT_EQ(::symlink("a", (v + "linked").constData()), 0);
    ASSERT_EQ(::symlink("page.htm", (v + "filelink").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", (v + "dangling").constData()), 0);
    clearPathCache();

    // The expected folders come from sifting the general search, which ties the two functions
    // together; the fixed list after it keeps both from being wrong in the same way.
    QList<FindEntry> expected;
    for (const FindEntry& e : findFiles(QStringLiteral("C:\\v\\*.*")))
        if (e.isFolder())
            expected.append(e);
    // The link to a folder counts as a folder, while the link to a file and the dangling one do
    // not appear.
    ASSERT_EQ(names(expected), QStringList({".hid", "a", "emptyfolder", "linked", "Sub", "sub"}));
    // Looked up through another spelling of the folder, as every path may be.
    const QList<FindEntry> folders = findFolders(QStringLiteral("C:\\V"));
    ASSERT_EQ(names(folders), names(expected));
    for (qsizetype i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(folders.at(i).attributes, expected.at(i).attributes) << qPrintable(folders.at(i).name);
        EXPECT_EQ(folders.at(i).writeTime, expected.at(i).writeTime) << qPrintable(folders.at(i).name);
        EXPECT_EQ(folders.at(i).size, 0);
    }
    // Position 3 is "linked" and position 1 is "a", its target: the link mark belongs to the link
    // alone.
    EXPECT_TRUE(folders.at(3).isLink());
    EXPECT_FALSE(folders.at(1).isLink());
    EXPECT_TRUE(findFolders(QStringLiteral("C:\\v\\emptyfolder")).isEmpty());
    EXPECT_TRUE(findFolders(QStringLiteral("C:\\missing")).isEmpty());
    // A path that names a file gives an empty list, just like a missing folder.
    EXPECT_TRUE(findFolders(QStringLiteral("C:\\v\\page.htm")).isEmpty());
}

TEST_F(FileSystemTest, EntriesCarrySizeAttributesAndTime) {
    put(QStringLiteral("d/page.htm"), "12345");
    put(QStringLiteral("d/.dot"));
    put(QStringLiteral("d/locked.htm"));
    QDir(m_c + QStringLiteral("/d")).mkdir(QStringLiteral("Sub"));
    ASSERT_EQ(::chmod(QFile::encodeName(m_c + QStringLiteral("/d/locked.htm")).constData(), 0444), 0);
    // The added 1234567 units of 100 ns are 0.1234567 seconds. Storing or reading the time in
    // whole seconds or milliseconds would lose digits and fail the exact comparisons below.
    const quint64 time = 125911584000000000ULL + 1234567; // 2000-01-01, with 100 ns digits
    ASSERT_TRUE(setFileWriteTime(QStringLiteral("C:\\D\\PAGE.HTM"), time));
    const QList<FindEntry> entries = findFiles(QStringLiteral("C:\\d\\*.*"));
    ASSERT_EQ(names(entries), QStringList({".dot", "locked.htm", "page.htm", "Sub"}));
    // The host stores no such attributes, so they are derived: hidden from the leading dot,
    // read-only from the missing write permission. Files carry the archive attribute, and the
    // folder only the directory one.
    EXPECT_EQ(entries[0].attributes, quint32(AttrArchive | AttrHidden));
    EXPECT_EQ(entries[1].attributes, quint32(AttrArchive | AttrReadOnly));
    EXPECT_EQ(entries[2].attributes, quint32(AttrArchive));
    EXPECT_EQ(entries[2].size, 5);
    EXPECT_EQ(entries[2].writeTime, time);
    EXPECT_EQ(entries[3].attributes, quint32(AttrDirectory));
    EXPECT_EQ(entries[3].size, 0);
    EXPECT_TRUE(entries[3].isFolder());
    EXPECT_EQ(fileWriteTime(QStringLiteral("c:\\d\\page.htm")), time);
    EXPECT_EQ(fileLength(QStringLiteral("C:\\d\\PAGE.htm")), 5);
    // Minus one marks a missing file, since zero is a valid length.
    EXPECT_EQ(fileLength(QStringLiteral("C:\\d\\none.htm")), -1);
    EXPECT_EQ(readFileHead(QStringLiteral("C:\\d\\page.htm"), 3), QByteArray("123"));
    EXPECT_EQ(fileAttributes(QStringLiteral("C:\\d\\LOCKED.HTM")), quint32(AttrArchive | AttrReadOnly));
    // Clearing the read-only attribute has to change the file's mode on the host, because the
    // attribute is worked out from it.
    EXPECT_TRUE(clearAttributes(QStringLiteral("C:\\d\\LOCKED.HTM")));
    EXPECT_EQ(fileAttributes(QStringLiteral("C:\\d\\locked.htm")), quint32(AttrArchive));
    // The root of a drive has no name within a parent folder, so there is no entry to give.
    EXPECT_FALSE(findEntry(QStringLiteral("C:\\")).has_value());
    EXPECT_FALSE(readFile(QStringLiteral("C:\\d\\Sub")).has_value());

    // A symbolic link is listed with its target's kind and the link attribute.
    ASSERT_TRUE(QFile::link(m_c + QStringLiteral("/d/Sub"), m_c + QStringLiteral("/d/zlink")));
    // The link was made by a plain host call, so the listing remembered from the search above is
    // dropped before looking again.
    clearPathCache();
    const QList<FindEntry> withLink = findFiles(QStringLiteral("C:\\d\\z*"));
    ASSERT_EQ(names(withLink), QStringList({"zlink"}));
    EXPECT_TRUE(withLink[0].isFolder());
    EXPECT_TRUE(withLink[0].isLink());
    EXPECT_FALSE(entries[3].isLink());
}

// Compares a reader that keeps its file open with readFileRange, which is given the path each
// time. Both must agree on ordinary ranges and on odd ones.
TEST_F(FileSystemTest, AHeldFileReadsRangesAsReadFileRangeDoes) {
    put(QStringLiteral("d/data_2"), "0123456789");
    const FileReader held(QStringLiteral("C:\\D\\DATA_2"));
    ASSERT_TRUE(held.isOpen());
    EXPECT_EQ(held.size(), 10);
    struct Range {
        qint64 offset;
        qint64 length;
    };
    // Besides a plain range these run past the end, start at the end or beyond it, ask for
    // nothing, or have a negative offset or length.
    for (const Range r :
         {Range{0, 4}, Range{7, 10}, Range{10, 1}, Range{12, 1}, Range{3, 0}, Range{-1, 2}, Range{2, -1}})
        EXPECT_EQ(held.read(r.offset, r.length), readFileRange(QStringLiteral("C:\\d\\data_2"), r.offset, r.length))
            << r.offset << ' ' << r.length;
    // Ten bytes from offset 7 of a ten-byte file leave three, so a range past the end is cut short
    // and not refused.
    EXPECT_EQ(held.read(7, 10), QByteArray("789"));
    // What it read first stays readable through the handle after the name is gone.
    ASSERT_TRUE(deleteFile(QStringLiteral("C:\\d\\data_2")));
    EXPECT_EQ(held.read(0, 2), QByteArray("01"));
    for (const char* path : {"C:\\d\\none", "C:\\d\\Sub", "C:\\d"}) {
        // The second path needs an existing folder of this name. In later rounds the folder is
        // already there and mkdir merely returns false.
        QDir(m_c + QStringLiteral("/d")).mkdir(QStringLiteral("Sub"));
        // A missing file and a folder both give a closed reader, which can still be asked: it
        // reports size 0, and reading gives no value.
        const FileReader missing{QLatin1String(path)};
        EXPECT_FALSE(missing.isOpen()) << path;
        EXPECT_EQ(missing.size(), 0);
        EXPECT_FALSE(missing.read(0, 1).has_value()) << path;
    }
}

// A write must end with either the whole new content or the untouched old file. The folder's names
// are compared as well, so a temporary file left behind would show.
TEST_F(FileSystemTest, WriteIsAtomic) {
    const QString path = QStringLiteral("C:\\w\\List.DAT");
    QDir(m_c).mkdir(QStringLiteral("w"));
    ASSERT_TRUE(writeFile(path, "old"));
    ASSERT_TRUE(writeFile(QStringLiteral("C:\\W\\list.dat"), "newer")); // replaces the stored spelling
    EXPECT_EQ(hostNames(QStringLiteral("w")), QStringList({"List.DAT"}));
    EXPECT_EQ(hostContent(QStringLiteral("w/List.DAT")), QByteArray("newer"));
    ::chmod(QFile::encodeName(m_c + QStringLiteral("/w/List.DAT")).constData(), 0640);
    ASSERT_TRUE(writeFile(path, "kept mode"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(m_c + QStringLiteral("/w/List.DAT")).constData(), &st), 0);
    // The new content arrives in a new file put in place of the old one, so the old mode has to be
    // carried over or it would fall back to the default.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A write that fails half-way (the file-size limit stands in for a full disk) keeps the
    // old file and leaves no temporary file.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises this signal, whose default action ends the process. Once it is
    // ignored, the write just returns an error that the layer can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // Starts as a copy so that only the soft limit changes; the hard limit stays, which allows the
    // soft one to be raised again afterwards.
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeFile(path, QByteArray(100000, 'z'));
    // Restored before any check, because the limit applies to the whole process and would also hit
    // writes made after this test.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(hostContent(QStringLiteral("w/List.DAT")), QByteArray("kept mode"));
    EXPECT_EQ(hostNames(QStringLiteral("w")), QStringList({"List.DAT"}));

    // No folder is created, and a read-only file (by its bits) is not replaced.
    EXPECT_FALSE(writeFile(QStringLiteral("C:\\nofolder\\x.dat"), "x"));
    EXPECT_FALSE(QFileInfo::exists(m_c + QStringLiteral("/nofolder")));
    ::chmod(QFile::encodeName(m_c + QStringLiteral("/w/List.DAT")).constData(), 0444);
    // Putting a new file over a read-only one is allowed by the host when the folder is writable,
    // so the mode has to be checked beforehand.
    EXPECT_FALSE(writeFile(path, "over read-only"));
    EXPECT_EQ(hostContent(QStringLiteral("w/List.DAT")), QByteArray("kept mode"));
    EXPECT_EQ(hostNames(QStringLiteral("w")), QStringList({"List.DAT"}));
    EXPECT_FALSE(writeFile(QStringLiteral("C:\\w"), "onto a folder"));
}

TEST_F(FileSystemTest, ABatchOfWritesPutsEachFileInPlaceAtItsFlush) {
    QDir(m_c).mkpath(QStringLiteral("b/sub"));
    put(QStringLiteral("b/Kept.htm"), "old");
    put(QStringLiteral("b/locked.htm"), "locked");
    ::chmod(QFile::encodeName(m_c + QStringLiteral("/b/locked.htm")).constData(), 0444);
    {
        // At most two files wait at once. The block ends the batch's life before the final checks,
        // as its destructor writes what is still waiting.
        FileBatch batch(2);
        ASSERT_TRUE(batch.add(QStringLiteral("C:\\b\\one.htm"), "1"));
        // Not in place before the flush: the final name appears only with its synced content.
        EXPECT_EQ(hostContent(QStringLiteral("b/one.htm")), QByteArray("<missing>"));
        EXPECT_FALSE(fileExists(QStringLiteral("C:\\b\\one.htm")));
        // Now two files wait: one.htm and the replacement of Kept.htm. Adding three.htm next has
        // to flush them first.
        ASSERT_TRUE(batch.add(QStringLiteral("C:\\B\\kept.HTM"), "new")); // the stored spelling is replaced
        // The third waits past the limit: the first two are flushed to make room.
        ASSERT_TRUE(batch.add(QStringLiteral("C:\\b\\sub\\three.htm"), "3"));
        EXPECT_EQ(hostContent(QStringLiteral("b/one.htm")), QByteArray("1"));
        // A read-only target or a missing folder is refused at the add, and the flush that follows
        // does not report it again.
        EXPECT_FALSE(batch.add(QStringLiteral("C:\\b\\locked.htm"), "over read-only"));
        EXPECT_FALSE(batch.add(QStringLiteral("C:\\nofolder\\x.htm"), "x"));
        EXPECT_TRUE(batch.flush().isEmpty());
        EXPECT_TRUE(fileExists(QStringLiteral("C:\\b\\sub\\three.htm")));
        ASSERT_TRUE(batch.add(QStringLiteral("C:\\b\\last.htm"), "last")); // flushed by the destructor
    }
    // Kept.htm appears once and in its stored spelling, and neither the refused adds nor the
    // temporary files left a name behind.
    EXPECT_EQ(hostNames(QStringLiteral("b")), QStringList({"Kept.htm", "last.htm", "locked.htm", "one.htm", "sub"}));
    EXPECT_EQ(hostContent(QStringLiteral("b/Kept.htm")), QByteArray("new"));
    EXPECT_EQ(hostContent(QStringLiteral("b/locked.htm")), QByteArray("locked"));
    EXPECT_EQ(hostContent(QStringLiteral("b/last.htm")), QByteArray("last"));
    EXPECT_EQ(hostNames(QStringLiteral("b/sub")), QStringList({"three.htm"}));
}

TEST_F(FileSystemTest, StreamedWriteIsAtomicAndPatchesWhatItWrote) {
    const QString path = QStringLiteral("C:\\w\\List.DAT");
    QDir(m_c).mkdir(QStringLiteral("w"));
    ASSERT_TRUE(writeFile(path, "old"));
    // Shows the use of overwrite: four placeholder bytes are appended, then the body, then the
    // total size of 8 goes back over the start, so "0000body" becomes "0008body".
    EXPECT_TRUE(writeFileStreamed(path, [](FileOutput& out) {
        return out.append("0000", 4) && out.append("body", 4) && out.size() == 8 && out.overwrite(0, "0008", 4);
    }));
    EXPECT_EQ(hostContent(QStringLiteral("w/List.DAT")), QByteArray("0008body"));

    // A fill that gives up, a write over bytes not yet written and a failing write all keep the
    // old file and leave no temporary file.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Each fill puts something in the output or tries to before it fails, so there is a partial
    // file to discard. In the second, two bytes exist and the patch from offset 1 needs bytes 1
    // and 2, so it must be refused and not extend the file.
    const std::pair<const char*, std::function<bool(FileOutput&)>> failures[] = {
        {"gives up", [](FileOutput& out) { return out.append("half", 4) && false; }},
        {"patches past the end", [](FileOutput& out) { return out.append("ab", 2) && out.overwrite(1, "xy", 2); }},
        {"disk full",
         [&](FileOutput& out) {
             // The limit holds only around the append and is lifted before the fill returns, so
             // the layer's cleaning up and the checks run without it.
             setrlimit(RLIMIT_FSIZE, &small);
             const QByteArray big(100000, 'z');
             const bool ok = out.append(big.constData(), big.size());
             setrlimit(RLIMIT_FSIZE, &old);
             return ok;
         }},
    };
    for (const auto& [name, fill] : failures) {
        EXPECT_FALSE(writeFileStreamed(path, fill)) << name;
        EXPECT_EQ(hostContent(QStringLiteral("w/List.DAT")), QByteArray("0008body")) << name;
        EXPECT_EQ(hostNames(QStringLiteral("w")), QStringList({"List.DAT"})) << name;
    }
    // The fill would succeed, but the folder does not exist, and it is not created.
    EXPECT_FALSE(writeFileStreamed(QStringLiteral("C:\\nofolder\\x.dat"), [](FileOutput&) { return true; }));
}

TEST_F(FileSystemTest, CopyKeepsTimeAndReplaces) {
    put(QStringLiteral("src/Pic.GIF"), "GIF89a-data");
    put(QStringLiteral("dst/pic.gif"), "older");
    // A time well apart from that of the copying itself, so a copy that merely got the current
    // time is noticed.
    const quint64 time = 126000000000000000ULL;
    ASSERT_TRUE(setFileWriteTime(QStringLiteral("C:\\src\\pic.gif"), time));
    ASSERT_TRUE(copyFile(QStringLiteral("C:\\SRC\\PIC.GIF"), QStringLiteral("C:\\dst\\PIC.GIF")));
    // The existing target is replaced under its stored spelling, and no second file "PIC.GIF"
    // appears beside it. A new target further down takes the spelling it was given.
    EXPECT_EQ(hostNames(QStringLiteral("dst")), QStringList({"pic.gif"}));
    EXPECT_EQ(hostContent(QStringLiteral("dst/pic.gif")), QByteArray("GIF89a-data"));
    EXPECT_EQ(fileWriteTime(QStringLiteral("C:\\dst\\pic.gif")), time);
    ASSERT_TRUE(copyFile(QStringLiteral("C:\\src\\pic.gif"), QStringLiteral("C:\\dst\\New.gif")));
    EXPECT_EQ(fileWriteTime(QStringLiteral("C:\\dst\\new.gif")), time);
    // The target is the source in another spelling. The copy must be refused before the file is
    // touched, which the content check after it confirms.
    EXPECT_FALSE(copyFile(QStringLiteral("C:\\src\\pic.gif"), QStringLiteral("C:\\src\\PIC.gif"))); // itself
    EXPECT_EQ(hostContent(QStringLiteral("src/Pic.GIF")), QByteArray("GIF89a-data"));
    EXPECT_FALSE(copyFile(QStringLiteral("C:\\src\\none.gif"), QStringLiteral("C:\\dst\\none.gif")));
    EXPECT_FALSE(copyFile(QStringLiteral("C:\\src\\pic.gif"), QStringLiteral("C:\\nofolder\\pic.gif")));
    EXPECT_EQ(hostNames(QStringLiteral("dst")), QStringList({"New.gif", "pic.gif"}));
}

TEST_F(FileSystemTest, RenameAndDeleteFollowWindowsRules) {
    put(QStringLiteral("r/a.htm"), "a");
    put(QStringLiteral("r/B.htm"), "b");
    // A host rename would silently replace an existing target, and would not even see this one as
    // it differs in case. The layer has to look for the target in any spelling first.
    EXPECT_FALSE(renameFile(QStringLiteral("C:\\r\\a.htm"), QStringLiteral("C:\\r\\b.HTM"))); // target exists
    EXPECT_EQ(hostContent(QStringLiteral("r/B.htm")), QByteArray("b"));
    // Here the target that the look-up finds is the source itself, which must not count as an
    // existing file.
    ASSERT_TRUE(renameFile(QStringLiteral("C:\\r\\a.htm"), QStringLiteral("C:\\r\\A.HTM"))); // case only
    EXPECT_EQ(hostNames(QStringLiteral("r")), QStringList({"A.HTM", "B.htm"}));
    EXPECT_EQ(findEntry(QStringLiteral("C:\\r\\a.htm"))->name, QStringLiteral("A.HTM"));
    QDir(m_c).mkdir(QStringLiteral("Other"));
    // The target folder is matched without regard to case too: "other" leads to Other.
    ASSERT_TRUE(renameFile(QStringLiteral("C:\\r\\a.htm"), QStringLiteral("C:\\other\\moved.htm")));
    EXPECT_EQ(hostContent(QStringLiteral("Other/moved.htm")), QByteArray("a"));
    EXPECT_FALSE(renameFile(QStringLiteral("C:\\r\\gone.htm"), QStringLiteral("C:\\r\\x.htm")));
    EXPECT_FALSE(renameFile(QStringLiteral("C:\\r\\b.htm"), QStringLiteral("C:\\nofolder\\b.htm")));

    ::chmod(QFile::encodeName(m_c + QStringLiteral("/r/B.htm")).constData(), 0444);
    // The host lets a file be deleted when its folder is writable, whatever the file's own mode,
    // so the refusal depends on the layer's check. Clearing the attribute below makes the same
    // delete succeed.
    EXPECT_FALSE(deleteFile(QStringLiteral("C:\\r\\b.htm"))); // read-only, refused by its bits
    EXPECT_EQ(hostNames(QStringLiteral("r")), QStringList({"B.htm"}));
    EXPECT_TRUE(clearAttributes(QStringLiteral("C:\\r\\b.htm")));
    EXPECT_TRUE(deleteFile(QStringLiteral("C:\\r\\b.htm")));
    EXPECT_TRUE(hostNames(QStringLiteral("r")).isEmpty());
    EXPECT_FALSE(deleteFile(QStringLiteral("C:\\r\\b.htm")));
    EXPECT_FALSE(deleteFile(QStringLiteral("C:\\r"))); // a folder
}

} // namespace

// The Trash of a test home on the same file system takes files and says where each went; a
// second file of the same name does not replace the first one there.
TEST_F(FileSystemTest, MoveToTrashReportsWhereTheFileWent) {
    // Both variables are kept because the Trash is found through them and they apply to the whole
    // process.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    QDir().mkpath(m_c + QStringLiteral("/home"));
    qputenv("HOME", (m_c + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_c + QStringLiteral("/home/.local/share")).toLocal8Bit());

    // The asterisk is part of the host file name. Taken as a pattern it would also match ab.htm,
    // which must still be in the folder at the end.
    put(QStringLiteral("view/a*.htm"), "first");
    put(QStringLiteral("view/ab.htm"), "neighbour");
    const auto first = moveToTrash(QStringLiteral("C:\\view\\a*.htm"));
    put(QStringLiteral("view/a*.htm"), "second");
    // Asked for with a capital letter, so the look-up without regard to case must work while the
    // asterisk stays literal.
    const auto second = moveToTrash(QStringLiteral("C:\\view\\A*.htm"));
    const auto missing = moveToTrash(QStringLiteral("C:\\view\\none.htm"));

    // The environment is restored before the first ASSERT, since a failing one leaves the test at
    // once and later tests would keep the changed home.
    qputenv("HOME", oldHome);
    // A variable that was not set reads as empty, and it has to be removed again, not set to an
    // empty value.
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);

    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*first, QStringLiteral("C:\\home\\.local\\share\\Trash\\files\\a*.htm"));
    // Only the folder is checked for the second file, because its name had to be changed to avoid
    // the first one.
    EXPECT_TRUE(second->startsWith(QStringLiteral("C:\\home\\.local\\share\\Trash\\files\\")));
    EXPECT_NE(*first, *second);
    EXPECT_EQ(readFile(*first), QByteArray("first"));
    EXPECT_EQ(readFile(*second), QByteArray("second"));
    EXPECT_EQ(hostNames(QStringLiteral("view")), QStringList{QStringLiteral("ab.htm")});
    EXPECT_FALSE(missing.has_value());
    EXPECT_FALSE(lastErrorText().isEmpty());
}

TEST_F(FileSystemTest, OnlyTheTemporaryFilesOfAtomicWritesAreRemovedAsLeftovers) {
    // The accepted names have six or eight lowercase hexadecimal digits between the fixed start
    // and ".tmp". No digits, nine digits, capitals, other letters, a missing leading dot or text
    // after the ending make it somebody else's file, which must be kept.
    const std::pair<const char*, bool> names[] = {
        {".~quilb-1a2b3c.tmp", true},     {".~quilb-ffffffff.tmp", true},  {".~quilb-.tmp", false},
        {".~quilb-123456789.tmp", false}, {".~quilb-1A2B.tmp", false},     {".~quilb-xyz.tmp", false},
        {"~quilb-1a2b.tmp", false},       {".~quilb-1a2b.tmp.htm", false}, {"notes.tmp", false},
    };
    for (const auto& [name, leftover] : names) {
        EXPECT_EQ(isAtomicWriteTemp(QString::fromLatin1(name)), leftover) << name;
        put(QStringLiteral("dir/") + QString::fromLatin1(name));
    }
    put(QStringLiteral("dir/.~quilb-99.tmp/inner")); // a folder of that name is not a leftover
    ASSERT_TRUE(writeFile(QStringLiteral("C:\\dir\\page.htm"), "<p>x</p>"));
    clearPathCache();

    // Counts the files removed: the two rows marked true. The folder with a matching name is
    // neither counted nor deleted, and a missing folder gives 0.
    EXPECT_EQ(removeAtomicWriteTemps(QStringLiteral("C:\\dir")), 2);
    QStringList expected{QStringLiteral(".~quilb-99.tmp"), QStringLiteral("page.htm")};
    for (const auto& [name, leftover] : names) {
        if (!leftover)
            expected.append(QString::fromLatin1(name));
    }
    // The names were gathered in table order, while hostNames returns them sorted.
    expected.sort();
    EXPECT_EQ(hostNames(QStringLiteral("dir")), expected);
    EXPECT_EQ(removeAtomicWriteTemps(QStringLiteral("C:\\missing")), 0);
}
