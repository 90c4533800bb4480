// Decoding and encoding speed of the code-page layer over real pages: the Shift_JIS help
// pages of the shared corpus and their UTF-8 twins (or generated text when the corpus is
// absent). Prints MB/s of input per operation.

#include "platform/TextCodec.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>

using namespace platform;

namespace {

// Searches subfolders too and leaves out files that cannot be opened. A missing folder gives an
// empty list, which main takes as the sign to generate text.
QList<QByteArray> loadPages(const QString& folder) {
    QList<QByteArray> pages;
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            pages << f.readAll();
    }
    return pages;
}

// Repeats whole passes over the pages until a second has gone by, so even a small corpus gives a
// steady figure. 5 MB in 40 rounds over 1 s prints as 200 MB/s.
template <typename Work> void measure(const char* label, const QList<QByteArray>& pages, Work work) {
    qint64 bytes = 0;
    for (const QByteArray& p : pages)
        bytes += p.size();
    // Adding up the results and printing them keeps the compiler from dropping the calls being
    // timed.
    qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    int rounds = 0;
    do {
        for (const QByteArray& p : pages)
            sink += work(p);
        ++rounds;
    } while (timer.elapsed() < 1000);
    // Read again after the last round, so the time past the full second is counted along with that
    // round's bytes.
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-34s %8.1f MB/s  (%d rounds over %.1f MB, check %lld)\n", label,
                double(bytes) * rounds / seconds / 1e6, rounds, double(bytes) / 1e6, (long long)(sink % 1000));
}

} // namespace

int main(int argc, char** argv) {
    // The program takes no options: any argument prints the usage, and only --help counts as
    // success.
    if (argc > 1) {
        std::printf(
            "usage: bench_codec\n  decoding and encoding the Shift_JIS and UTF-8 pages of the corpus (or generated\n"
            "  text when it is absent)\n");
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    QList<QByteArray> sjis = loadPages(QStringLiteral(QUILB_CORPUS_DIR "/sakura-help-sjis"));
    QList<QByteArray> utf8 = loadPages(QStringLiteral(QUILB_CORPUS_DIR "/sakura-help-utf8"));
    // Both lists are replaced together, so the two encodings still hold the same text.
    if (sjis.isEmpty()) {
        std::printf("corpus not found at %s: using generated text\n", QUILB_CORPUS_DIR);
        const QString text = QString::fromUtf8("<p>日本語のページ、ｶﾀｶﾅ and ASCII text 1234.</p>\n").repeated(2000);
        sjis = {encode(text, Encoding::Windows31J)};
        utf8 = {encode(text, Encoding::Utf8)};
    }
    std::printf("%lld Shift_JIS pages, %lld UTF-8 pages\n", (long long)sjis.size(), (long long)utf8.size());
    // Decoded before the timing, so that the encode figure contains encoding alone.
    QList<QString> decoded;
    for (const QByteArray& p : sjis)
        decoded << decode(p, Encoding::Windows31J);

    measure("Windows-31J decode (lossless)", sjis,
            [](const QByteArray& p) { return decode(p, Encoding::Windows31J).size(); });
    measure("detect + decode (decodeForeign)", sjis, [](const QByteArray& p) { return decodeForeign(p).text.size(); });
    measure("detectEncoding only", sjis, [](const QByteArray& p) { return qsizetype(detectEncoding(p)); });
    // Walks decoded in step with the pages and wraps at the end of a round: with 3 pages 0, 1, 2,
    // 0. The MB/s still refer to the Shift_JIS bytes, not to the size of the strings.
    qsizetype index = 0;
    measure("Windows-31J encode", sjis,
            [&](const QByteArray&) { return encode(decoded[index++ % decoded.size()], Encoding::Windows31J).size(); });
    measure("UTF-8 decode (lossless)", utf8, [](const QByteArray& p) { return decode(p, Encoding::Utf8).size(); });
    measure("Qt QString::fromUtf8 (reference)", utf8, [](const QByteArray& p) { return QString::fromUtf8(p).size(); });
    // No EUC-JP pages are loaded, so this one runs over the Shift_JIS bytes; only time and length
    // are taken, not the text.
    measure("EUC-JP decode", sjis, [](const QByteArray& p) { return decode(p, Encoding::EucJp).size(); });
    return 0;
}
