// The folder scan lists hold their texts packed (one byte per character where the characters
// allow it) and find records through indexes of record numbers: lookups must give the first
// record in list order exactly as a search of the stored text would, for any characters, and
// the stored texts must read back unchanged.

#include "catalogue/CacheIndexList.h"
#include "catalogue/ImageList.h"
#include "catalogue/ScanList.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace catalogue;

namespace {

// Paths whose lower-cased forms collide in every way the index must tell apart: case variants,
// Latin-1 letters, characters beyond Latin-1 and the Kelvin sign, which lower-cases to an ASCII
// "k".
const QStringList scanPaths = {
    QStringLiteral("cache1\\Index.htm"),       // 0
    QStringLiteral("cache1\\index.htm"),       // 1: same path, other case
    QStringLiteral("cache2\\CAFÉ.htm"),        // 2: Latin-1
    QStringLiteral("cache2\\日本語.htm"),      // 3: beyond Latin-1
    QStringLiteral("cache2\\ÄRGER.HTM"),       // 4
    QStringLiteral("cache3\\\u212Aelvin.htm"), // 5: KELVIN SIGN lower-cases to "k"
    QStringLiteral("\\top.htm"),               // 6
    QStringLiteral("cache2\\日本語.htm"),      // 7: a duplicate of 3
    QStringLiteral("cache3\\kelvin.htm"),      // 8: equal to 5 once lower-cased
};

} // namespace

TEST(PackedScanList, PathLookupIsCaseBlindAndFindsTheFirstRecord) {
    ScanList list;
    for (int i = 0; i < scanPaths.size(); ++i)
        list.append(scanPaths.at(i), i);
    struct Case {
        QString key;
        int expected;
    };
    const Case cases[] = {
        {QStringLiteral("cache1\\index.htm"), 0},  {QStringLiteral("CACHE1\\INDEX.HTM"), 0},
        {QStringLiteral("cache2\\café.htm"), 2},   {QStringLiteral("CACHE2\\CAFÉ.HTM"), 2},
        {QStringLiteral("cache2\\cafe.htm"), -1},  {QStringLiteral("cache2\\日本語.htm"), 3},
        {QStringLiteral("Cache2\\日本語.HTM"), 3}, {QStringLiteral("cache2\\ärger.htm"), 4},
        {QStringLiteral("cache3\\KELVIN.htm"), 5}, {QStringLiteral("cache3\\\u212AELVIN.HTM"), 5},
        {QStringLiteral("\\TOP.htm"), 6},          {QStringLiteral("top.htm"), -1},
        {QStringLiteral("cache1\\index.ht"), -1},  {QString(), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.indexOfPath(c.key), c.expected) << qPrintable(c.key);
        // The same answer as comparing lower-cased texts record by record.
        int first = -1;
        for (int i = 0; i < scanPaths.size() && first < 0; ++i)
            if (scanPaths.at(i).toLower() == c.key.toLower())
                first = i;
        EXPECT_EQ(c.expected, first) << qPrintable(c.key);
    }
    for (int i = 0; i < scanPaths.size(); ++i)
        EXPECT_EQ(list.pathAt(i), scanPaths.at(i)) << "names keep their case as stored";
}

