#include "catalogue/ScanNameIndex.h"

#include "catalogue/Ie5Index.h"
#include "catalogue/ScanList.h"

namespace catalogue {

namespace {
const QList<int> NoOccurrences;
} // namespace

ScanNameIndex::ScanNameIndex(const ScanList& scan) {
    static const QString htm = QStringLiteral(".htm");
    for (int r = 0; r < scan.size(); ++r) {
        // Keys are lower-cased: the names keep their case as stored, the searches do not.
        QString path = scan.pathAt(r);
        for (QChar& c : path)
            c = c.toLower(); // one unit at a time: the positions stay those of the stored path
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
