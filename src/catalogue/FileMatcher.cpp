/*
 * Finds the scan record that fits an address and a title, and counts how many fit. MatchFile()
 * derives the base and the cleaned title, groupOf() fetches the titles of that base's occurrences,
 * and ordinalsOf() looks one title up among them by hash and then by text. Groups are remembered
 * by the name index's number of their base, so one index has to serve the matcher for its whole
 * life. A Group owns nothing: one held in m_scratch is good only until groupOf() next fills that
 * store.
 */
#include "catalogue/FileMatcher.h"

#include "catalogue/ScanList.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleCache.h"
#include "catalogue/TitleReader.h"

#include <QAnyStringView>

#include <algorithm>
#include <numeric>

namespace catalogue {

namespace {

bool isParenthesisedNumber(QStringView text) {
    // "(" digits ")"
    if (text.size() < 3 || text.front() != u'(' || text.back() != u')')
        return false;
    // Only the digits 0 to 9 count: "(12)" passes, "(1a)" does not, and "()" has already failed
    // the length test.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

// Removes the text from `open` to the end and the character before it.
QString dropTail(const QString& title, qsizetype open) {
    // For "News (2)" `open` is 5, so 4 characters remain: "News". The max() matters when the
    // bracket comes first, because left() with a negative length would return the whole title.
    return title.left(std::max<qsizetype>(0, open - 1));
}

QString rightTrimmed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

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
        m_pendingNames =
            std::async(std::launch::async, [&scan = m_scan] { return std::make_unique<ScanNameIndex>(scan); });
    } catch (const std::system_error&) {
        // No thread to be had: the index is built when first asked for.
    }
}

const ScanNameIndex& FileMatcher::names() {
    // get() leaves the future invalid, so it is called once. An exception from the building thread
    // comes out here, and a later call then builds the index on the calling thread.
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
    // Only the last dot ends the name: "Page.v2.html" gives "page.v2". An address ending in "/"
    // gives an empty base.
    return (dot >= 0 ? segment.left(dot) : segment).toLower();
}

QString FileMatcher::cleanTitle(const QString& title, const QString& base, const QString& host) {
    QString t = title;
    // The number goes first, as it may hide a second bracket: with host "site.com", "News
    // (site.com) (2)" becomes "News (site.com)" here and "News" in the next step.
    if (t.endsWith(u')')) {
        const qsizetype open = t.lastIndexOf(u'(');
        if (open >= 0 && isParenthesisedNumber(QStringView(t).mid(open)))
            t = dropTail(t, open);
    }
    if (t.endsWith(u')')) {
        const qsizetype open = t.lastIndexOf(u'(');
        if (open >= 0) {
            const QString before = rightTrimmed(t.left(open)).toLower();
            // The base is lower case already, so the text before the bracket is lowered to match
            // it; the host is compared with its case as it stands.
            if (before == base || t.mid(open + 1) == host + u')')
                t = dropTail(t, open);
        }
    }
    return t;
}

namespace {
quint32 titleHash(QStringView title) {
    // Different titles may share these 32 bits, so an equal hash is only a candidate and the text
    // decides.
    return quint32(PackedTexts::hashOf(title));
}
} // namespace

std::span<const int> FileMatcher::Group::ordinalsOf(const QString& title) const {
    // Static because the returned span points at it after the call. A group of one occurrence has
    // no entry in byTitle to point at. An empty group has no titles at all, so callers check
    // size() first.
    static constexpr int First = 0;
    const PackedTexts& texts = titles->texts;
    const quint32* of = titles->of.data() + firstTitle;
    if (occurrences.size() == 1)
        return texts.equals(of[0], title) ? std::span<const int>(&First, 1) : std::span<const int>();
    const quint32* hashes = titles->hashes.data() + firstTitle;
    const quint32 hash = titleHash(title);
    const int* sorted = titles->byTitle.data() + firstSorted;
    const auto [from, to] = std::equal_range(sorted, sorted + occurrences.size(), hash, ByHash{hashes});
    if (from == to)
        return {};
    // One title fills the run of its hash nearly always: then its first and last are that title.
    if (texts.equals(of[*from], title) && texts.equals(of[*(to - 1)], title))
        return std::span<const int>(from, to);
    // Reached when the ends of the run are not both this title. keep() orders a run by text with
    // the same comparison, so a second binary search narrows it, to nothing if the title is
    // absent.
    const auto [first, last] = std::equal_range(from, to, title, ByText{texts, of});
    return std::span<const int>(first, last);
}

// Appends one title per occurrence in the same order, so a position in `titles` is the ordinal
// used throughout a Group.
bool FileMatcher::readTitles(std::span<const int> occurrences, std::vector<QString>& titles) {
    bool stable = true;
    titles.reserve(occurrences.size());
    for (const int record : occurrences) {
        const QString path = m_scan.pathAt(record);
        // TitleOf with the cache looked up once: a cached title as it stands, else the file's;
        // a deleted-file mark is left to TitleOf, which changes the cache for it.
        const std::optional<QString> cached = m_titles.cachedTitle(path);
        if (!cached) {
            titles.push_back(ReadTitle(m_folders, m_titles, path, record));
        } else if (cached->startsWith(sep::DEL)) {
            // One mark makes the whole base unstable, but the loop goes on because this search
            // needs the remaining titles too.
            stable = false;
            titles.push_back(TitleOf(m_folders, m_titles, path, record));
        } else {
            titles.push_back(*cached);
        }
    }
    return stable;
}

FileMatcher::Group FileMatcher::keep(std::span<const int> occurrences, const std::vector<QString>& read,
                                     Titles& titles) {
    Group group;
    group.occurrences = occurrences;
    group.titles = &titles;
    // The starts are noted before anything is appended, as the arrays also hold other bases. After
    // bases of 3 and 1 occurrences the next group starts at 4 in `of` but at 3 in byTitle, where
    // single titles get no entry.
    group.firstTitle = titles.of.size();
    group.firstSorted = titles.byTitle.size();
    for (const QString& title : read) {
        titles.of.push_back(titles.texts.add(title));
        titles.hashes.push_back(titleHash(title));
    }
    if (read.size() > 1) {
        titles.byTitle.resize(group.firstSorted + read.size());
        const auto sorted = titles.byTitle.begin() + qsizetype(group.firstSorted);
        std::iota(sorted, titles.byTitle.end(), 0);
        // Taken after all hashes are appended, since growth of the vector would leave the pointer
        // dangling.
        const quint32* hashes = titles.hashes.data() + group.firstTitle;
        // The ordinals start ascending and the sort is stable, so those of one title stay
        // ascending; MatchFile() relies on this. Titles A, B, A give 0, 2, 1 when A has the lower
        // hash.
        std::stable_sort(sorted, titles.byTitle.end(), [&read, hashes](int a, int b) {
            if (hashes[a] != hashes[b])
                return hashes[a] < hashes[b];
            return QAnyStringView::compare(read[size_t(a)], read[size_t(b)], Qt::CaseSensitive) < 0;
        });
    }
    return group;
}

FileMatcher::Group FileMatcher::groupOf(const QString& base) {
    const ScanNameIndex& index = names();
    const int number = index.numberOfBase(base);
    if (number < 0)
        return Group();
    if (m_groupOfBase.empty())
        m_groupOfBase.assign(size_t(index.baseCount()), -1);
    const std::span<const int> occurrences = index.occurrencesOfNumber(number);
    if (const qint32 kept = m_groupOfBase[size_t(number)]; kept >= 0) {
        Group group;
        group.occurrences = occurrences;
        group.titles = &m_keptTitles;
        group.firstTitle = m_kept[size_t(kept)].firstTitle;
        group.firstSorted = m_kept[size_t(kept)].firstSorted;
        return group;
    }
    std::vector<QString> read;
    if (!readTitles(occurrences, read)) {
        // Read again on every search: only the latest such search holds its titles.
        m_scratch.clear();
        return keep(occurrences, read, m_scratch);
    }
    const Group group = keep(occurrences, read, m_keptTitles);
    // The size before push_back() is the position the new entry takes.
    m_groupOfBase[size_t(number)] = qint32(m_kept.size());
    m_kept.push_back({quint32(group.firstTitle), quint32(group.firstSorted)});
    return group;
}

MatchResult FileMatcher::MatchFile(const QString& address, const QString& title) {
    MatchResult result;
    if (!address.contains(u'/'))
        return result;
    const QString base = baseOfAddress(address);
    const qsizetype firstSlash = address.indexOf(u'/');
    // "site.com/a/b.htm" gives the host "site.com" and the base "b".
    const QString cleaned = cleanTitle(title, base, address.left(firstSlash));
    QString dashed = cleaned;
    dashed.replace(u':', u'-');

    const Group group = groupOf(base);
    if (group.size() == 0)
        return result;
    const std::span<const int> occurrences = group.occurrences;

    // Occurrences match while their title equals the cleaned title; from the first one that
    // does not, the title with "-" for ":" is compared instead (for that occurrence too).
    const std::span<const int> plain = group.ordinalsOf(cleaned);
    if (dashed == cleaned) {
        // Without a ":" both comparisons use the same text.
        if (plain.empty())
            return result;
        result.count = int(plain.size());
        // Ordinals ascend, so the last one is the last matching record.
        result.scanIndex = occurrences[plain.back()];
        result.fileTitle = group.titleAt(plain.back());
        return result;
    }
    int leading = 0; // occurrences before the first title that differs from the cleaned title
    // With titles "a:b", "a-b", "a:b", "a-b" and the cleaned title "a:b", `plain` is 0, 2 and
    // `leading` stops at 1. `later` is 1, 3, both at or after 1, so the count is 3 and the last
    // match is 3; occurrence 2 no longer counts.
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
    // With no match `last` stays -1 and the result keeps its defaults, so found() is false.
    if (last >= 0) {
        result.scanIndex = occurrences[size_t(last)];
        result.fileTitle = group.titleAt(last);
    }
    return result;
}

} // namespace catalogue
