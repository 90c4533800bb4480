/*
 * Checks the conversion between bytes and text, above all that decoding and encoding again gives
 * back the same bytes, even damaged ones. A byte that cannot be decoded travels through the text
 * as a lone surrogate, which encode() turns back into the byte and displayText() shows as U+FFFD.
 * Foreign data is decoded in an encoding that is detected first and kept with the text for writing
 * it back. The program's own files follow other rules: they are written as UTF-8, and
 * OwnFileTextWriter must give the same bytes in pieces as encodeOwnFile() gives at once. The last
 * tests run over a corpus on disk and are skipped when it is absent.
 */
#include "platform/TextCodec.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The random and corpus round trips loop over this list, so an encoding left out of it is not
// covered by them.
const Encoding kAllEncodings[] = {Encoding::Utf8,    Encoding::Windows31J, Encoding::EucJp, Encoding::Iso2022Jp,
                                  Encoding::Utf16LE, Encoding::Utf16BE,    Encoding::Latin1};

QString corpus(const char* relative) {
    return QStringLiteral(QUILB_CORPUS_DIR "/") + QString::fromLatin1(relative);
}

// A file that cannot be opened reads as empty. Empty input is detected as UTF-8, so a missing page
// still fails where a caller expects Windows31J.
QByteArray slurp(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesUnder(const QString& folder, const QStringList& filters) {
    QStringList files;
    QDirIterator it(folder, filters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting makes failures come in the same order on each run.
    files.sort();
    return files;
}

QString titleOf(const QString& page) {
    // The group is lazy, so it ends at the first closing tag, and the dot also matches line ends
    // for titles that span lines. Without a match the result is an empty string.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return title.match(page).captured(1);
}

// Takes int because values above 0x7F would be a narrowing error in a braced list of signed char.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

TEST(TextCodecTest, KnownCharactersInEachEncoding) {
    const QString nihongo = QString::fromUtf8("日本語ｱ\\~");
    // The backslash and tilde stay 0x5C and 0x7E in the Japanese encodings, not a yen sign or an
    // overline. The UTF-16LE bytes are the QString's own memory, so that row needs a little-endian
    // machine.
    const struct {
        Encoding encoding;
        QByteArray bytes;
    } cases[] = {
        {Encoding::Windows31J, bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0xB1, 0x5C, 0x7E})},
        {Encoding::EucJp, bytes({0xC6, 0xFC, 0xCB, 0xDC, 0xB8, 0xEC, 0x8E, 0xB1, 0x5C, 0x7E})},
        {Encoding::Iso2022Jp, QByteArray("\x1B$BF|K\\8l\x1B(I1\x1B(B\\~")},
        {Encoding::Utf8, nihongo.toUtf8()},
        {Encoding::Utf16LE, QByteArray(reinterpret_cast<const char*>(nihongo.utf16()), nihongo.size() * 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(nihongo, c.encoding), c.bytes) << int(c.encoding);
        EXPECT_EQ(displayText(decode(c.bytes, c.encoding), c.encoding), nihongo) << int(c.encoding);
        // The check before this one goes through displayText(), which may replace characters. Here
        // the undisplayed text must lead back to the bytes.
        EXPECT_EQ(encode(decode(c.bytes, c.encoding), c.encoding), c.bytes) << int(c.encoding);
    }
    // Control codes stay themselves (the ICU converter swaps 0x1A, 0x1C and 0x7F).
    EXPECT_EQ(decode(bytes({0x1A, 0x1C, 0x7F}), Encoding::Windows31J), QString::fromUtf16(u"\x1A\x1C\x7F"));
    // The emoji is two UTF-16 units but one character, so a single question mark is expected.
    EXPECT_EQ(encode(QString::fromUtf8("😀"), Encoding::Windows31J), QByteArray("?"));
    // One byte each for the letter and the half-width katakana and two for each kanji: 1 + 1 + 2 +
    // 2 = 6.
    EXPECT_EQ(windows31JByteLength(QString::fromUtf8("aｱ日本")), 6);
    // 0x80 decodes to an escape, which counts as the one byte it stands for; with the letter A
    // that makes 2.
    EXPECT_EQ(windows31JByteLength(decode(bytes({0x80, 0x41}), Encoding::Windows31J)), 2);
}

// An undecodable byte b becomes the unit 0xDC00 + b, so 0x93 gives U+DC93. In a bad sequence the
// bytes are escaped one by one, and decoding goes on after them: 0xC3 0x28 gives an escape and a
// plain parenthesis. The ISO-2022-JP row escapes the shift sequences around the unassigned code as
// well, 8 units for 8 bytes, because they could not be written back from the text otherwise.
TEST(TextCodecTest, UndecodableBytesAreEscaped) {
    const struct {
        Encoding encoding;
        QByteArray bytes;
        // A char16_t literal can hold lone surrogates. The first row is split in two literals
        // because the hex escape would otherwise swallow the letter A as one more digit.
        std::u16string text;
    } cases[] = {
        {Encoding::Windows31J, bytes({0x80, 0xA0, 0xFD, 0x41}),
         u"\xDC80\xDCA0\xDCFD"
         u"A"},
        {Encoding::Windows31J, bytes({0x81, 0x20}), u"\xDC81 "},      // lead byte without a trail
        {Encoding::Windows31J, bytes({0x93}), u"\xDC93"},             // cut off at the end
        {Encoding::Windows31J, bytes({0xED, 0x40}), u"\xDCED\xDC40"}, // NEC selected IBM duplicate
        {Encoding::Windows31J, bytes({0x87, 0x90}), u"\xDC87\xDC90"}, // NEC row 13 duplicate of 0x81E0
        {Encoding::Windows31J, bytes({0xFA, 0x5C, 0x81, 0xE0}), u"\x7E8A\x2252"},
        {Encoding::Utf8, bytes({0xC3, 0x28}), u"\xDCC3("},
        {Encoding::Utf8, bytes({0xC0, 0x80}), u"\xDCC0\xDC80"},             // overlong
        {Encoding::Utf8, bytes({0xED, 0xA0, 0x80}), u"\xDCED\xDCA0\xDC80"}, // an encoded surrogate
        {Encoding::Utf8, bytes({0xF4, 0x90, 0x80, 0x80}), u"\xDCF4\xDC90\xDC80\xDC80"},
        {Encoding::Utf8, bytes({0xE6, 0x97}), u"\xDCE6\xDC97"},
        {Encoding::Utf16LE, bytes({0x41, 0x00, 0x00, 0xD8, 0x42}), u"A\xDC00\xDCD8\xDC42"},
        {Encoding::EucJp, bytes({0x8F, 0xB0, 0xA1, 0xA1}), u"\xDC8F\xDCB0\xDCA1\xDCA1"}, // JIS X 0212
        {Encoding::Iso2022Jp, QByteArray("\x1B$Bxx\x1B(B"), u"\xDC1B\xDC24\xDC42\xDC78\xDC78\xDC1B\xDC28\xDC42"},
    };
    for (const auto& c : cases) {
        const QString text = decode(c.bytes, c.encoding);
        EXPECT_EQ(text, QString::fromStdU16String(c.text)) << c.bytes.toHex().constData();
        // Two codes for the same character must stay apart: 0xED40 and 0xFA5C both mean U+7E8A,
        // but only the second decodes to it, and the first is kept as escapes so that its own
        // bytes return.
        EXPECT_EQ(encode(text, c.encoding), c.bytes) << c.bytes.toHex().constData();
    }
    // Shown text: escapes become U+FFFD; with the encoding, duplicates become their character.
    const QString ed40 = decode(bytes({0x41, 0xED, 0x40, 0x80}), Encoding::Windows31J);
    // Without the encoding nothing tells that 0xED 0x40 belong together, so the three escapes give
    // three U+FFFD. With it the pair becomes one character, and just 0x80 stays unreadable.
    EXPECT_EQ(displayText(ed40), QString::fromUtf16(u"A\xFFFD\xFFFD\xFFFD"));
    EXPECT_EQ(displayText(ed40, Encoding::Windows31J), QString::fromUtf16(u"A\x7E8A\xFFFD"));
    const QString emoji = QString::fromUtf8("😀");
    EXPECT_EQ(displayText(emoji), emoji); // a real pair is not an escape
    EXPECT_EQ(encode(emoji, Encoding::Utf8), emoji.toUtf8());
    // Lone surrogates other than escapes cannot be UTF-8: they are written as U+FFFD.
    EXPECT_EQ(encode(QString(QChar(0xD800)), Encoding::Utf8), QByteArray("\xEF\xBF\xBD"));
    // encode() would write this escape as the byte 0x93 and break the UTF-8 of the file; in an own
    // file it becomes U+FFFD.
    EXPECT_EQ(encodeOwnFile(QString::fromUtf16(u"a\xDC93")), QByteArray("a\xEF\xBF\xBD"));
}

TEST(TextCodecTest, EveryCodeOfTheTablesRoundTrips) {
    QByteArray all;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // 0xA0 to 0xDF are not lead bytes in Windows31J; the half-width katakana lie there as
        // single bytes.
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        // 60 lead bytes with 189 trails each, 11340 pairs, assigned or not. The line feed is no
        // valid trail, so a pair that fails cannot shift the reading of the pairs after it.
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            all += bytes({lead, trail, 0x0A});
    }
    // Then the 256 single values in a row, NUL included.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString w31j = decode(all, Encoding::Windows31J);
    EXPECT_EQ(encode(w31j, Encoding::Windows31J), all);
    QByteArray euc;
    QByteArray jis("\x1B$B");
    // The whole grid of 94 by 94 codes, with its unassigned cells, which must return by way of
    // escapes. The JIS form is the EUC form without the high bits: 0xB0A1 becomes 0x3021.
    for (int row = 0xA1; row <= 0xFE; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            euc += bytes({row, cell});
            jis += bytes({row - 0x80, cell - 0x80});
        }
    }
    jis += "\x1B(B";
    EXPECT_EQ(encode(decode(euc, Encoding::EucJp), Encoding::EucJp), euc);
    EXPECT_EQ(encode(decode(jis, Encoding::Iso2022Jp), Encoding::Iso2022Jp), jis);
    // The kanji of row 16 cell 1 (亜) in each form.
    EXPECT_EQ(displayText(decode(QByteArray("\xB0\xA1"), Encoding::EucJp)), QString::fromUtf8("亜"));
    EXPECT_EQ(displayText(decode(QByteArray("\x1B$B0!\x1B(B"), Encoding::Iso2022Jp), Encoding::Iso2022Jp),
              QString::fromUtf8("亜"));
}

