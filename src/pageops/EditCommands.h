#pragma once

// Editing the cell under the page list's cursor: the file name of a page (the file is renamed),
// its title (the catalogue, the title cache and the URL list follow and, with IE3_Installed off,
// the page file's <title> element and the history folder's Internet shortcut too) or the address
// of the cursor row and every selected row. The cursor column decides which.
//
// A browser cache view (CatalogueTexts::browserCache) keeps its edits in its own catalogue: its
// rows have no file of the view folder, and the URL list, the title cache and the history
// shortcuts belong to the IE caches, so none of them is changed, and the browser's folder is
// never written to (its file names, the names pages are saved under, are not renamed).
//
// The edits keep every text in step: the row store cell (through EditList), the catalogue's row
// text, the URL list, the scan list and the title cache, each with its unsaved-change flag.
//
// Costs: one edit is linear in the catalogue's row text and in the URL list (the duplicate and
// title checks walk the records); a record removal rebuilds the URL list's indexes.

#include "platform/TextCodec.h"

#include <QString>

namespace catalogue {
class Catalogue;
struct CatalogueTexts;
struct FolderState;
class ScanList;
class UrlList;
} // namespace catalogue

namespace pageops {

class EditList;
class PageList;

// The address normalised for a row with this file name: no "http://" (or "http:"), no trailing
// "/", lower case, and, with a file name, the folder part of the address followed by the file
// name in lower case (a numbered name "page (2).htm" counts as "page.htm").
QString NormaliseAddress(const QString& address, const QString& fileName);
// The first list row whose address or file-name cell begins with the address cut after its last
// "." (when an "h" or "s" follows that "."; otherwise the whole address), or -1.
int ShownAddressRow(const PageList& list, const QString& address);
// Replaces cell 0 (title), 1 (address) or 2 (file name) of a catalogue row and flags the
// catalogue as changed.
void SetCatalogueCell(catalogue::Catalogue& catalogue, int cell, int entry, const QString& text);

// The catalogue row's file: its relative path (without the leading "\" of a file directly in the
// view folder), empty for a row without a file.
QString relativePathOfEntry(const catalogue::FolderState& folders, const catalogue::CatalogueTexts& texts, int entry);
// The URL list record of an address: the exact address, else the first record whose address
// equals it in lower case; -1 when none.
int findAddressRecord(const catalogue::UrlList& urls, const QString& address);
// Takes one record off the URL list and flags it as changed.
void removeUrlRecord(catalogue::UrlList& urls, int index);
// Gives the scan list record of a serial a new relative path.
void setScanPath(catalogue::ScanList& scan, qint32 serial, const QString& path);
// The message that refuses a typed file name Windows would not take (one of \ / : * ? " < > |,
// a control character, or a blank or a dot at its end), empty for a name that may be used.
QString fileNameRefusal(const QString& name);
// A title as it is written into a page of `encoding`: "&", "<" and ">" as "&amp;", "&lt;" and
// "&gt;", and every character the encoding cannot carry as a numeric character reference
// ("é" in a Shift_JIS page is "&#233;"), so the title reader gives back what was typed.
QString titleMarkup(const QString& title, platform::Encoding encoding);
// The title with its leading blanks removed (how a title cell is used).
QString titleOfCell(const QString& cell);

class EditCommands {
public:
    // `rows` is the page list the edits read, `list` what they change in it and show.
    EditCommands(catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, const PageList& rows,
                 EditList& list);

    // MENUREN and F2: edit the cell under the cursor.
    void EditCursorCell();
    // MENUEMODT / MENUEMODU: the cursor moves to the title / address column first.
    void modifyTitle();
    void modifyAddress();

    void RenameFile();
    void ChangeTitle();
    void ChangeAddress();

private:
    // Renames the history shortcut of a row's address from the old title to the new one.
    void renameShortcut(const QString& oldTitle, const QString& newTitle, const QString& address, bool hasFile);
    // Writes <title>new</title> into the page file in place of its title element.
    void writeTitleElement(const QString& path, const QString& title);
    // One row of ChangeAddress; false ends the whole command.
    bool changeRowAddress(int row, QString& answer);
    // ChangeAddress on a browser cache view: the cursor row's address as typed.
    void changeCachedRowAddress(int row);

    catalogue::FolderState& m_folders;
    catalogue::CatalogueTexts& m_texts;
    const PageList& m_rows;
    EditList& m_list;
};

} // namespace pageops
