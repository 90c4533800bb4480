// Reading the browser's index files: cache subfolder records, history records with the HTML
// filter and the title rule, the history stamps and the error report of an unreadable file.

#include "TestProgramFolder.h"
#include "catalogue/CacheIndexReader.h"
#include "platform/TextCodec.h"
#include "settings/SettingKeys.h"

#include <gtest/gtest.h>

using namespace catalogue;
using catalogue::test::RecordingUi;
using catalogue::test::TestProgramFolder;

namespace {

// Builds one cache record as the reader finds it: the address and the file name each end in a NUL,
// and four bytes that are not text follow. The length 4 is given because the last of those bytes
// is itself a NUL, which a plain C string would lose.
QByteArray cacheRecord(const QByteArray& address, const QByteArray& name) {
    return "http://" + address + '\0' + name + '\0' + QByteArray("\x80\x81\x01\x00", 4);
}

// The count byte tells how far after it the title begins. A count of 5 is followed by four filler
// bytes, so the title starts five bytes after the count byte; a count of 1 has no filler. std::max
// keeps the filler length from going negative for a count of 0.
QByteArray historyRecord(const QByteArray& address, int count, const QByteArray& title) {
    return "http://" + address + '\0' + char(count) + QByteArray(std::max(0, count - 1), '\x01') + title + '\0';
}

} // namespace

TEST(CacheIndex, RecordsEveryAddressWithAFileNameFromEveryIndexFile) {
    TestProgramFolder prog;
    // The setting must hold something beforehand, or the check below that reading the index
    // empties it would prove nothing.
    prog.settings.writeText(settings::keys::LastAppend, QStringLiteral("2024/01/01"));
    // Of the five addresses here only two come back. The record with an empty name, the one whose
    // name climbs out of its folder with "..\" and the address cut off before its NUL give
    // nothing. The six bytes in front show that records are found in the middle of other data, and
    // the capitals that address and name are lower-cased.
    prog.writeHostFile(QStringLiteral("tif/Cache1/MM2048.DAT"),
                       QByteArray("head\0\x01", 6) + cacheRecord("WWW.A.jp/Index.HTM", "Index.HTM") +
                           cacheRecord("www.a.jp/nofile.htm", "") + cacheRecord("www.a.jp/x.htm", "x.htm") +
                           cacheRecord("www.a.jp/evil.htm", "..\\..\\evil.htm") + "http://www.a.jp/cut");
    // The same address under a second file name: both records are kept, not merged, which is what
    // gives the address lookup below a choice between positions 1 and 2.
    prog.writeHostFile(QStringLiteral("tif/Cache1/MM256.DAT"), cacheRecord("www.a.jp/x.htm", "x(2).htm"));
    // Holds a complete record, yet z.htm is absent from the expected list, so the .DAT ending
    // alone does not make a file an index file.
    prog.writeHostFile(QStringLiteral("tif/Cache1/notes.DAT"), cacheRecord("www.z.jp/", "z.htm"));

    CacheIndexList list;
    RecordingUi ui;
    ReadCacheIndex(QStringLiteral("C:\\tif\\Cache1"), list, prog.settings, ui);
    QStringList records;
    for (const CacheIndexRecord& r : list.records())
        records.append(r.address + u' ' + r.path);
    // Files come in name order: MM2048.DAT, then MM256.DAT.
    EXPECT_EQ(records, QStringList({QStringLiteral("www.a.jp/index.htm cache1\\index.htm"),
                                    QStringLiteral("www.a.jp/x.htm cache1\\x.htm"),
                                    QStringLiteral("www.a.jp/x.htm cache1\\x(2).htm")}));
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("www.a.jp/x.htm")), 1) << "the first record is used by lookups";
    // A CR stands before each record and after the last one, and \x02 parts address from path. The
    // literals are broken after \x02 on purpose: a hex escape takes in every hex digit that
    // follows, so "\x02cache1" in one piece would swallow the "ca".
    EXPECT_EQ(list.text(), QStringLiteral("\rwww.a.jp/index.htm\x02"
                                          "cache1\\index.htm\rwww.a.jp/x.htm\x02"
                                          "cache1\\x.htm\rwww.a.jp/x.htm\x02"
                                          "cache1\\x(2).htm\r"));
    EXPECT_EQ(prog.settings.readText(settings::keys::LastAppend), QString())
        << "the daily search runs at the next start";
    EXPECT_TRUE(ui.errors.isEmpty());
}

