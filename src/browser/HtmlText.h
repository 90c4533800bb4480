#pragma once

// Texts put into the program's generated HTML pages.

#include <QString>

namespace browser {

// Escapes "&", "<", ">" and the double quote, so a title or an address taken from a page or a
// list entry cannot end the element or the attribute it is put into.
QString htmlEscape(const QString& text);

// The value of an href in a generated page that stands in `pageFolder`, for a local file given
// by its full Windows path or by a path relative to `pageFolder`: a file directly in that
// folder is linked by its bare name, any other by the absolute file URL of the host file it
// stands for, so a browser of this system opens it. Both are percent-encoded UTF-8 ("%", "#",
// "?", spaces and every non-ASCII character); never a drive path or a code-page byte string.
// The result still needs htmlEscape before it goes into an attribute.
QString hrefOf(const QString& file, const QString& pageFolder);

// The absolute file URL of the host file that a full Windows path stands for; empty when the
// path is on no mapped drive.
QString fileUrlOf(const QString& windowsPath);

} // namespace browser
