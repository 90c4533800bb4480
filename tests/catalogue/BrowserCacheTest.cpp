// The readers of Firefox's and Chromium's disk caches and the cache view built from them: real
// captures (tests/data/catalogue/browser-caches), body decoding, the response head, the names
// pages are saved under, damaged entries, and a blockfile cache built by the writer of
// quilb-gendata.

#include "TestProgramFolder.h"
#include "catalogue/BodyDecoder.h"
#include "catalogue/BrowserCache.h"
#include "catalogue/BrowserCacheFolders.h"
#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheView.h"
#include "catalogue/ChromiumBlockfileCache.h"
#include "catalogue/ChromiumSimpleCache.h"
#include "catalogue/FirefoxCache.h"
#include "catalogue/HttpHead.h"
#include "gendata/BrowserCacheWriter.h"
#include "platform/FileSystem.h"
#include "platform/RecordFrames.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace catalogue;

namespace {

// Gives a capture's folder in the Windows form that openBrowserCacheView takes. QUILB_TEST_DATA
// has to be a string literal, since the preprocessor's output joins it with the literal beside it;
// the relative part is read as Latin-1, so it should stay plain ASCII.
QString capture(const char* relative) {
    return platform::windowsPath(QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/") +
                                 QLatin1String(relative));
}

// One expected row. The texts are UTF-8 and go through QString::fromUtf8 before they are compared.
// Level 1 is the group row of a directory, which has no file name, and level 2 a page below it.
struct Row {
    const char* address;
    const char* title;
    const char* fileName;
    int level;
};

// The rows both browsers' captures of our own pages give (the redirection, the text file and
// the missing icon are not pages): a group row for the directory all of them lie in.
const Row OwnPages[] = {
    {"127.0.0.1:8765/own", "127.0.0.1:8765/own", "", 1},
    {"127.0.0.1:8765/own/a/page.html", "Page in a", "page.html", 2},
    {"127.0.0.1:8765/own/b/page.html", "Page in b", "page[1].html", 2},
    {"127.0.0.1:8765/own/br.html", "圧縮 br のページ", "br.html", 2},
    {"127.0.0.1:8765/own/deflate.html", "圧縮 deflate のページ", "deflate.html", 2},
    {"127.0.0.1:8765/own/gz.html", "圧縮 gz のページ", "gz.html", 2},
    {"127.0.0.1:8765/own/index.html", "自作の見本 index", "index.html", 2},
    {"127.0.0.1:8765/own/notes", "Notes without extension", "notes.html", 2},
    {"127.0.0.1:8765/own/sjis.html", "シフトJISの見出し", "sjis.html", 2},
    {"127.0.0.1:8765/own/sub/", "Sub folder index", "index[1].html", 2},
    {"127.0.0.1:8765/own/zstd.html", "圧縮 zstd のページ", "zstd.html", 2},
};

// Opens the cache, turns it into rows and compares them with OwnPages by position, so the order
// counts as much as the texts. The size must be asserted before the loop, because the row index
// also indexes OwnPages. A failed ASSERT leaves only this helper: the caller goes on to its next
// folder.
void expectOwnPages(const QString& folder) {
    QStringList warnings;
    const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(folder, warnings);
    ASSERT_TRUE(c.has_value()) << folder.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    const QList<BrowserCacheRow> rows = rowsOfBrowserCache(*c);
    ASSERT_EQ(rows.size(), qsizetype(std::size(OwnPages)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& want = OwnPages[i];
        EXPECT_EQ(rows.at(i).address, QString::fromUtf8(want.address)) << i;
        EXPECT_EQ(rows.at(i).title, QString::fromUtf8(want.title)) << want.address;
        EXPECT_EQ(rows.at(i).fileName, QString::fromUtf8(want.fileName)) << want.address;
        EXPECT_EQ(rows.at(i).level, want.level) << want.address;
        // Fetched on 2027-01-04 (FILETIME 133,8xx,...): every page row has its date.
        if (rows.at(i).page >= 0) {
            // FILETIME counts steps of 100 nanoseconds since 1601. A date left at zero or handed
            // on in Unix seconds, about ten digits long, lies far below this eighteen-digit bound,
            // so the check also proves that the reader converted the browser's own time.
            EXPECT_GT(rows.at(i).date, 133800000000000000ULL) << want.address;
        }
    }
}

} // namespace

TEST(BrowserCacheCapture, ChromiumSimpleCacheListsItsPages) {
    expectOwnPages(capture("chromium-simple/Cache_Data"));
    // The folder above the cache finds it too.
    expectOwnPages(capture("chromium-simple"));
}

// The table is the same one the Chromium capture is held to, so both readers must give equal
// addresses, titles, numbered names and order, whichever format the pages were stored in.
TEST(BrowserCacheCapture, FirefoxCacheListsItsPages) {
    expectOwnPages(capture("firefox/profile/cache2"));
    expectOwnPages(capture("firefox/profile"));
}

TEST(BrowserCacheCapture, PicturesAreReadWithTheirWholeBodies) {
    // The view keeps every answer (pictures and stylesheets too), so a page's references can
    // be served from the cache.
    for (const char* folder : {"chromium-simple/Cache_Data", "firefox/profile/cache2"}) {
        QStringList warnings;
        const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(capture(folder), warnings);
        ASSERT_TRUE(c.has_value());
        // byUrl leads from a full address, scheme included, to an index in responses. The default
        // of -1 keeps a missing picture apart from a picture at index 0, and the assertion after
        // it must stop the test before the index is used.
        const int red = c->byUrl.value(QStringLiteral("http://127.0.0.1:8765/own/red.png"), -1);
        ASSERT_GE(red, 0) << folder;
        const CachedResponse& r = c->responses.at(red);
        EXPECT_EQ(parseHttpHead(r.head).mimeType, QStringLiteral("image/png"));
        // An answer holds only the number of its cache; the folder its body is read from comes
        // from caches. The limit of 1 MiB is far above the picture's size, so complete must be
        // true here.
        const std::optional<DecodedBody> body = decodedBodyOf(c->caches.at(r.cache).folder, r, 1 << 20);
        ASSERT_TRUE(body.has_value());
        EXPECT_TRUE(body->complete);
        EXPECT_TRUE(body->bytes.startsWith("\x89PNG\r\n\x1a\n")) << folder;
        // The exact size catches what the signature cannot: a body that starts correctly but is
        // cut short, or one that runs on into the bytes kept after it in the entry file.
        EXPECT_EQ(body->bytes.size(), 79) << folder;
    }
}

namespace {

// Compresses with zlib in the container that windowBits selects: 15 + 16 gives a gzip stream, 15 a
// zlib stream and -15 raw deflate with neither header nor checksum. The name covers only the first
// of the three.
QByteArray gzipOf(const QByteArray& data, int windowBits) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflate is called a single time with Z_FINISH, so the buffer has to take the whole stream at
    // once. deflateBound gives the worst case for the settings just made, which is why it can only
    // be asked after deflateInit2.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size())) + 32), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was made for the worst case; total_out is what was really written. Without the
    // cut the stream would be followed by zero bytes.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray brotliOf(const QByteArray& data) {
    // size serves both ways: it goes into BrotliEncoderCompress as the room in the buffer and
    // comes back as the length of the compressed data, to which the buffer is then cut.
    size_t size = BrotliEncoderMaxCompressedSize(size_t(data.size()));
    QByteArray out(qsizetype(size), '\0');
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, size_t(data.size()),
                          reinterpret_cast<const uint8_t*>(data.constData()), &size,
                          reinterpret_cast<uint8_t*>(out.data()));
    out.resize(qsizetype(size));
    return out;
}

