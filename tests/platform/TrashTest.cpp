// The Trash: where a file goes, that its note is on disk before it moves, and that a Trash
// which cannot be used refuses the file instead of sending it to another volume.

#include "FolderSyncFixture.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// The Trash of a test home on the same file system as the file.
class TrashTest : public platform::test::FolderSyncFixture {
protected:
    void SetUp() override {
        FolderSyncFixture::SetUp();
        m_oldHome = qgetenv("HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        QDir().mkpath(m_c + QStringLiteral("/home"));
        qputenv("HOME", (m_c + QStringLiteral("/home")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_c + QStringLiteral("/home/.local/share")).toLocal8Bit());
    }
    void TearDown() override {
        for (const auto& [name, value] : {std::pair{"HOME", m_oldHome}, std::pair{"XDG_DATA_HOME", m_oldData}}) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        FolderSyncFixture::TearDown();
    }
    QByteArray m_oldHome;
    QByteArray m_oldData;
};

TEST_F(TrashTest, TheNoteIsSyncedBeforeTheFileMovesAndTheFilesFolderAfter) {
    put(QStringLiteral("view/a b%.htm"), "page");
    watched = m_c + QStringLiteral("/view/a b%.htm");
    const auto landed = moveToTrash(QStringLiteral("C:\\view\\a b%.htm"));
    ASSERT_TRUE(landed.has_value()) << qPrintable(lastErrorText());
    EXPECT_EQ(*landed, QStringLiteral("C:\\home\\.local\\share\\Trash\\files\\a b%.htm"));
    EXPECT_EQ(synced, QStringList({QStringLiteral("home/.local/share/Trash/info"),
                                   QStringLiteral("home/.local/share/Trash/files")}));
    EXPECT_EQ(watchedThen, QList<bool>({true, false})) << "the note is on disk before the file moves";
    QFile note(m_c + QStringLiteral("/home/.local/share/Trash/info/a b%.htm.trashinfo"));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QByteArray text = note.readAll();
    EXPECT_TRUE(text.startsWith("[Trash Info]\nPath=" + QFile::encodeName(m_c).replace("%", "%25") +
                                "/view/a%20b%25.htm\nDeletionDate="))
        << text.constData();
}

TEST_F(TrashTest, AnUnusableHomeTrashRefusesTheFileInsteadOfUsingTheVolumesTrash) {
    // Whoever runs this (also root): the file lies on the home folder's file system, so only the
    // home Trash may take it. The top of this volume must not get a trash folder of its own.
    struct stat top;
    const QString rootTrash = QStringLiteral("/.Trash-") + QString::number(::getuid());
    const bool rootTrashBefore = ::stat(QFile::encodeName(rootTrash).constData(), &top) == 0;
    put(QStringLiteral("home/.local/share/Trash"), "not a folder");
    put(QStringLiteral("view/p.htm"), "page");
    const auto landed = moveToTrash(QStringLiteral("C:\\view\\p.htm"));
    EXPECT_FALSE(landed.has_value());
    EXPECT_TRUE(lastErrorText().startsWith(QStringLiteral("ごみ箱のフォルダー「"))) << qPrintable(lastErrorText());
    EXPECT_TRUE(QFile::exists(m_c + QStringLiteral("/view/p.htm")));
    if (!rootTrashBefore) {
        EXPECT_FALSE(QFile::exists(rootTrash));
    }
}

TEST_F(TrashTest, AFileOfAnotherVolumeGoesToThatVolumesTrash) {
    // /dev/shm is a file system of its own on most machines.
    struct stat shm, here;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(m_c).constData(), &here) != 0 ||
        shm.st_dev == here.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no writable second file system at /dev/shm";
    QTemporaryDir other(QStringLiteral("/dev/shm/quilb-trash-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString volumeTrash = QStringLiteral("/dev/shm/.Trash-") + QString::number(::getuid());
    const bool trashBefore = QFileInfo::exists(volumeTrash);
    mapDrive(u'D', other.path());
    QFile f(other.path() + QStringLiteral("/p.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("page");
    f.close();
    const auto landed = moveToTrash(QStringLiteral("D:\\p.htm"));
    ASSERT_TRUE(landed.has_value()) << qPrintable(lastErrorText());
    const QString name = QFileInfo(QString(*landed).replace(u'\\', u'/')).fileName();
    const QString inTrash = volumeTrash + QStringLiteral("/files/") + name;
    EXPECT_TRUE(QFile::exists(inTrash));
    EXPECT_FALSE(f.exists());
    QFile note(volumeTrash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    // A volume's own trash notes the path from the volume's top.
    EXPECT_TRUE(note.readAll().contains("\nPath=" + QFile::encodeName(other.path()).mid(9) + "/p.htm\n"));
    QFile::remove(inTrash);
    QFile::remove(note.fileName());
    if (!trashBefore) {
        QDir(volumeTrash).rmdir(QStringLiteral("files"));
        QDir(volumeTrash).rmdir(QStringLiteral("info"));
        QDir().rmdir(volumeTrash);
    }
}

} // namespace
