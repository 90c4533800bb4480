#pragma once

// Lower case one UTF-16 unit at a time, so the result has exactly the length and the positions of
// its source (QString::toLower may change the length for a few characters). The search copy of a
// page relies on that.

#include <QString>

namespace pageops {

inline QString lowerSameLength(const QString& text) {
    QString out(text);
    for (QChar& c : out)
        c = c.toLower();
    return out;
}

} // namespace pageops
