#include "util/Collation.h"

#include <QCollator>
#include <QLocale>

#include <unicode/ucol.h>

#include <cstring>

#include <algorithm>
#include <thread>

namespace util {

namespace {
// ListBoxKeyMaker sets up ICU's collator with these settings in ICU's own terms: the two change
// together.
QCollator newListBoxCollator() {
    QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

const QCollator& listBoxCollator() {
    static const QCollator collator = newListBoxCollator();
    return collator;
}
} // namespace

QCollatorSortKey listBoxSortKey(const QString& text) {
    return listBoxCollator().sortKey(text);
}

int compareListBoxLoose(const QString& a, const QString& b) {
    const int r = listBoxCollator().compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int compareListBox(const QString& a, const QString& b) {
    const int loose = compareListBoxLoose(a, b);
    if (loose != 0)
        return loose;
    const int exact = QString::compare(a, b, Qt::CaseSensitive);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

void PackedSortKeys::reserve(qsizetype keys, qsizetype bytes) {
    m_ends.reserve(size_t(keys));
    m_bytes.reserve(size_t(bytes));
}

void PackedSortKeys::shrinkToFit() {
    m_ends.shrink_to_fit();
    m_bytes.shrink_to_fit();
}

void PackedSortKeys::append(const PackedSortKeys& other) {
    const quint32 base = m_ends.empty() ? 0 : m_ends.back();
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    m_ends.reserve(m_ends.size() + other.m_ends.size());
    for (const quint32 end : other.m_ends)
        m_ends.push_back(base + end);
}

int compareSortKeys(std::string_view a, std::string_view b) {
    // The keys end with their only zero byte, so the shorter one differs before its end.
    const int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (r != 0)
        return r < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

ListBoxKeyMaker::ListBoxKeyMaker() {
    // The collator listBoxCollator() stands on, set as QCollator sets it: ICU's ja_JP rules,
    // secondary strength for a comparison without regard to case, digits compared one by one,
    // punctuation compared like any other character, input normalised.
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open("ja_JP", &status);
    if (U_FAILURE(status) || !m_collator)
        qFatal("The Japanese collation rules are missing");
    ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

ListBoxKeyMaker::~ListBoxKeyMaker() {
    ucol_close(m_collator);
}

void ListBoxKeyMaker::append(QStringView text, PackedSortKeys& keys) {
    std::vector<char>& bytes = keys.m_bytes;
    const size_t from = bytes.size();
    // A key takes about a byte a character and a few more; a longer one is made again.
    size_t room = size_t(text.size()) + size_t(text.size()) / 4 + 16;
    for (;;) {
        bytes.resize(from + room);
        const int32_t length =
            ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                            reinterpret_cast<uint8_t*>(bytes.data() + from), int32_t(room));
        if (size_t(length) <= room) {
            bytes.resize(from + size_t(length));
            break;
        }
        room = size_t(length);
    }
    keys.m_ends.push_back(quint32(bytes.size()));
}

void ListBoxKeyMaker::appendWithText(QStringView text, PackedSortKeys& keys) {
    append(text, keys);
    std::vector<char>& bytes = keys.m_bytes;
    const size_t from = bytes.size();
    bytes.resize(from + 2 * size_t(text.size()) + 2);
    char* out = bytes.data() + from;
    for (const QChar c : text) {
        *out++ = char(c.unicode() >> 8);
        *out++ = char(c.unicode() & 0xFF);
    }
    *out++ = 0;
    *out = 0;
    keys.m_ends.back() = quint32(bytes.size());
}

PackedSortKeys listBoxSortKeys(const std::vector<QString>& texts) {
    // A collator is not shared between threads: each worker makes its own, which costs far
    // less than the keys of a few thousand texts, and keys one stretch of the texts into a
    // block of its own; the blocks are joined in order.
    constexpr size_t PerWorkerAtLeast = 4096;
    const size_t workers = std::clamp<size_t>(texts.size() / PerWorkerAtLeast, 1,
                                              std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency())));
    const size_t share = (texts.size() + workers - 1) / workers;
    std::vector<PackedSortKeys> blocks(workers);
    const auto fill = [&](size_t worker) {
        ListBoxKeyMaker maker;
        const size_t from = std::min(texts.size(), worker * share);
        const size_t to = std::min(texts.size(), from + share);
        PackedSortKeys& block = blocks[worker];
        block.reserve(qsizetype(to - from), 0);
        for (size_t i = from; i < to; ++i)
            maker.append(texts[i], block);
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(fill, w);
    fill(0);
    for (std::thread& t : threads)
        t.join();
    if (workers == 1)
        return std::move(blocks.front());
    PackedSortKeys keys;
    qsizetype bytes = 0;
    for (const PackedSortKeys& block : blocks)
        bytes += block.byteCount();
    keys.reserve(qsizetype(texts.size()), bytes);
    for (PackedSortKeys& block : blocks) {
        keys.append(block);
        block = {};
    }
    return keys;
}

} // namespace util
