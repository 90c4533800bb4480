/*
 * Generates a Windows folder tree with a browser cache, its history and its shortcuts, in the
 * older MM*.DAT shape or the IE5 index.dat shape. Pages and images are first planned in memory,
 * with addresses, subfolders and file names, then written together with the index records that
 * refer to them. All choices come from one seeded generator, so adding, dropping or moving a draw
 * changes everything generated after it. Failures and totals gather in a shared report, while
 * times count from a fixed date.
 */
#include "gendata/CacheGenerator.h"

#include "gendata/Ie5IndexWriter.h"
#include "gendata/TinyImages.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

namespace gendata {

namespace {

// A small deterministic generator (splitmix64), the same on every platform.
class Random {
public:
    // The added 1 keeps the state from being 0 for seed 0.
    explicit Random(quint64 seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // The state moves on by a fixed odd step and only the returned copy is mixed. The arithmetic
    // relies on unsigned 64-bit wrap-around.
    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be above 0, since it is the divisor.
    int below(int n) { return int(next() % quint64(n)); }

private:
    quint64 m_state;
};

const QStringList& fixedHosts() {
    static const QStringList hosts = {
        QStringLiteral("www.kyoto-tabi.co.jp"),  QStringLiteral("www.ryouri-net.ne.jp"),
        QStringLiteral("home.manga-club.or.jp"), QStringLiteral("www.example.com"),
        QStringLiteral("www.tetsudo.jp"),        QStringLiteral("www.onsen-annai.co.jp"),
    };
    return hosts;
}

// Apart from the empty one for the site's root, each folder ends in a slash, because addresses are
// joined without adding one and relativePrefix counts the slashes.
const QStringList& folders() {
    static const QStringList dirs = {
        QString(),
        QStringLiteral("news/"),
        QStringLiteral("tabi/"),
        QStringLiteral("tabi/kyoto/"),
        QStringLiteral("tabi/kyoto/2/"),
        QStringLiteral("manga/"),
        QStringLiteral("ryouri/"),
        QStringLiteral("ryouri/washoku/"),
    };
    return dirs;
}

const QStringList& pageNames() {
    static const QStringList names = {
        QStringLiteral("index"), QStringLiteral("top"),   QStringLiteral("guide"), QStringLiteral("menu"),
        QStringLiteral("photo"), QStringLiteral("diary"), QStringLiteral("link"),  QStringLiteral("news"),
    };
    return names;
}

const QStringList& words() {
    static const QStringList w = {
        QStringLiteral("京都"), QStringLiteral("大阪"),     QStringLiteral("旅行"), QStringLiteral("ガイド"),
        QStringLiteral("料理"), QStringLiteral("レシピ"),   QStringLiteral("漫画"), QStringLiteral("日記"),
        QStringLiteral("写真"), QStringLiteral("ニュース"), QStringLiteral("天気"), QStringLiteral("温泉"),
        QStringLiteral("鉄道"), QStringLiteral("お知らせ"), QStringLiteral("案内"), QStringLiteral("ホームページ"),
    };
    return w;
}

// One planned page. The title is kept as HTML text, so an ampersand is already written as "&amp;"
// and has to be turned back wherever plain text is needed. The cache field is a position in the
// list of subfolder names.
struct Page {
    QString host;
    QString dir;  // "" or "a/b/"
    QString name; // file name of the address
    QString title;
    bool shiftJis = true;
    int cache = 0;
    QString fileName; // name in the cache subfolder
    QList<QString> imageRefs;
    QString link;
};

struct Image {
    QString address;
    int cache = 0;
    QString fileName;
    int kind = 0; // 0 GIF, 1 JPEG, 2 PNG
};

// Writes files and notes the outcome in the caller's report, which must outlive it. A failed write
// clears the ok flag and the run goes on with the next file; nothing here sets the flag back, so
// one check at the end covers them all.
class Writer {
public:
    explicit Writer(GeneratorReport& report) : m_report(report) {}

