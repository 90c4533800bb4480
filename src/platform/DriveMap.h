#pragma once

// Drive letters of the Windows path form mapped to host folders, as a compatibility layer
// does: Z: is always the host root "/", C: is the folder "drive_c" inside the program folder
// unless the settings file's section [Drives] maps it elsewhere ("C=/mnt/win95"), and further
// letters may be mapped there. A letter without a mapping is a drive that does not exist.
// Until resetDriveMap is called only Z: is mapped.

#include <QString>

namespace platform {

// Resets the map to Z: = "/" and C: = programHostFolder + "/drive_c".
void resetDriveMap(const QString& programHostFolder);
// Maps a letter (case does not matter) to a host folder; an empty folder removes the letter.
void mapDrive(QChar letter, const QString& hostFolder);
// The host folder of a letter without a trailing "/" ("" for Z:, the root), or a null QString
// when unmapped.
QString driveHostFolder(QChar letter);
// Letters with a mapping, upper case, in order.
QString mappedDrives();
// A number that changes whenever the map changes, so that what was resolved under an older map
// is not reused.
quint64 driveMapGeneration();

} // namespace platform