QByteArray zstdOf(const QByteArray& data) {
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(data.size()))), '\0');
    // ZSTD_compress returns the number of bytes written, and that becomes the new size. The call
    // is finished before resize runs, so it still sees the full buffer that ZSTD_compressBound
    // asked for.
    out.resize(qsizetype(ZSTD_compress(out.data(), size_t(out.size()), data.constData(), size_t(data.size()), 3)));
    return out;
}

} // namespace

TEST(BodyDecoder, UndoesEachEncodingAndStopsAtTheLimit) {
    // The size of the page matters. The 2000 lines take 12 bytes each plus 6890 digits, 30,890
    // bytes in all, so the page is well past the 8192 bytes asked for below, yet far under the 1
    // MiB limit that has to give it whole.
    QByteArray page = "<html><head><title>見出し</title></head><body>";
    for (int i = 0; i < 2000; ++i)
        page += "<p>line " + QByteArray::number(i) + "</p>";
    struct Case {
        const char* encoding;
        QByteArray encoded;
    };
    // The encoding is the text of a Content-Encoding header. The same name "deflate" stands before
    // a zlib stream and before a raw one, so the decoder has to tell them apart by the bytes. An
    // empty name and "identity" both mean that the body is stored as it is.
    const Case cases[] = {
        {"gzip", gzipOf(page, 15 + 16)},
        {"x-gzip", gzipOf(page, 15 + 16)},
        {"deflate", gzipOf(page, 15)},
        {"deflate", gzipOf(page, -15)}, // raw deflate, as some servers send it
        {"br", brotliOf(page)},
        {"zstd", zstdOf(page)},
        {"", page},
        {"identity", page},
        {"gzip, br", brotliOf(gzipOf(page, 15 + 16))}, // applied in order, undone in reverse
    };
    for (const Case& c : cases) {
        // Each case is decoded twice from the same bytes: once with room for everything, which
        // must be complete, and once with the limit below the page's size, which must give exactly
        // the first 8192 bytes and say that there is more.
        const std::optional<DecodedBody> whole = decodeBody(c.encoded, QString::fromLatin1(c.encoding), 1 << 20);
        ASSERT_TRUE(whole.has_value()) << c.encoding;
        EXPECT_TRUE(whole->complete) << c.encoding;
        EXPECT_EQ(whole->bytes, page) << c.encoding;
        // The title reader asks for the first 8192 bytes only.
        const std::optional<DecodedBody> head = decodeBody(c.encoded, QString::fromLatin1(c.encoding), 8192);
        ASSERT_TRUE(head.has_value()) << c.encoding;
        EXPECT_FALSE(head->complete) << c.encoding;
        EXPECT_EQ(head->bytes, page.left(8192)) << c.encoding;
        // A body cut short gives what it holds, marked incomplete.
        if (c.encoded != page) {
            // The two plain cases are left out because nothing in an unencoded body shows that its
            // end is missing. For the others half of the stream has to be a value, not a failure:
            // the start of the page, marked incomplete. With "gzip, br" the cut outer stream also
            // leaves the inner one without its end.
            const std::optional<DecodedBody> cut =
                decodeBody(c.encoded.left(c.encoded.size() / 2), QString::fromLatin1(c.encoding), 1 << 20);
            ASSERT_TRUE(cut.has_value()) << c.encoding;
            EXPECT_FALSE(cut->complete) << c.encoding;
            EXPECT_TRUE(page.startsWith(cut->bytes)) << c.encoding;
        }
    }
    // Unknown encodings and bytes that are not the stream they claim give nothing.
    EXPECT_FALSE(decodeBody(page, QStringLiteral("compress"), 1 << 20).has_value());
    // Here the result is no value at all, unlike a body cut short. 64 bytes of 0xEE carry neither
    // the two bytes a gzip stream starts with nor the four of a zstd frame, so no decoded start
    // exists that could be shown.
    for (const char* encoding : {"gzip", "br", "zstd"})
        EXPECT_FALSE(decodeBody(QByteArray(64, '\xEE'), QString::fromLatin1(encoding), 1 << 20).has_value())
            << encoding;
    // A small bomb costs at most the limit.
    const QByteArray bomb = gzipOf(QByteArray(64 * 1024 * 1024, 'a'), 15 + 16);
    const std::optional<DecodedBody> limited = decodeBody(bomb, QStringLiteral("gzip"), 100000);
    ASSERT_TRUE(limited.has_value());
    EXPECT_EQ(limited->bytes.size(), 100000);
    EXPECT_FALSE(limited->complete);
}

TEST(HttpHead, TakesStatusTypeCharsetEncodingAndLocation) {
    // The expected fields of one head. A status of 0 stands for a status that could not be read,
    // an empty text for a header that is absent, and page for what isPage() must answer.
    struct Case {
        QByteArray head;
        int status;
        const char* mime;
        const char* charset;
        const char* encoding;
        bool page;
    };
    // The rules behind the values: the type and the encoding come out in lower case ("GZIP" gives
    // "gzip"), while the charset keeps its spelling but loses its quotes. Lines may end in CRLF or
    // in a zero byte; the second head is put together from pieces because a literal passed as a C
    // string would end at its first zero. A page needs both an HTML or XHTML type and status 200,
    // so 206 and 302 are none even with text/html.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=Shift_JIS\r\nContent-Encoding: GZIP\r\n", 200,
         "text/html", "Shift_JIS", "gzip", true},
        {QByteArray("HTTP/1.0 200 OK") + '\0' + "content-type: application/xhtml+xml;charset=\"utf-8\"" + '\0' + '\0',
         200, "application/xhtml+xml", "utf-8", "", true},
        {"HTTP/1.1 206 Partial Content\r\nContent-Type: text/html\r\n", 206, "text/html", "", "", false},
        {"HTTP/1.1 302 Found\r\nLocation: /own/\r\nContent-Type: text/html\r\n", 302, "text/html", "", "", false},
        {"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n", 200, "image/png", "", "", false},
        {"HTTP/1.1 200 OK\r\nContent-Type: TEXT/HTML\r\nContent-Type: image/png\r\n", 200, "text/html", "", "", true},
        {"HTTP/1.1 2xx OK\r\nContent-Type: text/html\r\n", 0, "text/html", "", "", false},
        // Names match whole, without regard to case or the blanks around them; the first line
        // with a name of interest holds, a line without a name before its colon is passed over.
        {"HTTP/1.1 200 OK\r\n \tCONTENT-encoding\v : br \r\ncontent-type :text/html\r\n", 200, "text/html", "", "br",
         true},
        {"HTTP/1.1 200 OK\r\nX-Content-Type: image/png\r\nContent-Types: image/gif\r\nContent-Type\r\n"
         ": image/jpeg\r\nContent-Typ\xc5: image/bmp\r\nContent-Type: text/html\r\n",
         200, "text/html", "", "", true},
        {"Content-Type: text/html\r\nHTTP/1.1 200 OK\r\nHTTP/1.1 404 Not Found\r\n", 200, "text/html", "", "", true},
        {"", 0, "", "", "", false},
    };
    for (const Case& c : cases) {
        // parseHttpHead has no way to fail: even the empty head gives an object, with status 0 and
        // empty texts. The head is printed as a C string on failure, so a head with zero bytes
        // shows only its first line.
        const HttpHead h = parseHttpHead(c.head);
        EXPECT_EQ(h.status, c.status) << c.head.constData();
        EXPECT_EQ(h.mimeType, QString::fromLatin1(c.mime)) << c.head.constData();
        EXPECT_EQ(h.charset, QString::fromLatin1(c.charset)) << c.head.constData();
        EXPECT_EQ(h.contentEncoding, QString::fromLatin1(c.encoding)) << c.head.constData();
        EXPECT_EQ(h.isPage(), c.page) << c.head.constData();
    }
    EXPECT_EQ(parseHttpHead("HTTP/1.1 301 Moved\r\nLocation: http://a/b\r\n").location, QStringLiteral("http://a/b"));
}

