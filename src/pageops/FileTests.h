#pragma once

// Helpers of the page operations that work on files and names.

#include <QString>

namespace pageops {

// True when the two files have the same content: false when their sizes differ (or either is
// missing), otherwise the result of a byte comparison in blocks of 24576 bytes.
bool filesIdentical(const QString& a, const QString& b);

// A file name taken from page content made safe to join to a destination folder: path separators
// and drive colons become "_", and a name made only of dots (or an empty one) becomes "_".
QString safeFileName(const QString& name);

// True when `name` names one file of a folder and nothing else: not empty, no path separator,
// drive colon, wildcard ("*", "?"), other character Windows refuses in names (" < > |), control
// character, and not "." or "..". A title that fails it is never made into a file name (history shortcuts).
bool plainFileName(const QString& name);

// The text of the tag that begins at `start` (1-based) up to, not including, the first ">" after
// it, without CR and LF; `end` receives the position of that ">" (the text length when none).
QString tagText(const QString& text, int start, int* end = nullptr);

} // namespace pageops