TEST(PackedScanList, IndexesAgreeWithASearchOfTheRecordsThroughGrowthAndTies) {
    // Random paths from a small alphabet (so that many collide case-blind), repeated serials and
    // ties moved between records, checked after every change against a search of all records.
    QRandomGenerator random(7);
    const QString letters = QStringLiteral("aAbBé日");
    struct Model {
        QString path;
        qint32 serial;
        qint32 number;
    };
    QList<Model> model;
    ScanList list;
    const auto firstOf = [&](auto&& matches) {
        for (int i = 0; i < model.size(); ++i)
            if (matches(model.at(i)))
                return i;
        return -1;
    };
    for (int step = 0; step < 6000; ++step) {
        if (model.isEmpty() || random.bounded(3) != 0) {
            QString path = QStringLiteral("cache1\\");
            for (int n = int(random.bounded(1, 4)); n > 0; --n)
                path += letters.at(int(random.bounded(int(letters.size()))));
            const Model m{path, qint32(random.bounded(2000)), qint32(random.bounded(40))};
            model.append(m);
            list.append(m.path, m.serial, m.number);
        } else {
            const int record = int(random.bounded(int(model.size())));
            const qint32 number = qint32(random.bounded(40));
            model[record].number = number;
            list.setUrlNumber(record, number);
        }
        const QString key = model.at(int(random.bounded(int(model.size())))).path.toUpper();
        const qint32 serial = qint32(random.bounded(2000));
        const qint32 number = qint32(random.bounded(1, 40));
        ASSERT_EQ(list.indexOfPath(key), firstOf([&](const Model& m) { return m.path.toLower() == key.toLower(); }))
            << "step " << step;
        ASSERT_EQ(list.indexOfSerial(serial), firstOf([&](const Model& m) { return m.serial == serial; }))
            << "step " << step;
        ASSERT_EQ(list.indexOfUrlNumber(number), firstOf([&](const Model& m) { return m.number == number; }))
            << "step " << step;
    }
    EXPECT_EQ(list.indexOfUrlNumber(0), -1) << "number 0 is no tie";
}

TEST(PackedScanList, SerialsAreFoundWhileTheyAscendAndOnceTheyNoLonger) {
    // A walk's serials one after another, then gaps, then serials that break the order (one
    // repeating an earlier serial, whose first record still counts): after every append each
    // serial finds its first record.
    const qint32 serials[] = {5, 6, 7, 8, 10, 11, 40, 41, 42, 9, 43, 6, 100, 3};
    ScanList list;
    QList<qint32> appended;
    for (const qint32 serial : serials) {
        list.append(QStringLiteral("cache1\\%1.htm").arg(appended.size()), serial);
        appended.append(serial);
        for (qint32 probe = 0; probe <= 101; ++probe)
            ASSERT_EQ(list.indexOfSerial(probe), int(appended.indexOf(probe)))
                << "serial " << probe << " after " << appended.size() << " records";
    }
    EXPECT_EQ(list.relativePathOfSerial(6), QStringLiteral("cache1\\1.htm"));
}

TEST(PackedScanList, StoredTextReadsBackUnchanged) {
    ScanList list;
    for (int i = 0; i < scanPaths.size(); ++i)
        list.append(scanPaths.at(i), i * 3, i % 2 ? i : 0);
    list.append(QStringLiteral("cache4\\wide.htm"), 123456, 0x12345); // fields in their wider form
    const QString text = list.text();
    EXPECT_EQ(text.size(), list.textLength());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\x02"
                                               "cache1\\Index.htm\x08    0\x0c"
                                               "0000\x02"
                                               "cache1\\index.htm\x08    3\x0c"
                                               "0001\x02"
                                               "cache2\\CAFÉ.htm\x08    6\x0c"
                                               "0000\x02"
                                               "cache2\\日本語.htm\x08    9\x0c"
                                               "0003\x02")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("cache4\\wide.htm\x08"
                                             "123456\x0c"
                                             "12345\x02")));
    const std::optional<ScanList> back = ScanList::fromText(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text(), text);
    for (int i = 0; i < scanPaths.size(); ++i) {
        const ScanRecord r = back->at(i);
        EXPECT_EQ(r.path, scanPaths.at(i));
        EXPECT_EQ(r.serial, i * 3);
        EXPECT_EQ(r.urlNumber, i % 2 ? i : 0);
    }
    EXPECT_EQ(back->relativePathOfSerial(18), QStringLiteral("top.htm"));
    EXPECT_EQ(back->urlNumberAt(back->indexOfSerial(123456)), 0x12345);
    // The length kept beside the records follows a tie that changes a field's width.
    ScanList tied = *back;
    tied.setUrlNumber(0, 0x10000);
    EXPECT_EQ(tied.textLength(), tied.text().size());
    tied.setUrlNumber(back->size() - 1, 7);
    EXPECT_EQ(tied.textLength(), tied.text().size());
    EXPECT_EQ(back->indexOfPath(QStringLiteral("CACHE3\\KELVIN.HTM")), 5);
}