TEST(BrowserCacheNames, SavedNamesFollowTheLastSegment) {
    struct Case {
        const char* url;
        const char* name;
    };
    // An address without a last segment is saved as index.html, and a query or fragment is
    // dropped. A segment without a page's extension gets .html added, so view.php becomes
    // view.php.html. Percent escapes are decoded only after the path was split: a%2Fb%3A.htm stays
    // one segment and its slash and colon turn into underscores, giving a_b_.htm instead of
    // b_.htm.
    const Case cases[] = {
        {"http://a.jp/", "index.html"},
        {"http://a.jp", "index.html"},
        {"http://a.jp/dir/", "index.html"},
        {"http://a.jp/dir/page.htm", "page.htm"},
        {"http://a.jp/dir/Page.HTML?x=1#top", "Page.HTML"},
        {"http://a.jp/view.php?id=3", "view.php.html"},
        {"http://a.jp/notes", "notes.html"},
        {"http://a.jp/%E6%97%A5%E6%9C%AC.html", "日本.html"},
        {"http://a.jp/a%2Fb%3A.htm", "a_b_.htm"},
        {"https://a.jp/x/y.xhtml", "y.xhtml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savedNameOfUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.name)) << c.url;

    // Names are settled from left to right, without regard to case, against the names already
    // given out. INDEX.html meets index.html and becomes INDEX[1].html; the index[1].html that
    // follows now meets that one and becomes index[1][1].html; the last index.html finds both
    // itself and [1] taken and gets [2]. Sorting the list first would change who keeps the plain
    // name.
    const QStringList names{"index.html", "a.html", "INDEX.html", "index[1].html", "index.html", "b"};
    EXPECT_EQ(numberClashingNames(names),
              (QStringList{"index.html", "a.html", "INDEX[1].html", "index[1][1].html", "index[2].html", "b"}));
}

TEST(BrowserCacheView, SameAddressInSeveralPartitionsIsOneRowTheNewest) {
    const QByteArray page = gendata::httpHead("200 OK", {"Content-Type: text/html"});
    const QByteArray part = gendata::httpHead("206 Partial Content", {"Content-Type: text/html"});
    // Five answers of which one may become a row. The first two share an address and differ in
    // their partition and date, so the one dated 1339... must win over the one dated 1338.... The
    // others fall away for their status of 206, their ftp scheme and the control character in
    // their address.
    const QList<gendata::CachedAnswer> answers = {
        {QStringLiteral("http://a.jp/x.html"), QStringLiteral("1/0/_dk_http://b.jp http://b.jp"), page,
         "<title>old</title>", 133800000000000000ULL},
        {QStringLiteral("http://a.jp/x.html"), QStringLiteral("1/0/_dk_http://c.jp http://c.jp"), page,
         "<title>new</title>", 133900000000000000ULL},
        {QStringLiteral("http://a.jp/y.html"), QString(), part, "<title>part</title>", 133900000000000000ULL},
        {QStringLiteral("ftp://a.jp/z.html"), QString(), page, "<title>ftp</title>", 133900000000000000ULL},
        // A separator of the catalogue's texts cannot stand in a row.
        {QStringLiteral("http://a.jp/bad\x02.html"), QString(), page, "<title>bad</title>", 133900000000000000ULL},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(gendata::writeSimpleCache(dir.path() + QStringLiteral("/Cache_Data"), answers));
    QStringList warnings;
    const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(platform::windowsPath(dir.path()), warnings);
    ASSERT_TRUE(c.has_value());
    const QList<BrowserCacheRow> rows = rowsOfBrowserCache(*c);
    // A single row also means that no group row was made: a page alone in its site stands for
    // itself, unlike the pages of OwnPages, which share a directory row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).title, QStringLiteral("new"));
    EXPECT_EQ(rows.at(0).date, 133900000000000000ULL);
}

TEST(BrowserCacheFolders, AWalkAheadAnswersItsOwnFolderOnceAndNeverLate) {
    QTemporaryDir dir;
    const QString a = platform::windowsPath(dir.path() + QStringLiteral("/a"));
    const QString b = platform::windowsPath(dir.path() + QStringLiteral("/b"));
    // An empty entries folder inside cache2 is enough for the search to take it for a Firefox
    // cache; no entry files are needed. The tree b is there to be searched without finding
    // anything.
    QDir(dir.path()).mkpath(QStringLiteral("a/profile/cache2/entries"));
    QDir(dir.path()).mkpath(QStringLiteral("b/other"));
    // Reduces the found caches to their folders, so that a failure prints paths and the order of
    // the finds is compared too.
    const auto folders = [](const QList<BrowserCacheFolder>& found) {
        QStringList names;
        for (const BrowserCacheFolder& f : found)
            names.append(f.folder);
        return names;
    };
    const QStringList inA{a + QStringLiteral("\\profile\\cache2")};

    findBrowserCachesAhead(a);
    // The first question may take the answer prepared by the walk ahead, the second has none left
    // and must search again. Both have to give the same list, so a caller can't tell which way its
    // answer came.
    EXPECT_EQ(folders(findBrowserCaches(a)), inA) << "the walk ahead's answer";
    EXPECT_EQ(folders(findBrowserCaches(a)), inA) << "walked again";

    // An answer not taken is let go: a cache made after the walk ahead is found.
    struct Step {
        // What happens between the walk ahead and the question, and the text that names the step
        // when it fails.
        const char* why;
        std::function<void()> beforeTheQuestion;
    };
    const Step steps[] = {
        {"dropped", [] { dropBrowserCachesAhead(); }},
        {"another folder asked first", [&] { EXPECT_TRUE(findBrowserCaches(b).isEmpty()); }},
    };
    int made = 0;
    for (const Step& step : steps) {
        // The order is the point of this loop: the walk ahead starts first, the new cache is made
        // after it, then the step discards the prepared answer. An answer kept in spite of that
        // could lack the folder made1 or made2. The check asks whether the list contains the new
        // cache, since the caches of earlier rounds are found along with it.
        findBrowserCachesAhead(a);
        const QString cache = QStringLiteral("a/made%1/cache2/entries").arg(++made);
        QDir(dir.path()).mkpath(cache);
        step.beforeTheQuestion();
        EXPECT_TRUE(folders(findBrowserCaches(a)).contains(a + QStringLiteral("\\made%1\\cache2").arg(made)))
            << step.why;
    }
    // Leaves no prepared answer about this temporary folder to the tests that follow in the same
    // process.
    dropBrowserCachesAhead();
}

TEST(BrowserCacheView, BlockfileCacheBuiltFromTheFormat) {
    // No blockfile cache can be captured here (Chromium on Linux writes the Simple cache): the
    // fixture is written from the format by quilb-gendata's writer. Bodies in each place the
    // format has: a block of data_2, blocks of data_3 and a separate f_ file; a long key.
    QByteArray big = "<title>Big</title>";
    // With the 18 bytes of the title the body has 20,018 bytes, more than the four 4 KB blocks
    // that a blockfile record can span, so it goes to a file of its own.
    big += QByteArray(20000, 'x');
    // The address is 12 + 300 + 10 = 322 characters long. An entry starts with 96 bytes of fields
    // in a block of 256, which leaves 160 for the key, so this key can't be read from the entry's
    // first block alone.
    const QString longPath = QStringLiteral("http://a.jp/") + QString(300, u'd') + QStringLiteral("/long.html");
    const QByteArray html = gendata::httpHead("200 OK", {"Content-Type: text/html"});
    const QList<gendata::CachedAnswer> answers = {
        {QStringLiteral("http://a.jp/"), QString(), html, "<title>Top</title>", 133800000000000000ULL},
        {QStringLiteral("http://a.jp/mid.html"), QString(), html, "<title>Mid</title>" + QByteArray(5000, ' '),
         133800000000000001ULL},
        {QStringLiteral("http://a.jp/big.html"), QString(), html, big, 133800000000000002ULL},
        {longPath, QString(), html, "<title>Long</title>", 133800000000000003ULL},
        {QStringLiteral("http://a.jp/gz.html"), QString(),
         gendata::httpHead("200 OK", {"Content-Type: text/html", "Content-Encoding: gzip"}),
         gzipOf("<title>圧縮</title>", 15 + 16), 133800000000000004ULL},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(gendata::writeBlockfileCache(dir.path() + QStringLiteral("/Cache"), answers));
    // Checks the fixture, not the reader: if the writer had put the large body into blocks, the
    // comparison at the end would no longer cover a body in a separate file.
    ASSERT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Cache/f_000001")));
    QStringList warnings;
    const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(platform::windowsPath(dir.path()), warnings);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->caches.at(0).kind, BrowserCacheKind::ChromiumBlockfile);
    EXPECT_TRUE(warnings.isEmpty());
    const QList<BrowserCacheRow> rows = rowsOfBrowserCache(*c);
    // Each row becomes one text of level, title and file name. The group row has no file name,
    // hence the blank at the end of "1 a.jp ". The pages come in the order of their addresses,
    // with the d's of the long path between big.html and gz.html, and not by their dates.
    QStringList got;
    for (const BrowserCacheRow& r : rows)
        got.append(QString::number(r.level) + u' ' + r.title + u' ' + r.fileName);
    // The site's root page stands beside its other pages under the group row of the site, as in
    // every view's tree.
    EXPECT_EQ(got, (QStringList{"1 a.jp ", "2 Top index.html", "2 Big big.html", "2 Long long.html", "2 圧縮 gz.html",
                                "2 Mid mid.html"}));
    const int bigAt = c->byUrl.value(QStringLiteral("http://a.jp/big.html"));
    // The page list needs only the start of a body; this reads the separate file to its end and
    // compares all 20,018 bytes.
    const std::optional<DecodedBody> body = decodedBodyOf(c->caches.at(0).folder, c->responses.at(bigAt), 1 << 20);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->bytes, big);
}

TEST(BrowserCacheDamage, DamagedEntriesAreToldAndTheOthersKept) {
    // Each damage made to every entry file of a real capture in turn: the damaged entry is
    // reported (or, where the damage leaves it readable, listed), never more is lost.
    struct Damage {
        // A named change to the bytes of one entry file: apply gets the whole content and returns
        // what is written back in its place.
        const char* what;
        std::function<QByteArray(QByteArray)> apply;
    };
    const Damage damages[] = {
        {"cut in half", [](QByteArray b) { return b.left(b.size() / 2); }},
        {"cut to 3 bytes", [](QByteArray b) { return b.left(3); }},
        {"last 24 bytes zeroed",
         [](QByteArray b) {
             // A Simple cache file closes with an end record of 24 bytes, which this wipes out.
             // The position is counted from the end, so the entry has to be at least 24 bytes
             // long.
             b.replace(b.size() - 24, 24, QByteArray(24, '\0'));
             return b;
         }},
        {"last 4 bytes 0xff",
         [](QByteArray b) {
             // The last four bytes of a Firefox entry say where its metadata starts. All bits set
             // makes that an offset far beyond the end of the file, which the reader must not
             // follow.
             b.replace(b.size() - 4, 4, QByteArray(4, '\xff'));
             return b;
         }},
        {"first 8 bytes 0xff",
         [](QByteArray b) {
             // Overwrites the eight-byte magic number at the front of a Simple entry. A Firefox
             // entry starts with the body itself, so there the same change hits data instead of
             // structure.
             b.replace(0, 8, QByteArray(8, '\xff'));
             return b;
         }},
        {"empty", [](QByteArray) { return QByteArray(); }},
    };
    struct Cache {
        const char* capture;
        const char* entries; // relative to the copy
    };
    const Cache caches[] = {{"chromium-simple/Cache_Data", ""}, {"firefox/profile/cache2", "/entries"}};
    for (const Cache& cache : caches) {
        // This is the host's path and not the result of capture(), because cp and QDir work on the
        // host's file system.
        const QString source =
            QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/") + QLatin1String(cache.capture);
        for (const Damage& damage : damages) {
            QTemporaryDir dir;
            const QString copy = dir.path() + u'/' + QFileInfo(source).fileName();
            // The damage is done to a copy, so the captures stay as they are for the other tests.
            // The copy keeps the folder's own name, Cache_Data or cache2, and a fresh one is made
            // for each kind of damage.
            ASSERT_EQ(std::system(("cp -r '" + source + "' '" + copy + "'").toLocal8Bit().constData()), 0);
            const QString entries = copy + QLatin1String(cache.entries);
            const QStringList files = QDir(entries).entryList(QDir::Files);
            for (const QString& name : files) {
                // The index is not an entry: it stays whole here and is taken off the number of
                // files in the sum below.
                if (name == QLatin1String("index"))
                    continue;
                QFile f(entries + u'/' + name);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                const QByteArray damaged = damage.apply(f.readAll());
                // readAll leaves the position at the old end. Without the truncation a shorter
                // result would keep the old tail, and without the seek the new bytes would land
                // behind a gap of zeros.
                f.resize(0);
                f.seek(0);
                f.write(damaged);
            }
            QStringList warnings;
            // The view has to open even if not one entry can be read. The answers and the damaged
            // entries must then add up to the number of entry files, so an entry dropped without a
            // word fails the test as surely as one counted twice.
            const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(platform::windowsPath(copy), warnings);
            ASSERT_TRUE(c.has_value()) << damage.what;
            // Every entry either read or reported: none is silently lost.
            EXPECT_EQ(c->responses.size() + c->damaged.size(),
                      qsizetype(files.size() - files.count(QStringLiteral("index"))))
                << cache.capture << " " << damage.what;
            // However many entries are damaged, the user gets one warning for the cache and not
            // one for each entry.
            if (!c->damaged.isEmpty()) {
                EXPECT_EQ(warnings.size(), 1) << damage.what;
            }
        }
    }
}

TEST(BrowserCacheDamage, ABlockfileWalkFollowsWhatLinksHoldAndTellsWhatTheyDoNot) {
    // Four answers, each the only entry of its slot in the table; then one damage to the links
    // or the entries of the data_1 file that holds them. The reader reads the cache as the
    // program's reader process does (the entries taken on several threads); what it lists and
    // how many entries it reports as damaged are what the links hold.
    const QByteArray html = gendata::httpHead("200 OK", {"Content-Type: text/html"});
    // The answers differ only in address and title. Where an address lands in the table depends on
    // its hash, so the test makes no assumption about the order and reads it from the written
    // index further down.
    QList<gendata::CachedAnswer> answers;
    for (const char* page : {"a", "b", "c", "d"})
        answers.append({QStringLiteral("http://a.jp/%1.html").arg(QLatin1String(page)), QString(), html,
                        "<title>" + QByteArray(page) + "</title>", 133800000000000000ULL});
    const auto le32 = [](const QByteArray& b, qsizetype at) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
    };
    const auto put32 = [](QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    // The two files as bytes in memory, with what the damages need in order to aim: the occupied
    // slots and the entry address in each, kept in parallel lists.
    struct Links {
        QByteArray index;
        QByteArray entries;    // data_1
        QList<qsizetype> used; // the table's slots in use, in table order
        QList<quint32> at;     // the entry address of each of them
        // Turns an entry's address into its place in data_1: the file starts with a header of 8192
        // bytes, then come blocks of 256 bytes, and the low 16 bits of the address number the
        // block. An address of 0xA0010002 gives 8192 + 2 * 256 = 8704.
        qsizetype offset(int i) const { return 8192 + qsizetype(at.at(i) & 0xFFFF) * 256; }
    };
    // One change to the links and its outcome. Pages are named "1" to "4" by the table slot they
    // were written to, so the list also tells the order in which the walk reached them.
    struct Damage {
        const char* what;
        std::function<void(Links&)> apply;
        QStringList listed; // the pages listed, by their last letter, in table order
        int damaged;
    };
    // In an entry, offset 4 holds the address of the next entry of the chain, 20 its state and 56
    // the address of its headers. An entry is listed once, where the walk first reaches it; a
    // second arrival or a link that leads to no entry counts as one damage, and the walk goes on
    // with the next slot. A doomed entry is skipped without being counted. The link 0xA001FFF0
    // names block 65,520, which would lie at byte 16,781,312, far behind the end of this small
    // file.
    const Damage damages[] = {
        {"none", [](Links&) {}, {"1", "2", "3", "4"}, 0},
        {"an entry links to itself",
         [&](Links& l) { put32(l.entries, l.offset(0) + 4, l.at.at(0)); },
         {"1", "2", "3", "4"},
         1},
        {"an entry links to the entry of a later slot, which is then reached twice",
         [&](Links& l) { put32(l.entries, l.offset(0) + 4, l.at.at(2)); },
         {"1", "3", "2", "4"},
         1},
        {"an entry is being deleted (doomed)",
         [&](Links& l) { put32(l.entries, l.offset(1) + 20, 2); },
         {"1", "3", "4"},
         0},
        {"an entry's headers are lost, the entry it links to is still read",
         [&](Links& l) {
             put32(l.entries, l.offset(0) + 4, l.at.at(1));
             // Empties the slot of the second entry, so the only way left to it is the link just
             // set in the first. That it is still listed proves that the walk reads the link of an
             // entry whose headers are gone.
             put32(l.index, 368 + 4 * l.used.at(1), 0);
             put32(l.entries, l.offset(0) + 56, 0);
         },
         {"2", "3", "4"},
         1},
        {"an entry links to a rankings block",
         [&](Links& l) { put32(l.entries, l.offset(0) + 4, 0x90000001u); },
         {"1", "2", "3", "4"},
         1},
        {"an entry links past the end of data_1",
         [&](Links& l) { put32(l.entries, l.offset(0) + 4, 0xA001FFF0u); },
         {"1", "2", "3", "4"},
         1},
        {"data_1 is not a block file", [&](Links& l) { put32(l.entries, 0, 0); }, {}, 4},
    };
    for (const Damage& damage : damages) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Cache");
        ASSERT_TRUE(gendata::writeBlockfileCache(folder, answers));
        Links links;
        QFile index(folder + QStringLiteral("/index")), data1(folder + QStringLiteral("/data_1"));
        ASSERT_TRUE(index.open(QIODevice::ReadWrite) && data1.open(QIODevice::ReadWrite));
        links.index = index.readAll();
        links.entries = data1.readAll();
        // The length of the table is stored at byte 28 of the index and the table itself starts at
        // byte 368, four bytes for each slot. A zero means that the slot is empty.
        for (qsizetype slot = 0; slot < qsizetype(le32(links.index, 28)); ++slot) {
            if (const quint32 a = le32(links.index, 368 + 4 * slot)) {
                links.used.append(slot);
                links.at.append(a);
            }
        }
        // Two keys in one slot would form a chain and leave fewer than four occupied slots. The
        // expectations above only hold for four separate slots, so the test stops here instead of
        // failing with confusing lists.
        ASSERT_EQ(links.at.size(), 4) << "the four keys share a slot: choose others";
        // Name the pages by their place in the table: "1" is the entry of the first slot used.
        QHash<QString, QString> placeOf;
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(le32(links.entries, links.offset(i) + 4), 0u) << "a slot holds a chain already";
            // The key (here the address alone) follows the entry's 96 bytes of fields.
            const QByteArray key = links.entries.mid(links.offset(i) + 96, le32(links.entries, links.offset(i) + 32));
            placeOf.insert(QString::fromUtf8(key), QString::number(i + 1));
        }
        // The damage comes last, when the addresses and the places of the pages are known from the
        // intact links. It changes bytes but no lengths, so both files can be written over from
        // the start, and they are closed before the reader opens them so that nothing waits in a
        // buffer.
        damage.apply(links);
        index.seek(0);
        index.write(links.index);
        data1.seek(0);
        data1.write(links.entries);
        index.close();
        data1.close();
        // Reads the cache directly and not through the view, which sorts the pages into a tree:
        // here the order of the walk is what counts.
        const BrowserCacheRead read =
            readBrowserCache({BrowserCacheKind::ChromiumBlockfile, platform::windowsPath(folder)});
        QStringList listed;
        for (const CachedResponse& r : read.responses)
            listed.append(placeOf.value(r.url, r.url));
        EXPECT_EQ(listed, damage.listed) << damage.what;
        EXPECT_EQ(read.damaged.size(), damage.damaged) << damage.what;
        // The titles run parallel to the answers. A title missing or left over would shift those
        // of the answers behind it.
        EXPECT_EQ(read.titles.size(), listed.size()) << damage.what;
        // Damage to entries, even the loss of all of data_1, is told through the damaged count;
        // error stays empty for it.
        EXPECT_TRUE(read.error.isEmpty()) << damage.what;
    }
}

