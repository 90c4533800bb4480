/*
 * Checks button records first as text in memory, then as a file, and last as the source of titles
 * and icons for a list of buttons. The expected texts come from one helper that joins path, title
 * and icon with the separator characters, so they show the exact layout and not just the values
 * read back. One test goes through a file on a drive mapped to a temporary folder. The list tests
 * pass in a predicate that says which folders exist, so they create none.
 */
#include "panel/ButtonIni.h"
#include "panel/ButtonEntries.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using panel::ButtonEntry;
using panel::ButtonIni;

namespace {

// Character 8 ends the path, 12 ends the title and 2 ends the record. A text with one record is 2,
// path, 8, title, 12, icon, 2.
const QChar C2(2);
const QChar C8(8);
const QChar C12(12);

// Leaves out the leading character 2, so records can be chained: the caller puts one in front, and
// the closing one of each record also opens the next.
QString record(const QString& path, const QString& title, const QString& icon) {
    return path + C8 + title + C12 + icon + C2;
}

} // namespace

TEST(ButtonIni, FindsWholeRecordsOnly) {
    // "D:\a" must not match the record of "D:\ab", nor a title that happens to hold the path.
    const ButtonIni ini(C2 + record(QStringLiteral("D:\\ab"), QStringLiteral("D:\\a"), QStringLiteral("3")) +
                        record(QStringLiteral("D:\\Pics"), QStringLiteral("写真"), QStringLiteral("12")));
    // The path occurs twice in the text: at the start of "D:\ab", where b follows instead of
    // character 8, and as a title, where 8 stands before it instead of 2.
    EXPECT_FALSE(ini.find(QStringLiteral("D:\\a")));
    EXPECT_FALSE(ini.find(QStringLiteral("d:\\pics"))); // letter case counts
    const auto pics = ini.find(QStringLiteral("D:\\Pics"));
    // ASSERT ends the test when nothing was found, so the lines below don't dereference an empty
    // result.
    ASSERT_TRUE(pics);
    EXPECT_EQ(pics->title, QStringLiteral("写真"));
    EXPECT_EQ(pics->icon, 12);
    const auto ab = ini.find(QStringLiteral("D:\\ab"));
    ASSERT_TRUE(ab);
    EXPECT_EQ(ab->title, QStringLiteral("D:\\a"));
    EXPECT_EQ(ab->icon, 3);
}

TEST(ButtonIni, RenameAppendsWithIconZeroAndIconReplacesIt) {
    ButtonIni ini; // a fresh installation: no file, empty text
    // With no record to change, one is appended; the empty text also gets its leading character 2.
    ini.setTitle(QStringLiteral("D:\\a"), QStringLiteral("Alpha"));
    EXPECT_EQ(ini.text(), C2 + record(QStringLiteral("D:\\a"), QStringLiteral("Alpha"), QStringLiteral("0")));
    ini.setIcon(QStringLiteral("D:\\a"), 1);
    EXPECT_EQ(ini.text(), C2 + record(QStringLiteral("D:\\a"), QStringLiteral("Alpha"), QStringLiteral("1")));
    // An icon for a folder without a record is titled with the path; renaming keeps the icon.
    ini.setIcon(QStringLiteral("D:\\b"), 12);
    // Both new titles differ in length from the old ones ("D:\b" grows, "Alpha" shrinks), so the
    // text around them moves and the neighbouring record must stay whole.
    ini.setTitle(QStringLiteral("D:\\b"), QStringLiteral("B longer title"));
    ini.setTitle(QStringLiteral("D:\\a"), QStringLiteral("A"));
    EXPECT_EQ(ini.text(), C2 + record(QStringLiteral("D:\\a"), QStringLiteral("A"), QStringLiteral("1")) +
                              record(QStringLiteral("D:\\b"), QStringLiteral("B longer title"), QStringLiteral("12")));
    // A text that does not end with character 2 gets one before the new record.
    ButtonIni open(C2 + QStringLiteral("D:\\x") + C8 + QStringLiteral("X") + C12 + QStringLiteral("4"));
    // The last record has no closing character 2, so its icon number runs to the end of the text.
    EXPECT_EQ(open.find(QStringLiteral("D:\\x"))->icon, 4);
    // Without a separator in between, the new path would run on from the icon as "4D:\y", and
    // neither record could be read.
    open.setTitle(QStringLiteral("D:\\y"), QStringLiteral("Y"));
    EXPECT_EQ(open.find(QStringLiteral("D:\\y"))->title, QStringLiteral("Y"));
    EXPECT_EQ(open.find(QStringLiteral("D:\\x"))->icon, 4);
}

