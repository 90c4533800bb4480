#pragma once

#include <QString>

namespace util {

// Turns a date-and-time text ("97/08/29 9:05:07", "1997-08-29 午後 2:05:07") into the
// 12-character stamp YYMMDDhhmmss.
QString DateStamp(const QString& text);

} // namespace util