    void write(const QString& path, const QByteArray& bytes, const QDateTime& time) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            m_report.ok = false;
            return;
        }
        f.setFileTime(time, QFileDevice::FileModificationTime);
        f.close();
        m_report.bytes += bytes.size();
    }

private:
    GeneratorReport& m_report;
};

// Bytes that keep the records apart in an index file; they never spell "http://".
QByteArray filler(Random& rng, int n) {
    QByteArray out;
    out.reserve(n);
    // The values run from 0x80 to 0xEF, so filler contains neither a NUL, which ends a field, nor
    // an ASCII letter.
    for (int i = 0; i < n; ++i)
        out += char(0x80 + rng.below(0x70));
    return out;
}

// Numbers repeated names for the older shape: the first "index.htm" stays as it is, the second
// becomes "index(2).htm". Counting by the lower-case name keeps "Index.htm" and "index.htm" apart
// on file systems that ignore case. The name must contain a dot, as the page and image names built
// here do.
QString uniqueName(QHash<QString, int>& used, const QString& name) {
    const QString key = name.toLower();
    const int n = ++used[key];
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString numbered = name.left(dot) + u'(' + QString::number(n) + u')' + name.mid(dot);
    // Counts the numbered name as taken too, so a later file that really bears it gets a number of
    // its own.
    ++used[numbered.toLower()];
    return numbered;
}

// The cache's own numbering of a name: "index.htm" becomes "index[1].htm", a second file of
// the same name in the folder "index[2].htm".
QString ie5Name(QHash<QString, int>& used, const QString& name) {
    // Even the first file gets a number, unlike in uniqueName. A name without a dot gets it at the
    // end.
    const int n = ++used[name.toLower()];
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype at = dot < 0 ? name.size() : dot;
    return name.left(at) + u'[' + QString::number(n) + u']' + name.mid(at);
}

// Eight characters of upper-case letters and digits, as the cache names its subfolders.
QString ie5FolderName(Random& rng) {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name;
    // The draw covers 36 characters, which leaves out the NUL that ends the array.
    for (int i = 0; i < 8; ++i)
        name += QChar::fromLatin1(chars[rng.below(36)]);
    return name;
}

// Shifts Unix seconds by the 11644473600 seconds between 1601 and 1970, then scales to 100 ns
// units. The base time of 29 August 1997, 9:00 UTC, becomes 125173188000000000. Parts of a second
// are dropped.
quint64 fileTimeOf(const QDateTime& t) {
    return quint64(t.toSecsSinceEpoch() + 11644473600LL) * 10000000ULL;
}

// Expects the address without its scheme, which is added here.
QByteArray shortcut(const QString& address) {
    return QByteArray("[InternetShortcut]\r\nURL=http://") + address.toUtf8() + "\r\n";
}

// The charset named in the META tag and the encoding of the returned bytes depend on the same flag
// and must change together. The title goes in unescaped because it is HTML text already.
QByteArray pageBytes(const Page& p) {
    const QString charset = p.shiftJis ? QStringLiteral("Shift_JIS") : QStringLiteral("UTF-8");
    QString html;
    html += QStringLiteral("<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=");
    html += charset + QStringLiteral("\">\r\n<TITLE>") + p.title + QStringLiteral("</TITLE>\r\n</HEAD>\r\n");
    html += QStringLiteral("<body bgcolor=\"#FFFFFF\">\r\n<h1>") + p.title + QStringLiteral("</h1>\r\n");
    html += QStringLiteral("<p>このページは ") + p.host + QStringLiteral(" の") + p.title +
            QStringLiteral("です。写真と案内をご覧下さい。</p>\r\n");
    for (const QString& ref : p.imageRefs)
        html += QStringLiteral("<IMG SRC=\"") + ref + QStringLiteral("\" ALT=\"画像\"><br>\r\n");
    html += QStringLiteral("<a href=\"") + p.link + QStringLiteral("\">次のページへ</a>\r\n");
    html += QStringLiteral("<A HREF=\"http://") + p.host + QStringLiteral("/index.htm\">トップへ戻る</A>\r\n");
    html += QStringLiteral("</body>\r\n</HTML>\r\n");
    return p.shiftJis ? platform::encode(html, platform::Encoding::Windows31J) : html.toUtf8();
}

// One step up for each slash: "tabi/kyoto/" gives "../../" and the root folder gives an empty
// prefix.
QString relativePrefix(const QString& dir) {
    return QStringLiteral("../").repeated(dir.count(u'/'));
}

// The history of the IE5 shape: most pages with their titles, visited by one user, in
// History.IE5\index.dat, and the first pages again in a daily index beside it.
void writeIe5History(Writer& writer, Random& rng, const QList<Page>& pages, const QString& history,
                     const QDateTime& base, GeneratorReport& report) {
    Ie5IndexWriter main;
    Ie5IndexWriter daily;
    for (int i = 0; i < pages.size(); ++i) {
        const Page& p = pages.at(i);
        const QByteArray address = "http://" + (p.host + u'/' + p.dir + p.name).toUtf8();
        QString title = p.title;
        // The index holds plain text, so the HTML form of the ampersand is undone in this copy.
        title.replace(QLatin1String("&amp;"), QLatin1String("&"));
        const quint64 time = fileTimeOf(base.addSecs(qint64(i) * 40 * 60));
        // About eight pages in ten enter the main index. The draw is separate from the daily
        // index, so one of the first ten pages can be in the daily index alone.
        if (rng.below(10) < 8) {
            main.add({Ie5IndexEntry::Kind::Url, "Visited: user@" + address, 0xFE, {}, time, time, title});
            ++report.historyRecords;
        }
        if (i < 10) {
            daily.add({Ie5IndexEntry::Kind::Url, ":1997082919970830: user@" + address, 0xFE, {}, time, time, title});
            ++report.historyRecords;
        }
    }
    const QString folder = history + QStringLiteral("/History.IE5");
    // Also creates History.IE5 above it, which the first write needs.
    QDir().mkpath(folder + QStringLiteral("/MSHist011997082919970830"));
    writer.write(folder + QStringLiteral("/index.dat"), main.bytes(), base.addDays(31));
    writer.write(folder + QStringLiteral("/MSHist011997082919970830/index.dat"), daily.bytes(), base.addDays(31));
}

} // namespace

