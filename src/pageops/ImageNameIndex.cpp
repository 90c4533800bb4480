/*
 * Builds sorted keys and hashes once, so that later lookups need not walk the image and cache
 * lists. Each key carries its list index, and prefix queries return those indexes, not the texts.
 * The lists are not kept, so results describe them as they were at construction.
 */
#include "pageops/ImageNameIndex.h"

#include "catalogue/CacheIndexList.h"
#include "catalogue/ImageList.h"

#include <algorithm>

namespace pageops {

namespace {

bool keyLess(const QString& a, int ia, const QString& b, int ib) {
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 || (c == 0 && ia < ib);
}

} // namespace

ImageNameIndex::ImageNameIndex(const catalogue::ImageList& images, const catalogue::CacheIndexList& cacheIndex) {
    m_byName.reserve(images.size());
    m_byPath.reserve(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const QString path = images.at(i);
        // Without a "\" lastIndexOf gives -1, so the name is the whole path.
        const QString name = path.mid(path.lastIndexOf(u'\\') + 1);
        m_byName.append({name, i});
        m_byPath.append({path, i});
        m_fileNames.insert(name, i);
    }
    const auto less = [](const Key& a, const Key& b) { return keyLess(a.text, a.index, b.text, b.index); };
    std::sort(m_byName.begin(), m_byName.end(), less);
    std::sort(m_byPath.begin(), m_byPath.end(), less);
    for (int i = 0; i < cacheIndex.size(); ++i) {
        const QString path = cacheIndex.pathAt(i);
        // Keeps the first record of a repeated path; a plain insert would leave the last.
        if (!m_cacheByPath.contains(path))
            m_cacheByPath.insert(path, i);
    }
}

QList<int> ImageNameIndex::prefixRange(const QList<Key>& keys, const QString& prefix) {
    QList<int> out;
    // Matches are contiguous in the sorted keys: for "ab" among "aa", "ab1", "abc", "b", the
    // search stops at "ab1" and the loop ends at "b".
    auto it = std::lower_bound(keys.begin(), keys.end(), prefix, [](const Key& k, const QString& p) {
        return QString::compare(k.text, p, Qt::CaseSensitive) < 0;
    });
    for (; it != keys.end() && it->text.startsWith(prefix); ++it)
        out.append(it->index);
    // Matches arrive in text order; sorting the indexes restores list order.
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> ImageNameIndex::entriesWithNamePrefix(const QString& prefix) const {
    return prefixRange(m_byName, prefix);
}

QList<int> ImageNameIndex::entriesWithPathPrefix(const QString& prefix) const {
    return prefixRange(m_byPath, prefix);
}

} // namespace pageops