TEST(CacheIndex, AnUnreadableIndexFileIsReportedAndSkipped) {
    TestProgramFolder prog;
    // The readable files lie on both sides of the unreadable one in name order, so the test also
    // notices a reader that stops at the first error.
    prog.writeHostFile(QStringLiteral("tif/cache1/MM1.DAT"), cacheRecord("www.a.jp/a.htm", "a.htm"));
    prog.writeHostFile(QStringLiteral("tif/cache1/MM2.DAT"), QByteArray());
    {
        // A sparse file past the size limit stands for a file that cannot be read.
        QFile big(prog.host(QStringLiteral("tif/cache1/MM2.DAT")));
        ASSERT_TRUE(big.open(QIODevice::ReadWrite));
        // One byte over the limit is the smallest size that is refused. The surrounding block
        // closes the file before the reader gets to it.
        ASSERT_TRUE(big.resize(MaxIndexFileBytes + 1));
    }
    prog.writeHostFile(QStringLiteral("tif/cache1/MM3.DAT"), cacheRecord("www.a.jp/c.htm", "c.htm"));
    platform::clearPathCache();

    CacheIndexList list;
    RecordingUi ui;
    ReadCacheIndex(QStringLiteral("C:\\tif\\cache1"), list, prog.settings, ui);
    // Fatal on purpose, since the next check takes element 0 and would run off an empty list.
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(ui.errors.at(0),
              QStringLiteral("ReadActualList でエラーが発生しました\r\r  ( 7) メモリが不足しています。"));
    EXPECT_EQ(list.size(), 2) << "the other index files are still read";
}

TEST(HistoryIndex, HtmlFilter) {
    const QList<std::pair<const char*, bool>> cases = {
        {"www.a.jp/", true},       {"www.a.jp/dir/page", true}, {"www.a.jp", true},
        {"www.a.jp/a.gif", false}, {"www.a.jp/a.html", true},   {"www.a.jp/a.htm?x", true},
        {"www.a.jp/A.HTM", true},  {"www.a.jp/d.x/file", true}, {"www.a.jp/cgi.pl?a=b", false},
    };
    for (const auto& [address, passes] : cases)
        EXPECT_EQ(passesHtmlFilter(QString::fromLatin1(address)), passes) << address;
}

TEST(HistoryIndex, RecordsTakeTheTitleByTheCountByte) {
    const QByteArray sjisTitle = platform::encode(QStringLiteral("日本の旅"), platform::Encoding::Windows31J);
    // Six records follow the junk and the filter drops pic.gif, which leaves five. The last one is
    // written by hand: 19 characters of address, a NUL and the count byte \xff make the 21 bytes,
    // so its title would begin far past the end of the data.
    const QByteArray bytes = QByteArray("\x10\x00junk", 6) + historyRecord("www.a.jp/a.htm", 5, "Title A") +
                             historyRecord("www.a.jp/pic.gif", 3, "Picture") + historyRecord("www.a.jp/", 0, "") +
                             historyRecord("www.b.jp/b.htm", 9, sjisTitle) +
                             historyRecord("www.b.jp/c.htm", 2, "Tab\tin") +
                             QByteArray("http://www.c.jp/end\0\xff", 21);
    const HistoryRecordList records = scanHistoryIndexBytes(bytes, true);
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[0].address, QStringLiteral("www.a.jp/a.htm"));
    EXPECT_EQ(records[0].title, QStringLiteral("Title A"));
    EXPECT_TRUE(records[0].from256);
    EXPECT_EQ(records[1].address, QStringLiteral("www.a.jp/"));
    EXPECT_EQ(records[1].title, QString()) << "a count of 0 gives an empty title";
    EXPECT_EQ(records[2].title, QStringLiteral("日本の旅"));
    EXPECT_EQ(records[3].title, QStringLiteral("Tab in")) << "control characters cannot enter the URL list";
    EXPECT_EQ(records[4].address, QStringLiteral("www.c.jp/end"));
    EXPECT_EQ(records[4].title, QString()) << "a count past the end of the file gives an empty title";
}

TEST(HistoryIndex, AHistoryOfManyRecordsKeepsFileOrder) {
    // Enough records for their making to be shared out in several blocks; every third one is
    // an image the filter drops.
    QByteArray bytes;
    QStringList expected;
    for (int i = 0; i < 30000; ++i) {
        const QByteArray address =
            "www.h" + QByteArray::number(i % 97) + ".jp/p" + QByteArray::number(i) + (i % 3 == 2 ? ".gif" : ".htm");
        bytes += historyRecord(address, 3, "T" + QByteArray::number(i));
        if (i % 3 != 2)
            expected.append(QString::fromLatin1(address) + u'|' + u'T' + QString::number(i));
    }
    QStringList got;
    for (const HistoryRecord& r : scanHistoryIndexBytes(bytes, false))
        got.append(r.address + u'|' + r.title);
    EXPECT_EQ(got, expected);
}

