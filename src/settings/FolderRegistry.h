#pragma once

// The two folder lists of the program: the destination folders pages are saved into, stored in
// "DirList.DAT" in the program folder and shown in DIRLST, and the view folders whose pages the
// page list shows, stored in the setting ListDir and shown in CACLST. Every destination is also
// offered as a view folder.
//
// "DirList.DAT" holds Hex4(length) + "0000" + the list text, the length counting UTF-16 code
// units. The list text is a sequence of entries: a folder path, "|" and, when the folder's number
// is not 0, that number as three digits. Bit 0 of a number means the folder has received saved
// pages since its catalogue was built; the other bits are kept as read. A list text longer than
// four hexadecimal digits can count is written with the header "FFFF0001" + Hex8(length), which
// no original file can hold (their second field is always "0000").
//
// The registry works on two FolderList objects and reaches the user and the catalogue through a
// FolderRegistryHost, so it runs without any window.

#include "settings/FolderList.h"
#include "settings/FolderRegistryHost.h"

#include <QList>
#include <QObject>
#include <QString>

namespace settings {

class SettingsStore;

class FolderRegistry : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QString path;
        qint32 number = 0;
        bool operator==(const Entry&) const = default;
    };

    FolderRegistry(SettingsStore& store, FolderList& destinations, FolderList& viewFolders, FolderRegistryHost& host);

    // Program folder + "\DirList.DAT".
    static QString destinationListPath();

    // The destination list text, always ending with "|". When "DirList.DAT" is missing, the list
    // of older versions (setting TransDir) is moved into a new file first; TransDir is emptied
    // only once the file has been written, so a failed write loses nothing.
    QString ReadDestinationList();

    // Refills DIRLST with the destinations whose folders exist, each with its number, and selects
    // the entry equal to `selectFolder` in lower case (none when it matches nothing).
    void FillDestinations(const QString& selectFolder = QString());

    // Refills CACLST with the existing destinations and the existing ListDir folders (the view
    // folder counted as one of them) and selects the view folder's entry, which it announces with
    // viewFolderChosen. Returns false when the view folder is not in the list (nothing selected,
    // nothing announced).
    bool FillViewFolders(const QString& viewFolder);
    // The same refill and selection without the announcement: returns the entry selected, empty
    // when the view folder is not in the list.
    QString listViewFolders(const QString& viewFolder);

    // Writes "DirList.DAT" from the DIRLST entries in list order. False when the write failed
    // (the old file stays).
    bool WriteDestinationList();

    // REFBTN and MENUFADDS: picks a folder and adds it as destination (and view folder).
    void AddDestination();
    // MENUFERSS: removes the selected destination from DIRLST and writes "DirList.DAT" at once,
    // so that the removal holds after a restart and the destination panel sees it.
    void RemoveDestination();
    // MENUFADDC: picks a folder, adds it to ListDir and makes it the view folder.
    void AddViewFolder();
    // Adds `folder` to ListDir (when it does not hold it yet) without selecting it: a folder
    // offered as view folder in CACLST from the next fill on.
    void offerViewFolder(const QString& folder);
    // MENUFERSC: removes the view folder from CACLST (and from ListDir when it is there) and
    // clears the page grid. A destination comes back at the next start, which the user is told.
    void RemoveViewFolder(const QString& viewFolder);

    // CACLST lost the focus: when its selection is not the view folder, select the view folder's
    // entry again without loading it.
    void viewListFocusLost(const QString& viewFolder);

    // Pages were saved into the selected destination: sets bit 0 of its number.
    void markCurrentDestinationSaved();
    // The view-folder change asks whether `folder` (compared exactly) is a destination with bit 0
    // set; if so, bit 0 is cleared and true returned, and the caller refreshes instead of loading.
    bool takeRefreshRequest(const QString& folder);
    // Number changes are written to "DirList.DAT" at once, so a restart keeps the refresh request.

    // The entries of a destination list text: after each "|", three digits are that entry's
    // number. Entries with an empty path are left out together with their numbers.
    static QList<Entry> parseDestinationList(const QString& listText);
    // The list text of entries: path, "|", and the number as three digits when not 0.
    static QString destinationListText(const QList<Entry>& entries);
    // The whole file text (header and list text) for a list text, and back. A header that does
    // not hold a hexadecimal length gives an empty list; a file shorter than its header says
    // gives what it holds.
    static QString destinationFileText(const QString& listText);
    static QString listTextOfDestinationFile(const QString& fileText);

    // True when the "|"-terminated list `list` holds `folder` as a whole entry, in lower case.
    static bool listHoldsFolder(const QString& list, const QString& folder);

signals:
    // FillViewFolders selected `folder` in the view-folder list: the view folder is to change to it.
    void viewFolderChosen(const QString& folder);

private:
    QString readListDir() const;

    SettingsStore& m_store;
    FolderList& m_destinations;
    FolderList& m_viewFolders;
    FolderRegistryHost& m_host;
};

} // namespace settings