TEST(BrowserCacheReader, ALargeCacheIsHandedOverWholeAndInTheOrderOfItsWalk) {
    // More answers than the reader reads at once (its batches of a few thousand): each is handed
    // over once, in the order of the walk from entry to entry, with its own page's title.
    constexpr int Count = 4500;
    const QByteArray html = gendata::httpHead("200 OK", {"Content-Type: text/html"});
    const QByteArray png = gendata::httpHead("200 OK", {"Content-Type: image/png"});
    QList<gendata::CachedAnswer> answers;
    for (int i = 0; i < Count; ++i) {
        // Every third answer is a picture, which makes 3000 pages and 1500 pictures. The mixture
        // would reveal titles that are counted on over the answers without one and so slip to a
        // neighbour.
        const bool page = i % 3 != 0;
        answers.append({QStringLiteral("http://a.jp/%1").arg(i), QString(), page ? html : png,
                        page ? "<title>t" + QByteArray::number(i) + "</title>" : QByteArray("png"),
                        133800000000000000ULL + quint64(i)});
    }
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Cache");
    ASSERT_TRUE(gendata::writeBlockfileCache(folder, answers));
    // Serves the blockfile reader with pieces of files by name. A file that can't be opened or
    // positioned gives no bytes, and a read past the end gives fewer than were asked for.
    const auto fileRead = [&folder](const QString& name, qint64 offset, qint64 length) {
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
            return QByteArray();
        return f.read(length);
    };
    // The walk done directly supplies the order to expect. Addresses are spread over the table by
    // their hash, so the order in which they were written would be of no use for the comparison.
    const BlockfileResult walked = readBlockfileCache(fileRead, 1000000);
    ASSERT_EQ(walked.responses.size(), Count);
    QList<std::pair<QString, QString>> handed;
    // With a function to take them, the answers are handed over one by one and the returned object
    // stays without any, as the check on read.responses asserts. A missing title is noted as "-",
    // which no page here has as its title.
    const BrowserCacheRead read = readBrowserCache({BrowserCacheKind::ChromiumBlockfile, platform::windowsPath(folder)},
                                                   [&](CachedResponse&& r, std::optional<QString>&& title) {
                                                       handed.append({r.url, title.value_or(u"-"_qs)});
                                                   });
    EXPECT_TRUE(read.responses.isEmpty());
    EXPECT_TRUE(read.damaged.isEmpty());
    ASSERT_EQ(handed.size(), Count);
    for (qsizetype i = 0; i < Count; ++i) {
        const QString& url = walked.responses.at(i).url;
        ASSERT_EQ(handed.at(i).first, url) << i;
        // The number at the end of the address says which answer this is, and with it which title
        // belongs to it: address 7 must come with "t7", while 9 is divisible by three, hence a
        // picture without a title.
        const int n = url.mid(url.lastIndexOf(u'/') + 1).toInt();
        EXPECT_EQ(handed.at(i).second, n % 3 != 0 ? u't' + QString::number(n) : u"-"_qs) << i;
    }
}

