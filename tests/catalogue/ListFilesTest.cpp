// The list files: byte-exact layout against hand-written fixtures, reading back, the old URL
// list conversion, the wider variant and a table of corrupt inputs that must be rejected.

#include "catalogue/ListFiles.h"
#include "catalogue/DeleteJournal.h"
#include "TestProgramFolder.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/ListFileNames.h"
#include "catalogue/ListFileWriter.h"
#include "catalogue/RecordFields.h"
#include "catalogue/SafeNames.h"
#include "catalogue/ScanList.h"
#include "catalogue/Separators.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace catalogue;
using catalogue::test::TestProgramFolder;

namespace {

// folderKey turns the colon and each backslash of this path into a dash, giving
// C--WINDOWS-Temporary Internet Files, the part of the stored file names that the tests below
// spell out.
const QString ViewFolder = QStringLiteral("C:\\WINDOWS\\Temporary Internet Files");
// Twelve digits, the width of the stamp at the front of the URL list and folder scan files. A
// folder scan file is used only when its stamp equals the one the caller passes.
const QString Stamp = QStringLiteral("970829090000");

// A missing fixture is reported through EXPECT_TRUE, since ASSERT_TRUE cannot be used in a
// function that returns a value. The test then goes on with an empty array, so the first failure
// to look at is the one that names the fixture.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(QUILB_TEST_DATA "/catalogue/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// A text with embedded NULs from a literal (its terminating NUL left out).
template <size_t N> QString s(const char16_t (&text)[N]) {
    // N counts the terminator the compiler adds, so N - 1 keeps the NULs written in the literal
    // and drops only that one: s(u"\r\0") has N = 3 and gives two characters, CR and NUL. A
    // QString built from the bare pointer would stop at the first NUL.
    return QString(reinterpret_cast<const QChar*>(text), qsizetype(N - 1));
}

// A folder scan file text with the header computed from the three lists.
QString scanFile(const QString& scan, const QString& images, const QString& index) {
    // The header is the stamp and three lengths of eight digits, filled with zeros on the left, 36
    // characters in all. Lengths count UTF-16 units, not bytes: lists of 1, 2 and 0 characters
    // give 000000010000000200000000 after the stamp.
    return QStringLiteral("970829090000") + QString::number(scan.size()).rightJustified(8, u'0') +
           QString::number(images.size()).rightJustified(8, u'0') +
           QString::number(index.size()).rightJustified(8, u'0') + scan + images + index;
}

// The catalogue the fixtures describe.
CatalogueTexts fixtureTexts() {
    // These values must agree with the fixture files byte for byte, so a change here needs the
    // same change in the fixtures. The lists also depend on each other: serials 0 and 1 of the
    // scan list are the ones the catalogue rows name, and the scan record tied to number 1 belongs
    // to the first URL record.
    CatalogueTexts t;
    t.listStamp = Stamp;
    t.storedHistoryFolder = QStringLiteral("C:\\WINDOWS\\History");
    UrlRecord a{QStringLiteral("Home"), QStringLiteral("www.a.jp/index.htm"), 1, u' ', u' ', u' '};
    UrlRecord b{QStringLiteral("日本"), QStringLiteral("www.b.jp/"), 2, u' ', u'1', u' '};
    t.urlList.appendRecord(a);
    t.urlList.appendRecord(b);
    t.scan.scanList.append(QStringLiteral("cache1\\index.htm"), 0, 1);
    t.scan.scanList.append(QStringLiteral("\\top.htm"), 1, 0);
    t.scan.imageList.append(QStringLiteral("cache1\\logo.gif"));
    t.scan.cacheIndex.append(QStringLiteral("www.a.jp/index.htm"), QStringLiteral("cache1\\index.htm"));
    // One date for each scan record, in list order. The eight bytes of each value all differ, so a
    // swapped byte order shows up in the comparison with the fixture.
    t.scan.fileDates = {0x0102030405060708ull, 0x1122334455667788ull};
    // Each row starts with C8 and holds title, address and file name parted by C2; one NUL closes
    // the whole text. The second row has an empty address, which has to survive as an empty cell.
    t.catalogue.rowText = QStringLiteral("\bHome\x02www.a.jp/index.htm\x02index.htm\btop\x02\x02top.htm") + QChar(0);
    // The levels, states, dates and serials have one slot more than there are rows: two rows,
    // three slots. The parser rejects a file with fewer level slots than rows.
    t.catalogue.levels = s(u"\x01\x01\0");
    t.catalogue.states = s(u"\n\n\0");
    t.catalogue.fileDates = {0x0102030405060708ull, 0x1122334455667788ull, 0};
    t.catalogue.fileSerials = {0, 1, 0};
    t.titleCache.append(QStringLiteral("cache1\\index.htm"), QStringLiteral("Home"));
    t.titleCache.append(QStringLiteral("top.htm"), QStringLiteral("トップ"));
    return t;
}

} // namespace

