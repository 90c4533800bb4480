#pragma once

// How a clashing file name is numbered. Every command that must not write over a file of the same
// name (a saved page or image, a backup copy, a page copied for showing, the panel's icon strip
// kept aside) takes its name from here, so all of them number the same way and stop at the same
// place.

#include <QString>

#include <functional>
#include <optional>

namespace util {

// The highest number a clashing name gets. Past it a name counts as used up: a folder holding
// 99,999 numbered copies of one name is not one a command should add to.
inline constexpr int LastFreeNumber = 99999;

// `name` with `sign` ("～" or "_") and `number` put before its last "." (at the end when there is
// none; a "." of a folder before the last "\" does not count): "page.htm", "～", 1 gives
// "page～01.htm". The number has two digits up to 99 and as many as it needs above:
// "page～100.htm".
QString numberedName(const QString& name, const QString& sign, int number);

// The first of numberedName(name, sign, 1), (…, 2), … up to LastFreeNumber for which `isTaken`
// says no. `name` itself is not tried: whether the plain name may be used is the caller's own
// question. `isTaken` may accept a name that is in use (a file holding the same content already
// counts as free for a copy of it) and note why. No free name: std::nullopt, never a name that is
// taken, so a caller that gets none writes nothing.
std::optional<QString> firstFreeName(const QString& name, const QString& sign,
                                     const std::function<bool(const QString&)>& isTaken);

// `name` itself when `isTaken` says no, otherwise firstFreeName(name, sign, isTaken).
std::optional<QString> freeName(const QString& name, const QString& sign,
                                const std::function<bool(const QString&)>& isTaken);

} // namespace util