TEST(BrowserCacheView, HeaderCharsetServesPagesThatDeclareNone) {
    // These bytes are EUC-JP and nothing in the page says so; only the charset of the Content-Type
    // header lets the title be read.
    const QByteArray euc =
        QByteArray("<html><head><title>") + "\xC6\xFC\xCB\xDC\xB8\xEC" + "</title></head></html>";     // 日本語
    const QByteArray utf8Declared = "<meta charset=\"utf-8\"><title>\xE6\x97\xA5\xE6\x9C\xAC</title>"; // 日本
    struct Case {
        const char* url;
        QByteArray contentType;
        QByteArray body;
        const char* title;
    };
    const Case cases[] = {
        {"http://a.jp/euc.html", "Content-Type: text/html; charset=EUC-JP", euc, "日本語"},
        // The page's own declaration wins over the header's.
        {"http://a.jp/own.html", "Content-Type: text/html; charset=Shift_JIS", utf8Declared, "日本"},
    };
    QList<gendata::CachedAnswer> answers;
    for (const Case& c : cases)
        answers.append({QString::fromLatin1(c.url), QString(), gendata::httpHead("200 OK", {c.contentType}), c.body,
                        133800000000000000ULL});
    QTemporaryDir dir;
    ASSERT_TRUE(gendata::writeFirefoxCache(dir.path() + QStringLiteral("/cache2"), answers));
    QStringList warnings;
    const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(platform::windowsPath(dir.path()), warnings);
    ASSERT_TRUE(c.has_value());
    ASSERT_EQ(c->pages.size(), qsizetype(std::size(cases)));
    for (const Case& want : cases) {
        const auto page = std::find_if(c->pages.cbegin(), c->pages.cend(), [&](const BrowserCachePage& p) {
            return p.address == QString::fromLatin1(want.url).mid(7);
        });
        ASSERT_NE(page, c->pages.cend()) << want.url;
        EXPECT_EQ(page->title, QString::fromUtf8(want.title)) << want.url;
    }
}

