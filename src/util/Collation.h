#pragma once

// The order of a sorted list box on a Japanese system: case-insensitive comparison of the
// user's locale, taken as one explicit collator (ja_JP, case-insensitive, ICU-backed). It
// treats half-width, full-width and hiragana/katakana forms as equal, so ties are broken by
// the exact text; callers that need a stable order break remaining ties by insertion order.

#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <string_view>
#include <vector>

struct UCollator; // ICU's collator, used inside Collation.cpp alone

namespace util {

// <0, 0, >0. Zero only for identical texts.
int compareListBox(const QString& a, const QString& b);
// The collator's primary comparison alone (0 for texts the list box treats as equal).
int compareListBoxLoose(const QString& a, const QString& b);

// The same collator's sort key of a text, so that sorting many texts compares keys instead of
// running the collator for every comparison. Comparing two keys gives the sign
// compareListBoxLoose gives for their texts, but for an empty text: its key equals that of a
// text of ignorable characters alone (control codes), which the comparison puts after it.
QCollatorSortKey listBoxSortKey(const QString& text);
// The same keys as bytes, many of them packed one after another in one block: a few bytes a
// key beside the key itself instead of a key object and two heap blocks. Two keys compare as
// their bytes do (compareSortKeys), with the sign listBoxSortKey's keys give.
class PackedSortKeys {
public:
    qsizetype size() const { return qsizetype(m_ends.size()); }
    std::string_view at(qsizetype i) const {
        const quint32 from = i == 0 ? 0 : m_ends[size_t(i - 1)];
        return std::string_view(m_bytes.data() + from, m_ends[size_t(i)] - from);
    }
    qsizetype byteCount() const { return qsizetype(m_bytes.size()); }
    void reserve(qsizetype keys, qsizetype bytes);
    void shrinkToFit();
    // Appends the keys of another block after these.
    void append(const PackedSortKeys& other);

private:
    friend class ListBoxKeyMaker;
    std::vector<char> m_bytes;
    std::vector<quint32> m_ends; // the end of each key in m_bytes
};

int compareSortKeys(std::string_view a, std::string_view b);

// The packed keys of many texts, in their order, made by up to four threads at once.
PackedSortKeys listBoxSortKeys(const std::vector<QString>& texts);

// Makes packed keys with a collator of its own, so any thread may use one while others use
// theirs. Not to be shared between threads.
class ListBoxKeyMaker {
public:
    ListBoxKeyMaker();
    ~ListBoxKeyMaker();
    ListBoxKeyMaker(const ListBoxKeyMaker&) = delete;
    ListBoxKeyMaker& operator=(const ListBoxKeyMaker&) = delete;
    void append(QStringView text, PackedSortKeys& keys);
    // The key followed by the text's UTF-16 code units, high byte first, and two zero bytes:
    // two such keys compare as the keys do, and where those are equal as the exact texts
    // (QString::compare, case-sensitive), the shorter of two texts that start alike first.
    void appendWithText(QStringView text, PackedSortKeys& keys);

private:
    UCollator* m_collator = nullptr;
};

} // namespace util
