#include "catalogue/ScanNameIndex.h"

#include "catalogue/Ie5Index.h"
#include "catalogue/ScanList.h"

#include <future>
#include <vector>
#include <system_error>

namespace catalogue {

namespace {

const QList<int> NoOccurrences;

// The path of a record with its keys lower-cased: the names keep their case as stored, the
// searches do not.
QString lowerPathAt(const ScanList& scan, int record) {
    QString path = scan.pathAt(record);
    for (QChar& c : path)
        c = c.toLower(); // one unit at a time: the positions stay those of the stored path
    return path;
}

} // namespace

ScanNameIndex::ScanNameIndex(const ScanList& scan) {
    // The HTML names and each shard of the bases are independent: they are indexed on threads
    // of their own, each going through every path in record order, so every list of a base
    // keeps the order of a search of the text however the work is split.
    std::future<void> html;
    std::vector<std::future<void>> shards; // shard i + 1 on shards[i]
    shards.reserve(BaseShards - 1);
    try {
        html = std::async(std::launch::async, [this, &scan] { indexHtmlFiles(scan); });
        for (int shard = 1; shard < BaseShards; ++shard)
            shards.push_back(std::async(std::launch::async, [this, &scan, shard] { indexBases(scan, shard); }));
    } catch (const std::system_error&) {
        // No thread to be had: what did not start is indexed here.
    }
    indexBases(scan, 0);
    for (int shard = 1 + int(shards.size()); shard < BaseShards; ++shard)
        indexBases(scan, shard);
    if (!html.valid())
        indexHtmlFiles(scan);
    for (std::future<void>& shard : shards)
        shard.get();
    if (html.valid())
        html.get();
}

int ScanNameIndex::shardOf(QStringView base) {
    return int(qHash(base, 0) % BaseShards);
}

void ScanNameIndex::indexBases(const ScanList& scan, int shard) {
    QHash<QString, QList<int>>& byBase = m_byBase[size_t(shard)];
    byBase.reserve(scan.size() / BaseShards + 1);
    for (int r = 0; r < scan.size(); ++r) {
        const QString path = lowerPathAt(scan, r);
        // In the Content.IE5 cache a name the cache numbered ("index[1].htm") counts too.
        const bool numberedByCache = inIe5Cache(path);
        for (qsizetype slash = path.indexOf(u'\\'); slash >= 0; slash = path.indexOf(u'\\', slash + 1)) {
            const QStringView rest = QStringView(path).mid(slash + 1);
            for (qsizetype j = 0; j < rest.size(); ++j) {
                const QChar c = rest[j];
                const bool counts = c == u'.' || c == u'(' || c == u'～' ||
                                    (c == u' ' && j + 1 < rest.size() && rest[j + 1] == u'(') ||
                                    (c == u'[' && numberedByCache);
                if (counts && shardOf(rest.left(j)) == shard)
                    byBase[rest.left(j).toString()].append(r);
            }
        }
    }
}

void ScanNameIndex::indexHtmlFiles(const ScanList& scan) {
    static const QString htm = QStringLiteral(".htm");
    m_htmlFiles.reserve(scan.size());
    for (int r = 0; r < scan.size(); ++r) {
        const QString path = lowerPathAt(scan, r);
        for (qsizetype slash = path.indexOf(u'\\'); slash >= 0; slash = path.indexOf(u'\\', slash + 1)) {
            const QStringView rest = QStringView(path).mid(slash + 1);
            for (qsizetype j = rest.indexOf(htm); j >= 0; j = rest.indexOf(htm, j + 1)) {
                const QString key = rest.left(j).toString();
                if (!m_htmlFiles.contains(key))
                    m_htmlFiles.insert(key, HtmlFile{r, rest.mid(j).toString()});
            }
        }
    }
}

const QList<int>& ScanNameIndex::occurrencesOfBase(const QString& base) const {
    const QString key = base.toLower();
    const QHash<QString, QList<int>>& byBase = m_byBase[size_t(shardOf(key))];
    const auto it = byBase.constFind(key);
    return it == byBase.cend() ? NoOccurrences : *it;
}

std::optional<ScanNameIndex::HtmlFile> ScanNameIndex::htmlFileOf(const QString& segment) const {
    const auto it = m_htmlFiles.constFind(segment.toLower());
    if (it == m_htmlFiles.cend())
        return std::nullopt;
    return *it;
}

} // namespace catalogue