TEST(TextCodecTest, RandomBytesRoundTripInEveryEncoding) {
    // A fixed seed, so that a failure can be repeated.
    QRandomGenerator random(20261220);
    QByteArray noise(1 << 20, Qt::Uninitialized);
    for (char& c : noise)
        c = char(random.bounded(256));
    // Mostly lead/trail bytes and escape sequences, to reach the double-byte paths often.
    QByteArray shaped;
    // Each piece is one byte and its terminating NUL, so it can be appended as a C string. In even
    // noise a given three-byte sequence such as ESC $ B turns up once in 16 million places; with
    // these 18 pieces it is once in 5832, about 90 times in the 524288 drawn.
    const char pieces[][4] = {"\x81", "\x9F", "\xE0", "\xFC", "\x40", "\x7F", "\xA1", "\xFE", "\x8E",
                              "\x8F", "\x1B", "$",    "B",    "(",    "J",    "I",    "\n",   "\xED"};
    for (int i = 0; i < (1 << 19); ++i)
        shaped += pieces[random.bounded(int(std::size(pieces)))];
    for (const QByteArray& input : {noise, shaped}) {
        for (Encoding e : kAllEncodings)
            EXPECT_EQ(encode(decode(input, e), e), input) << int(e);
        // Here the encoding is whatever the detection picks for the noise; the round trip must
        // hold for a wrong guess too.
        const DecodedText d = decodeForeign(input);
        EXPECT_EQ(encodeForeign(d), input);
    }
}

