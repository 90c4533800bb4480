#pragma once

// Repairs shared by the readers of older list file forms (the old URL list, the old title
// cache), which separated a record's two fields by a Tab and let a CR slip into a title.

#include <QString>

namespace catalogue {

// The first Tab after each CR becomes C2.
void replaceFirstTabAfterEachCr(QString& text);
// In each record (from its CR), a CR that comes before the record's first C2 becomes a blank,
// so that a line break inside a title does not start a record.
void blankCrsBeforeRecordSeparator(QString& text);

} // namespace catalogue