// Each file is compared with bytes made outside the code under test, then loaded into fresh
// objects. Reading back alone would not notice a layout change made in the writer and the reader
// together.
TEST(ListFiles, WritesTheStoredLayoutByteForByteAndReadsItBack) {
    TestProgramFolder prog;
    CatalogueTexts t = fixtureTexts();
    // All four parts are marked as changed before saving, so that the check after the saves proves
    // that each save clears its own mark.
    t.urlList.setChanged(true);
    t.scan.changed = t.catalogue.changed = true;
    t.titleCache.setChanged(true);

    ASSERT_TRUE(saveUrlListFile(prog.programFolder(), t.listStamp, t.storedHistoryFolder, t.urlList));
    ASSERT_TRUE(saveFolderScanFile(prog.programFolder(), ViewFolder, t.listStamp, t.scan));
    ASSERT_TRUE(saveCatalogueListFile(prog.programFolder(), ViewFolder, t.catalogue, t.scan.scanList));
    ASSERT_TRUE(saveTitleCacheFile(prog.programFolder(), ViewFolder, t.titleCache));
    EXPECT_FALSE(t.urlList.isChanged() || t.scan.changed || t.catalogue.changed || t.titleCache.isChanged());

    const QString key = QStringLiteral("C--WINDOWS-Temporary Internet Files");
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/URLLIST.DAT")), fixture("URLLIST.DAT"));
    // The stored layout, followed by the mark of the current walk; the fixture is the form an
    // earlier version wrote, which reads back as such.
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/_F_") + key + QStringLiteral(".DAT")),
              fixture("scan.DAT") + ScanFormMarker + folderScanDatesCheck(fixture("scan.BIN")).toLatin1());
    // The fixture ends after the three lists, without the form marker. It must still parse, with
    // currentForm false, and that is how a caller tells such a file from one written now.
    const std::optional<ScanData> earlier = parseFolderScanFile(QString::fromUtf8(fixture("scan.DAT")), Stamp);
    ASSERT_TRUE(earlier);
    EXPECT_FALSE(earlier->currentForm);
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/_F_") + key + QStringLiteral(".BIN")), fixture("scan.BIN"));
    // The fixture is a file of an earlier version: the same bytes with the check field all zeros.
    QByteArray checked = fixture("catalogue.DAT");
    // The check field follows one length of eight digits and two of four, 8 + 4 + 4 = 16, and is
    // twelve digits wide. Only these bytes may differ from the fixture.
    checked.replace(16, 12, catalogueCheck(t.scan.scanList, fixture("catalogue.BIN")).toLatin1());
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/_L_") + key + QStringLiteral(".DAT")), checked);
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/_L_") + key + QStringLiteral(".BIN")), fixture("catalogue.BIN"));
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/TIT") + key + QStringLiteral(".TMP")), fixture("titles.TMP"));

    CatalogueTexts back;
    // A stamp that differs from the stored one, and an empty history folder passed to the load,
    // make sure that the values compared below can only have come from the file.
    back.listStamp = QStringLiteral("000000000000");
    ASSERT_TRUE(loadUrlList(back, prog.programFolder(), QString()));
    EXPECT_EQ(back.listStamp, Stamp);
    EXPECT_EQ(back.storedHistoryFolder, t.storedHistoryFolder);
    EXPECT_EQ(back.urlList.text(), t.urlList.text());
    EXPECT_EQ(back.urlList.at(1).title, QStringLiteral("日本"));
    EXPECT_EQ(back.urlList.at(1).secondMark, u'1');

    std::optional<ScanData> scan = loadFolderScanFile(prog.programFolder(), ViewFolder, Stamp);
    ASSERT_TRUE(scan);
    EXPECT_TRUE(scan->currentForm);
    EXPECT_EQ(scan->scanList.text(), t.scan.scanList.text());
    EXPECT_EQ(scan->imageList.text(), t.scan.imageList.text());
    EXPECT_EQ(scan->cacheIndex.text(), t.scan.cacheIndex.text());
    EXPECT_EQ(loadFolderScanDates(prog.programFolder(), ViewFolder, *scan), t.scan.fileDates);
    // The stamps differ in the last digit only: they are compared for equality, so neither a later
    // nor a close stamp will do.
    EXPECT_FALSE(loadFolderScanFile(prog.programFolder(), ViewFolder, QStringLiteral("970829090001")))
        << "a folder scan file with another stamp is not used";

    Catalogue catalogue;
    ASSERT_EQ(loadCatalogueListFile(prog.programFolder(), ViewFolder, t.scan.scanList, catalogue),
              CatalogueLoad::Loaded);
    EXPECT_EQ(catalogue.rowText, t.catalogue.rowText);
    EXPECT_EQ(catalogue.levels, t.catalogue.levels);
    EXPECT_EQ(catalogue.states, t.catalogue.states);
    EXPECT_EQ(catalogue.fileDates, t.catalogue.fileDates);
    EXPECT_EQ(catalogue.fileSerials, t.catalogue.fileSerials);
    // The arrays came back with three slots, yet the row count is two: rows are counted without
    // the closing slot.
    EXPECT_EQ(catalogue.rowCount(), 2);
    EXPECT_EQ(catalogue.rowCells(1), QStringList({QStringLiteral("top"), QString(), QStringLiteral("top.htm")}));

    std::optional<TitleCache> titles = loadTitleCacheFile(prog.programFolder(), ViewFolder);
    ASSERT_TRUE(titles);
    EXPECT_EQ(titles->cachedTitle(QStringLiteral("top.htm")), QStringLiteral("トップ"));
    EXPECT_EQ(titles->text(), t.titleCache.text());
}

// The bytes differ but the header need not: its lengths count characters, and 日本 is two characters
// whether it takes six bytes in UTF-8 or four in Shift_JIS. The reader has to settle the encoding
// before it applies the lengths.
TEST(ListFiles, ReadsFilesOfAnOriginalInstallationInWindows31J) {
    // The same URL list file as an original installation wrote it: 日本 as Shift_JIS bytes.
    QByteArray bytes = fixture("URLLIST.DAT");
    // 0x93 cannot start a character in UTF-8, so the changed file is not valid UTF-8 and has to be
    // decoded the other way.
    bytes.replace(QByteArray("\xe6\x97\xa5\xe6\x9c\xac"), QByteArray("\x93\xfa\x96\x7b"));
    TestProgramFolder prog;
    prog.writeHostFile(QStringLiteral("prog/URLLIST.DAT"), bytes);
    std::optional<StoredUrlList> stored = loadUrlListFile(prog.programFolder());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->list.at(1).title, QStringLiteral("日本"));
}

TEST(ListFiles, FolderKeyAndFileNames) {
    EXPECT_EQ(folderKey(QStringLiteral("C:\\WINDOWS\\Temporary Internet Files")),
              QStringLiteral("C--WINDOWS-Temporary Internet Files"));
    // A slash gives a dash too, and a dash stays one, so the key cannot be turned back into a
    // path: both folders here give C--a-b and therefore share their file names.
    EXPECT_EQ(folderKey(QStringLiteral("C:\\a/b")), folderKey(QStringLiteral("C:\\a-b")));
    EXPECT_EQ(catalogueListFileName(QStringLiteral("C:\\prog"), QStringLiteral("D:\\pages")),
              QStringLiteral("C:\\prog\\_L_D--pages.DAT"));
    EXPECT_EQ(titleCacheFileName(QStringLiteral("C:\\prog"), QStringLiteral("D:\\a/b")),
              QStringLiteral("C:\\prog\\TITD--a-b.TMP"));
}

TEST(UrlListRecords, AppendNumbersOneAboveTheLastRecord) {
    UrlList list;
    // An empty list is not an empty text: the CR that starts the first record and the closing NUL
    // are written even without records.
    EXPECT_EQ(list.text(), s(u"\r\0"));
    list.append(QStringLiteral("T"), QStringLiteral("www.a.jp/"), u'1');
    EXPECT_TRUE(list.isChanged());
    // After C8 come the number as four hexadecimal digits and three single characters: first mark,
    // second mark and origin. The one mark given to append fills both marks, and the origin stays
    // a space, hence 0001, 1, 1 and a space.
    EXPECT_EQ(list.text(), s(u"\rT\x02www.a.jp/\b000111 \r\0"));
    // appendRecord keeps the number it is given, here 255, while append takes the last record's
    // number and adds one, giving 0x100. The numbers therefore need not match the positions in the
    // list.
    UrlRecord r{QString(), QStringLiteral("x"), 0x00FF, u' ', u' ', u' '};
    list.appendRecord(r);
    const int i = list.append(QString(), QStringLiteral("y"), u'0');
    EXPECT_EQ(list.at(i).number, 0x100);
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("y")), i);
    EXPECT_EQ(list.indexOfNumber(0x100), i);
}

// The lookup before the first edit matters: from then on an index may exist, and each edit has to
// keep it right. Moving record 0 away from "same" must uncover record 1, and giving record 1 the
// title A must not displace record 0, which held it first.
TEST(UrlListRecords, IndexesFollowEditsAndFindTheFirstRecord) {
    UrlList list;
    list.append(QStringLiteral("A"), QStringLiteral("same"), u' ');
    list.append(QStringLiteral("B"), QStringLiteral("same"), u' ');
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("same")), 0);
    list.setAddress(0, QStringLiteral("other"));
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("same")), 1);
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("other")), 0);
    list.setTitle(1, QStringLiteral("A"));
    EXPECT_EQ(list.indexOfTitle(QStringLiteral("A")), 0);
    list.setTitle(0, QStringLiteral("Z"));
    EXPECT_EQ(list.indexOfTitle(QStringLiteral("A")), 1);
    // Record 1 was the only one titled B and has been renamed, so the old key must be gone and not
    // lead to a record that no longer has it.
    EXPECT_EQ(list.indexOfTitle(QStringLiteral("B")), -1);
}