// The rows fix the order of precedence. A byte order mark beats everything, as in the first row,
// whose later bytes are not UTF-8. Next comes a declared charset, even when the bytes contradict
// it: UTF-8 text declared as Shift_JIS is taken as Windows31J. A charset that is not supported is
// passed over, and then the bytes decide, with UTF-8 for plain ASCII and for empty input.
TEST(TextCodecTest, DetectsTheEncoding) {
    const QByteArray sjis = bytes({0x93, 0xFA, 0x96, 0x7B});
    // Long enough to push the declaration in the last but one row out of the part that is
    // searched; were it found, the answer would be EucJp.
    const QByteArray filler(9000, ' ');
    const struct {
        QByteArray bytes;
        Encoding encoding;
        bool mark;
    } cases[] = {
        {"\xEF\xBB\xBF<html>" + sjis, Encoding::Utf8, true},
        {QByteArray("\xFF\xFE<\0", 4), Encoding::Utf16LE, true},
        {QByteArray("\xFE\xFF\0<", 4), Encoding::Utf16BE, true},
        {QByteArray("<\0h\0", 4), Encoding::Utf16LE, false},
        {"<meta charset=Shift_JIS>" + QString::fromUtf8("日本").toUtf8(), Encoding::Windows31J, false},
        {"<META http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">", Encoding::Windows31J, false},
        {"<meta content='text/html;CHARSET = \"Windows-31J\"'>", Encoding::Windows31J, false},
        {"<meta charset=\"EUC-JP\">" + sjis, Encoding::EucJp, false},
        {"<meta charset=x-euc-jp>", Encoding::EucJp, false},
        {"<meta charset=iso-2022-jp>", Encoding::Iso2022Jp, false},
        {"<meta charset=UTF-8>" + sjis, Encoding::Utf8, false},
        {"<meta charset=iso-8859-1>", Encoding::Latin1, false},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><rss/>", Encoding::Windows31J, false},
        {"<meta charset=us-ascii>" + sjis, Encoding::Windows31J, false}, // passed over: bytes decide
        {"<meta charset=big5>" + QString::fromUtf8("日本").toUtf8(), Encoding::Utf8, false},
        {"<html>plain ascii</html>", Encoding::Utf8, false},
        {QString::fromUtf8("<title>日本語</title>").toUtf8(), Encoding::Utf8, false},
        {"<title>" + sjis + "</title>", Encoding::Windows31J, false},
        {"<title>\x1B$BF|K\\\x1B(B</title>", Encoding::Iso2022Jp, false},
        {filler + "<meta charset=euc-jp>" + sjis, Encoding::Windows31J, false}, // beyond 8192 bytes
        {QByteArray(), Encoding::Utf8, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a detection that leaves it unset fails.
        bool mark = !c.mark;
        EXPECT_EQ(detectEncoding(c.bytes, &mark), c.encoding) << c.bytes.left(60).constData();
        EXPECT_EQ(mark, c.mark) << c.bytes.left(60).constData();
    }
    // The mark is taken off the text and remembered beside it; encodeForeign() needs it to restore
    // the three bytes.
    const DecodedText d = decodeForeign("\xEF\xBB\xBF" + QString::fromUtf8("題").toUtf8());
    EXPECT_EQ(d.text, QString::fromUtf8("題"));
    EXPECT_TRUE(d.byteOrderMark);
    EXPECT_EQ(encodeForeign(d), "\xEF\xBB\xBF" + QString::fromUtf8("題").toUtf8());
}

TEST(TextCodecTest, OwnFilesAreUtf8WithWindows31JFallback) {
    EXPECT_EQ(decodeOwnFile("\xEF\xBB\xBF"
                            "a=" +
                            QString::fromUtf8("日本").toUtf8()),
              QString::fromUtf8("a=日本"));
    // 0x93 cannot start a UTF-8 sequence, so the text is read as Windows31J.
    EXPECT_EQ(decodeOwnFile("a=" + bytes({0x93, 0xFA, 0x96, 0x7B})), QString::fromUtf8("a=日本"));
    // The fallback gives characters for duplicates and U+FFFD, never escapes, for bad bytes.
    EXPECT_EQ(decodeOwnFile(bytes({0xED, 0x40, 0x80})), QString::fromUtf16(u"\x7E8A\xFFFD"));
    EXPECT_EQ(encodeOwnFile(QString::fromUtf8("日本")), QString::fromUtf8("日本").toUtf8());
}

namespace {

// Collects what an OwnFileTextWriter hands on, with the piece sizes.
class MemoryOutput final : public FileOutput {
public:
    bool append(const char* data, qsizetype size) override {
        bytes.append(data, size);
        return true;
    }
    // Replaces as many bytes as it is given, so the size does not change while the range lies
    // inside what has been appended.
    bool overwrite(qint64 offset, const char* data, qsizetype size) override {
        bytes.replace(offset, size, data, size);
        return true;
    }
    qint64 size() const override { return bytes.size(); }
    QByteArray bytes;
};

} // namespace

TEST(TextCodecTest, OwnFileTextWrittenInPiecesEncodesAsTheJoinedText) {
    // A text longer than the writer's buffer, so that slices meet a pair at the buffer's end.
    QString long1;
    // Six units a round, 420000 in all, which make 560000 bytes of UTF-8.
    for (int i = 0; i < 70000; ++i)
        long1 += QString::fromUtf16(u"a😀eE5");
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00)), escaped(char16_t(0xDC93));
    struct Case {
        const char* name;
        QStringList pieces;
    };
    // A high surrogate at the end of a piece can be judged only when the next unit or the end
    // arrives, so the writer has to carry it over, also across an empty piece. In the last row
    // 12345 is 2057 rounds of 6 units and 3 more, so the cut falls just after a whole pair and the
    // added high surrogate stays alone.
    const Case cases[] = {
        {"ascii and Japanese", {QStringLiteral("abc"), QString::fromUtf8("日本語"), QString()}},
        {"a pair split between pieces", {QStringLiteral("x") + high, QString(low) + QStringLiteral("y")}},
        {"a pair split around an empty piece", {QString(high), QString(), QString(low)}},
        {"a high surrogate without its low half", {QString(high), QStringLiteral("z")}},
        {"a high surrogate at the very end", {QStringLiteral("z"), QString(high)}},
        {"a lone low surrogate and an escaped byte", {QString(low), QString(escaped) + QChar(0)}},
        {"a long text", {long1, long1.left(12345) + high}},
    };
    for (const Case& c : cases) {
        MemoryOutput out;
        OwnFileTextWriter writer(out);
        for (const QString& piece : c.pieces)
            writer.write(piece);
        EXPECT_TRUE(writer.finish()) << c.name;
        EXPECT_EQ(out.bytes, encodeOwnFile(c.pieces.join(QString()))) << c.name;
        // units() counts UTF-16 units, not bytes: x, a pair and y are 4 units but 6 bytes.
        EXPECT_EQ(writer.units(), c.pieces.join(QString()).size()) << c.name;
    }
}

