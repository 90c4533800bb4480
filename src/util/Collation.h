#pragma once

// The order of a sorted list box on a Japanese system: case-insensitive comparison of the
// user's locale, taken as one explicit collator (ja_JP, case-insensitive, ICU-backed). It
// treats half-width, full-width and hiragana/katakana forms as equal, so ties are broken by
// the exact text; callers that need a stable order break remaining ties by insertion order.

#include <QCollatorSortKey>
#include <QString>

#include <vector>

namespace util {

// <0, 0, >0. Zero only for identical texts.
int compareListBox(const QString& a, const QString& b);
// The collator's primary comparison alone (0 for texts the list box treats as equal).
int compareListBoxLoose(const QString& a, const QString& b);

// The same collator's sort key of a text, so that sorting many texts compares keys instead of
// running the collator for every comparison. Comparing two keys gives the sign
// compareListBoxLoose gives for their texts.
QCollatorSortKey listBoxSortKey(const QString& text);
// The sort keys of many texts, in their order, computed by up to four threads at once.
std::vector<QCollatorSortKey> listBoxSortKeys(const std::vector<QString>& texts);
// The same keys made on the calling thread alone with a collator of its own, so any thread
// may call it while others use the collator.
std::vector<QCollatorSortKey> listBoxSortKeysHere(const std::vector<QString>& texts);

}  // namespace util
