#pragma once

// The single-character separators of every stored text of the program.

#include <QChar>

namespace catalogue::sep {

inline constexpr QChar NUL = QChar(0);
inline constexpr QChar C2 = QChar(2);
inline constexpr QChar C8 = QChar(8);
inline constexpr QChar TAB = QChar(9);
inline constexpr QChar C12 = QChar(12);
inline constexpr QChar CR = QChar(13);
inline constexpr QChar DEL = QChar(127);
inline constexpr QChar C18 = QChar(18);

// State codes of a catalogue row.
inline constexpr QChar StatePage = QChar(10);      // page with a file
inline constexpr QChar StateGroup = QChar(11);     // address that is not an HTML page, or group row
inline constexpr QChar StateSaved = QChar(12);     // page marked as saved
inline constexpr QChar StateMarkFirst = QChar(13); // the five user marks are 13 to 17
inline constexpr QChar StateNoFile = QChar(18);    // address of an HTML page without a file

} // namespace catalogue::sep
