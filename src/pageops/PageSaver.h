#pragma once

// Saving pages into a destination folder: every selected page is copied to "TEMP.HTM" in the
// destination, read and rewritten there (ReferenceScanner), compared with what the destination
// already holds, and renamed to its final name; its images are copied beside it. Names that
// clash are numbered with "～" and two digits, identical copies are skipped, and pages saved
// under a new name get a URL list record and have the links of the other pages of the batch
// rewritten to them. Every step is reported in the image console through SaveUi.
//
// The commands: COPBTN and MENUFSAV (Ctrl+S) save with questions about doubtful images,
// MENUFSAVN without them, MENUFPIC saves the images only, and Save (the destination panel)
// saves pages or copies the console's image, depending on where the focus was last.
//
// The saver works on objects the main window owns (folders, catalogue texts, scanner, image
// questions) and runs without a window. Each save runs to its end in one call.

#include "pageops/LinkList.h"
#include "pageops/NotSaved.h"
#include "pageops/SaveRow.h"
#include "pageops/TemporaryPageNote.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <array>

#include <optional>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
struct PageCopy;
} // namespace catalogue

namespace platform {
class DeferredFolderSync;
}

namespace pageops {

class ImageQuestions;
class PageText;
class ReferenceScanner;
class SaveUi;

class PageSaver {
public:
    PageSaver(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, ReferenceScanner& scanner,
              ImageQuestions& questions, SaveUi& ui);

    // Check before saving: `selected` are the selected rows in list order, `destinationBox` the
    // text of DIRLST. Shows the refusal and returns false when the save may not go on.
    bool checkBeforeSaving(const QList<SaveRow>& selected, const QString& destinationBox);

    // COPBTN, MENUFSAV (askDoubtful true) and MENUFSAVN (false): Save pages into `destination`.
    void savePages(const QList<SaveRow>& selected, const QString& destinationBox, const QString& destination,
                   bool askDoubtful);
    // MENUFPIC: Save images only into the folder of DIRLST.
    void saveImagesOnly(const QList<SaveRow>& selected, const QString& destinationBox);
    // Save (destination panel): with the save target (the page list had the focus last) Save
    // pages with questions; otherwise copy `consoleImage` (the full path of the console's cursor
    // row, empty when there is none) into `destination`.
    void Save(const QString& destination, bool saveTarget, const QList<SaveRow>& selected,
              const QString& destinationBox, const QString& consoleImage);

    // Save one page: `page` relative to the view folder (a path with ":" is taken as it is),
    // `target` the full path of the copy. `title` is the row's title for a new URL list record.
    // True when the page is in the destination afterwards (written, or identical already there).
    bool saveOnePage(const QString& page, const QString& target, const QString& title = QString());
    // Save one page of a browser cache view (the catalogue's browserCache) as `name` in
    // `destination`, with the pictures its cache holds; a file of that name there gets the
    // copy a number with "～".
    bool saveFromBrowserCache(const SaveRow& row, const QString& destination, const QString& name);
    // The console lines of the files a browser cache page's copy named, as a save gives them.
    void reportCacheFiles(const catalogue::PageCopy& copy);

    int pagesDone() const { return m_pagesDone; }
    int pagesWritten() const { return m_pagesWritten; }
    // Pages done that are not in the destination afterwards (unreadable, or not written).
    int pagesFailed() const { return m_pagesFailed; }
    // The stored form of the rename list: { CR old-name C2 new-name }, both in lower case.
    QString renameListText() const;

    // The name a row's page gets in the destination: its file name, with the extension "htm" or
    // "html" that the address has when the two differ only in that.
    static QString targetNameOf(const QString& fileName, const QString& address);
    // The name a selected row's page is saved under: targetNameOf its file name, without the
    // number the Content.IE5 cache adds to the names of its files.
    static QString saveNameOf(const SaveRow& row);

private:
    void resetBatch(const QString& destination);
    // The closing line and message box of a save in which pages were not saved: how many, and
    // why; `stoppedBefore` pages were left out because the user stopped the save (counted apart).
    void reportNotSaved(qsizetype stoppedBefore);
    void noteWriteFailure();
    // The copy named `oldName` (lower case) in the links of the batch is `newName`: its own links
    // are recorded under that name, and the fix-up names it so in the links to `page` (its
    // address, or its file, lower case).
    void noteRename(const QString& oldName, const QString& newName, const QString& page);
    // Pages of several folders of a folder of saved pages: saved as a tree (SiteSaver).
    bool savesTree(const QList<SaveRow>& selected) const;
    void saveTree(const QList<SaveRow>& selected, const QString& destination, platform::DeferredFolderSync& folderSync);
    void markSaved(const SaveRow& row);
    // The closing count line of a save (or the two lines saying that nothing was copied).
    void addCountLines();
    void fixLinks(const QString& destination);
    void fixKnownLinks(const QString& pageName);
    QString newNameOf(const LinkList::Record& link) const;
    static bool replaceLinkedName(PageText& page, const QString& linkedFile, const QString& newName);
    bool writeBack(const QString& path);
    bool samePageAt(const QString& path) const;
    std::optional<QString> temporaryPageFor(const QString& target) const;
    bool writeOnePage(const QString& page, const QString& target, const QString& title);
    void noteNewName(const QString& target, const QString& finalTarget, bool identical, const QString& title,
                     const QString& source);

    const catalogue::FolderState& m_folders;
    TemporaryPageNote m_temporaryPages;
    catalogue::CatalogueTexts& m_texts;
    ReferenceScanner& m_scanner;
    ImageQuestions& m_questions;
    SaveUi& m_ui;
    int m_pagesDone = 0;
    int m_pagesWritten = 0;
    int m_pagesFailed = 0;
    NotSaved m_failure = NotSaved::WriteFailed; // why the last page failed
    std::array<int, NotSavedReasons> m_notSaved{};
    struct Rename {
        QString oldName; // lower case
        QString newName; // as the copy is named
        QString page;    // the page's address, or its file without one (as a link target, lower case)
    };
    QList<Rename> m_renames;
    QHash<QString, QList<int>> m_renamesByOldName; // old name -> positions in m_renames, in order
    QSet<QString> m_cacheFilesWritten; // lower-cased paths of the files the browser cache pages of this batch named
    // The pages of a save from a browser cache view: each page's address in the cache with the
    // name it is saved under, the name its copy has (found
    // ahead, then the one it was saved under), its row's address (lower case, as the rename list
    // names it) and its page in the cache.
    struct CachePageOfBatch {
        QString plainName;
        QString name;
        QString address;
        int page = -1;
    };
    QHash<QString, CachePageOfBatch> m_cachePagesByUrl;
    void noteCachePagesOfBatch(const QList<SaveRow>& selected, const QString& destination);
    void findCachePageNames(const QString& destination);
    // Whether `bytes` are the page whose bytes between the names of its links to pages of the
    // batch are `parts`, whatever file names those links give.
    static bool isPageWithLinkedNames(const QList<QByteArray>& parts, const QByteArray& bytes);
    QString cachePageNameOf(const QString& url) const;
};

} // namespace pageops
