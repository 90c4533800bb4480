#pragma once

// Texts put into the program's generated HTML pages.

#include <QString>

namespace browser {

// Escapes "&", "<", ">" and the double quote, so a title or an address taken from a page or a
// list entry cannot end the element or the attribute it is put into.
QString htmlEscape(const QString& text);

// The value of an href for a page of the view folder: a full Windows path becomes the file URL
// of the host file it stands for; a name relative to the list page's folder gets "/" for its
// backslashes. Characters that a URL cannot carry as they are ("%", "#", "?", spaces, ...) are
// percent-encoded. The result still needs htmlEscape before it goes into an attribute.
QString hrefOf(const QString& file);

} // namespace browser
