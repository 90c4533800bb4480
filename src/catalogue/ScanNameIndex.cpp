#include "catalogue/ScanNameIndex.h"

#include "catalogue/Ie5Index.h"
#include "catalogue/ScanList.h"

#include <future>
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
    // The two indexes are independent: the HTML names are indexed on another thread while the
    // bases are, so the index is ready in about half the time.
    std::future<void> html;
    try {
        html = std::async(std::launch::async, [this, &scan] { indexHtmlFiles(scan); });
    } catch (const std::system_error&) {
        // No thread to be had: both are indexed here.
    }
    indexBases(scan);
    if (html.valid())
        html.get();
    else
        indexHtmlFiles(scan);
}

void ScanNameIndex::indexBases(const ScanList& scan) {
    m_byBase.reserve(scan.size());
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
                if (counts) {
                    QList<int>& list = m_byBase[rest.left(j).toString()];
                    list.append(r);
                }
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
    const auto it = m_byBase.constFind(base.toLower());
    return it == m_byBase.cend() ? NoOccurrences : *it;
}

std::optional<ScanNameIndex::HtmlFile> ScanNameIndex::htmlFileOf(const QString& segment) const {
    const auto it = m_htmlFiles.constFind(segment.toLower());
    if (it == m_htmlFiles.cend())
        return std::nullopt;
    return *it;
}

} // namespace catalogue