namespace {

// Builds the payload of one answer as the reader process sends it. The fields have no names in the
// frame, so their order and widths must match what takeBrowserCacheFrame reads. toStdString
// carries the bytes over unchanged, which lets the cases pass text that is not valid UTF-8.
std::string answerFrame(const QByteArray& url, const QByteArray& file, quint64 length, int page,
                        const QByteArray& title) {
    platform::frames::Payload p;
    p.bytes(url.toStdString());
    p.bytes("");
    p.bytes("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");
    p.u64(133800000000000000ULL);
    p.bytes(file.toStdString());
    p.u64(0);
    p.u64(length);
    p.u8(std::uint8_t(page));
    p.bytes(title.toStdString());
    return p.data();
}

} // namespace

TEST(BrowserCacheReader, MalformedOutputOfTheReaderProcessIsRefused) {
    // accepted is the expected return value, and with it whether the answer may appear in the
    // result.
    struct Case {
        const char* what;
        char tag;
        std::string payload;
        bool accepted;
    };
    // The forged names are close to the good ones: "entries/../" with 37 letters is 48 characters
    // long, just like "entries/" with 40, so prefix and length alone don't settle it. The title
    // with a separator is written as two literals because "\x02b" would be read as the single
    // character 0x2B. The missing field is made by cutting the payload at 30 bytes, and one extra
    // byte at the end is refused as well.
    const Case cases[] = {
        {"a page with its title", 'R', answerFrame("http://a.jp/", "0123456789abcdef_0", 10, 1, "見出し"), true},
        {"a page without a title", 'R', answerFrame("http://a.jp/", "0123456789abcdef_0", 10, 1, ""), true},
        {"a Firefox entry", 'R', answerFrame("http://a.jp/", "entries/" + QByteArray(40, 'A'), 10, 0, ""), true},
        {"a blockfile body", 'R', answerFrame("http://a.jp/", "f_00000a", 10, 0, ""), true},
        {"no body", 'R', answerFrame("http://a.jp/", "", 0, 0, ""), true},
        {"a body file outside the cache", 'R', answerFrame("http://a.jp/", "../../etc/passwd", 10, 0, ""), false},
        {"a body file in a subfolder", 'R', answerFrame("http://a.jp/", "entries/../" + QByteArray(37, 'A'), 10, 0, ""),
         false},
        {"an address that is not UTF-8", 'R', answerFrame("http://a.jp/\xff", "f_00000a", 10, 0, ""), false},
        {"a title longer than a title may be", 'R',
         answerFrame("http://a.jp/", "f_00000a", 10, 1, QByteArray(513, 'x')), false},
        {"a title of an answer that is not a page", 'R', answerFrame("http://a.jp/", "f_00000a", 10, 0, "x"), false},
        {"a title holding a separator", 'R',
         answerFrame("http://a.jp/", "f_00000a", 10, 1,
                     "a\x02"
                     "b"),
         false},
        {"a title that is not UTF-8", 'R', answerFrame("http://a.jp/", "f_00000a", 10, 1, "a\xff"), false},
        {"a length past any file", 'R', answerFrame("http://a.jp/", "f_00000a", 1ULL << 41, 0, ""), false},
        {"a field left over", 'R', answerFrame("http://a.jp/", "f_00000a", 10, 0, "") + "x", false},
        {"a field missing", 'R', answerFrame("http://a.jp/", "f_00000a", 10, 0, "").substr(0, 30), false},
        {"an unknown tag", 'Q', "", false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty result, so the size after the call shows that a refused
        // frame left no half-filled answer behind.
        BrowserCacheRead read;
        EXPECT_EQ(takeBrowserCacheFrame(read, c.tag, c.payload), c.accepted) << c.what;
        EXPECT_EQ(read.responses.size(), c.accepted ? 1 : 0) << c.what;
    }
}

TEST(BrowserCacheReader, AReaderThatFailsMakesTheCacheDamagedNotTheProgram) {
    // The tests' misbehaving reader knows none of the cache modes, so it ends with an error, as
    // a reader that met a body it could not survive would: the view says so and lists nothing.
    const QByteArray reader = QUILB_BINARY_DIR "/tests/quilb-test-reader";
    if (!QFile::exists(QString::fromUtf8(reader)))
        GTEST_SKIP() << "the tests' reader is not built";
    // The variable is put back right after the call and before the first assertion: ASSERT_TRUE
    // leaves the test at once when it fails, and the tests after this one would then go on with
    // the failing reader.
    const QByteArray saved = qgetenv("QUILB_READ_INDEX");
    qputenv("QUILB_READ_INDEX", reader);
    QStringList warnings;
    const std::optional<BrowserCacheCatalogue> c =
        openBrowserCacheView(capture("chromium-simple/Cache_Data"), warnings);
    qputenv("QUILB_READ_INDEX", saved);
    // The view still exists although its reader failed. A caller therefore has to look at the
    // warnings to tell a damaged cache from one that simply holds no pages.
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(c->pages.isEmpty());
    EXPECT_EQ(warnings, QStringList{damagedCacheMessage(capture("chromium-simple/Cache_Data"))});
}

TEST(BrowserCacheDamage, InputsTheFuzzersFoundAreRefused) {
    // Kept from fuzzing runs; each once read past its buffer (seen under AddressSanitizer).
    const QString folder = QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/damaged/");
    QFile f(folder + QStringLiteral("simple-pickle-payload-shorter-than-its-flags"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QByteArray head;
    quint64 time = 0;
    // The same bytes go to both levels: first to the parser of the response record alone, then as
    // a complete entry file, where the refusal shows as an entry without a response.
    EXPECT_FALSE(parseResponseInfo(bytes, head, time));
    EXPECT_FALSE(parseSimpleEntry(FilePieces::whole(bytes)).response.has_value());
}

TEST(BrowserCachePageCopy, PagesAreWrittenWithThePicturesTheCacheHolds) {
    // What the copy of one page must look like. The references are the flat names the copy has to
    // use, whatever path the original page wrote, because its pictures are put into the same
    // folder.
    struct Case {
        const char* page;
        QStringList references; // how the copy names its pictures and stylesheet
        QStringList files;      // written beside it
        const char* starts;     // the copy's first bytes
    };
    const Case cases[] = {
        // "red.png", "/own/blue.png" and the stylesheet, all in the cache.
        {"127.0.0.1:8765/own/index.html",
         {"href=\"style.css\"", "src=\"red.png\"", "src=\"blue.png\""},
         {"style.css", "red.png", "blue.png"},
         "<!DOCTYPE html>"},
        // Resolved against its <base href>, out of a brotli body.
        {"127.0.0.1:8765/own/br.html", {"src=\"red.png\"", "src=\"blue.png\""}, {"red.png", "blue.png"}, "<html>"},
        // "../blue.png" from a folder's index.
        {"127.0.0.1:8765/own/sub/", {"src=\"blue.png\""}, {"blue.png"}, "<html>"},
        // The answer's charset in front of a page that declares none.
        {"127.0.0.1:8765/own/sjis.html", {"src=\"red.png\""}, {"red.png"}, "<meta charset=\"Shift_JIS\"><html>"},
    };
    // The same cases run over both captures, so the copies must not depend on which browser kept
    // the page.
    for (const char* folder : {"chromium-simple/Cache_Data", "firefox/profile/cache2"}) {
        QStringList warnings;
        const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(capture(folder), warnings);
        ASSERT_TRUE(c.has_value());
        for (const Case& want : cases) {
            QTemporaryDir dir;
            const auto page = std::find_if(c->pages.cbegin(), c->pages.cend(), [&](const BrowserCachePage& p) {
                return p.address == QLatin1String(want.page);
            });
            ASSERT_NE(page, c->pages.cend()) << want.page;
            // writeCachedPage takes the page's index in pages, which is the distance of the
            // iterator from the beginning.
            const PageCopy copy = writeCachedPage(*c, int(page - c->pages.cbegin()), platform::windowsPath(dir.path()));
            ASSERT_TRUE(copy.ok) << folder << " " << want.page;
            // The copy's path comes back in Windows form and has to be turned into the host's
            // before QFile can open it.
            QFile f(platform::hostPath(copy.page));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            EXPECT_TRUE(text.startsWith(want.starts)) << want.page;
            for (const QString& r : want.references)
                EXPECT_TRUE(text.contains(r.toUtf8())) << folder << " " << want.page << " " << r.toStdString();
            for (const QString& name : want.files)
                EXPECT_TRUE(QFile::exists(dir.path() + u'/' + name)) << want.page << " " << name.toStdString();
            // pictures lists every file written beside the page, the stylesheet among them: three
            // for index.html. Comparing the number also catches files that no case expects.
            EXPECT_EQ(copy.pictures.size(), want.files.size()) << want.page;
            // No <base> sends the copies' names back to the site.
            EXPECT_FALSE(text.contains("<base href=\"http")) << want.page;
            // Links to other pages are left as they are.
            if (QByteArrayView(want.page).endsWith("index.html")) {
                // Only pictures and stylesheets are renamed; the target of a link to another page
                // has to come through unchanged.
                EXPECT_TRUE(text.contains("<a href=\"gz.html\">"));
            }
        }
        // The Shift_JIS bytes of the page stay as they were.
        QTemporaryDir dir;
        const auto sjis = std::find_if(c->pages.cbegin(), c->pages.cend(), [](const BrowserCachePage& p) {
            return p.address.endsWith(QLatin1String("sjis.html"));
        });
        const PageCopy copy = writeCachedPage(*c, int(sjis - c->pages.cbegin()), platform::windowsPath(dir.path()));
        QFile f(platform::hostPath(copy.page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The charset is told by the meta element put in front, so the text itself must not be
        // converted: these are the Shift_JIS bytes of the original.
        EXPECT_TRUE(f.readAll().contains("\x83\x56\x83\x74\x83\x67JIS")) << folder; // シフトJIS
    }
}

TEST(BrowserCachePageCopy, APictureWhoseNameIsTakenIsNumberedAndNoFileIsWrittenOver) {
    QStringList warnings;
    const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(capture("firefox/profile/cache2"), warnings);
    ASSERT_TRUE(c.has_value());
    const auto index = std::find_if(c->pages.cbegin(), c->pages.cend(), [](const BrowserCachePage& p) {
        return p.address == QLatin1String("127.0.0.1:8765/own/index.html");
    });
    ASSERT_NE(index, c->pages.cend());
    const int page = int(index - c->pages.cbegin());
    // A first copy into an empty folder supplies the true bytes of red.png, which the cases below
    // use as the file that is already there and as the content to expect.
    QTemporaryDir plain;
    ASSERT_TRUE(writeCachedPage(*c, page, platform::windowsPath(plain.path())).ok);
    QFile redFile(plain.path() + QStringLiteral("/red.png"));
    ASSERT_TRUE(redFile.open(QIODevice::ReadOnly));
    const QByteArray red = redFile.readAll();

    // numbered says that the picture had to take another name, identical that a file with the same
    // bytes was already there and serves as the copy. The two are independent, as the last case
    // has both.
    struct Case {
        const char* what;
        QList<std::pair<QString, QByteArray>> before; // files of the destination
        QString name;                                 // the name red.png gets
        bool numbered;
        bool identical;
    };
    const QString other = QStringLiteral("red～01.png");
    // A taken name is compared by content before it is passed over. With "mine" in red.png and
    // "mine too" in the file numbered 01, the picture gets 02; if the file numbered 01 already
    // holds the same picture, that file is used and no 02 is made.
    const Case cases[] = {
        {"free", {}, QStringLiteral("red.png"), false, false},
        {"the same picture", {{QStringLiteral("red.png"), red}}, QStringLiteral("red.png"), false, true},
        {"another file", {{QStringLiteral("red.png"), "mine"}}, other, true, false},
        {"two other files",
         {{QStringLiteral("red.png"), "mine"}, {other, "mine too"}},
         QStringLiteral("red～02.png"),
         true,
         false},
        {"the same picture numbered", {{QStringLiteral("red.png"), "mine"}, {other, red}}, other, true, true},
    };
    for (const Case& want : cases) {
        QTemporaryDir dir;
        for (const auto& [name, bytes] : want.before) {
            QFile f(dir.path() + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The last argument is the text put between a name and its number; it is where the wide
        // tilde of the expected names comes from.
        const PageCopy copy =
            writeCachedPage(*c, page, platform::windowsPath(dir.path()), QString(), QStringLiteral("～"));
        ASSERT_TRUE(copy.ok) << want.what;
        const auto picture = std::find_if(copy.pictures.cbegin(), copy.pictures.cend(), [](const CopiedFile& f) {
            return f.path.endsWith(QLatin1String(".png")) && f.path.contains(QLatin1String("red"));
        });
        ASSERT_NE(picture, copy.pictures.cend()) << want.what;
        EXPECT_EQ(picture->path, platform::windowsPath(dir.path() + u'/' + want.name)) << want.what;
        EXPECT_EQ(picture->numbered, want.numbered) << want.what;
        EXPECT_EQ(picture->identical, want.identical) << want.what;
        QFile f(platform::hostPath(copy.page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The page must point to the name the picture really got; with the old name it would show
        // the user's own file instead.
        EXPECT_TRUE(f.readAll().contains(QStringLiteral("src=\"%1\"").arg(want.name).toUtf8())) << want.what;
        QFile written(dir.path() + u'/' + want.name);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), red) << want.what;
        // The files that were there keep their bytes.
        for (const auto& [name, bytes] : want.before) {
            QFile kept(dir.path() + u'/' + name);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            // The file under the picture's own name was already compared with red above. All
            // others have to hold exactly what was put there before the copy.
            if (name != want.name) {
                EXPECT_EQ(kept.readAll(), bytes) << want.what << " " << name.toStdString();
            }
        }
    }
}

TEST(BrowserCacheFolders, CachesOnWindowsDisksAndLiveOnesAreFound) {
    // Stands in for the program's folder: host() gives the real path of a name below it, and the
    // searches see the same tree as drive C, as the expected paths show.
    catalogue::test::TestProgramFolder prog;
    const QList<gendata::CachedAnswer> one = {{QStringLiteral("http://a.jp/"), QString(),
                                               gendata::httpHead("200 OK", {"Content-Type: text/html"}),
                                               "<title>a</title>", 133800000000000000ULL}};
    // Same as the first list plus one answer. The difference in the number of entries is what
    // largestBrowserCache has to notice.
    const QList<gendata::CachedAnswer> two =
        one + QList<gendata::CachedAnswer>{{QStringLiteral("http://a.jp/b.html"), QString(),
                                            gendata::httpHead("200 OK", {"Content-Type: text/html"}),
                                            "<title>b</title>", 133800000000000000ULL}};
    const QString local = QStringLiteral("Users/taro/AppData/Local/");
    const QString xp = QStringLiteral("Documents and Settings/ken/Local Settings/Application Data/");
    ASSERT_TRUE(
        gendata::writeFirefoxCache(prog.host(local + "Mozilla/Firefox/Profiles/x1.default-release/cache2"), one));
    ASSERT_TRUE(gendata::writeSimpleCache(prog.host(local + "Google/Chrome/User Data/Default/Cache/Cache_Data"), two));
    ASSERT_TRUE(gendata::writeBlockfileCache(prog.host(xp + "Google/Chrome/User Data/Default/Cache"), one));
    // The code cache shares the Simple format but holds no pages: not offered.
    ASSERT_TRUE(gendata::writeSimpleCache(prog.host(local + "Google/Chrome/User Data/Default/Code Cache/js"), one));
    // Live caches of this machine's user, in the home folder and below Snap and Flatpak.
    ASSERT_TRUE(gendata::writeFirefoxCache(prog.host("home/u/.cache/mozilla/firefox/y2.default/cache2"), one));
    ASSERT_TRUE(gendata::writeSimpleCache(
        prog.host("home/u/snap/chromium/common/.cache/chromium/Default/Cache/Cache_Data"), one));
    ASSERT_TRUE(gendata::writeSimpleCache(
        prog.host("home/u/.var/app/org.chromium.Chromium/cache/chromium/Default/Cache/Cache_Data"), two));
    // The trees were just made directly on the host, so whatever the path cache remembers about
    // these folders is dropped before the searches run.
    platform::clearPathCache();

    const auto folders = [](const QList<FoundBrowserCache>& found) {
        QStringList out;
        for (const FoundBrowserCache& f : found)
            out.append(f.cache.folder);
        return out;
    };
    // Only the three caches below the user folders of Windows may appear: neither the code cache
    // nor those below home. The order is fixed too, with the accounts under Users before the older
    // Documents and Settings, and Firefox before Chrome within an account.
    const QList<FoundBrowserCache> disks = findWindowsBrowserCaches();
    const QString c = QStringLiteral("C:\\");
    EXPECT_EQ(folders(disks),
              (QStringList{
                  c + "Users\\taro\\AppData\\Local\\Mozilla\\Firefox\\Profiles\\x1.default-release\\cache2",
                  c + "Users\\taro\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache\\Cache_Data",
                  c + "Documents and Settings\\ken\\Local Settings\\Application Data\\Google\\Chrome\\User "
                      "Data\\Default\\Cache",
              }));
    // Three finds are asserted before the third is looked at. It is the cache written in the
    // blockfile format, in a folder called Cache without Cache_Data below it.
    ASSERT_EQ(disks.size(), 3);
    EXPECT_EQ(disks.at(2).cache.kind, BrowserCacheKind::ChromiumBlockfile);
    EXPECT_EQ(largestBrowserCache(disks), 1); // two entries

    // The live search is given the home folder, in Windows form, and looks below it alone. It must
    // find the plain cache folder as well as the ones Snap and Flatpak keep in places of their
    // own.
    const QList<FoundBrowserCache> live = findLiveBrowserCaches(QStringLiteral("C:\\home\\u"));
    EXPECT_EQ(folders(live),
              (QStringList{
                  c + "home\\u\\.cache\\mozilla\\firefox\\y2.default\\cache2",
                  c + "home\\u\\snap\\chromium\\common\\.cache\\chromium\\Default\\Cache\\Cache_Data",
                  c + "home\\u\\.var\\app\\org.chromium.Chromium\\cache\\chromium\\Default\\Cache\\Cache_Data",
              }));
    EXPECT_TRUE(liveBrowserCacheQuestion(live).contains(live.at(0).cache.folder));
}

TEST(BrowserCachePageCopy, EveryPictureOfTheCacheIsWrittenOnceUnderItsName) {
    const QByteArray png = gendata::httpHead("200 OK", {"Content-Type: image/png"});
    // Two sites use the same file name for different pictures, so both have to be written. The
    // picture with status 206 holds only a part of its bytes and is left out, and the page is no
    // picture, which leaves two.
    const QList<gendata::CachedAnswer> answers = {
        {QStringLiteral("http://a.jp/x/logo.png"), QString(), png, "PNG-a", 133800000000000000ULL},
        {QStringLiteral("http://b.jp/y/logo.png"), QString(), png, "PNG-b", 133800000000000000ULL},
        {QStringLiteral("http://a.jp/part.png"), QString(),
         gendata::httpHead("206 Partial Content", {"Content-Type: image/png"}), "PN", 133800000000000000ULL},
        {QStringLiteral("http://a.jp/page.html"), QString(), gendata::httpHead("200 OK", {"Content-Type: text/html"}),
         "<title>p</title>", 133800000000000000ULL},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(gendata::writeSimpleCache(dir.path() + QStringLiteral("/Cache_Data"), answers));
    QStringList warnings;
    const std::optional<BrowserCacheCatalogue> c = openBrowserCacheView(platform::windowsPath(dir.path()), warnings);
    ASSERT_TRUE(c.has_value());
    // The destination does not exist yet and is made on the way. The returned number counts the
    // pictures written.
    EXPECT_EQ(writeCachedPictures(*c, platform::windowsPath(dir.path() + QStringLiteral("/pictures"))), 2);
    QStringList names = QDir(dir.path() + QStringLiteral("/pictures")).entryList(QDir::Files);
    // Sorting makes the check independent of the order of the directory; the dot sorts before the
    // underscore, so the plain name comes first. No separator is given in this call, and the
    // number is then joined with an underscore.
    names.sort();
    EXPECT_EQ(names, (QStringList{"logo.png", "logo_01.png"}));
}