GeneratorReport generateCache(const GeneratorOptions& options) {
    GeneratorReport report;
    Writer writer(report);
    Random rng(options.seed);
    // Without a given count there is one subfolder per 5000 pages, but at least four: 10000 pages
    // give 4 and 100000 give 20.
    const int caches = options.caches > 0 ? options.caches : std::max(4, options.pages / 5000);
    // The minimum of six matches the fixed hosts, so generated names appear only from 1050 pages
    // on.
    const int siteCount = std::max(6, options.pages / 150);

    QDir root(options.outDir);
    const QString windows = root.absoluteFilePath(QStringLiteral("WINDOWS"));
    const QString cacheRoot = windows + QStringLiteral("/Temporary Internet Files");
    const QString history = windows + QStringLiteral("/History");
    const QString favorites = windows + QStringLiteral("/Favorites");
    report.cacheFolder = cacheRoot;
    report.historyFolder = history;
    const bool ie5 = options.shape == CacheShape::Ie5;
    QStringList cacheNames;
    for (int c = 1; c <= caches; ++c) {
        QString name = ie5 ? ie5FolderName(rng) : QStringLiteral("cache") + QString::number(c);
        // Draws again when an eight-character name repeats. The numbered names of the older shape
        // differ by themselves, so they never enter the loop.
        while (cacheNames.contains(name))
            name = ie5FolderName(rng);
        cacheNames.append(name);
    }
    // Only the IE5 shape puts its subfolders one level deeper. The report's cache folder stays the
    // upper one in both shapes.
    const QString cacheParent = ie5 ? cacheRoot + QStringLiteral("/Content.IE5") : cacheRoot;
    for (const QString& name : cacheNames)
        root.mkpath(cacheParent + u'/' + name);
    const auto cachedName = [ie5](QHash<QString, int>& used, const QString& name) {
        return ie5 ? ie5Name(used, name) : uniqueName(used, name);
    };
    root.mkpath(history);
    root.mkpath(favorites);

    QStringList hosts = fixedHosts();
    for (int s = hosts.size(); s < siteCount; ++s)
        hosts.append(QStringLiteral("www.site%1.co.jp").arg(s, 4, 10, QChar(u'0')));

    const QDateTime base(QDate(1997, 8, 29), QTime(9, 0), Qt::UTC);
    // One name counter per subfolder, because names only have to differ within the same folder.
    QList<QHash<QString, int>> used(caches);
    QList<Image> images;
    QHash<QString, int> imageOf;
    // Plans an image once per address. Pages of a site share its logo and banner, so repeated
    // calls return before making any draw and add no second file.
    auto addImage = [&](const QString& address) {
        if (imageOf.contains(address))
            return;
        Image im;
        im.address = address;
        im.cache = rng.below(caches);
        const QString name = address.mid(address.lastIndexOf(u'/') + 1);
        im.fileName = cachedName(used[im.cache], name);
        // The ending picks the format of the bytes written later, and whatever is neither .gif nor
        // .jpg counts as PNG.
        im.kind = name.endsWith(QLatin1String(".gif")) ? 0 : name.endsWith(QLatin1String(".jpg")) ? 1 : 2;
        imageOf.insert(address, int(images.size()));
        images.append(im);
    };

    // Pages: every site has a top page, the rest spread over the sites and their folders.
    QList<Page> pages;
    pages.reserve(options.pages);
    QSet<QString> addresses;
    for (int i = 0; i < options.pages; ++i) {
        Page p;
        // The first pages take one host each in order, and only the later ones draw a host.
        const int site = i < int(hosts.size()) ? i : rng.below(int(hosts.size()));
        p.host = hosts.at(site);
        if (i < int(hosts.size())) {
            p.name = QStringLiteral("index.htm");
        } else {
            p.dir = folders().at(rng.below(int(folders().size())));
            p.name = pageNames().at(rng.below(int(pageNames().size()))) +
                     (rng.below(3) == 0 ? QString() : QString::number(rng.below(50)));
            p.name += rng.below(5) == 0 ? QStringLiteral(".html") : QStringLiteral(".htm");
        }
        // An address must be unique, so the page number is put in front until it is: page 57 turns
        // a taken "index.htm" into "57_index.htm".
        while (addresses.contains(p.host + u'/' + p.dir + p.name))
            p.name = QString::number(i) + u'_' + p.name;
        addresses.insert(p.host + u'/' + p.dir + p.name);

        const QString& w1 = words().at(rng.below(int(words().size())));
        const QString& w2 = words().at(rng.below(int(words().size())));
        p.title = w1 + QStringLiteral("の") + w2;
        if (rng.below(3) == 0)
            p.title += QStringLiteral(" - 第") + QString::number(rng.below(20) + 1) + QStringLiteral("回");
        if (rng.below(8) == 0)
            p.title += QStringLiteral(" &amp; ") + words().at(rng.below(int(words().size())));
        p.shiftJis = rng.below(2) == 0;
        p.cache = rng.below(caches);
        // Some file names are stored with capitals, as servers sent them.
        const QString stored = rng.below(10) == 0 ? p.name.left(1).toUpper() + p.name.mid(1) : p.name;
        p.fileName = cachedName(used[p.cache], stored);

        // Images: the site's logo by a relative address, its banner by an absolute one, and
        // now and then a photo beside the page.
        const QString logo = p.host + QStringLiteral("/images/logo.gif");
        const QString banner = p.host + QStringLiteral("/images/banner.png");
        addImage(logo);
        addImage(banner);
        // The prefix leads from the page's folder back to the site's root, so the reference
        // resolves to the logo address planned above.
        p.imageRefs.append(relativePrefix(p.dir) + QStringLiteral("images/logo.gif"));
        p.imageRefs.append(QStringLiteral("http://") + banner);
        if (rng.below(3) == 0) {
            // The page number in the name gives each photo its own address.
            const QString photo = QStringLiteral("photo") + QString::number(i) + QStringLiteral(".jpg");
            addImage(p.host + u'/' + p.dir + photo);
            p.imageRefs.append(photo);
        }
        p.link = i + 1 < options.pages ? QStringLiteral("index.htm") : QStringLiteral("../index.htm");
        pages.append(p);
    }

    // Files and cache index files.
    QList<QByteArray> index(caches);
    QList<QByteArray> secondIndex(caches);
    for (int c = 0; c < caches; ++c)
        index[c] = QByteArray("Client UrlCache MMF Ver 3.2\0", 28) + filler(rng, 32);
    Ie5IndexWriter ie5Index;
    QList<QByteArray> directoryNames;
    for (const QString& name : cacheNames)
        directoryNames.append(name.toLatin1());
    // The cache number in each record is a position in this list, so it must keep the order of the
    // subfolder names.
    ie5Index.setDirectories(directoryNames);
    auto indexRecord = [&](int cache, const QString& address, const QString& fileName) {
        if (ie5) {
            // The running record count spaces the times one minute apart.
            const quint64 time = fileTimeOf(base.addSecs(qint64(report.indexRecords) * 60));
            ie5Index.add(
                {Ie5IndexEntry::Kind::Url, "http://" + address.toUtf8(), cache, fileName.toUtf8(), time, time});
            ++report.indexRecords;
            return;
        }
        // A record is the full address, a NUL, the file name, a NUL and 12 filler bytes. With an
        // empty file name the two NULs stand side by side.
        QByteArray rec = "http://" + address.toUtf8() + '\0' + fileName.toUtf8() + '\0' + filler(rng, 12);
        // The first cache subfolder keeps its records in two index files.
        if (cache == 0 && rng.below(2) == 0)
            secondIndex[cache] += rec;
        else
            index[cache] += rec;
        ++report.indexRecords;
    };
    auto cacheDir = [&](int c) { return cacheParent + u'/' + cacheNames.at(c) + u'/'; };
    for (int i = 0; i < pages.size(); ++i) {
        const Page& p = pages.at(i);
        // The file and its record both use the planned subfolder and file name, which is what
        // makes the index entry lead to the file.
        writer.write(cacheDir(p.cache) + p.fileName, pageBytes(p), base.addSecs(qint64(i) * 37 * 60));
        indexRecord(p.cache, p.host + u'/' + p.dir + p.name, p.fileName);
        ++report.pages;
    }
    for (int i = 0; i < images.size(); ++i) {
        const Image& im = images.at(i);
        const QByteArray bytes = im.kind == 0   ? tinyGif(quint32(i))
                                 : im.kind == 1 ? tinyJpeg(quint32(i))
                                                : tinyPng(quint32(i));
        writer.write(cacheDir(im.cache) + im.fileName, bytes, base.addSecs(qint64(i) * 41 * 60));
        indexRecord(im.cache, im.address, im.fileName);
        ++report.images;
    }
    // Addresses the index knows without a file (the name field is empty), and a zero-length page.
    indexRecord(0, hosts.at(0) + QStringLiteral("/cgi-bin/search?q=1"), QString());
    // This file gets no index record and is not counted among the report's pages.
    writer.write(cacheDir(0) + QStringLiteral("empty.htm"), QByteArray(), base);
    if (ie5) {
        // A record whose file the user deleted, a redirection and a file the cache lost track of.
        indexRecord(caches - 1, hosts.at(0) + QStringLiteral("/gone.htm"), QStringLiteral("gone[1].htm"));
        // These two records go straight to the index writer, so the report's record count does not
        // include them.
        ie5Index.add({Ie5IndexEntry::Kind::Redirect, "http://" + hosts.at(0).toUtf8() + "/go", 0, {}, 0, 0});
        ie5Index.add({Ie5IndexEntry::Kind::Leak, {}, 0, "leak[1].htm", 0, 0});
        // The index is written after its last record has been added, in one file for all
        // subfolders.
        writer.write(cacheParent + QStringLiteral("/index.dat"), ie5Index.bytes(), base.addDays(30));
        writeIe5History(writer, rng, pages, history, base, report);
        // The IE5 shape ends here. It gets no MM*.DAT files and no shortcuts, and its Favorites
        // folder stays empty.
        return report;
    }
    for (int c = 0; c < caches; ++c) {
        writer.write(cacheDir(c) + QStringLiteral("MM2048.DAT"), index.at(c), base.addDays(30));
        // Only the first subfolder can have a second index, and only when a draw sent at least one
        // record there.
        if (!secondIndex.at(c).isEmpty())
            writer.write(cacheDir(c) + QStringLiteral("MM16384.DAT"), secondIndex.at(c), base.addDays(30));
    }

    // History: most pages with their titles (in the system code page), the sites' folders, a
    // few pages no longer cached and some images (which the HTML filter drops).
    QByteArray history256 = QByteArray("Client UrlCache MMF Ver 3.2\0", 28);
    QByteArray history2048 = history256;
    auto historyRecord = [&](QByteArray& file, const QString& address, const QString& title) {
        // n is 4 to 15 and counts itself: the byte n is followed by n - 1 bytes of value 1, and
        // the title starts after them. For n = 4 the bytes are 4, 1, 1, 1.
        const int n = 4 + rng.below(12);
        file += "http://" + address.toUtf8() + '\0' + char(n) + QByteArray(n - 1, char(1)) +
                platform::encode(title, platform::Encoding::Windows31J) + '\0' + filler(rng, 8);
        ++report.historyRecords;
    };
    for (int i = 0; i < pages.size(); ++i) {
        const Page& p = pages.at(i);
        // Values 0 to 7 go to the first history file and 8 to the second, while 9 leaves the page
        // out, so about one page in ten is cached without a history record.
        const int pick = rng.below(10);
        QString title = p.title;
        title.replace(QLatin1String("&amp;"), QLatin1String("&"));
        if (pick < 8)
            historyRecord(history256, p.host + u'/' + p.dir + p.name, title);
        else if (pick == 8)
            historyRecord(history2048, p.host + u'/' + p.dir + p.name, title);
    }
    for (int s = 0; s < hosts.size(); ++s) {
        historyRecord(history256, hosts.at(s) + u'/', hosts.at(s));
        // Every third site, starting with the first, gets a page that is in the history but not in
        // the cache.
        if (s % 3 == 0)
            historyRecord(history256, hosts.at(s) + QStringLiteral("/old/gone.htm"), QStringLiteral("移転しました"));
        historyRecord(history256, hosts.at(s) + QStringLiteral("/images/logo.gif"), QString());
    }
    writer.write(history + QStringLiteral("/MM256.DAT"), history256, base.addDays(31));
    writer.write(history + QStringLiteral("/MM2048.DAT"), history2048, base.addDays(31));

    // Shortcuts: a few pages by their titles, one that points nowhere, one moved page.
    const int shortcuts = std::min(8, int(pages.size()));
    for (int i = 0; i < shortcuts; ++i) {
        // Spreads the picks evenly over the list: 100 pages with 8 shortcuts give pages 0, 12, 25,
        // 37, 50, 62, 75 and 87.
        const Page& p = pages.at(i * int(pages.size()) / shortcuts);
        QString name = p.title;
        name.replace(QLatin1String("&amp;"), QLatin1String("&"));
        writer.write(history + u'/' + name + QStringLiteral(".URL"), shortcut(p.host + u'/' + p.dir + p.name),
                     base.addDays(32));
        ++report.shortcuts;
    }
    writer.write(history + QStringLiteral("/Document Moved.URL"), shortcut(hosts.at(0) + QStringLiteral("/moved.htm")),
                 base.addDays(32));
    writer.write(history + QStringLiteral("/メモ.URL"), QByteArray("[InternetShortcut]\r\n"), base.addDays(32));
    // Counts the two shortcuts just written; the ones in Favorites below are left out of the
    // total.
    report.shortcuts += 2;
    writer.write(favorites + QStringLiteral("/") + pages.at(0).title + QStringLiteral(".url"),
                 shortcut(pages.at(0).host + QStringLiteral("/index.htm")), base.addDays(33));
    writer.write(favorites + QStringLiteral("/Microsoft.url"), shortcut(QStringLiteral("www.microsoft.com/")),
                 base.addDays(33));
    return report;
}

} // namespace gendata