TEST(HistoryIndex, FromTheFileNameAndUnreadableFilesGiveNothing) {
    TestProgramFolder prog;
    // Both files hold the same bytes, so only the file name can account for the different from256
    // values.
    prog.writeHostFile(QStringLiteral("hist/MM256.DAT"), historyRecord("www.a.jp/a.htm", 1, "A"));
    prog.writeHostFile(QStringLiteral("hist/MM2048.DAT"), historyRecord("www.a.jp/a.htm", 1, "A"));
    EXPECT_TRUE(HistoryRecords(QStringLiteral("C:\\hist\\MM256.DAT")).value(0).from256);
    EXPECT_FALSE(HistoryRecords(QStringLiteral("C:\\hist\\MM2048.DAT")).value(0).from256);
    EXPECT_TRUE(HistoryRecords(QStringLiteral("C:\\hist\\missing.DAT")).isEmpty());
}

TEST(HistoryIndex, ATouchedIndexFileCountsAsChangedOnce) {
    TestProgramFolder prog;
    EXPECT_TRUE(HistoryIndexChanged(QStringLiteral("C:\\hist"), prog.settings)) << "no index file at all";
    prog.writeHostFile(QStringLiteral("hist/MM256.DAT"), historyRecord("www.a.jp/a.htm", 1, "A"));
    prog.writeHostFile(QStringLiteral("hist/MM2048.DAT"), historyRecord("www.a.jp/b.htm", 1, "B"));
    const QString file = QStringLiteral("C:\\hist\\MM256.DAT");
    // Times count 100-nanosecond steps, so the 36000000000 added further down is 3600 seconds.
    // Both files start with a fixed time, and later only MM256.DAT is moved.
    ASSERT_TRUE(platform::setFileWriteTime(file, 125000000000000000ull));
    ASSERT_TRUE(platform::setFileWriteTime(QStringLiteral("C:\\hist\\MM2048.DAT"), 125000000000000000ull));
    platform::clearPathCache();

    // The question has a side effect: it stores the stamps it has just seen. That is why the same
    // call answers true and then false with nothing touched in between, and why the order of these
    // checks matters.
    EXPECT_TRUE(HistoryIndexChanged(QStringLiteral("C:\\hist"), prog.settings)) << "first sight";
    EXPECT_FALSE(prog.settings.readText(settings::keys::historyStampKey(QStringLiteral("MM256"))).isEmpty());
    EXPECT_FALSE(HistoryIndexChanged(QStringLiteral("C:\\hist"), prog.settings));
    ASSERT_TRUE(platform::setFileWriteTime(file, 125000000000000000ull + 36000000000ull)); // one hour later
    platform::clearPathCache();
    EXPECT_TRUE(HistoryIndexChanged(QStringLiteral("C:\\hist"), prog.settings));
    EXPECT_FALSE(HistoryIndexChanged(QStringLiteral("C:\\hist"), prog.settings));
}

TEST(HistoryRecordList, KeepsTheRecordsNotDroppedAndGoesOnAfterADrop) {
    // Parts of three records each, as the index readers hand them over.
    HistoryRecordList records;
    for (int part = 0; part < 3; ++part) {
        HistoryRecordList made;
        for (int i = 0; i < 3; ++i)
            made.append(QStringLiteral("www.x.jp/%1.htm").arg(part * 3 + i),
                        QStringLiteral("title %1").arg(part * 3 + i), i == 1);
        records += std::move(made);
    }
    for (const qsizetype drop : {2, 4, 6}) {
        records.dropBefore(drop);
        EXPECT_EQ(records.size(), 9);
        for (qsizetype i = drop; i < 9; ++i) {
            EXPECT_EQ(records.at(i).address, QStringLiteral("www.x.jp/%1.htm").arg(i)) << drop;
            EXPECT_EQ(records.at(i).title, QStringLiteral("title %1").arg(i)) << drop;
            EXPECT_EQ(records.at(i).from256, i % 3 == 1) << drop;
        }
    }
    records.dropBefore(9);
    records.append(QStringLiteral("www.y.jp/"), QStringLiteral("later"), false);
    ASSERT_EQ(records.size(), 10);
    EXPECT_EQ(records.at(9).address, QStringLiteral("www.y.jp/"));
    EXPECT_EQ(records.at(9).title, QStringLiteral("later"));
}
