#pragma once

// The private-profile functions over an INI file, behaving as the Windows functions do where
// the settings store relies on them: section and key names compare without regard to case; a
// value comes back with surrounding blanks trimmed (and one pair of enclosing quotes removed);
// writing a key into a missing section or a missing key creates it (the section at the end of
// the file, the key at the end of its section); every other line, comment and blank line is
// kept as it was. The file is read in UTF-8 (Windows-31J when it is not valid UTF-8), written
// in UTF-8 and always replaced atomically.

#include <QString>
#include <QStringList>

namespace platform {

// The value of `key` in `section` of the file at `windowsPath`, or `defaultValue` when the
// file, the section or the key is missing.
QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& windowsPath);

// Writes `value` for `key`; false when the file could not be written (the old file stays).
bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& windowsPath);

// Key names of a section in file order (the [Drives] section is read this way).
QStringList privateProfileKeys(const QString& section, const QString& windowsPath);

} // namespace platform
