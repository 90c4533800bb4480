#pragma once

// Deleting pages: the selected pages are copied into the backup folder (BackupCopy.h) and deleted
// from the view folder together with the images they show (found by the listing scan of
// ReferenceScanner, with doubtful images put to the user with the word "削除"), and their rows are
// taken out of the list and the catalogue. Without a backup folder the files go to the desktop
// Trash instead; only the display's own local copies are deleted without either. A locked row is
// asked about, a page that is one numbered version ("～01") of another page is warned about (they
// may share images), and a generated image-list page is deleted without images. The HTML-only
// delete keeps every image. A failed backup copy ends the delete, keeping that file and its row;
// files of a read-only folder are left alone and named in a message at the end.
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
#include <QStringList>

#include <vector>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue

namespace pageops {

class DeleteUi;
class PageList;
class ImageQuestions;
class ReferenceScanner;

class PageDeleter {
public:
    PageDeleter(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, ReferenceScanner& scanner,
                ImageQuestions& questions, DeleteUi& ui, const PageList& rows);

    // The setting QueryDelete: ask before deleting or erasing. Read by the caller before each command.
    void setQueryDelete(bool on) { m_queryDelete = on; }

    // Delete pages: with `withImages` the images the pages show go too (off: MENUDHTM);
    // `askDoubtful` puts doubtful images to the user (off: MENUEDELU).
    void DeletePages(bool withImages, bool askDoubtful);
    // Erase rows: `eraseMarks` holds one character per list row, "1" for a row to take out.
    // How an erase learns whether a row's file is still there: from the folder walk (the scan
    // list), or known to be gone (the rows of an interrupted delete checked on disk).
    enum class Files { AsWalked, Gone };
    void EraseRows(const QString& eraseMarks, bool removeFromScanList, Files files = Files::AsWalked);
    // MENUEERS: the cursor row and the selected rows taken off the list; no file is deleted.
    void EraseFromList();
    // At start, after a delete that did not finish (catalogue::DeleteJournal): the rows among
    // the list's whose files are `noted` (relative to the view folder) and no longer exist are
    // erased as the delete would have erased them. Returns how many.
    int EraseRowsOfGoneFiles(const QStringList& noted);

    // A generated image-list page name: "画像リスト" or "画像一覧", a digit, then ".".
    static bool isImageListName(const QString& fileName);
    // The page that a numbered version ("name～01.htm") was numbered against ("name.htm"), or
    // empty when the name carries no such number.
    static QString unnumberedPath(const QString& path);

private:
    struct ErasedRow;
    struct RowFiles;
    // The rows marked "1", from the last to the first, as the erase walks them.
    std::vector<ErasedRow> erasedRowsOf(const QString& eraseMarks, int listRows) const;
    // Finds the file of each row that has one, relative to the view folder, and with
    // `askExistence` whether it still exists: none when `state` says the files are gone, else
    // from the scan list for a file the folder walk listed (no file-system call), and from the
    // disk only for the rest; links each row to its file.
    RowFiles findRowFiles(std::vector<ErasedRow>& rows, bool askExistence, Files state) const;
    // The title cache steps of an erased row: the record of its file gets the title DEL (the
    // file is still there; `there` -1 asks) or goes; a row without a file does the same to the
    // first record of its title.
    void eraseTitleOfFile(QStringView relative, signed char there);
    void eraseTitleByName(const QString& title);
    // `record` is the title cache's handle of the record (TitleCache::firstRecordOf).
    void retitleOrRemove(qsizetype record, QStringView relative, signed char there);
    // The relative path of file `k` of the erase: the scan list's (written into `buffer`) or
    // the list cell's.
    QStringView relativeOfFile(const RowFiles& files, qsizetype k, QString& buffer) const;
    QString relativePathOfRow(int catalogueRow, const QString& fileName) const;
    // Notes the files of the selected rows before a delete removes any (catalogue::DeleteJournal).
    void noteDeleteRows(int rows);
    // How a deleted file is kept: a copy in the backup folder, the file itself in the Trash, or
    // not at all (the display's own local copies).
    enum class Keeping { Backup, Trash, Nothing };
    enum class Removal { Done, Kept, Stopped };
    // A file of the view folder (`relative` to it) deleted after its copy is kept. Kept: the file
    // is still there (a read-only folder, a refused delete, permanent deletion declined);
    // Stopped: its backup copy failed, the message was shown and the delete ends.
    Removal removeKeepingCopy(const QString& path, const QString& relative, Keeping keeping);
    // The message naming the files a delete could not remove, when there are any.
    void reportNotDeleted(int deleted);
    static bool folderReadOnly(const QString& path);
    void removeImageEntry(const QString& entry);
    QSet<QString> sharedSubfolderFiles(const QStringList& entries, const QString& page) const;
    void deleteHistoryShortcut(const QString& title, const QString& address);

    const catalogue::FolderState& m_folders;
    catalogue::CatalogueTexts& m_texts;
    ReferenceScanner& m_scanner;
    ImageQuestions& m_questions;
    DeleteUi& m_ui;
    const PageList& m_rows; // the rows deleted or erased: the selection, or the cursor row
    bool m_queryDelete = true;
    QStringList m_notDeleted; // files of the current delete that are still there
    QString m_readOnlyFolder; // a read-only folder met by the current delete
};

} // namespace pageops
