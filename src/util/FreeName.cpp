/*
 * Builds numbered candidates from a clashing name and asks the caller's isTaken about each in
 * rising order, so the lowest free number wins.
 */
#include "util/FreeName.h"

#include "util/Texts.h"

namespace util {

QString numberedName(const QString& name, const QString& sign, int number) {
    // The width is 2 up to 99, then the number's own length: 7 gives "07", 100 gives "100".
    const QString digits = ZeroPadNumber(number, number > 99 ? int(QString::number(number).size()) : 2);
    const qsizetype slash = name.lastIndexOf(u'\\');
    const qsizetype dot = name.lastIndexOf(u'.');
    // With neither dot nor backslash both are -1, so this branch takes that name too.
    if (dot <= slash)
        return name + sign + digits;
    return name.left(dot) + sign + digits + name.mid(dot);
}

std::optional<QString> firstFreeName(const QString& name, const QString& sign,
                                     const std::function<bool(const QString&)>& isTaken) {
    for (int n = 1; n <= LastFreeNumber; ++n) {
        QString candidate = numberedName(name, sign, n);
        if (!isTaken(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> freeName(const QString& name, const QString& sign,
                                const std::function<bool(const QString&)>& isTaken) {
    if (!isTaken(name))
        return name;
    return firstFreeName(name, sign, isTaken);
}

} // namespace util
