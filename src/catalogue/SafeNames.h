#pragma once

// The checks that keep every file operation inside its folder. Paths in the program have the
// Windows form, and the list files name files relative to the view folder; a damaged or foreign
// list file, or a name on the Linux disk that Windows could not hold, must never lead an
// operation to another file than the one it names.

#include <QStringView>

namespace catalogue {

// A name of one folder entry that the program can reach by its Windows path: not empty, not "."
// or "..", no separator ("\\" or "/"), no ":" (a drive) and no control character (the list texts
// use those as separators). Wildcard characters are allowed: the file operations take every
// name literally.
bool isReachableName(QStringView name);

// A relative path of the scan and image lists ("\" + name, or subfolders + "\" + name): at most
// one leading "\", then reachable names separated by single "\" (so no drive prefix, no "..",
// nothing that resolves outside the view folder).
bool isSafeRelativePath(QStringView path);

} // namespace catalogue
