#include "util/Collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <thread>

namespace util {

namespace {
QCollator newListBoxCollator()
{
    QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

const QCollator& listBoxCollator()
{
    static const QCollator collator = newListBoxCollator();
    return collator;
}
}  // namespace

std::vector<QCollatorSortKey> listBoxSortKeys(const std::vector<QString>& texts)
{
    // A collator is not shared between threads: each worker makes its own, which costs far
    // less than the keys of a few thousand texts.
    constexpr size_t PerWorkerAtLeast = 4096;
    const size_t workers = std::clamp<size_t>(texts.size() / PerWorkerAtLeast, 1,
                                              std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::optional<QCollatorSortKey>> keys(texts.size());
    const auto fill = [&](size_t worker) {
        const QCollator collator = worker == 0 ? listBoxCollator() : newListBoxCollator();
        for (size_t i = worker; i < texts.size(); i += workers)
            keys[i].emplace(collator.sortKey(texts[i]));
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(fill, w);
    fill(0);
    for (std::thread& t : threads)
        t.join();
    std::vector<QCollatorSortKey> out;
    out.reserve(texts.size());
    for (std::optional<QCollatorSortKey>& key : keys)
        out.push_back(std::move(*key));
    return out;
}

std::vector<QCollatorSortKey> listBoxSortKeysHere(const std::vector<QString>& texts)
{
    const QCollator collator = newListBoxCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys.push_back(collator.sortKey(text));
    return keys;
}

QCollatorSortKey listBoxSortKey(const QString& text)
{
    return listBoxCollator().sortKey(text);
}

int compareListBoxLoose(const QString& a, const QString& b)
{
    const int r = listBoxCollator().compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int compareListBox(const QString& a, const QString& b)
{
    const int loose = compareListBoxLoose(a, b);
    if (loose != 0)
        return loose;
    const int exact = QString::compare(a, b, Qt::CaseSensitive);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

}  // namespace util
