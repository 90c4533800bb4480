#include "catalogue/FileMatcher.h"

#include "catalogue/ScanList.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleCache.h"
#include "catalogue/TitleReader.h"

#include <algorithm>
#include <numeric>

namespace catalogue {

namespace {

bool isParenthesisedNumber(QStringView text) {
    // "(" digits ")"
    if (text.size() < 3 || text.front() != u'(' || text.back() != u')')
        return false;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

// Removes the text from `open` to the end and the character before it.
QString dropTail(const QString& title, qsizetype open) {
    return title.left(std::max<qsizetype>(0, open - 1));
}

QString rightTrimmed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

// The first position of sorted `values` for which below (value) is false, searched outward from
// a guess with steps that double, then by halves: a good guess costs a probe or two nearby
// instead of a dozen probes all over the array.
template <typename Below> size_t firstNotBelow(const std::vector<quint32>& values, size_t guess, Below below) {
    const size_t n = values.size();
    size_t lo = 0; // the position lies in [lo, hi]
    size_t hi = n;
    if (guess < n) {
        if (below(values[guess])) {
            lo = guess + 1;
            for (size_t step = 1; lo + step <= n; step *= 2) {
                if (!below(values[lo + step - 1])) {
                    hi = lo + step - 1;
                    break;
                }
                lo += step;
            }
        } else {
            hi = guess;
            for (size_t step = 1; step <= hi; step *= 2) {
                if (below(values[hi - step])) {
                    lo = hi - step + 1;
                    break;
                }
                hi -= step;
            }
        }
    }
    return size_t(std::partition_point(values.begin() + qsizetype(lo), values.begin() + qsizetype(hi), below) -
                  values.begin());
}

// From this many files of a base on, their titles are read on a few threads.
constexpr qsizetype ManyOccurrences = 64;

} // namespace

FileMatcher::FileMatcher(const FolderState& folders, const ScanList& scan, TitleCache& titles)
    : m_folders(folders), m_scan(scan), m_titles(titles) {}

FileMatcher::~FileMatcher() {
    // A name index still being built reads the scan list: it is waited for.
    if (m_pendingNames.valid())
        m_pendingNames.wait();
}

void FileMatcher::prepareNames() {
    if (m_names || m_pendingNames.valid())
        return;
    try {
        m_pendingNames = std::async(std::launch::async, [&scan = m_scan] { return std::make_unique<ScanNameIndex>(scan); });
    } catch (const std::system_error&) {
        // No thread to be had: the index is built when first asked for.
    }
}

const ScanNameIndex& FileMatcher::names() {
    if (!m_names && m_pendingNames.valid())
        m_names = m_pendingNames.get();
    if (!m_names)
        m_names = std::make_unique<ScanNameIndex>(m_scan);
    return *m_names;
}

QString FileMatcher::baseOfAddress(const QString& address) {
    const qsizetype slash = address.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    const QString segment = address.mid(slash + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    return (dot >= 0 ? segment.left(dot) : segment).toLower();
}

QString FileMatcher::cleanTitle(const QString& title, const QString& base, const QString& host) {
    QString t = title;
    if (t.endsWith(u')')) {
        const qsizetype open = t.lastIndexOf(u'(');
        if (open >= 0 && isParenthesisedNumber(QStringView(t).mid(open)))
            t = dropTail(t, open);
    }
    if (t.endsWith(u')')) {
        const qsizetype open = t.lastIndexOf(u'(');
        if (open >= 0) {
            const QString before = rightTrimmed(t.left(open)).toLower();
            if (before == base || t.mid(open + 1) == host + u')')
                t = dropTail(t, open);
        }
    }
    return t;
}

std::span<const int> FileMatcher::Group::ordinalsOf(const QString& title) const {
    static constexpr int First = 0;
    if (titles.size() == 1)
        return titles.front() == title ? std::span<const int>(&First, 1) : std::span<const int>();
    // The run of the title's hash, found among plain numbers; the titles are compared only
    // within it, where they are sorted. A run of one title (nearly every run: the files of a
    // title share its hash) is known by its ends.
    // The hashes of different titles spread evenly over their range, so a hash's place in the
    // array is about its share of the range.
    const quint32 hash = hashOf(title);
    const size_t first = firstNotBelow(hashes, size_t((quint64(hash) * hashes.size()) >> 32),
                                       [hash](quint32 h) { return h < hash; });
    const size_t last = firstNotBelow(hashes, first, [hash](quint32 h) { return h <= hash; });
    const auto runFrom = byTitle.cbegin() + qsizetype(first);
    const auto runTo = byTitle.cbegin() + qsizetype(last);
    if (runFrom == runTo)
        return {};
    if (titles.at(*runFrom) == title && titles.at(*(runTo - 1)) == title)
        return std::span<const int>(runFrom, runTo);
    struct ByTitle {
        const QList<QString>& titles;
        bool operator()(int a, const QString& t) const { return titles.at(a) < t; }
        bool operator()(const QString& t, int b) const { return t < titles.at(b); }
    };
    const auto [from, to] = std::equal_range(runFrom, runTo, title, ByTitle{titles});
    return std::span<const int>(from, to);
}

const FileMatcher::Group& FileMatcher::groupOf(const QString& base, Group& scratch) {
    const auto known = m_groups.constFind(base);
    if (known != m_groups.cend())
        return *known;
    Group group;
    bool stable = true;
    const QList<int>& occurrences = names().occurrencesOfBase(base);
    group.occurrences = &occurrences;
    group.titles.reserve(occurrences.size());
    // A base that names many files (such as "index") names them all over the folder, mostly
    // far ahead of the title readers: their titles are read on a few threads first, where the
    // loop below would read them one after another.
    if (occurrences.size() >= ManyOccurrences)
        m_titles.readAheadNow(std::span<const int>(occurrences.constData(), size_t(occurrences.size())));
    for (int i = 0; i < occurrences.size(); ++i) {
        const int record = occurrences.at(i);
        const QString path = m_scan.pathAt(record);
        // TitleOf with the cache looked up once: a cached title as it stands, else the file's;
        // a deleted-file mark is left to TitleOf, which changes the cache for it.
        const std::optional<QString> cached = m_titles.cachedTitle(path);
        QString fileTitle;
        if (!cached) {
            fileTitle = ReadTitle(m_folders, m_titles, path, record);
        } else if (cached->startsWith(sep::DEL)) {
            stable = false;
            fileTitle = TitleOf(m_folders, m_titles, path, record);
        } else {
            fileTitle = *cached;
        }
        group.titles.append(fileTitle);
    }
    if (occurrences.size() > 1) {
        std::vector<quint32> hashOfOrdinal(size_t(group.titles.size()));
        for (size_t i = 0; i < hashOfOrdinal.size(); ++i)
            hashOfOrdinal[i] = Group::hashOf(group.titles.at(qsizetype(i)));
        group.byTitle.resize(size_t(group.titles.size()));
        std::iota(group.byTitle.begin(), group.byTitle.end(), 0);
        std::stable_sort(group.byTitle.begin(), group.byTitle.end(), [&](int a, int b) {
            const quint32 ha = hashOfOrdinal[size_t(a)];
            const quint32 hb = hashOfOrdinal[size_t(b)];
            return ha != hb ? ha < hb : group.titles.at(a) < group.titles.at(b);
        });
        group.hashes.resize(group.byTitle.size());
        for (size_t i = 0; i < group.byTitle.size(); ++i)
            group.hashes[i] = hashOfOrdinal[size_t(group.byTitle[i])];
    }
    if (!stable) {
        scratch = std::move(group);
        return scratch;
    }
    return *m_groups.insert(base, std::move(group));
}

MatchResult FileMatcher::MatchFile(const QString& address, const QString& title) {
    MatchResult result;
    if (!address.contains(u'/'))
        return result;
    const QString base = baseOfAddress(address);
    const qsizetype firstSlash = address.indexOf(u'/');
    const QString cleaned = cleanTitle(title, base, address.left(firstSlash));
    QString dashed = cleaned;
    dashed.replace(u':', u'-');

    Group scratch;
    const Group& group = groupOf(base, scratch);
    if (group.titles.isEmpty())
        return result;
    const QList<int>& occurrences = *group.occurrences;

    // Occurrences match while their title equals the cleaned title; from the first one that
    // does not, the title with "-" for ":" is compared instead (for that occurrence too).
    const std::span<const int> plain = group.ordinalsOf(cleaned);
    if (dashed == cleaned) {
        // Without a ":" both comparisons use the same text.
        if (plain.empty())
            return result;
        result.count = int(plain.size());
        result.scanIndex = occurrences.at(plain.back());
        result.fileTitle = group.titles.at(plain.back());
        return result;
    }
    int leading = 0; // occurrences before the first title that differs from the cleaned title
    while (size_t(leading) < plain.size() && plain[size_t(leading)] == leading)
        ++leading;
    const std::span<const int> later = group.ordinalsOf(dashed);
    const auto from = std::lower_bound(later.begin(), later.end(), leading);
    const int laterCount = int(later.end() - from);
    result.count = leading + laterCount;
    int last = -1;
    if (laterCount > 0)
        last = later.back();
    else if (leading > 0)
        last = leading - 1;
    if (last >= 0) {
        result.scanIndex = occurrences.at(last);
        result.fileTitle = group.titles.at(last);
    }
    return result;
}

} // namespace catalogue
