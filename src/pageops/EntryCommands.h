#pragma once

// The list entry commands of the Edit menu and the page list's pop-up menu that touch no page
// file: copying the cursor row's title or address or the cursor cell to the clipboard, reading
// the titles of the selected rows again from their files, and adding an address by hand.

#include <QString>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue

namespace pageops {

class EditList;
class PageList;

// The file serial of a row that has no file (an address added by hand).
inline constexpr qint32 NoFileSerial = 32000;

class EntryCommands {
public:
    // `rows` is the page list the edits read, `list` what they change in it and show.
    EntryCommands(catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, const PageList& rows,
                  EditList& list);

    // MENUECPYT / MENUECPYU / MENUCOP: the cursor row's title, its address, the cursor cell,
    // trimmed, on the clipboard.
    void copyTitle();
    void copyAddress();
    void copyCursorCell();

    // MENUERTIT: the titles of the selected rows read again from their files (in a browser cache
    // view: the titles the view read from the cache).
    void ReadTitlesAgain();
    // MENUEADD: a new row for an address typed by the user, at the end of the list. In a browser
    // cache view the row is the view's own (its catalogue list file brings it back); the URL list
    // is left as it is.
    void AddAddress();

private:
    void copyCell(int column);
    // ReadTitlesAgain on a row of a browser cache view; false for a row that is no page.
    bool cachedTitleAgain(int row);

    catalogue::FolderState& m_folders;
    catalogue::CatalogueTexts& m_texts;
    const PageList& m_rows;
    EditList& m_list;
};

} // namespace pageops
