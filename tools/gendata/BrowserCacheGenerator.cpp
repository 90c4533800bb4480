/*
 * Builds a list of made-up HTTP answers and hands it to the writer for the requested cache layout.
 * The page index decides each page's site, charset, compression and status through remainders,
 * while the seed only varies the number of paragraphs and the picture bytes. The answers are the
 * same for all three layouts, so results from the different caches can be compared.
 */
#include "gendata/BrowserCacheGenerator.h"

#include "gendata/BrowserCacheWriter.h"
#include "gendata/TinyImages.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <zlib.h>

namespace gendata {

namespace {

QByteArray gzipOf(const QByteArray& data) {
    z_stream z{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own wrapper, as the Content-Encoding header promises.
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer covers the worst case, so one deflate call with Z_FINISH can complete the stream;
    // it is cut to the bytes really produced afterwards.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size())) + 32), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

constexpr quint64 Fetched = 133800000000000000ULL; // 2025-01

} // namespace

BrowserCacheReport generateBrowserCache(BrowserCacheShape shape, const QString& outDir, int pages, quint32 seed) {
    QRandomGenerator random(seed);
    QList<CachedAnswer> answers;
    answers.reserve(pages + pages / 4 + 1);
    QStringEncoder sjis("Shift_JIS");
    int pageCount = 0;
    for (int i = 0; i < pages; ++i) {
        const QString site = QStringLiteral("http://www%1.example.jp").arg(i % 50);
        const QString url = site + QStringLiteral("/dir%1/page%2.html").arg(i % 7).arg(i);
        const QString partition = QStringLiteral("1/0/_dk_%1 %1").arg(site);
        QString text = QStringLiteral("<html><head><title>ページ %1 の見出し</title></head><body>").arg(i);
        const int paragraphs = 4 + int(random.bounded(40));
        for (int p = 0; p < paragraphs; ++p)
            text += QStringLiteral("<p>本文の段落 %1 です。 <img src=\"/img%2.png\"></p>\n").arg(p).arg(i / 4);
        text += QStringLiteral("</body></html>\n");
        const bool shiftJis = i % 3 == 1;
        QByteArray body = shiftJis ? QByteArray(sjis.encode(text)) : text.toUtf8();
        QList<QByteArray> headers{shiftJis ? "Content-Type: text/html; charset=Shift_JIS" : "Content-Type: text/html"};
        if (i % 4 == 0) {
            // Compression comes after the charset encoding, because a reader undoes them in the
            // opposite order. Page 4 gets both: 4 % 3 is 1 and 4 % 4 is 0.
            body = gzipOf(body);
            headers.append("Content-Encoding: gzip");
        }
        QByteArray status = "200 OK";
        // Pages 19, 39 and so on become redirections and pages 9, 29 and so on partial answers.
        // Neither kind counts as a page: 100 pages give a page count of 90, but 125 answers with
        // the 25 pictures.
        if (i % 20 == 19) {
            status = "302 Found";
            headers.append("Location: " + url.toUtf8() + "x");
        } else if (i % 20 == 9) {
            status = "206 Partial Content";
        } else {
            ++pageCount;
        }
        // FILETIME counts units of 100 ns, so each page is fetched one second after the one before
        // it.
        answers.append({url, partition, httpHead(status, headers), body, Fetched + quint64(i) * 10000000ULL});
        if (i % 4 == 0) {
            answers.append({site + QStringLiteral("/img%1.png").arg(i / 4), partition,
                            httpHead("200 OK", {"Content-Type: image/png"}), tinyPng(seed + quint32(i)), Fetched});
        }
    }
    BrowserCacheReport report;
    report.pages = pageCount;
    report.answers = int(answers.size());
    switch (shape) {
    case BrowserCacheShape::Firefox:
        report.folder = outDir + QStringLiteral("/cache2");
        report.ok = writeFirefoxCache(report.folder, answers);
        break;
    case BrowserCacheShape::ChromiumSimple:
        report.folder = outDir + QStringLiteral("/Cache_Data");
        report.ok = writeSimpleCache(report.folder, answers);
        break;
    case BrowserCacheShape::ChromiumBlockfile:
        report.folder = outDir + QStringLiteral("/Cache");
        report.ok = writeBlockfileCache(report.folder, answers);
        break;
    }
    return report;
}

} // namespace gendata