TEST(UrlListRecords, ManyEditsBeforeALookupStillFindTheFirstRecord) {
    // Edits that leave keys without their first holder, appends of such keys, edits back, and
    // lookups in between: every lookup gives the first record in list order.
    UrlList list;
    // Records 0 to 5 get the titles A, B, A, C, B, A and addresses made from them, so A is held by
    // 0, 2 and 5 and B by 1 and 4. Repeated keys are what makes the first holder change as records
    // are edited.
    for (const char* t : {"A", "B", "A", "C", "B", "A"})
        list.append(QString::fromLatin1(t), QStringLiteral("www.%1.jp/").arg(QLatin1String(t)), u'1');
    struct Step {
        char what; // t: set title, s: set it on records index, 4, index together, a: set address,
                   // n: append, ?: look up every key, alone and all addresses together
        int index;
        const char* text;
    };
    const Step steps[] = {{'t', 0, "DEL"}, {'t', 2, "DEL"}, {'a', 1, "moved"},     {'n', 0, "A"}, {'?', 0, ""},
                          {'t', 5, "B"},   {'t', 0, "A"},   {'a', 4, "moved"},     {'?', 0, ""},  {'t', 3, "DEL"},
                          {'n', 0, "C"},   {'t', 1, "C"},   {'a', 1, "www.B.jp/"}, {'?', 0, ""},  {'s', 2, "C"},
                          {'?', 0, ""},    {'s', 6, "DEL"}, {'t', 4, "B"},         {'?', 0, ""}};
    const QStringList keys = {"A", "B", "C", "DEL", "moved", "www.A.jp/", "www.B.jp/", "www.C.jp/"};
    // The reference answer is a plain walk through the records from the front, with a pointer to
    // member choosing title or address. It uses no index, so it cannot repeat a mistake made in
    // one.
    const auto firstWith = [&](const QString& key, QString UrlRecord::*field) {
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).*field == key)
                return i;
        return -1;
    };
    for (const Step& step : steps) {
        const QString text = QString::fromLatin1(step.text);
        if (step.what == 't')
            list.setTitle(step.index, text);
        else if (step.what == 's') {
            // The same index is passed twice and the indexes are not in ascending order, so
            // setTitles has to cope with both.
            list.setTitles({step.index, 4, step.index}, text);
            EXPECT_EQ(list.title(step.index), text);
            EXPECT_EQ(list.title(4), text);
        } else if (step.what == 'a')
            list.setAddress(step.index, text);
        else if (step.what == 'n')
            list.append(text, QStringLiteral("www.%1.jp/").arg(text), u'1');
        else {
            std::vector<int> together;
            // The views point into keys, which outlives the call. Answers come back in the order
            // of the keys, one for each, with -1 where no record has the address.
            list.indexesOfAddresses(std::vector<QStringView>(keys.cbegin(), keys.cend()), together);
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const QString& key = keys.at(k);
                EXPECT_EQ(list.indexOfTitle(key), firstWith(key, &UrlRecord::title)) << qPrintable(key);
                EXPECT_EQ(list.indexOfAddress(key), firstWith(key, &UrlRecord::address)) << qPrintable(key);
                EXPECT_EQ(together[size_t(k)], firstWith(key, &UrlRecord::address)) << qPrintable(key);
            }
        }
    }
}

TEST(UrlListRecords, ManyAddressesLookedUpTogetherFindTheFirstRecordOfEach) {
    // Enough addresses for several threads; addresses repeat, some were moved (stale keys) and
    // some name no record.
    UrlList list;
    for (int i = 0; i < 50000; ++i)
        list.append(QStringLiteral("t"), QStringLiteral("www.%1.jp/").arg(i % 30000), u'1');
    list.setAddress(7, QStringLiteral("moved"));
    list.setAddress(29999, QStringLiteral("moved"));
    std::vector<QString> keys;
    // Each thousandth key is "moved", the rest jump about in the range 0 to 30999. Those from
    // 30000 up name no record, and the step of 7919 keeps the keys from arriving in list order.
    // The largest product, 39999 * 7919, still fits in an int.
    for (int i = 0; i < 40000; ++i)
        keys.push_back(i % 1000 == 0 ? QStringLiteral("moved") : QStringLiteral("www.%1.jp/").arg((i * 7919) % 31000));
    std::vector<int> together;
    list.indexesOfAddresses(std::vector<QStringView>(keys.cbegin(), keys.cend()), together);
    // This has to stop the test, because the loop below reads together at every position of keys.
    ASSERT_EQ(together.size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        ASSERT_EQ(together[k], list.indexOfAddress(keys[k])) << qPrintable(keys[k]);
    // Key 0 is "moved", held by records 7 and 29999, so the lower one is the answer. This fixed
    // value guards against the joint and the single lookup being wrong in the same way.
    EXPECT_EQ(together[0], 7);
}

// Numbers read from a file may repeat and run in any order, so a search that relied on ascending
// numbers would miss some. Here the records have 3, 1, 3 and 2: number 3 means record 0, not
// record 2.
TEST(UrlListRecords, NumbersOutOfOrderAreStillFound) {
    // A list file left with numbers out of order: each number finds its first record.
    std::optional<UrlList> list =
        UrlList::fromText(s(u"\ra\x02x\b0003   \rb\x02y\b0001   \rc\x02z\b0003   \rd\x02w\b0002   \r\0"));
    ASSERT_TRUE(list);
    struct Case {
        qint32 number;
        int record;
    };
    for (const Case& c : {Case{3, 0}, Case{1, 1}, Case{2, 3}, Case{4, -1}})
        EXPECT_EQ(list->indexOfNumber(c.number), c.record) << c.number;
    // The new number is one above the last record's 2, not above the highest, so 3 is now held by
    // three records and looking it up still gives record 0.
    const int added = list->append(QStringLiteral("e"), QStringLiteral("v"), u' ');
    EXPECT_EQ(list->number(added), 3);
    EXPECT_EQ(list->indexOfNumber(3), 0);
}

// Random edits of titles and addresses, long enough that replaced texts are packed away many
// times, against plain lists: every record and every first match agree with them.
TEST(UrlListRecords, LongRunsOfEditsKeepRecordsAndFirstMatches) {
    // These two plain lists hold what the URL list should hold. Each edit is made to both, and
    // QStringList::indexOf then gives the first match to compare with.
    QStringList titles, addresses;
    UrlList list;
    for (int i = 0; i < 300; ++i) {
        // 300 records share 40 titles and 60 addresses, so a text belongs to several records from
        // the start and an edit often takes a key from its first holder.
        titles.append(QStringLiteral("ページ%1").arg(i % 40));
        addresses.append(QStringLiteral("www.example.jp/%1.htm").arg(i % 60));
        list.append(titles.last(), addresses.last(), u' ');
    }
    // A fixed seed gives the same edits on each run, so the step number in a failure message can
    // be reproduced.
    QRandomGenerator random(5);
    for (int step = 0; step < 3000; ++step) {
        const int record = int(random.bounded(300));
        const int key = int(random.bounded(60));
        if (random.bounded(2)) {
            // Even keys give an empty title, so many records come to share the empty text, and
            // looking it up must also give the first of them. Odd keys give a text repeated ten
            // times, which makes the replaced texts pile up quickly.
            titles[record] = key % 2 ? QStringLiteral("題名%1").arg(key).repeated(10) : QString();
            list.setTitle(record, titles[record]);
        } else {
            addresses[record] = QStringLiteral("www.example.jp/%1.htm").arg(key).repeated(5);
            list.setAddress(record, addresses[record]);
        }
        // The text looked up is one that some record has now, not necessarily the one just edited,
        // so damage done to another record by an edit is found as well.
        const int probe = int(random.bounded(300));
        ASSERT_EQ(list.indexOfTitle(titles[probe]), titles.indexOf(titles[probe])) << "step " << step;
        ASSERT_EQ(list.indexOfAddress(addresses[probe]), addresses.indexOf(addresses[probe])) << "step " << step;
    }
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(list.title(i), titles[i]);
        EXPECT_EQ(list.address(i), addresses[i]);
        // Editing titles and addresses must leave the numbers alone: they still count from 1 in
        // list order.
        EXPECT_EQ(list.number(i), i + 1);
    }
    const std::optional<UrlList> reread = UrlList::fromText(list.text());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->text(), list.text());
}

