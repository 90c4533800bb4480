/*
 * Checks how settings travel between a SettingsStore and an INI file on disk, then two functions
 * that work out colours. The fixture puts drive D: over a temporary host directory, so the store's
 * D:\Quilb.INI and the host file the tests open with QFile are the same bytes. A test either lays
 * out the file with writeIni and reads it through the store, or writes through the store and looks
 * at iniBytes. The plain tests at the end use neither fixture nor file.
 */
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using settings::SettingsStore;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        platform::resetDriveMap(m_dir.path());
        platform::mapDrive(u'D', m_dir.path());
        // Each test has a new directory behind the same D: paths, so lookups remembered from an
        // earlier test must not carry over.
        platform::clearPathCache();
        m_store.setFile("D:\\Quilb.INI");
    }
    // Replaces the whole file behind the store's back, which is why the path cache is cleared
    // afterwards. Without text mode, the line ends reach the disk exactly as the test gives them.
    void writeIni(const QByteArray& bytes) {
        QFile f(m_dir.path() + "/Quilb.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        platform::clearPathCache();
    }
    QByteArray iniBytes() {
        QFile f(m_dir.path() + "/Quilb.INI");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Declared before the store, so it is destroyed after it and the directory outlives its user.
    QTemporaryDir m_dir;
    SettingsStore m_store;
};

TEST_F(SettingsStoreTest, EmptyValueAndMissingKeyGiveTheDefault) {
    // An entry with nothing after the equals sign counts as missing: TopColor gives the default 1,
    // not 0.
    writeIni("[Options]\r\nCacheDir=\r\nTopColor=\r\n");
    EXPECT_EQ(m_store.readText("CacheDir", "def"), "def");
    EXPECT_EQ(m_store.readNumber("TopColor", 1), 1);
    EXPECT_EQ(m_store.readNumber("Missing", 7), 7);
    EXPECT_EQ(m_store.readText("Missing"), "");
}

TEST_F(SettingsStoreTest, NumberFormHasLeadingBlankAndReadsBack) {
    m_store.writeNumber("ConsoleWidth", 0);
    m_store.writeNumber("TopColor", 120);
    m_store.writeNumber("QueryDelete", -1);
    const QByteArray bytes = iniBytes();
    EXPECT_TRUE(bytes.contains("ConsoleWidth= 0")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("TopColor= 120"));
    EXPECT_TRUE(bytes.contains("QueryDelete=-1"));
    EXPECT_EQ(m_store.readNumber("ConsoleWidth", 5), 0); // 0, not the default
    EXPECT_EQ(m_store.readNumber("TopColor", 1), 120);
    EXPECT_TRUE(m_store.readFlag("QueryDelete", 0));
}

TEST_F(SettingsStoreTest, NumberReadingRules) {
    // Leading digits count and the rest is dropped, text without digits is 0, and fractions are
    // rounded. 2147483661 is past the qint32 maximum and wraps by 4294967296 to -2147483635, the
    // same value as the row before.
    const struct {
        const char* text;
        qint32 value;
    } cases[] = {{" 120", 120},
                 {"120", 120},
                 {"12abc", 12},
                 {"abc", 0},
                 {"2.6", 3},
                 {"-2147483635", -2147483635},
                 {"2147483661", qint32(0x8000000D)}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingsStore::numberValue(c.text), c.value) << c.text;
}

TEST_F(SettingsStoreTest, SwitchIsUpperCasedAndOnlyOnMeansOn) {
    writeIni("[options]\nColor=on\nOther=1\n");
    EXPECT_TRUE(m_store.readSwitch("COLOR")); // key and section names ignore case
    EXPECT_FALSE(m_store.readSwitch("Other"));
    m_store.writeSwitch("COLOR", false);
    EXPECT_FALSE(m_store.readSwitch("COLOR"));
    EXPECT_EQ(iniBytes().toLower().count("color="), 1); // the existing key was rewritten, not duplicated
}

TEST_F(SettingsStoreTest, ColoursKeepSystemColourReferences) {
    // The colour has its top bit set, so it is stored as a negative number and must come back as
    // the same unsigned value.
    m_store.writeColour("SelBackCol", settings::keys::SysHighlight);
    EXPECT_TRUE(iniBytes().contains("SelBackCol=-2147483635"));
    EXPECT_EQ(m_store.readColour("SelBackCol", 0), settings::keys::SysHighlight);
    EXPECT_EQ(m_store.readColour("ListBackCol", 0xFFFFFF), 0xFFFFFFu);
}

TEST_F(SettingsStoreTest, FontSizeKeepsDecimalsAndLongValuesStayWhole) {
    m_store.writeText("FontSize", "9.75");
    EXPECT_EQ(m_store.readText("FontSize"), "9.75");
    QString longList;
    for (int i = 0; i < 40; ++i)
        longList += QStringLiteral("C:\\フォルダー%1|").arg(i);
    // The list has 430 characters, ten entries of 10 and thirty of 11, so a value cut at 254 would
    // be noticed.
    ASSERT_GT(longList.size(), 254);
    m_store.writeText("ListDir", longList);
    EXPECT_EQ(m_store.readText("ListDir"), longList);
}

TEST_F(SettingsStoreTest, UnwritableFileLeavesDefaults) {
    // The folder does not exist, so the write is lost without an error, and the read gives 1
    // rather than a remembered 3.
    m_store.setFile("D:\\missing-folder\\Quilb.INI");
    m_store.writeNumber("TopColor", 3);
    EXPECT_EQ(m_store.readNumber("TopColor", 1), 1);
}

TEST(SettingKeys, PaletteDisplayDefaults) {
    const auto palette = settings::keys::colourDefaults(256);
    EXPECT_EQ(palette.titleFore, 0xFFFFFFu);
    EXPECT_EQ(palette.titleBack, 0x808080u);
    EXPECT_EQ(palette.buttonColNo, 5);
    const auto trueColour = settings::keys::colourDefaults(16777216);
    EXPECT_EQ(trueColour.titleFore, 0u);
    EXPECT_EQ(trueColour.titleBack, 0xFBF0E1u);
    EXPECT_EQ(trueColour.buttonColNo, 0);
}

#include "settings/LevelColourTable.h"

TEST(LevelColourTable, StartsAtTheDigitOfTopColorAndWraps) {
    // The three tables are one ring, 1 2 5 0 3 6 0 1 2 5, entered at different places: 3 starts at
    // the third entry and ends with 1 2, while 10 starts at the last and wraps at once.
    const std::array<int, 10> three{5, 0, 3, 6, 0, 1, 2, 5, 1, 2};
    EXPECT_EQ(settings::levelColourTable(3), three);
    const std::array<int, 10> one{1, 2, 5, 0, 3, 6, 0, 1, 2, 5};
    EXPECT_EQ(settings::levelColourTable(1), one);
    const std::array<int, 10> ten{5, 1, 2, 5, 0, 3, 6, 0, 1, 2};
    EXPECT_EQ(settings::levelColourTable(10), ten);
}
