#pragma once

// The note of a delete that is under way, "DELETING.DAT" in the program folder. A delete takes
// rows out of the catalogue in memory; the catalogue list file on disk loses them only when it
// is next written. A kill in between (or during the delete) would leave rows whose files are
// already in the backup folder or the Trash listed until a refresh. So before the first file
// goes, the delete notes its view folder and the files of its rows here (written atomically and
// synced); the next write of that view folder's catalogue list file removes the note. At start,
// a note of the view folder shown makes exactly the rows it names be checked against the disk.
//
// The file: the view folder on the first line, then one file path relative to the view folder
// a line (UTF-8, CR LF).

#include <QString>
#include <QStringList>

#include <optional>

namespace catalogue {

class DeleteJournal {
public:
    struct Noted {
        QString viewFolder;
        QStringList files; // relative to the view folder, without a leading "\"
    };

    static QString fileName(const QString& programFolder);
    // Notes a delete's rows before it starts; false when the note could not be written.
    static bool note(const QString& programFolder, const QString& viewFolder, const QStringList& files);
    // The note left by a delete whose rows are not yet out of the stored catalogue, if any.
    static std::optional<Noted> read(const QString& programFolder);
    // The catalogue list file of `viewFolder` was written: a note of that folder is done.
    static void clearFor(const QString& programFolder, const QString& viewFolder);
};

} // namespace catalogue
