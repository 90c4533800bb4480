#include "catalogue/ScanNameIndex.h"

#include "catalogue/Ie5Index.h"
#include "catalogue/PackedTexts.h"
#include "catalogue/ScanList.h"

#include <future>
#include <type_traits>
#include <system_error>

namespace catalogue {

namespace {

// The path of a record with its keys lower-cased: the names keep their case as stored, the
// searches do not.
QString lowerPathAt(const ScanList& scan, int record) {
    QString path = scan.pathAt(record);
    for (QChar& c : path)
        c = c.toLower(); // one unit at a time: the positions stay those of the stored path
    return path;
}

// The stored characters of a path, lower-cased one unit at a time as lowerPathAt does.
class StoredPath {
public:
    StoredPath(const ScanList& scan, int record) {
        scan.pathViewAt(record).visit([this](auto view) {
            if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
                m_bytes = view.data();
            } else if constexpr (std::is_same_v<decltype(view), QStringView>) {
                m_units = view.utf16();
            } else {
                Q_UNREACHABLE(); // the scan list keeps no UTF-8
            }
            m_size = view.size();
        });
    }
    qsizetype size() const { return m_size; }
    char16_t lowerAt(qsizetype i) const {
        const char16_t unit = m_bytes ? char16_t(uchar(m_bytes[i])) : m_units[i];
        return QChar(unit).toLower().unicode();
    }
    bool equals(qsizetype from, QStringView lowered) const {
        for (qsizetype i = 0; i < lowered.size(); ++i)
            if (lowerAt(from + i) != lowered[i].unicode())
                return false;
        return true;
    }
    QString loweredMid(qsizetype from, qsizetype length) const {
        QString out(length, Qt::Uninitialized);
        for (qsizetype i = 0; i < length; ++i)
            out[i] = QChar(lowerAt(from + i));
        return out;
    }

private:
    const char* m_bytes = nullptr;
    const char16_t* m_units = nullptr;
    qsizetype m_size = 0;
};

std::size_t shardOfHash(std::size_t hash, int shards) {
    return (hash >> 8) % std::size_t(shards); // the low byte is the index's tag
}

} // namespace

ScanNameIndex::ScanNameIndex(const ScanList& scan) : m_scan(scan) {
    // The HTML names and each shard of the bases are independent: they are indexed on threads
    // of their own, each going through every path in record order, so every run of a base
    // keeps the order of a search of the text however the work is split.
    std::future<void> html;
    std::vector<std::future<void>> shards; // shard i + 1 on shards[i]
    shards.reserve(BaseShards - 1);
    try {
        html = std::async(std::launch::async, [this] { indexHtmlFiles(); });
        for (int shard = 1; shard < BaseShards; ++shard)
            shards.push_back(std::async(std::launch::async, [this, shard] { indexBases(shard); }));
    } catch (const std::system_error&) {
        // No thread to be had: what did not start is indexed here.
    }
    indexBases(0);
    for (int shard = 1 + int(shards.size()); shard < BaseShards; ++shard)
        indexBases(shard);
    if (!html.valid())
        indexHtmlFiles();
    for (std::future<void>& shard : shards)
        shard.get();
    if (html.valid())
        html.get();
    for (int shard = 0; shard < BaseShards; ++shard)
        m_firstNumber[size_t(shard + 1)] = m_firstNumber[size_t(shard)] + int(m_bases[size_t(shard)].names.size());
}

void ScanNameIndex::indexBases(int shard) {
    BaseShard& s = m_bases[size_t(shard)];
    // The occurrences are chained per base while the paths are read, then laid out base after
    // base in one array.
    std::vector<std::size_t> hashes;            // per base, for the index as it grows
    std::vector<qint32> last;                   // per base, its last occurrence
    std::vector<qint32> chainRecord, chainNext; // per occurrence
    std::vector<qint32> first;                  // per base, its first occurrence
    const auto hashOf = [&hashes](quint32 n) { return hashes[n]; };
    s.index.reserve(m_scan.size() / BaseShards + 1, hashOf);
    for (int r = 0; r < m_scan.size(); ++r) {
        const QString path = lowerPathAt(m_scan, r);
        // In the Content.IE5 cache a name the cache numbered ("index[1].htm") counts too.
        const bool numberedByCache = inIe5Cache(path);
        for (qsizetype slash = path.indexOf(u'\\'); slash >= 0; slash = path.indexOf(u'\\', slash + 1)) {
            const QStringView rest = QStringView(path).mid(slash + 1);
            for (qsizetype j = 0; j < rest.size(); ++j) {
                const QChar c = rest[j];
                const bool counts = c == u'.' || c == u'(' || c == u'～' ||
                                    (c == u' ' && j + 1 < rest.size() && rest[j + 1] == u'(') ||
                                    (c == u'[' && numberedByCache);
                if (!counts)
                    continue;
                const QStringView base = rest.left(j);
                const std::size_t hash = PackedTexts::hashOf(base);
                if (shardOfHash(hash, BaseShards) != std::size_t(shard))
                    continue;
                const qsizetype slot = s.index.find(hash, [&](quint32 n) { return nameIs(s.names[n], base); });
                const qint32 occurrence = qint32(chainRecord.size());
                chainRecord.push_back(r);
                chainNext.push_back(-1);
                if (slot >= 0) {
                    const quint32 n = s.index.at(slot);
                    chainNext[size_t(last[n])] = occurrence;
                    last[n] = occurrence;
                } else {
                    const quint32 n = quint32(s.names.size());
                    s.names.push_back(Place{r, quint32(slash + 1), quint32(j)});
                    hashes.push_back(hash);
                    first.push_back(occurrence);
                    last.push_back(occurrence);
                    s.index.insert(hash, n, hashOf);
                }
            }
        }
    }
    s.names.shrink_to_fit();
    s.records.reserve(chainRecord.size());
    s.firstOf.reserve(s.names.size() + 1);
    for (qint32 head : first) {
        s.firstOf.push_back(quint32(s.records.size()));
        for (qint32 o = head; o >= 0; o = chainNext[size_t(o)])
            s.records.push_back(chainRecord[size_t(o)]);
    }
    s.firstOf.push_back(quint32(s.records.size()));
}

