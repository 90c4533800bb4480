#pragma once

// An attribute value as HTML writes it, and the forms the page operations take of it.
//
// A value stands after the "=" of its attribute, after optional blanks: in double quotes or in
// single quotes (then it may hold blanks and, in the page, line breaks), or unquoted up to the
// next blank or ">" (the "/" of a self-closing "/>" is not part of it). Its lookup form is what
// names the file: entities decoded ("&amp;" is "&"), backslashes read as "/", the fragment cut
// and, outside a browser cache, the query too (a saved page names "a.gif?v=2" to bust caches,
// not to name another file; in a cache the address with its query names the cached file).

#include <QString>

namespace pageops {

struct ValueSpan {
    int start = 0; // 1-based: the first character of the value, its opening quote when quoted
    int end = 0;   // 1-based: just after the value (after its closing quote)
    QChar quote;   // '"' or '\'' for a quoted value, 0 when unquoted
    QString value; // as written, without the quotes
    bool isValid() const { return start > 0; }
};

// What a reference names.
enum class ReferenceKind {
    Empty,    // nothing (src="")
    Local,    // a file beside the page or below it: "a.gif", "img/a.gif", "../a.gif", "/a.gif"
    Absolute, // an address with its host: "http://h/a.gif", "https://h/a.gif", "//h/a.gif"
    Other,    // not a file: "data:", "javascript:", "mailto:" and other schemes, "#top"
};

// The value that follows the "=" at `equalsPosition` (1-based) of `text`; invalid when only blanks
// or the end of the text follow.
ValueSpan valueSpanAfter(const QString& text, int equalsPosition);

// Entities decoded, "\" as "/", fragment cut, query cut when `cutQuery`.
QString lookupForm(const QString& written, bool cutQuery);
ReferenceKind kindOf(const QString& lookup);
// For an Absolute lookup form: the address without its scheme and "//" ("h/a.gif").
QString addressWithoutScheme(const QString& lookup);

// A file name written as a reference value inside `quote` (0: the value is given double quotes):
// the characters that would end the value or change what it names are escaped.
QString writtenReference(const QString& fileName, QChar quote);

// A value shown in a console line: at most 80 characters, longer ones cut with "…".
QString shownValue(const QString& value);

} // namespace pageops
