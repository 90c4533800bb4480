#pragma once

// The note of the temporary page copies a save has in its destination folders ("TEMP.HTM" or
// a numbered form of it), kept in "SAVETEMP.DAT" in the program folder while a save runs. Only
// the program can tell its own temporary copy from a user's page of the same name, so the
// next start deletes exactly the files named here when the program died during a save.
//
// The file holds one Windows path per line (UTF-8, CR LF). It is written when a copy is made
// under a name that is not noted yet, so a batch into one destination writes it once, and it is
// deleted when the batch ends.

#include <QString>
#include <QStringList>

namespace pageops {

class TemporaryPageNote {
public:
    // Notes `path` before a temporary copy is made there; false when the note cannot be written.
    bool note(const QString& programFolder, const QString& path);
    // The batch is over and its temporary copies are gone.
    void clear(const QString& programFolder);

    static QString fileName(const QString& programFolder);
    // True for "TEMP.HTM" and its numbered forms ("TEMP_01.HTM"), in any letter case.
    static bool isTemporaryPageName(const QString& name);
    // At start: deletes the temporary copies a crashed save left behind, then the note.
    // Returns how many copies were deleted.
    static int removeLeftovers(const QString& programFolder);

private:
    QStringList m_noted;
};

} // namespace pageops
