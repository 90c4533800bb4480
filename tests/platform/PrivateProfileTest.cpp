/*
 * Reads and writes an INI file through the platform's private profile functions and compares both
 * the values returned and the exact bytes left on disk. Each test has its own temporary drive C:.
 * putIni and ini go to the host file directly, while get and put go through the functions under
 * test by the C: path, so a fault in one route cannot hide behind the other.
 */
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    // The C: paths are the same in each test but the host folder differs, so the drive map is
    // pointed at the new folder and cached paths are dropped before any access.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        resetDriveMap(m_dir.path());
        clearPathCache();
        QDir(m_dir.path()).mkdir(QStringLiteral("drive_c"));
    }
    void putIni(const QByteArray& bytes) {
        QFile f(hostFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives "<missing>", which tells it apart from an empty one.
    QByteArray ini() {
        QFile f(hostFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString hostFile() const { return m_dir.path() + QStringLiteral("/drive_c/Quilb.INI"); }
    // The default is a text the samples do not contain, so a key that is absent differs from one
    // with an empty value.
    QString get(const char* section, const char* key, const char* def = "<default>") {
        return getPrivateProfileString(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(def),
                                       m_path);
    }
    bool put(const char* section, const char* key, const QString& value) {
        return writePrivateProfileString(QString::fromUtf8(section), QString::fromUtf8(key), value, m_path);
    }

    QTemporaryDir m_dir;
    const QString m_path = QStringLiteral("C:\\Quilb.INI");
};

const QByteArray kSample = "; Quilb settings\r\n"
                           "[Options]\r\n"
                           "CacheDir = C:\\WINDOWS\\Temporary Internet Files \r\n"
                           "TopColor=\t 3\r\n"
                           "Quoted=\"  spaced  \"\r\n"
                           "Empty=\r\n"
                           "  ; indented comment\r\n"
                           "\r\n"
                           "[ Drives ]\r\n"
                           "C=/mnt/win95\r\n"
                           "d = /srv/pages\r\n";

TEST_F(PrivateProfileTest, ReadsWithoutRegardToCaseAndTrims) {
    putIni(kSample);
    EXPECT_EQ(get("options", "cachedir"), QStringLiteral("C:\\WINDOWS\\Temporary Internet Files"));
    EXPECT_EQ(get("OPTIONS", "TOPCOLOR"), QStringLiteral("3"));
    // One pair of quotes is removed after trimming, and the blanks inside it stay.
    EXPECT_EQ(get("Options", "Quoted"), QStringLiteral("  spaced  "));
    EXPECT_EQ(get("Options", "Empty"), QString(""));
    EXPECT_EQ(get("Options", "Missing"), QStringLiteral("<default>"));
    EXPECT_EQ(get("Options", "; indented comment"), QStringLiteral("<default>"));
    EXPECT_EQ(get("Nowhere", "CacheDir"), QStringLiteral("<default>"));
    EXPECT_EQ(get("drives", "D"), QStringLiteral("/srv/pages"));
    // Keys come in file order with the file's own capitals, and the blanks inside "[ Drives ]" do
    // not count.
    EXPECT_EQ(privateProfileKeys(QStringLiteral("DRIVES"), m_path), QStringList({"C", "d"}));
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("Options"), QStringLiteral("CacheDir"), QStringLiteral("dflt"),
                                      QStringLiteral("C:\\none.ini")),
              QStringLiteral("dflt"));
}

TEST_F(PrivateProfileTest, WritesKeepEveryOtherLine) {
    putIni(kSample);
    // The line keeps the file's spelling TopColor, not the caller's, and the value is written with
    // its leading blank, which reading trims again.
    ASSERT_TRUE(put("OPTIONS", "topcolor", QStringLiteral(" 5")));
    QByteArray expected = kSample;
    expected.replace("TopColor=\t 3\r\n", "TopColor= 5\r\n");
    EXPECT_EQ(ini(), expected);
    EXPECT_EQ(get("Options", "TopColor"), QStringLiteral("5"));

    // A new key goes to the end of its section, before the blank line; a new section to the end.
    ASSERT_TRUE(put("Options", "FindString", QString::fromUtf8("検索")));
    ASSERT_TRUE(put("Panel", "SaveSort", QStringLiteral("1")));
    expected.replace("  ; indented comment\r\n",
                     "  ; indented comment\r\nFindString=" + QString::fromUtf8("検索").toUtf8() + "\r\n");
    expected += "\r\n[Panel]\r\nSaveSort=1\r\n";
    EXPECT_EQ(ini(), expected);
    EXPECT_EQ(get("options", "findstring"), QString::fromUtf8("検索"));

    // Values of any length come back whole.
    const QString longValue = QString(1000, u'x') + u'|';
    // The closing '|' after 1000 letters would be missing if the value were cut.
    ASSERT_TRUE(put("Options", "ListDir", longValue));
    EXPECT_EQ(get("Options", "ListDir"), longValue);

    // A line break in a value would add lines: refused, the file unchanged.
    const QByteArray before = ini();
    EXPECT_FALSE(put("Options", "CacheDir", QStringLiteral("a\r\n[Evil]")));
    // A key holding '=' would be read back as key "a" with the value "b=x", so it is refused as
    // well.
    EXPECT_FALSE(put("Options", "a=b", QStringLiteral("x")));
    EXPECT_EQ(ini(), before);
    // Neither the writes nor the refusals may leave a temporary file behind; hidden ones are
    // listed too.
    EXPECT_EQ(QDir(m_dir.path() + QStringLiteral("/drive_c")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Quilb.INI"}));
}

TEST_F(PrivateProfileTest, LineEndsAndNewFiles) {
    // No file exists yet: the write creates it, with CRLF line ends and no blank line before the
    // first section.
    ASSERT_TRUE(put("Options", "Color", QStringLiteral("ON")));
    EXPECT_EQ(ini(), QByteArray("[Options]\r\nColor=ON\r\n"));

    putIni("[Options]\nA=1\n[Other]\nB=2"); // LF style, no line end at the end
    ASSERT_TRUE(put("Other", "C", QStringLiteral("3")));
    ASSERT_TRUE(put("Options", "D", QStringLiteral("4")));
    // The LF style is kept, and B=2 gains the line end it lacked; otherwise C=3 would run on from
    // it.
    EXPECT_EQ(ini(), QByteArray("[Options]\nA=1\nD=4\n[Other]\nB=2\nC=3\n"));
}

TEST_F(PrivateProfileTest, ReadsShiftJisFilesOfAnOldInstallation) {
    putIni("[Options]\r\nFindString=\x93\xfa\x96\x7b\r\n");
    EXPECT_EQ(get("Options", "FindString"), QString::fromUtf8("日本"));
    // Changing one key rewrites the file as UTF-8, so FindString keeps its text while its bytes
    // change.
    ASSERT_TRUE(put("Options", "TopColor", QStringLiteral("2")));
    EXPECT_EQ(ini(), "[Options]\r\nFindString=" + QString::fromUtf8("日本").toUtf8() + "\r\nTopColor=2\r\n");

    // A read-only settings file (by its bits) is not replaced.
    ::chmod(QFile::encodeName(hostFile()).constData(), 0444);
    // On POSIX, renaming over a file needs write permission on the folder, not the file, so the
    // 0444 bits alone would not prevent a replacement.
    EXPECT_FALSE(put("Options", "TopColor", QStringLiteral("3")));
    EXPECT_EQ(get("Options", "TopColor"), QStringLiteral("2"));
}

} // namespace