TEST(ScanListRecords, TheFirstRecordTiedToANumberFollowsTies) {
    ScanList list;
    // Only record 2 starts out tied to number 5; the other three have 0, which stands for no tie.
    for (int i = 0; i < 4; ++i)
        list.append(QStringLiteral("cache1\\p%1.htm").arg(i), i, i == 2 ? 5 : 0);
    struct Step {
        int record;
        qint32 number;
        int firstOf5;
        int firstOf7;
    };
    // Each step gives the record, its new number and the first holders of 5 and 7 afterwards.
    // Tying record 0 to 7 hands 5 back to record 2; tying record 1 to 5 puts it ahead of 2 and 3;
    // once 1 goes to 7 and 2 is untied, only 3 is left for 5, and the last step takes that away
    // too, giving -1.
    const Step steps[] = {{0, 5, 0, -1}, {0, 7, 2, 0}, {3, 5, 2, 0}, {1, 5, 1, 0},
                          {2, 0, 1, 0},  {1, 7, 3, 0}, {0, 0, 3, 1}, {3, 3, -1, 1}};
    for (const Step& step : steps) {
        list.setUrlNumber(step.record, step.number);
        EXPECT_EQ(list.indexOfUrlNumber(5), step.firstOf5) << "record " << step.record << " to " << step.number;
        EXPECT_EQ(list.indexOfUrlNumber(7), step.firstOf7) << "record " << step.record << " to " << step.number;
    }
    // Records 0 and 2 have number 0 at this point, yet 0 finds nothing, because it means that a
    // record has no address.
    EXPECT_EQ(list.indexOfUrlNumber(0), -1);
}

// An empty expected text stands for input that yields no list at all.
struct OldUrlListCase {
    const char* name;
    QString old;
    QString expected;
};

TEST(OldUrlList, ConvertsEveryRecordForm) {
    // What follows C8 in an old record is dropped, except that character 18 there becomes origin
    // 1. A leading DEL character drops the title and gives origin 2. A Tab is accepted in place of
    // C2, and a CR with no address behind it counts as part of the title and becomes a space.
    // Numbers are given from 1 in list order, and the result ends in CR and NUL whether or not the
    // input had the NUL.
    const QList<OldUrlListCase> cases = {
        {"C18 record: added by hand", s(u"\rTitle\x02www.a.jp/\b\x12\r\0"), s(u"\rTitle\x02www.a.jp/\b0001  1\r\0")},
        {"DEL record: no title, origin 2", s(u"\r\x7fOld\x02www.b.jp/x.htm\bjunk\r"),
         s(u"\r\x02www.b.jp/x.htm\b0001  2\r\0")},
        {"Tab form", s(u"\rTitle\twww.c.jp/\bold\r"), s(u"\rTitle\x02www.c.jp/\b0001   \r\0")},
        {"CR inside a title", s(u"\rTi\rtle\x02www.d.jp/\bxx\r"), s(u"\rTi tle\x02www.d.jp/\b0001   \r\0")},
        {"numbered in order", s(u"\ra\x02x\b\x12\rb\x02y\bzz\r"), s(u"\ra\x02x\b0001  1\rb\x02y\b0002   \r\0")},
        {"nothing to convert", s(u"\0garbage"), QString()},
    };
    for (const OldUrlListCase& c : cases)
        EXPECT_EQ(convertOldUrlListText(c.old), c.expected) << c.name;
}

TEST(OldUrlList, IsConvertedOnceThenDeleted) {
    TestProgramFolder prog;
    // The size is given because the text ends in a NUL that must be in the file: 1 + 5 + 1 + 9 for
    // CR, title, C2 and address, then C8, character 18, CR and NUL make 20.
    prog.writeHostFile(QStringLiteral("prog/URLLIST.TMP"), QByteArray("\rTitle\x02www.a.jp/\x08\x12\r\0", 20));
    CatalogueTexts t;
    t.listStamp = Stamp;
    ASSERT_TRUE(loadUrlList(t, prog.programFolder(), QStringLiteral("C:\\H")));
    EXPECT_EQ(t.urlList.at(0).origin, u'1');
    // The old file is gone once the new one is written, so the next start finds URLLIST.DAT and
    // does not convert again.
    EXPECT_FALSE(prog.hostFileExists(QStringLiteral("prog/URLLIST.TMP")));
    const QByteArray written = prog.readHostFile(QStringLiteral("prog/URLLIST.DAT"));
    // Both lengths are padded with blanks to eight places. C:\H has 4 characters, and the
    // converted text has 26: 16 up to the end of the address, C8, four digits, three marks, CR and
    // NUL. The folder is the one passed to loadUrlList, as the old file has none.
    EXPECT_TRUE(written.startsWith("970829090000       4      26C:\\H")) << written.constData();
    EXPECT_FALSE(t.urlList.isChanged());
}

TEST(WideVariant, CatalogueBeyondTheFourDigitFieldsReadsBack) {
    TestProgramFolder prog;
    Catalogue c;
    // With the closing slot there are 10051 levels and states, more than the 9999 a field of four
    // digits can state, so the ordinary header cannot be used.
    const int rows = 10050;
    for (int i = 0; i < rows; ++i)
        c.rowText += QStringLiteral("\bt%1\x02h/%1.htm\x02%1.htm").arg(i);
    c.rowText += QChar(0);
    c.levels = QString(rows + 1, QChar(1));
    c.states = QString(rows + 1, QChar(10));
    c.fileDates = QList<quint64>(rows + 1, 7);
    c.fileSerials = QList<qint32>(rows + 1, 0);
    // 40000 is above 32767, so a serial squeezed into sixteen signed bits would not read back. It
    // sits in the last real row, just before the closing slot.
    c.fileSerials[rows - 1] = 40000;
    // The check in the file covers the scan list, so saving and loading must be given the same
    // one, even when it is empty.
    const ScanList noScan;
    ASSERT_TRUE(saveCatalogueListFile(prog.programFolder(), QStringLiteral("D:\\big"), c, noScan));
    const QByteArray head = prog.readHostFile(QStringLiteral("prog/_L_D--big.DAT")).left(8);
    // The marker is as long as the first length field of an ordinary header. Its asterisk is no
    // digit, so a reader can tell the two forms apart from the first eight characters.
    EXPECT_EQ(head, QByteArray("*WIDE12*"));
    // Twelve bytes for each slot, eight for the date and four for the serial, and 20 bytes that do
    // not depend on the number of rows.
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/_L_D--big.BIN")).size(), 12 * (rows + 1) + 20);

    Catalogue back;
    ASSERT_EQ(loadCatalogueListFile(prog.programFolder(), QStringLiteral("D:\\big"), noScan, back),
              CatalogueLoad::Loaded);
    EXPECT_EQ(back.rowCount(), rows);
    EXPECT_EQ(back.rowText, c.rowText);
    EXPECT_EQ(back.levels, c.levels);
    EXPECT_EQ(back.fileSerials, c.fileSerials);
}

