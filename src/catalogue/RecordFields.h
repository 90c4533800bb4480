#pragma once

// The fixed-width number fields inside the stored texts, and their wider forms.
//
// The scan list stores a file's serial as PadNumber(serial, 5) between C8 and C12, and both the
// scan list and the URL list store URL record numbers as Hex4. Numbers that do not fit (serials
// above 99,999, record numbers above 0xFFFF) are written with as many digits as they need
// instead of being cut to their last digits: the fields are delimited (C8 ... C12, C12 ... C2,
// C8 ... three marks + CR), so a reader takes the field between its delimiters and every value
// reads back as written. A text whose numbers fit looks exactly like the fixed-width form.

#include <QString>
#include <QStringView>

#include <optional>

namespace catalogue {

// Room enough for either field of any 64-bit number.
constexpr int FieldRoom = 24;
// The characters of a field, written backwards from `end` into a buffer of FieldRoom
// characters; returns where they start.
char* writeSerialField(qint64 serial, char* end);
char* writeRecordNumberField(qint64 number, char* end);

// PadNumber(serial, 5) when it fits, else the plain decimal digits.
QString serialField(qint64 serial);
// Hex4(number) when it fits, else the upper-case hexadecimal digits.
QString recordNumberField(qint64 number);
// The lengths of those fields, without spelling them (a list keeps its stored length as its
// numbers change).
qsizetype serialFieldLength(qint64 serial);
qsizetype recordNumberFieldLength(qint64 number);

// Parses a serial field (blanks, then decimal digits); nothing for anything else.
std::optional<qint32> parseSerialField(QStringView field);
// Parses a record number field (hexadecimal digits, at least one); nothing for anything else.
std::optional<qint32> parseRecordNumberField(QStringView field);

} // namespace catalogue
