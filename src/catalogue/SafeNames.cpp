/*
 * Tests a single name by its characters, and a path by passing its backslash-separated parts to
 * that same test until one fails.
 */
#include "catalogue/SafeNames.h"

#include <algorithm>

namespace catalogue {

bool isReachableName(QStringView name) {
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7F || u == u'\\' || u == u'/' || u == u':';
    });
}

bool isSafeRelativePath(QStringView path) {
    if (path.startsWith(u'\\'))
        path = path.mid(1);
    if (path.isEmpty())
        return false;
    // The bound includes size() so a trailing backslash is rejected: for "a\" start reaches 2,
    // leaving an empty last part.
    for (qsizetype start = 0; start <= path.size();) {
        qsizetype end = path.indexOf(u'\\', start);
        if (end < 0)
            end = path.size();
        if (!isReachableName(path.mid(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace catalogue
