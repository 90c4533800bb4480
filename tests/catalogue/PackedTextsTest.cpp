// Packed texts and the record index beneath the URL list and the title cache: every kind of
// text comes back exactly, case-blind comparison agrees with QString::toLower, and the index
// finds and erases correctly in runs of colliding records.

#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <map>
#include <vector>

using namespace catalogue;

namespace {

// The expected results are computed from the text itself, so a new kind of text needs only a new
// row; the name just labels failures.
struct PackedCase {
    const char* name;
    QString text;
};

// The count is in units, not characters: "ab" taken 40000 times gives 80000 characters. A count of
// zero gives an empty string.
QString repeated(QStringView unit, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

} // namespace

TEST(PackedTexts, EveryKindOfTextComesBackExactly) {
    const QList<PackedCase> cases = {
        {"empty", QString()},
        {"ASCII path", QStringLiteral("cache3\\ABCD1234.htm")},
        {"Latin-1 letters and controls", QString::fromUtf8("\xc3\xa9t\xc3\xa9\x7f\x02\x08\xc3\xbf")},
        {"NUL inside", QString(QChar(u'a')) + QChar(u'\0') + QChar(u'b')},
        {"Japanese", QStringLiteral("日本語のページ")},
        {"surrogate pair", QStringLiteral("𠮷野家")},
        {"escaped byte of an undecodable page", QString(QChar(char16_t(0xDC80 + 0x81))) + QStringLiteral("x")},
        {"63 characters: one-byte length", repeated(u"a", 63)},
        {"64 characters: two-byte length", repeated(u"a", 64)},
        {"longer than a block, one byte each", repeated(u"ab", 40000)},
        {"longer than a block, wide", repeated(u"日", 40000)},
    };
    PackedTexts texts;
    // Entry i belongs to case i. The offsets of the "x" fillers are dropped, or the two lists
    // would fall out of step.
    std::vector<quint32> offsets;
    // Short texts between the cases push every case to another place in its block.
    for (const PackedCase& c : cases) {
        offsets.push_back(texts.add(c.text));
        texts.add(QStringLiteral("x"));
    }
    for (size_t i = 0; i < size_t(cases.size()); ++i) {
        const PackedCase& c = cases.at(qsizetype(i));
        EXPECT_EQ(texts.text(offsets[i]), c.text) << c.name;
        EXPECT_EQ(texts.length(offsets[i]), c.text.size()) << c.name;
        EXPECT_TRUE(texts.equals(offsets[i], c.text)) << c.name;
        // One character too many must be refused, which a comparison ending with the stored text
        // would miss. For the empty case the probe is just "x".
        EXPECT_FALSE(texts.equals(offsets[i], c.text + QLatin1Char('x'))) << c.name;
        EXPECT_EQ(texts.hash(offsets[i]), PackedTexts::hashOf(c.text)) << c.name;
        // First, second and last character, then the end: 0, 1, 63 and 64 for the 64-character
        // case. The empty text gives 0, 1, -1 and 0; -1 is skipped, and 1 asks beyond the end.
        for (qsizetype from : {qsizetype(0), qsizetype(1), c.text.size() - 1, c.text.size()}) {
            if (from < 0)
                continue;
            EXPECT_EQ(texts.textFrom(offsets[i], from), c.text.mid(from)) << c.name << " from " << from;
            // At or past the end the answer must be a null QChar. The case with NUL inside gives
            // the same value at position 1, so callers cannot take it as a sign of the end.
            EXPECT_EQ(texts.charAt(offsets[i], from), from < c.text.size() ? c.text[from] : QChar()) << c.name;
        }
        // Starting with ">" shows that appendTo keeps what the string already holds.
        QString appended = QStringLiteral(">");
        texts.appendTo(offsets[i], appended);
        EXPECT_EQ(appended, QLatin1Char('>') + c.text) << c.name;
    }
}

TEST(PackedTexts, TextsStayPutWhileManyBlocksFill) {
    PackedTexts texts;
    std::vector<std::pair<quint32, QString>> added;
    for (int i = 0; i < 30000; ++i) {
        // Every third text is Japanese, so both kinds alternate throughout: 0 gives "タイトル0", 1
        // gives "cache1\page1.htm".
        const QString t =
            i % 3 ? QStringLiteral("cache%1\\page%2.htm").arg(i % 7).arg(i) : QStringLiteral("タイトル%1").arg(i);
        added.emplace_back(texts.add(t), t);
    }
    // Reading starts only after the last add, so an early offset upset by later growth shows here.
    for (const auto& [offset, t] : added)
        ASSERT_EQ(texts.text(offset), t);
}

struct CaseBlindCase {
    const char* name;
    QString stored;
    QString probe;
};

// Lowering can change the length: U+0130 becomes "i" and U+0307. Differing lengths alone therefore
// do not prove two texts different.
TEST(PackedTexts, CaseBlindComparisonAgreesWithToLower) {
    const QList<CaseBlindCase> cases = {
        {"ASCII", QStringLiteral("Cache1\\Index.HTM"), QStringLiteral("cache1\\index.htm")},
        {"ASCII, other name", QStringLiteral("cache1\\a.htm"), QStringLiteral("cache1\\b.htm")},
        {"ASCII, other length", QStringLiteral("a.htm"), QStringLiteral("a.html")},
        {"Latin-1 capitals", QString::fromUtf8("\xc3\x89T\xc3\x89.htm"), QString::fromUtf8("\xc3\xa9t\xc3\xa9.HTM")},
        {"sharp s is not ss",
         QString::fromUtf8("stra\xc3\x9f"
                           "e"),
         QStringLiteral("strasse")},
        {"micro sign is not mu", QString::fromUtf8("\xc2\xb5"), QString::fromUtf8("\xce\xbc")},
        {"full-width letters", QStringLiteral("ＡＢＣ.htm"), QStringLiteral("ａｂｃ.htm")},
        {"Japanese, equal", QStringLiteral("日本\\ページ.htm"), QStringLiteral("日本\\ページ.HTM")},
        {"Japanese, kana kinds differ", QStringLiteral("ページ"), QStringLiteral("ぺーじ")},
        {"Kelvin sign lowers to k", QStringLiteral("k.htm"), QString(QChar(0x212A)) + QStringLiteral(".htm")},
        {"dotted capital I lowers to two characters", QString(QChar(0x130)) + QStringLiteral("x"),
         QStringLiteral("i") + QChar(0x307) + QStringLiteral("X")},
        {"dotted capital I is not plain i", QString(QChar(0x130)), QStringLiteral("i")},
        {"empty", QString(), QString()},
    };
    for (const CaseBlindCase& c : cases) {
        PackedTexts texts;
        const quint32 stored = texts.add(c.stored);
        const bool equal = c.stored.toLower() == c.probe.toLower();
        EXPECT_EQ(texts.equalsCaseBlind(stored, c.probe), equal) << c.name;
        // The other way round too: the probe stored, the stored text as the probe.
        const quint32 probe = texts.add(c.probe);
        EXPECT_EQ(texts.equalsCaseBlind(probe, c.stored), equal) << c.name;
        // Equal texts must share a hash, or a lookup would miss them. Unequal ones may collide, so
        // nothing is asked of them.
        if (equal) {
            EXPECT_EQ(texts.hashCaseBlind(stored), PackedTexts::hashOfCaseBlind(c.probe)) << c.name;
            EXPECT_EQ(texts.hashCaseBlind(probe), PackedTexts::hashOfCaseBlind(c.stored)) << c.name;
        }
    }
}

// Keys with a deliberately poor hash, so that long runs form, wrap around the table's end and
// are cut by erasing: every key the model holds is found with its record, no other key is.
TEST(RecordIndex, FindsAndErasesInRunsOfCollidingRecords) {
    struct Mode {
        const char* name;
        // Keys run from 0 to 299, so 1 puts all of them on one hash, while 1 << 30 leaves each key
        // its own.
        int distinctHashes;
        quint64 base; // hash = base + (key % distinctHashes) * step
        quint64 step;
    };
    const quint64 golden = 0x9E3779B97F4A7C15ull;
    for (const Mode& mode :
         {Mode{"every key on the first home", 1, 0, golden}, Mode{"eight homes", 8, 0, golden},
          Mode{"two homes either side of the table's end", 2, ~0ull, 1}, Mode{"spread", 1 << 30, 0, golden}}) {
        // Only grows: a key entered again after erasing gets a new record number, so an index that
        // still returned the old record would be caught.
        std::vector<int> keyOf; // record -> key
        const auto hashOfKey = [&](int key) {
            // Unsigned arithmetic wraps on purpose. With base ~0 and step 1, key 4 hashes to the
            // highest 64-bit value and key 5 to 0.
            return std::size_t(mode.base + quint64(key % mode.distinctHashes) * mode.step);
        };
        const auto hashOf = [&](quint32 record) { return hashOfKey(keyOf[record]); };
        RecordIndex index;
        std::map<int, quint32> model; // key -> record
        // The fixed seed repeats the same keys and choices in every mode and run, so a reported
        // step can be reproduced.
        QRandomGenerator random(7);
        // A missing key is always inserted and a found one erased half the time, so the index
        // settles near two thirds of the 300 keys, about 200.
        for (int step = 0; step < 4000; ++step) {
            const int key = int(random.bounded(300));
            const auto findKey = [&](int k) {
                // The hash cannot tell colliding keys apart, so the predicate compares the key
                // behind each record.
                return index.find(hashOfKey(k), [&](quint32 record) { return keyOf[record] == k; });
            };
            const qsizetype slot = findKey(key);
            ASSERT_EQ(slot >= 0, model.count(key) == 1) << mode.name << " step " << step;
            if (slot >= 0) {
                ASSERT_EQ(index.at(slot), model[key]) << mode.name;
                if (random.bounded(2)) {
                    index.erase(slot, hashOf);
                    model.erase(key);
                }
            } else {
                // The key goes in before the insert because hashOf reads keyOf, and the index may
                // ask it for the new record's hash.
                keyOf.push_back(key);
                index.insert(hashOfKey(key), quint32(keyOf.size() - 1), hashOf);
                model[key] = quint32(keyOf.size() - 1);
            }
        }
        // Visits every key once more, as an erase may have broken the run of a key that no later
        // step drew.
        for (int key = 0; key < 300; ++key) {
            const qsizetype slot = index.find(hashOfKey(key), [&](quint32 record) { return keyOf[record] == key; });
            ASSERT_EQ(slot >= 0, model.count(key) == 1) << mode.name << " key " << key;
            if (slot >= 0) {
                EXPECT_EQ(index.at(slot), model[key]) << mode.name;
            }
        }
        // Lookups stop at one match, so a record left behind or entered twice could stay hidden;
        // the count reveals it.
        EXPECT_EQ(index.size(), qsizetype(model.size())) << mode.name;
    }
}