TEST(TextCodecTest, OwnFileTextWrittenAsBytesAndUnitsEncodesAsTheJoinedText) {
    // Each step is a UTF-16 piece (w), a one-byte piece (b) or single code units (u).
    using Step = std::pair<char, QString>;
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    QString longLatin1;
    // Four units a round that take 1 + 1 + 2 + 2 = 6 bytes.
    for (int i = 0; i < 70000; ++i)
        longLatin1 += QString::fromUtf16(u"ab\u00e9\u00ff");
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    // The three ways of writing share the pending high surrogate. A low half that comes through
    // writeUnit() must complete it, while a byte or an ASCII unit must first close it off as a
    // lone one.
    const Case cases[] = {
        {"bytes above 0x7F take two bytes", {{'b', QString::fromUtf16(u"caf\u00e9 \u00a0\u00ff\u0080")}}},
        {"long ASCII runs between other bytes",
         {{'b', QString::fromUtf16(u"cache1\\index.htm\u00e9cache12\\\u00ffpage-0001.html?a=1&b=2\u00a0")}}},
        {"bytes after a high surrogate", {{'w', QStringLiteral("x") + high}, {'b', QStringLiteral("y")}}},
        {"an ASCII unit after a high surrogate", {{'w', QString(high)}, {'u', QStringLiteral("z")}}},
        {"a pair made of two units", {{'u', QString(high) + low}, {'b', QStringLiteral("!")}}},
        {"a unit completing a pair", {{'w', QStringLiteral("a") + high}, {'u', QString(low)}}},
        {"bytes and units beyond the buffer", {{'b', longLatin1}, {'u', longLatin1}, {'w', QStringLiteral("end")}}},
    };
    for (const Case& c : cases) {
        MemoryOutput out;
        OwnFileTextWriter writer(out);
        QString joined;
        for (const auto& [kind, text] : c.steps) {
            joined += text;
            if (kind == 'w') {
                writer.write(text);
            } else if (kind == 'b') {
                // Loses nothing, because the texts of the byte steps stay within U+00FF; a higher
                // character would become a question mark and no longer match the joined text.
                const QByteArray bytes = text.toLatin1();
                writer.writeLatin1(bytes.constData(), bytes.size());
            } else {
                for (const QChar unit : text)
                    writer.writeUnit(unit.unicode());
            }
        }
        EXPECT_TRUE(writer.finish()) << c.name;
        EXPECT_EQ(out.bytes, encodeOwnFile(joined)) << c.name;
        EXPECT_EQ(writer.units(), joined.size()) << c.name;
    }
}