TEST(PackedImageList, LookupIsExactAndRemovalKeepsTheOrder) {
    ImageList list;
    const QStringList paths = {QStringLiteral("\\a.gif"), QStringLiteral("\\A.gif"),
                               QStringLiteral("x_files\\画像.jpg"), QStringLiteral("\\a.gif"),
                               QStringLiteral("\\b.xbm")};
    for (const QString& p : paths)
        list.append(p);
    struct Case {
        QString key;
        int expected;
    };
    const Case cases[] = {{QStringLiteral("\\a.gif"), 0},
                          {QStringLiteral("\\A.gif"), 1},
                          {QStringLiteral("\\A.GIF"), -1},
                          {QStringLiteral("x_files\\画像.jpg"), 2},
                          {QStringLiteral("x_files\\画像.JPG"), -1},
                          {QStringLiteral("\\b.xbm"), 4}};
    for (const Case& c : cases)
        EXPECT_EQ(list.indexOf(c.key), c.expected) << qPrintable(c.key);

    list.removeAll(QStringLiteral("\\a.gif"));
    EXPECT_EQ(list.paths(),
              QStringList({QStringLiteral("\\A.gif"), QStringLiteral("x_files\\画像.jpg"), QStringLiteral("\\b.xbm")}));
    EXPECT_EQ(list.indexOf(QStringLiteral("\\a.gif")), -1);
    EXPECT_EQ(list.indexOf(QStringLiteral("\\b.xbm")), 2);
    list.append(QStringLiteral("\\a.gif"));
    EXPECT_EQ(list.indexOf(QStringLiteral("\\a.gif")), 3) << "a path added again is found at its new place";
    const std::optional<ImageList> back = ImageList::fromText(list.text());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->paths(), list.paths());
    EXPECT_EQ(back->text().size(), list.textLength());
}

TEST(PackedCacheIndexList, AddressLookupIsExactAndFindsTheFirstRecord) {
    // An address with a byte that did not decode (held as U+DC80 + byte).
    const QString undecoded = QStringLiteral("www.a.jp/") + QChar(0xDC81) + QStringLiteral(".htm");
    CacheIndexList list;
    EXPECT_EQ(list.textLength(), 0) << "a list never built stores as the empty text";
    list.setBuilt(true);
    EXPECT_EQ(list.text(), QStringLiteral("\r"));
    EXPECT_EQ(list.textLength(), 1);
    list.append(QStringLiteral("www.a.jp/x.htm"), QStringLiteral("cache1\\x.htm"));
    list.append(QStringLiteral("www.a.jp/日本.htm"), QStringLiteral("cache1\\日本.htm"));
    list.append(QStringLiteral("www.a.jp/x.htm"), QStringLiteral("cache2\\x(2).htm"));
    list.append(undecoded, QStringLiteral("cache2\\y.htm"));
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("www.a.jp/x.htm")), 0);
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("WWW.A.JP/X.HTM")), -1);
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("www.a.jp/日本.htm")), 1);
    EXPECT_EQ(list.indexOfAddress(undecoded), 3);
    EXPECT_EQ(list.indexOfAddress(QStringLiteral("www.a.jp/")), -1);
    EXPECT_EQ(list.pathAt(2), QStringLiteral("cache2\\x(2).htm"));

    const QString text = list.text();
    EXPECT_EQ(text.size(), list.textLength());
    const std::optional<CacheIndexList> back = CacheIndexList::fromText(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text(), text);
    EXPECT_EQ(back->addressAt(3), undecoded);
    EXPECT_EQ(back->indexOfAddress(QStringLiteral("www.a.jp/日本.htm")), 1);
}
