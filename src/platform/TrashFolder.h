#pragma once

// The desktop Trash of the freedesktop.org rules, over host paths (FileSystem.cpp's moveToTrash
// gives it the Windows form). A file on the file system of the user's data folder goes to the
// home Trash ($XDG_DATA_HOME/Trash); a file of another volume goes to that volume's
// "$topdir/.Trash/$uid" (an administrator's shared folder with the sticky bit) or
// "$topdir/.Trash-$uid". When the place the rules name cannot be used the Trash refuses the
// file: it never falls back to another volume's trash folder, so the caller can ask the user.
// Before the file moves, its ".trashinfo" note and the info folder are synced; after the move
// the files folder is synced, so a power cut leaves the file either where it was or in the
// Trash with its note.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Moves the file or folder at `hostPath` into the Trash; the host path it has there, or nothing
// with `error` set to the reason (a Japanese text for a Trash that cannot be used, the
// system's description otherwise).
std::optional<QByteArray> moveHostFileToTrash(const QByteArray& hostPath, QString* error);

} // namespace platform