TEST(TextCodecTest, ShiftJisHelpPagesMatchTheirUtf8Twins) {
    const QString sjisRoot = corpus("sakura-help-sjis");
    const QStringList pages = filesUnder(sjisRoot, {QStringLiteral("*.html")});
    if (pages.isEmpty())
        GTEST_SKIP() << "shared corpus not found at " << QUILB_CORPUS_DIR;
    int titled = 0;
    for (const QString& page : pages) {
        const QByteArray raw = slurp(page);
        const DecodedText sjis = decodeForeign(raw);
        EXPECT_EQ(sjis.encoding, Encoding::Windows31J) << page.toStdString();
        EXPECT_EQ(encodeForeign(sjis), raw) << page.toStdString();
        QString twinPath = page;
        // A twin has the same path below the other root.
        twinPath.replace(sjisRoot, corpus("sakura-help-utf8"));
        const DecodedText utf8 = decodeForeign(slurp(twinPath));
        EXPECT_EQ(utf8.encoding, Encoding::Utf8);
        // Given the encoding, displayText() turns duplicate codes into their characters, as the
        // UTF-8 page has them.
        const QString title = displayText(titleOf(sjis.text), sjis.encoding);
        EXPECT_EQ(title, titleOf(utf8.text)) << page.toStdString();
        titled += !title.isEmpty();
    }
    // Two empty titles would compare equal above; this makes sure that titles were really found.
    EXPECT_EQ(titled, pages.size());
    EXPECT_EQ(pages.size(), 768);
}

