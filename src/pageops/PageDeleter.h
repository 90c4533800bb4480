#pragma once

// Deleting pages: the selected pages are copied into the backup folder and deleted from the view
// folder together with the images they show (found by the listing scan of ReferenceScanner, with
// doubtful images put to the user with the word "削除"), and their rows are taken out of the list
// and the catalogue. A locked row is asked about, a page that is one numbered version ("～01") of
// another page is warned about (they may share images), and a generated image-list page is
// deleted without images. The HTML-only delete keeps every image.
//
// Erase rows takes rows out of the list and the catalogue: their title cache records get the
// title DEL (file still there) or go, their URL list records go (or get the title DEL when the
// history index met them), and in a delete their history shortcuts are deleted and their scan
// list records made to name no file. The erase command of the Edit menu uses it without deleting
// any file.
//
// The commands: DELBTN, MENUEDEL and the Del key delete with questions about doubtful images,
// MENUEDELU without them, MENUDHTM deletes the HTML files only; MENUEERS erases the rows.
// The deleter works on objects the main window owns and runs without a window; each command runs
// to its end in one call.

#include <QSet>
#include <QString>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue

namespace pageops {

class DeleteUi;
class ImageQuestions;
class ReferenceScanner;

class PageDeleter {
public:
    PageDeleter(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, ReferenceScanner& scanner,
                ImageQuestions& questions, DeleteUi& ui);

    // The setting QueryDelete: ask before deleting or erasing. Read by the caller before each command.
    void setQueryDelete(bool on) { m_queryDelete = on; }

    // Delete pages: with `withImages` the images the pages show go too (off: MENUDHTM);
    // `askDoubtful` puts doubtful images to the user (off: MENUEDELU).
    void DeletePages(bool withImages, bool askDoubtful);
    // Erase rows: `eraseMarks` holds one character per list row, "1" for a row to take out.
    void EraseRows(const QString& eraseMarks, bool removeFromScanList);
    // MENUEERS: the cursor row and the selected rows taken off the list; no file is deleted.
    void EraseFromList();

    // A generated image-list page name: "画像リスト" or "画像一覧", a digit, then ".".
    static bool isImageListName(const QString& fileName);
    // The page that a numbered version ("name～01.htm") was numbered against ("name.htm"), or
    // empty when the name carries no such number.
    static QString unnumberedPath(const QString& path);

private:
    QString relativePathOfRow(int catalogueRow, const QString& fileName) const;
    bool backupCopy(const QString& source, const QString& target);
    void removeImageEntry(const QString& entry);
    QSet<QString> sharedSubfolderFiles(const QStringList& entries, const QString& page) const;
    void deleteHistoryShortcut(const QString& title, const QString& address);

    const catalogue::FolderState& m_folders;
    catalogue::CatalogueTexts& m_texts;
    ReferenceScanner& m_scanner;
    ImageQuestions& m_questions;
    DeleteUi& m_ui;
    bool m_queryDelete = true;
};

} // namespace pageops