TEST(ButtonIni, FileEndsAtNulAndReadsOlderShiftJisFiles) {
    // The temporary folder is deleted when this object goes out of scope, so it must outlive every
    // use of drive D below.
    QTemporaryDir dir;
    platform::resetDriveMap(dir.path());
    platform::mapDrive(u'D', dir.path());
    const QString path = QStringLiteral("D:\\Button.INI");

    // An older file: Shift_JIS text, NUL, and the remains of a longer version after it.
    const QString text = C2 + record(QStringLiteral("D:\\a"), QStringLiteral("保存"), QStringLiteral("2"));
    QByteArray old = platform::encode(text, platform::Encoding::Windows31J);
    // The length is given for the NUL because a QByteArray built from a plain C string stops at it
    // and would be empty. The tail has the shape of a record, and comparing the whole text below
    // shows that none of it is kept.
    old += QByteArray("\0", 1) + QByteArray("D:\\gone") + char(8) + "stale" + char(12) + "9" + char(2);
    ASSERT_TRUE(platform::writeFile(path, old));
    ButtonIni ini = ButtonIni::read(path);
    EXPECT_EQ(ini.text(), text);
    EXPECT_FALSE(ini.find(QStringLiteral("D:\\gone")));

    ini.setTitle(QStringLiteral("D:\\a"), QStringLiteral("新"));
    ASSERT_TRUE(ini.write(path));
    const auto bytes = platform::readFile(path);
    ASSERT_TRUE(bytes);
    // The comparison covers the whole file: a single NUL ends it and nothing of the longer old
    // content may follow. The older encoding is also gone, as the program's own one is written.
    EXPECT_EQ(*bytes, platform::encodeOwnFile(ini.text()) + QByteArray("\0", 1));
    EXPECT_EQ(ButtonIni::read(path).find(QStringLiteral("D:\\a"))->title, QStringLiteral("新"));
    // A missing file gives an empty text, the same state as a fresh installation.
    EXPECT_TRUE(ButtonIni::read(QStringLiteral("D:\\missing.INI")).text().isEmpty());
}

TEST(ButtonEntries, TakesExistingDestinationsWithTheirRecords) {
    // Only "D:\b" has a record, so "D:\a" must appear with its path as title and icon 0.
    const ButtonIni ini(C2 + record(QStringLiteral("D:\\b"), QStringLiteral("Beta"), QStringLiteral("2")));
    // Folder numbers after "|" are skipped; empty entries and missing folders are left out.
    const QString list = QStringLiteral("D:\\b|001D:\\gone||D:\\a|");
    auto exists = [](const QString& p) { return p != QStringLiteral("D:\\gone"); };
    // With false the entries are ordered by path: "D:\a" comes first although the list names
    // "D:\b" first.
    const QList<ButtonEntry> byPath = panel::buildButtonEntries(list, ini, false, exists);
    const QList<ButtonEntry> expected{{QStringLiteral("D:\\a"), QStringLiteral("D:\\a"), 0},
                                      {QStringLiteral("D:\\b"), QStringLiteral("Beta"), 2}};
    EXPECT_EQ(byPath, expected);
    EXPECT_TRUE(panel::buildButtonEntries(QStringLiteral("D:\\gone|"), ini, true, exists).isEmpty());
}

TEST(ButtonEntries, SortsByTitleThenPathOrByPathWithoutLetterCase) {
    // "D:\w" has no record on purpose: its path serves as title and has to sort among the real
    // titles.
    const ButtonIni ini(C2 + record(QStringLiteral("D:\\z"), QStringLiteral("same"), QStringLiteral("0")) +
                        record(QStringLiteral("D:\\y"), QStringLiteral("Same"), QStringLiteral("0")) +
                        record(QStringLiteral("D:\\X"), QStringLiteral("alpha"), QStringLiteral("0")));
    const QString list = QStringLiteral("D:\\z|D:\\y|D:\\X|D:\\w|");
    auto all = [](const QString&) { return true; };
    QStringList order;
    for (const auto& e : panel::buildButtonEntries(list, ini, true, all))
        order << e.path;
    // Titles "alpha", "D:\w", "same" and "Same": the two equal titles keep both, ordered by path.
    EXPECT_EQ(order, (QStringList{QStringLiteral("D:\\X"), QStringLiteral("D:\\w"), QStringLiteral("D:\\y"),
                                  QStringLiteral("D:\\z")}));
    order.clear();
    for (const auto& e : panel::buildButtonEntries(list, ini, false, all))
        order << e.path;
    // By plain character codes "X" would come before "w"; this order holds only when letter case
    // is ignored.
    EXPECT_EQ(order, (QStringList{QStringLiteral("D:\\w"), QStringLiteral("D:\\X"), QStringLiteral("D:\\y"),
                                  QStringLiteral("D:\\z")}));
}
