#include "catalogue/ImageNameIndex.h"

#include "catalogue/CacheIndexList.h"
#include "catalogue/ImageList.h"
#include "util/ParallelSort.h"

#include <QAnyStringView>

#include <algorithm>
#include <numeric>

namespace catalogue {

namespace {

// The characters after the last "\" (a stored text is Latin-1 or UTF-16, both scanned alike).
QAnyStringView namePart(QAnyStringView path) {
    return path.visit([](auto s) -> QAnyStringView {
        for (qsizetype i = s.size(); i > 0; --i)
            if (s.data()[i - 1] == '\\')
                return s.sliced(i);
        return s;
    });
}

QAnyStringView head(QAnyStringView text, qsizetype length) {
    return text.visit([length](auto s) -> QAnyStringView { return s.first(std::min(length, s.size())); });
}

int compare(QAnyStringView a, QAnyStringView b) {
    return QAnyStringView::compare(a, b, Qt::CaseSensitive);
}

// Sorts the record numbers 0..count-1 by their keys; equal keys stay in record order.
template <typename KeyOf> std::vector<quint32> sortedRecords(int count, KeyOf keyOf) {
    std::vector<quint32> records(size_t(std::max(count, 0)));
    std::iota(records.begin(), records.end(), 0u);
    util::stableSortInParallel(records, [&](quint32 a, quint32 b) { return compare(keyOf(a), keyOf(b)) < 0; });
    return records;
}

// The first position whose key is not below `key`.
template <typename KeyOf>
std::vector<quint32>::const_iterator firstNotBelow(const std::vector<quint32>& records, QStringView key, KeyOf keyOf) {
    return std::lower_bound(records.begin(), records.end(), key,
                            [&](quint32 r, QStringView k) { return compare(keyOf(r), k) < 0; });
}

// The records whose key begins with `prefix`, in record order.
template <typename KeyOf> QList<int> withPrefix(const std::vector<quint32>& records, QStringView prefix, KeyOf keyOf) {
    QList<int> out;
    for (auto it = firstNotBelow(records, prefix, keyOf);
         it != records.end() && compare(head(keyOf(*it), prefix.size()), prefix) == 0; ++it)
        out.append(int(*it));
    std::sort(out.begin(), out.end());
    return out;
}

// The first record whose key is `key`, or -1.
template <typename KeyOf> int exactly(const std::vector<quint32>& records, QStringView key, KeyOf keyOf) {
    const auto it = firstNotBelow(records, key, keyOf);
    return it != records.end() && compare(keyOf(*it), key) == 0 ? int(*it) : -1;
}

} // namespace

void ImageNameIndex::setLists(const ImageList& images, const CacheIndexList& cacheIndex) {
    m_images = &images;
    m_cacheIndex = &cacheIndex;
}

const ImageNameIndex::Table& ImageNameIndex::byName() const {
    if (m_byName.generation != m_images->generation() || m_byName.size != m_images->size()) {
        m_byName.records = sortedRecords(m_images->size(), [&](quint32 r) { return namePart(m_images->view(int(r))); });
        m_byName.generation = m_images->generation();
        m_byName.size = m_images->size();
    }
    return m_byName;
}

const ImageNameIndex::Table& ImageNameIndex::byPath() const {
    if (m_byPath.generation != m_images->generation() || m_byPath.size != m_images->size()) {
        m_byPath.records = sortedRecords(m_images->size(), [&](quint32 r) { return m_images->view(int(r)); });
        m_byPath.generation = m_images->generation();
        m_byPath.size = m_images->size();
    }
    return m_byPath;
}

const ImageNameIndex::Table& ImageNameIndex::cacheByPath() const {
    if (m_cacheByPath.generation != m_cacheIndex->generation() || m_cacheByPath.size != m_cacheIndex->size()) {
        m_cacheByPath.records =
            sortedRecords(m_cacheIndex->size(), [&](quint32 r) { return m_cacheIndex->pathView(int(r)); });
        m_cacheByPath.generation = m_cacheIndex->generation();
        m_cacheByPath.size = m_cacheIndex->size();
    }
    return m_cacheByPath;
}

QList<int> ImageNameIndex::entriesWithNamePrefix(const QString& prefix) const {
    const QString key = prefix.toLower();
    return withPrefix(byName().records, key, [&](quint32 r) { return namePart(m_images->view(int(r))); });
}

QList<int> ImageNameIndex::entriesWithPathPrefix(const QString& prefix) const {
    const QString key = prefix.toLower();
    return withPrefix(byPath().records, key, [&](quint32 r) { return m_images->view(int(r)); });
}

bool ImageNameIndex::hasFileName(const QString& name) const {
    const QString key = name.toLower();
    return exactly(byName().records, key, [&](quint32 r) { return namePart(m_images->view(int(r))); }) >= 0;
}

int ImageNameIndex::entryOfPath(const QString& path) const {
    return m_images->indexOf(path.toLower());
}

int ImageNameIndex::cacheRecordOfPath(const QString& path) const {
    const QString key = path.toLower();
    return exactly(cacheByPath().records, key, [&](quint32 r) { return m_cacheIndex->pathView(int(r)); });
}

} // namespace catalogue