void ScanNameIndex::indexHtmlFiles() {
    static const QString htm = QStringLiteral(".htm");
    std::vector<std::size_t> hashes;
    const auto hashOf = [&hashes](quint32 n) { return hashes[n]; };
    m_htmlIndex.reserve(m_scan.size(), hashOf);
    for (int r = 0; r < m_scan.size(); ++r) {
        const QString path = lowerPathAt(m_scan, r);
        for (qsizetype slash = path.indexOf(u'\\'); slash >= 0; slash = path.indexOf(u'\\', slash + 1)) {
            const QStringView rest = QStringView(path).mid(slash + 1);
            for (qsizetype j = rest.indexOf(htm); j >= 0; j = rest.indexOf(htm, j + 1)) {
                const QStringView key = rest.left(j);
                const std::size_t hash = PackedTexts::hashOf(key);
                const qsizetype slot = m_htmlIndex.find(hash, [&](quint32 n) { return nameIs(m_htmlNames[n], key); });
                if (slot >= 0)
                    continue;
                const quint32 n = quint32(m_htmlNames.size());
                m_htmlNames.push_back(Place{r, quint32(slash + 1), quint32(j)});
                hashes.push_back(hash);
                m_htmlIndex.insert(hash, n, hashOf);
            }
        }
    }
    m_htmlNames.shrink_to_fit();
}

bool ScanNameIndex::nameIs(const Place& name, QStringView lowered) const {
    return name.length == quint32(lowered.size()) && StoredPath(m_scan, name.record).equals(name.from, lowered);
}

int ScanNameIndex::findBase(const QString& lowered, std::size_t hash) const {
    const int shard = int(shardOfHash(hash, BaseShards));
    const BaseShard& s = m_bases[size_t(shard)];
    const qsizetype slot = s.index.find(hash, [&](quint32 n) { return nameIs(s.names[n], lowered); });
    return slot < 0 ? -1 : m_firstNumber[size_t(shard)] + int(s.index.at(slot));
}

int ScanNameIndex::numberOfBase(const QString& base) const {
    const QString key = base.toLower();
    return findBase(key, PackedTexts::hashOf(key));
}

int ScanNameIndex::baseCount() const {
    return m_firstNumber.back();
}

std::span<const int> ScanNameIndex::occurrencesOfNumber(int number) const {
    if (number < 0 || number >= baseCount())
        return {};
    int shard = 0;
    while (number >= m_firstNumber[size_t(shard + 1)])
        ++shard;
    const BaseShard& s = m_bases[size_t(shard)];
    const size_t n = size_t(number - m_firstNumber[size_t(shard)]);
    return std::span<const int>(s.records.data() + s.firstOf[n], s.firstOf[n + 1] - s.firstOf[n]);
}

std::span<const int> ScanNameIndex::occurrencesOfBase(const QString& base) const {
    return occurrencesOfNumber(numberOfBase(base));
}

std::optional<ScanNameIndex::HtmlFile> ScanNameIndex::htmlFileOf(const QString& segment) const {
    const QString key = segment.toLower();
    const qsizetype slot =
        m_htmlIndex.find(PackedTexts::hashOf(key), [&](quint32 n) { return nameIs(m_htmlNames[n], key); });
    if (slot < 0)
        return std::nullopt;
    const Place& p = m_htmlNames[size_t(m_htmlIndex.at(slot))];
    const StoredPath path(m_scan, p.record);
    const qsizetype restFrom = qsizetype(p.from + p.length);
    return HtmlFile{p.record, path.loweredMid(restFrom, path.size() - restFrom)};
}

} // namespace catalogue