TEST(TextCodecTest, JapaneseDetectionCorpusRoundTrips) {
    const QStringList files = filesUnder(corpus("chardet-ja/tests"), {QStringLiteral("*")});
    if (files.isEmpty())
        GTEST_SKIP() << "shared corpus not found at " << QUILB_CORPUS_DIR;
    for (const QString& file : files) {
        const QByteArray raw = slurp(file);
        // Most of these encodings are wrong for a given file, which is intended: a wrong choice
        // must not lose bytes either.
        for (Encoding e : kAllEncodings)
            EXPECT_EQ(encode(decode(raw, e), e), raw) << file.toStdString() << " " << int(e);
    }
    const struct {
        const char* file;
        Encoding encoding;
        const char* title;
    } pages[] = {
        {"chardet-ja/tests/CP932/www2.chuo-u.ac.jp-suishin.xml", Encoding::Windows31J, nullptr},
        {"chardet-ja/tests/CP932/hardsoft.at.webry.info.xml", Encoding::Windows31J,
         "Perl 5.8.x で shiftjis 、CP932、MacJapanese の違い"},
        {"chardet-ja/tests/SHIFT_JIS/_chromium_Shift-JIS_with_no_encoding_specified.html", Encoding::Windows31J,
         nullptr},
    };
    for (const auto& p : pages) {
        const DecodedText d = decodeForeign(slurp(corpus(p.file)));
        EXPECT_EQ(d.encoding, p.encoding) << p.file;
        // Without a title just the detected encoding is checked; with one, the start of the page's
        // title.
        if (p.title) {
            EXPECT_TRUE(displayText(titleOf(d.text), d.encoding).startsWith(QString::fromUtf8(p.title))) << p.file;
        }
    }
}

} // namespace
