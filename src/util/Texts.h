#pragma once

// Text and number helpers. Positions are 1-based and 0 means "not found", the convention of
// every stored text of the program; the small position helpers below keep it so algorithms
// over the long separator-delimited texts read the same as their description.

#include <QString>

namespace util {

// Position (1-based) of `find` in `text` at or after `start`, 0 when absent. An empty `find`
// gives `start` when start <= length + 1, else 0 (as InStr does).
int InStr(const QString& text, const QString& find, int start = 1);
// The characters from 1-based `start`, at most `length` of them (all when length < 0).
QString Mid(const QString& text, int start, int length = -1);
// Numeric value of the leading number of a text (blanks skipped, stops at the first character
// that cannot continue a number, 0 when none), as Val does; decimals and exponents accepted.
double Val(const QString& text);

// Position of the last occurrence of `find` starting at or before `limit`; 0 when there is
// none. Searches backwards from `limit`, so its cost does not depend on the text before it.
int LastIndexBefore(const QString& text, const QString& find, int limit);

QString PadNumber(qint64 n, int width);     // " 5" right-aligned, last `width` characters kept
QString ZeroPadNumber(qint64 n, int width); // "0007"
QString Hex2(qint64 n);
QString Hex4(qint64 n);
QString PadRight(const QString& text, int width);
QString AlignRight(const QString& text, int width);
// First position at or after `start` that is not a blank, Tab or ideographic space.
int SkipBlanks(const QString& text, int start);
int AnsiByteLength(const QString& text);
QString UpperAscii(const QString& text);
// `text` with every control character (Chr(0) to Chr(31) and DEL) replaced by a blank: the
// separators of the stored texts, line breaks and Tabs cannot stand in a title or an address
// that is typed or pasted into a one-line box.
QString blankControlCharacters(QString text);

} // namespace util
