#pragma once

#include <QString>

namespace platform {

// What decides where the program keeps its files.
struct ProgramFolderPlaces {
    QString quilbHome;        // $QUILB_HOME, empty when unset
    QString executableFolder; // the folder of the program file
    QString dataHome;         // $XDG_DATA_HOME, empty when unset
    QString homeFolder;       // the user's home folder
};

// The program folder as a host folder: QUILB_HOME when set; else the executable's folder when
// it already holds a Quilb.INI (a portable install); else $XDG_DATA_HOME/quilb, which defaults
// to ~/.local/share/quilb. A build tree without a settings file therefore never becomes the
// program folder, so deleting it loses no settings, marks or catalogues. Nothing is created.
QString chooseProgramHostFolder(const ProgramFolderPlaces& places);

// The places of this process (environment, executable, home), chosen as above; the folder is
// created when missing.
QString programHostFolder();

} // namespace platform