TEST(ListFileWriter, WritesWhatTheLayoutJoinsWhicheverHeaderTheLengthsNeed) {
    // A header with a one-digit field that widens (marker and three digits) when a text outgrows
    // it: the file is written with a placeholder first and, when the width changes, once more.
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    struct Case {
        const char* name;
        QStringList pieces; // of the one text
        QList<qsizetype> knownLengths;
    };
    // The first text has 4 characters and gets the header L4. The second has 8 + 1 + 2 + 1 counted
    // over its pieces, 12 in all, and needs *W012. The third has 12 too but states it beforehand,
    // so the wide header can be written at once. The empty one gets L0.
    const Case cases[] = {
        {"fits the first header", {QStringLiteral("ab"), QString::fromUtf8("日本")}, {}},
        {"outgrows the first header",
         {QStringLiteral("abcdefgh"), QString(high), QString(low) + QStringLiteral("ij")},
         {}},
        {"known to be wide at once", {QStringLiteral("0123456789ab")}, {12}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        TestProgramFolder prog;
        ListFileLayout layout;
        layout.header = [](const QList<qsizetype>& lengths) {
            return lengths[0] > 9 ? QStringLiteral("*W") + QString::number(lengths[0]).rightJustified(3, u'0')
                                  : QStringLiteral("L") + QString::number(lengths[0]);
        };
        const QStringList pieces = c.pieces;
        // The pieces are captured by value, and the function gives the same ones each time it is
        // called. It has to, since the text may be written a second time and is also walked by
        // joinedText.
        layout.texts = {[pieces](const TextPieces& write) {
            for (const QString& p : pieces)
                write(p);
        }};
        layout.knownLengths = c.knownLengths;
        layout.trailer = QStringLiteral("END");
        ASSERT_TRUE(writeListFile(prog.programFolder() + QStringLiteral("\\x.dat"), layout)) << c.name;
        // The expected bytes come from the joined text, put together without a file, so the
        // placeholder and the second writing must leave no trace in the result.
        EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/x.dat")), platform::encodeOwnFile(joinedText(layout)))
            << c.name;
        // Checks joinedText itself against the pieces, so that the comparison above does not rest
        // on it alone.
        EXPECT_TRUE(joinedText(layout).endsWith(pieces.join(QString()) + QStringLiteral("END"))) << c.name;
        EXPECT_EQ(QDir(prog.host(QStringLiteral("prog")))
                      .entryList({QStringLiteral(".~quilb-*")}, QDir::Files | QDir::Hidden),
                  QStringList())
            << c.name << ": no temporary file is left";
    }
    // The header function gets the finished length, 12, so its number takes two characters in
    // front of the text.
    EXPECT_EQ(joinedText(ListFileLayout{[](const QList<qsizetype>& l) { return QString::number(l[0]); },
                                        {[](const TextPieces& write) { write(u"abcdefghijkl"); }},
                                        {},
                                        QString()}),
              QStringLiteral("12abcdefghijkl"));
    TestProgramFolder prog;
    // A layout without texts is enough here: the folder does not exist, and the writer has to
    // report that by returning false.
    ListFileLayout nowhere;
    nowhere.header = [](const QList<qsizetype>&) { return QString(); };
    EXPECT_FALSE(writeListFile(QStringLiteral("C:\\missing\\x.dat"), nowhere));
}

TEST(WideVariant, NumbersBeyondTheirFieldsWidenInsideTheTexts) {
    // A serial is padded with blanks to five places and a record number with zeros to four
    // hexadecimal digits. A longer value is written in full and never cut, so these widths are
    // minimums.
    EXPECT_EQ(serialField(99999), QStringLiteral("99999"));
    EXPECT_EQ(serialField(7), QStringLiteral("    7"));
    EXPECT_EQ(serialField(123456), QStringLiteral("123456"));
    EXPECT_EQ(recordNumberField(0xFFFF), QStringLiteral("FFFF"));
    EXPECT_EQ(recordNumberField(0x12345), QStringLiteral("12345"));

    ScanList scan;
    // Six digits and five hexadecimal digits outgrow both fields, so the reader must find their
    // ends by the separators and not by fixed widths. The second record, with fields of normal
    // width, shows that it finds its place again afterwards.
    scan.append(QStringLiteral("cache1\\a.htm"), 123456, 0x12345);
    scan.append(QStringLiteral("cache1\\b.htm"), 5, 0);
    std::optional<ScanList> back = ScanList::fromText(scan.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(0).serial, 123456);
    EXPECT_EQ(back->at(0).urlNumber, 0x12345);
    EXPECT_EQ(back->relativePathOfSerial(123456), QStringLiteral("cache1\\a.htm"));

    UrlList urls;
    urls.appendRecord(UrlRecord{QStringLiteral("t"), QStringLiteral("a"), 0xFFFF, u' ', u' ', u' '});
    urls.append(QStringLiteral("u"), QStringLiteral("b"), u'1');
    std::optional<UrlList> urlsBack = UrlList::fromText(urls.text());
    ASSERT_TRUE(urlsBack);
    // One above 0xFFFF takes five digits, and the marks behind it move along by one place; the
    // first mark must still be read from the right spot.
    EXPECT_EQ(urlsBack->at(1).number, 0x10000);
    EXPECT_EQ(urlsBack->at(1).firstMark, u'1');
}

TEST(WideVariant, ListTextsWrittenIntoAFileSpellTheirFieldsAsTheRecordFields) {
    // Written into a file the texts go as bytes and digits straight into the encoder; collected
    // into a string they go as UTF-16 pieces. Both must give the same text.
    const qint32 numbers[] = {0, 7, 9999, 10000, 99999, 100000, 0xFFFF, 0x10000, -1, -99999, INT_MAX, INT_MIN};
    // One path of plain ASCII, one that needs Latin-1 and one beyond it, so each way of holding
    // and encoding a path is used.
    const QString paths[] = {QStringLiteral("cache1\\a.htm"), QString::fromUtf16(u"cache2\\caf\u00e9\u00ff.htm"),
                             QString::fromUtf8("cache3\\日本.htm")};
    ScanList scan;
    QString expected(sep::C2);
    for (int i = 0; i < int(std::size(numbers)); ++i) {
        const QString& path = paths[i % std::size(paths)];
        // Taking the numbers from the other end pairs unlike values in a record, serial 0 with
        // number INT_MIN for instance, so mixing up the two fields would show.
        const qint32 number = numbers[std::size(numbers) - 1 - i];
        scan.append(path, numbers[i], number);
        expected += path + sep::C8 + serialField(numbers[i]) + sep::C12 + recordNumberField(number) + sep::C2;
    }
    ListFileLayout layout;
    layout.header = [](const QList<qsizetype>& lengths) { return QString::number(lengths[0]) + u'|'; };
    layout.texts = {[&scan](const TextPieces& write) { scan.writeText(write); }};
    EXPECT_EQ(scan.text(), expected);
    EXPECT_EQ(scan.textLength(), expected.size());
    TestProgramFolder prog;
    ASSERT_TRUE(writeListFile(prog.programFolder() + QStringLiteral("\\x.dat"), layout));
    EXPECT_EQ(prog.readHostFile(QStringLiteral("prog/x.dat")),
              platform::encodeOwnFile(QString::number(expected.size()) + u'|' + expected));
    // Ties rewritten in place keep the stored length the header gives.
    for (int i = 0; i < scan.size(); ++i)
        scan.setUrlNumber(i, numbers[i]);
    EXPECT_EQ(scan.textLength(), scan.text().size());
}

TEST(ListFiles, CatalogueCheckHashesThePathsSerialsAndArraysAsStored) {
    // The check stored in a catalogue list file: FNV-1a over each record's path in UTF-16LE, C8,
    // its serial in four little-endian bytes and C2, then over the arrays file; twelve digits.
    const auto expectedCheck = [](const QList<std::pair<QString, qint32>>& records, const QByteArray& arrays) {
        QByteArray bytes;
        for (const auto& [path, serial] : records) {
            const QString units = path + sep::C8;
            // Takes the UTF-16 units as they lie in memory, which are the little-endian bytes
            // wanted only on a little-endian machine.
            bytes.append(reinterpret_cast<const char*>(units.utf16()), units.size() * 2);
            // Lowest byte first. The cast to unsigned makes the shift of a negative serial plain:
            // -2 gives the bytes FE FF FF FF.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.append(char(quint32(serial) >> shift));
            bytes.append("\x02\x00", 2);
        }
        bytes += arrays;
        quint64 h = 14695981039346656037ull;
        // The cast to quint8 matters where char is signed: the byte 0xFF would otherwise widen to
        // a value with all its upper bits set and change the whole hash. The product is meant to
        // wrap at 64 bits.
        for (const char b : bytes)
            h = (h ^ quint8(b)) * 1099511628211ull;
        const quint64 value = h % 1000000000000ull;
        // A value of 0 becomes 1, because twelve zeros in the field mean a file that has no check.
        return QString::number(value == 0 ? 1 : value).rightJustified(12, u'0');
    };
    // The lists cover no records, a negative serial, a Latin-1 path and one with a surrogate pair,
    // since paths may be held in different ways but must hash as the same UTF-16 bytes.
    const QList<QList<std::pair<QString, qint32>>> lists = {
        {},
        {{QStringLiteral("cache1\\a.htm"), 1}, {QStringLiteral("b.gif"), -2}},
        {{QString::fromUtf16(u"caf\u00e9\u00ff.htm"), 70000}, {QString::fromUtf8("日本\\😀.htm"), INT_MIN}},
    };
    const QByteArray arrays("\x01\x00\xff", 3);
    for (const auto& records : lists) {
        ScanList scan;
        for (const auto& [path, serial] : records)
            scan.append(path, serial, 0);
        EXPECT_EQ(catalogueCheck(scan, arrays), expectedCheck(records, arrays)) << records.size();
    }
}

// Each file is cut at every length from nothing to one short of the whole. The catalogue and
// arrays parsers get a new Catalogue each time, so nothing left by an earlier cut can affect the
// next.
TEST(CorruptListFiles, EveryTruncationOfAFileIsRejected) {
    const QString urls = QString::fromUtf8(fixture("URLLIST.DAT"));
    const QString scan = QString::fromUtf8(fixture("scan.DAT"));
    const QString cat = QString::fromUtf8(fixture("catalogue.DAT"));
    const QByteArray scanDates = fixture("scan.BIN");
    const QByteArray arrays = fixture("catalogue.BIN");
    for (qsizetype n = 0; n < urls.size(); ++n)
        EXPECT_FALSE(parseUrlListFile(urls.left(n))) << n;
    for (qsizetype n = 0; n < scan.size(); ++n)
        EXPECT_FALSE(parseFolderScanFile(scan.left(n), Stamp)) << n;
    for (qsizetype n = 0; n < cat.size(); ++n) {
        Catalogue c;
        EXPECT_FALSE(parseCatalogueListFile(cat.left(n), c)) << n;
    }
    for (qsizetype n = 0; n < scanDates.size(); ++n)
        EXPECT_FALSE(parseFileDates(scanDates.left(n))) << n;
    for (qsizetype n = 0; n < arrays.size(); ++n) {
        Catalogue c;
        EXPECT_FALSE(parseCatalogueArrays(arrays.left(n), c)) << n;
    }
}

TEST(CorruptListFiles, DamagedHeadersAndTextsAreRejected) {
    // The literal is in two parts because the a would otherwise be read as a further digit of
    // \x02. The body has 14 characters, the length stated in the headers that use it.
    const QString urlBody = s(u"\rT\x02"
                              u"a\b0001   \r\0");
    // Where a body follows, its stated length is right, for example 9 for the record without C8,
    // so the text is turned down for the damage named and not for a wrong length.
    const QList<std::pair<const char*, QString>> urlCases = {
        {"letters in a length", Stamp + QStringLiteral("      1x       0")},
        {"lengths past the file", Stamp + QStringLiteral("99999999999999990")},
        {"negative length", Stamp + QStringLiteral("      -1      14") + urlBody},
        {"record without C8", Stamp + QStringLiteral("       0       9") +
                                  s(u"\rT\x02"
                                    u"a   \r\0")},
        {"record number not hexadecimal", Stamp + QStringLiteral("       0      14") +
                                              s(u"\rT\x02"
                                                u"a\bxyz1   \r\0")},
        {"text not starting with CR", Stamp + QStringLiteral("       0      14") +
                                          s(u"xT\x02"
                                            u"a\b0001   \r\0")},
    };
    for (const auto& [name, text] : urlCases)
        EXPECT_FALSE(parseUrlListFile(text)) << name;
    EXPECT_TRUE(parseUrlListFile(Stamp + QStringLiteral("       0      14") + urlBody + QStringLiteral("old tail")))
        << "text behind the stated lengths is ignored";

    // scanFile works out the lengths, so these headers are correct and the parser gets as far as
    // the list texts. The last case has no lengths at all.
    const QList<std::pair<const char*, QString>> scanCases = {
        {"scan list without C2 start", scanFile(s(u"a\bb\fc"), QString(), QString())},
        {"serial not a number", scanFile(s(u"\x02\\a\b  x 1\f0000\x02"), QString(), QString())},
        {"record without C12", scanFile(s(u"\x02\\a\b    1\x02"), QString(), QString())},
        {"image list not closed", scanFile(s(u"\x02"),
                                           s(u"\x02"
                                             u"a"),
                                           QString())},
        {"cache index record without C2", scanFile(s(u"\x02"), s(u"\x02"), s(u"\rab\r"))},
        {"stamp only", QStringLiteral("970829090000")},
    };
    for (const auto& [name, text] : scanCases)
        EXPECT_FALSE(parseFolderScanFile(text, Stamp)) << name;

    Catalogue c;
    // The header states 3 characters of row text, one level and one state, and all are there; what
    // is wanting is the NUL at the end of the row text.
    EXPECT_FALSE(parseCatalogueListFile(QStringLiteral("0000000300010001000000000000\bab\x01\n"), c))
        << "row text without its NUL";
    // The seven characters hold two rows and the closing NUL, while the level and state counts are
    // 0.
    EXPECT_FALSE(parseCatalogueListFile(s(u"0000000700000000000000000000\ba\bb\x02\x02\0"), c))
        << "fewer level slots than rows";

    QByteArray arrays = fixture("catalogue.BIN");
    // The arrays start with their number of dimensions, and only one dimension is accepted.
    arrays[0] = 2;
    EXPECT_FALSE(parseCatalogueArrays(arrays, c)) << "two dimensions";
    arrays = fixture("catalogue.BIN");
    arrays[2] = 4;
    EXPECT_FALSE(parseCatalogueArrays(arrays, c)) << "count disagrees with the length";
    // Bytes of all ones read as -1, which must be refused before it is used as a size.
    EXPECT_FALSE(parseCatalogueArrays(QByteArray(20, '\xff'), c)) << "negative count";

    EXPECT_FALSE(TitleCache::fromText(QStringLiteral("no CR first")));
    // In the old form a Tab stands between file name and title. fromText accepts it and the
    // lookups work as they do for the C2 form.
    std::optional<TitleCache> old = TitleCache::fromText(s(u"\ra.htm\tOld title\rb.htm\tB\r\0"));
    ASSERT_TRUE(old) << "the old Tab form converts";
    EXPECT_EQ(old->cachedTitle(QStringLiteral("a.htm")), QStringLiteral("Old title"));
    EXPECT_EQ(old->cachedTitle(QStringLiteral("b.htm")), QStringLiteral("B"));
}

TEST(CorruptListFiles, LoadingADamagedCatalogueLeavesItEmpty) {
    TestProgramFolder prog;
    prog.writeHostFile(QStringLiteral("prog/_L_D--x.DAT"), fixture("catalogue.DAT"));
    // The arrays are cut short while the list file is whole. That is reported as Mismatched and
    // not as Unreadable, because the list file itself could be read.
    prog.writeHostFile(QStringLiteral("prog/_L_D--x.BIN"), fixture("catalogue.BIN").left(49));
    Catalogue c;
    c.rowText = QStringLiteral("\bold");
    const ScanList scan;
    EXPECT_EQ(loadCatalogueListFile(prog.programFolder(), QStringLiteral("D:\\x"), scan, c), CatalogueLoad::Mismatched)
        << "a list file without its arrays is never used";
    // Puts a row back in, so that the row count of 0 below shows that the failed load emptied the
    // catalogue and did not merely leave it untouched.
    c.rowText = QStringLiteral("\bold");
    prog.writeHostFile(QStringLiteral("prog/_L_D--x.DAT"), fixture("catalogue.DAT").left(40));
    EXPECT_EQ(loadCatalogueListFile(prog.programFolder(), QStringLiteral("D:\\x"), scan, c), CatalogueLoad::Unreadable);
    EXPECT_EQ(c.rowCount(), 0);
    EXPECT_EQ(loadCatalogueListFile(prog.programFolder(), QStringLiteral("D:\\missing"), scan, c),
              CatalogueLoad::Unreadable);
}

// Rows point at scan records by serial, so a list file beside the wrong scan list would open the
// wrong pages without any error. The check catches this, and these cases fix what it covers:
// paths, their serials and the arrays, but not the ties to addresses.
TEST(CataloguePair, OnlyAListFileBuiltWithItsScanListAndArraysIsUsed) {
    const CatalogueTexts t = fixtureTexts();
    ScanList moved; // the same files found in another order: every serial names another file
    moved.append(QStringLiteral("\\top.htm"), 0, 0);
    moved.append(QStringLiteral("cache1\\index.htm"), 1, 1);
    ScanList retied = t.scan.scanList; // the daily search tied a file to an address
    retied.setUrlNumber(1, 2);
    Catalogue otherRows = t.catalogue;
    otherRows.fileSerials = {1, 0, 0};
    // One slot only, against the two rows of the stored list file. The case that uses it has no
    // check, so the row count alone has to give it away.
    Catalogue oneRow;
    oneRow.fileDates = {1};
    oneRow.fileSerials = {0};
    const QByteArray arrays = catalogueArraysBytes(t.catalogue);
    const QString check = catalogueCheck(t.scan.scanList, arrays);
    EXPECT_NE(check, QLatin1String(UncheckedCatalogue));

    struct Case {
        const char* what;
        QString storedCheck;
        QByteArray storedArrays;
        // A reference, so the scan lists named in the table must live as long as the table does.
        const ScanList& scan;
        CatalogueLoad expected;
    };
    // With the check field all zeros, no comparison with the scan list takes place: the same moved
    // list that loads there is turned down when a real check is stored.
    const Case cases[] = {
        {"built together", check, arrays, t.scan.scanList, CatalogueLoad::Loaded},
        {"ties made later do not matter", check, arrays, retied, CatalogueLoad::Loaded},
        {"an earlier version's file", QLatin1String(UncheckedCatalogue), arrays, moved, CatalogueLoad::Loaded},
        {"another scan list", check, arrays, moved, CatalogueLoad::Mismatched},
        {"an older arrays file", check, catalogueArraysBytes(otherRows), t.scan.scanList, CatalogueLoad::Mismatched},
        {"arrays of fewer rows", QLatin1String(UncheckedCatalogue), catalogueArraysBytes(oneRow), t.scan.scanList,
         CatalogueLoad::Mismatched},
    };
    for (const Case& c : cases) {
        TestProgramFolder prog;
        prog.writeHostFile(QStringLiteral("prog/_L_D--v.DAT"),
                           platform::encodeOwnFile(catalogueListFileText(t.catalogue, c.storedCheck)));
        prog.writeHostFile(QStringLiteral("prog/_L_D--v.BIN"), c.storedArrays);
        Catalogue back;
        EXPECT_EQ(loadCatalogueListFile(prog.programFolder(), QStringLiteral("D:\\v"), c.scan, back), c.expected)
            << c.what;
        // Holds for the mismatched cases too: the load fails, but the row text read from the list
        // file stays in the catalogue for the caller.
        EXPECT_EQ(back.rowText, t.catalogue.rowText) << c.what << ": the rows are there for their marks";
    }
}

TEST(FolderScanPair, OnlyDatesWrittenWithTheScanListAreUsed) {
    // The dates file is written first: a crash before the scan list leaves new dates beside the
    // old scan list, which must not take them.
    const CatalogueTexts t = fixtureTexts();
    const QByteArray dates = fileDatesBytes(t.scan.fileDates);
    // As many dates as before, so counting them would not tell the two files apart; only the check
    // can.
    const QByteArray otherDates = fileDatesBytes({0x99ull, 0x98ull}); // as many dates, other values
    const QString check = folderScanDatesCheck(dates);
    EXPECT_NE(check, folderScanDatesCheck(otherDates));
    struct Case {
        const char* what;
        QString trailer; // after the three lists
        QByteArray storedDates;
        bool currentForm;
        bool datesUsed;
    };
    const QString marker = QLatin1String(ScanFormMarker);
    // A marker without a check takes whatever dates are there, as nothing can be compared. A check
    // with a letter in it or with too few digits does not count as the current form, though the
    // lists still load and the dates are still used.
    const Case cases[] = {
        {"written together", marker + check, dates, true, true},
        {"dates of a later write", marker + check, otherDates, true, false},
        {"a file written before the check", marker, otherDates, true, true},
        {"a damaged check", marker + QStringLiteral("12345678901x"), dates, false, true},
        {"a check cut short", marker + check.left(5), dates, false, true},
    };
    for (const Case& c : cases) {
        TestProgramFolder prog;
        // The text made from these lists ends in the bare marker. Cutting it off leaves the stamp,
        // the lengths and the three lists, to which each case adds an ending of its own.
        const QString text = folderScanFileText(Stamp, t.scan).chopped(marker.size()); // the lists alone
        prog.writeHostFile(QStringLiteral("prog/_F_D--v.DAT"), platform::encodeOwnFile(text + c.trailer));
        prog.writeHostFile(QStringLiteral("prog/_F_D--v.BIN"), c.storedDates);
        const std::optional<ScanData> scan = loadFolderScanFile(prog.programFolder(), QStringLiteral("D:\\v"), Stamp);
        ASSERT_TRUE(scan) << c.what;
        EXPECT_EQ(scan->currentForm, c.currentForm) << c.what;
        EXPECT_EQ(loadFolderScanDates(prog.programFolder(), QStringLiteral("D:\\v"), *scan).has_value(), c.datesUsed)
            << c.what;
    }
    // What the save writes reads back as a pair.
    TestProgramFolder prog;
    CatalogueTexts written = fixtureTexts();
    ASSERT_TRUE(saveFolderScanFile(prog.programFolder(), QStringLiteral("D:\\v"), Stamp, written.scan));
    const std::optional<ScanData> back = loadFolderScanFile(prog.programFolder(), QStringLiteral("D:\\v"), Stamp);
    ASSERT_TRUE(back);
    // The stored check must equal the one worked out from the dates before saving, so the save
    // hashes the very bytes it writes to the dates file.
    EXPECT_EQ(back->datesCheck, check);
    EXPECT_EQ(loadFolderScanDates(prog.programFolder(), QStringLiteral("D:\\v"), *back), t.scan.fileDates);
}

TEST(DeleteNote, TheNoteGoesOnlyWithAWriteOfItsOwnFoldersCatalogue) {
    TestProgramFolder prog;
    CatalogueTexts t = fixtureTexts();
    // One path is given with the leading backslash that files at the top of the folder have in the
    // scan list. It is read back without it, as a.htm.
    ASSERT_TRUE(DeleteJournal::note(prog.programFolder(), QStringLiteral("D:\\v"),
                                    {QStringLiteral("\\a.htm"), QStringLiteral("sub\\b.htm")}));
    const std::optional<DeleteJournal::Noted> noted = DeleteJournal::read(prog.programFolder());
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->viewFolder, QStringLiteral("D:\\v"));
    EXPECT_EQ(noted->files, QStringList({QStringLiteral("a.htm"), QStringLiteral("sub\\b.htm")}));

    // Set again before each of the two saves, since a save clears the mark.
    t.catalogue.changed = true;
    ASSERT_TRUE(saveCatalogueListFile(prog.programFolder(), QStringLiteral("D:\\other"), t.catalogue, t.scan.scanList));
    EXPECT_TRUE(DeleteJournal::read(prog.programFolder())) << "another folder's catalogue leaves the note";
    t.catalogue.changed = true;
    // The folder differs from the noted one only in upper and lower case and still counts as the
    // same folder, so this save takes the note away.
    ASSERT_TRUE(saveCatalogueListFile(prog.programFolder(), QStringLiteral("d:\\V"), t.catalogue, t.scan.scanList));
    EXPECT_FALSE(DeleteJournal::read(prog.programFolder()));
    EXPECT_FALSE(prog.hostFileExists(QStringLiteral("prog/DELETING.DAT")));
}

TEST(ListFileNamesChecked, PathsThatCouldLeaveTheViewFolderAreRefused) {
    // One leading backslash is allowed. After that each part between backslashes must be non-empty
    // and neither a single nor a double dot, and a colon, a slash or a separator character
    // anywhere refuses the path. An asterisk is let through, so this test is no check for
    // wildcards.
    const std::pair<const char16_t*, bool> paths[] = {
        {u"\\page.htm", true},
        {u"cache1\\page.htm", true},
        {u"cache1\\cache2\\p.htm", true},
        {u"..\\..\\x.htm", false},
        {u"cache1\\..\\..\\x.htm", false},
        {u"\\..\\x.htm", false},
        {u"C:\\x.htm", false},
        {u"C:x.htm", false},
        {u"\\\\server\\x.htm", false},
        {u"\\\\x.htm", false},
        {u"cache1\\\\x.htm", false},
        {u"cache1/../x.htm", false},
        {u"cache1\\.\\x.htm", false},
        {u"\\", false},
        {u"", false},
        {u"cache1\\", false},
        {u"a*.htm", true},
        {u"a\x02.htm", false},
    };
    for (const auto& [path, safe] : paths) {
        const QString p = QString::fromUtf16(path);
        EXPECT_EQ(isSafeRelativePath(p), safe) << p.toStdString();
        if (p.contains(u'\x02'))
            continue; // a separator of the list texts splits the record there
        // Each list text holding it reads back only when it is safe.
        EXPECT_EQ(ScanList::fromText(u'\x02' + p + QStringLiteral("\b    0\f0000\x02")).has_value(), safe)
            << p.toStdString();
        EXPECT_EQ(ImageList::fromText(u'\x02' + p + u'\x02').has_value(), safe) << p.toStdString();
        // The empty path and paths with a leading backslash are left out here, so this test says
        // nothing about how a cache index record takes them.
        if (!p.isEmpty() && !p.startsWith(u'\\')) {
            EXPECT_EQ(CacheIndexList::fromText(QStringLiteral("\rhost/x\x02") + p + u'\r').has_value(), safe)
                << p.toStdString();
        }
    }

    // A row's file name is a name or a path inside the view folder (a folder of saved pages
    // shows the page's folder), never one that leaves it.
    const std::pair<const char16_t*, bool> files[] = {
        {u"x.htm", true},         {u"", true},           {u"..\\..\\x.htm", false}, {u"..", false},
        {u"C:x.htm", false},      {u"sub\\x.htm", true}, {u"a/b.htm", false},       {u"sub\\..\\x.htm", false},
        {u"sub\\\\x.htm", false},
    };
    for (const auto& [file, accepted] : files) {
        Catalogue c;
        // The second row is always acceptable, so a refusal comes from the first row's file, and
        // one such row is enough to turn down the whole list file.
        c.rowText = QStringLiteral("\bTitle\x02host/x.htm\x02") + QString::fromUtf16(file) +
                    QStringLiteral("\bB\x02\x02ok.htm") + QChar(0);
        c.levels = s(u"\x01\x01\0");
        c.states = s(u"\n\n\0");
        Catalogue back;
        EXPECT_EQ(parseCatalogueListFile(catalogueListFileText(c), back), accepted)
            << QString::fromUtf16(file).toStdString();
    }
}
