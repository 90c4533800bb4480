#pragma once

// Saving pages of a folder of saved pages that lie in several folders (a site, a help tree, a
// folder per page): the copies keep the tree. Each page, and each file its references name
// inside the deepest folder that holds all the selected pages, keeps its path below that folder
// in the destination (SiteLayout.h); a file outside it is copied beside the page that uses it.
//
// References are followed as a browser follows them from disk (entities, percent-escapes and
// backslashes worked out; query and fragment kept) and matched by the file they resolve to,
// exact case first, then without regard to case:
//  - a page of the save: its copy (numbered "～01" when another page holds its place);
//  - a folder: the copy of its index.html or index.htm when that is saved;
//  - another file (an image, stylesheet, script, font, download): its copy; a stylesheet is
//    rewritten the same way, with every sheet it imports, each copied once;
//  - a page or file that the save does not take, or nothing at all: the value stays as written
//    (the first are counted as links that lead outside the copy).
// A value changes only where the copy would otherwise name another file. A <base href> is
// taken out only after every value it governs is converted: written relative to the copy when
// its file was copied, made absolute against the base otherwise.
//
// Pages are read and written once (a page that links to a page renamed later in the batch is
// written again); the names on disk are listed once per folder, so a save costs about the bytes
// of its files plus O(references) lookups.

#include "pageops/NotSaved.h"

#include <array>
#include "pageops/SaveRow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue

namespace platform {
struct DecodedText;
class FileBatch;
} // namespace platform

namespace pageops {

class SaveUi;
struct SiteReference;

class SiteSaver {
public:
    SiteSaver(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, SaveUi& ui);

    struct Result {
        int pagesDone = 0;                           // selected pages that went through the save
        int pagesWritten = 0;                        // pages written (or whose files were copied)
        int pagesFailed = 0;                         // pages that could not be read or written
        std::array<int, NotSavedReasons> notSaved{}; // pagesFailed by reason
        int outsideLinks = 0;                        // references left as written because their file is not in the copy
        bool stopped = false;                        // the user stopped the save between two pages
    };
    // Saves the selected rows with a page into `destination`, keeping their tree.
    Result save(const QList<SaveRow>& rows, const QString& destination);

private:
    struct Page {
        SaveRow row;
        QString source; // relative to the view folder, normalised
        QString place;  // relative to the destination
        bool done = false;
        QSet<int> linksTo; // pages of the save its references name
    };
    struct Resolved {
        enum Kind { Skip, Remote, Dead, Outside, PageOfSave, Resource } kind = Skip;
        QString path;    // the file, relative to the view folder as stored (Resource)
        int page = -1;   // PageOfSave
        QString suffix;  // the query and fragment as written
        QString address; // Remote: the absolute address when a base made it one
    };
    struct Base {
        enum Kind { None, Remote, Local } kind = None;
        QUrl address;   // Remote
        QString folder; // Local: relative to the view folder
    };
    struct Entry {
        QString path; // relative to the view folder, as stored
        bool folder = false;
    };

    struct ParsedPage;
    static ParsedPage parsePage(const QString& file);
    bool savePage(int index, bool again, ParsedPage& parsed);
    // The pages among `paths` (files that did not reach their place) count as failed.
    void noteFailures(const QStringList& paths, Result& result);
    QByteArray rewritten(int index, ParsedPage& parsed);
    // The new text of a reference's value (written in `docPlace`'s folder of the destination),
    // or nothing when it stays as written.
    std::optional<QString> newValue(const SiteReference& ref, const QString& docFolder, const QString& docPlace,
                                    const Base& base, const platform::DecodedText& text, QSet<int>* linksTo);
    Resolved resolve(const SiteReference& ref, const QString& docFolder, const Base& base);
    std::optional<Entry> find(const QString& relative);
    int pageAt(const QString& relative) const;
    // The place of a file's copy in the destination; copied (a stylesheet rewritten) the first
    // time. Empty when it could not be copied.
    QString copyResource(const QString& relative, const QString& usedBy, bool stylesheet);
    QString freePlace(const QString& place, const QString& source, const QByteArray* bytes);
    bool ensureFolder(const QString& relativeFolder);
    QString destinationPath(const QString& place) const;

    const catalogue::FolderState& m_folders;
    catalogue::CatalogueTexts& m_texts;
    SaveUi& m_ui;

    QString m_destination;
    QString m_root;
    QList<Page> m_pages;
    QHash<QString, int> m_pageByPath;     // exact
    QHash<QString, int> m_pageByLower;    // the first page of each path without regard to case
    QHash<QString, QString> m_copied;     // file relative to the view folder -> its place
    QHash<QString, QString> m_placeOwner; // place (lower case) -> what holds it in this batch
    QSet<QString> m_folderMade;
    struct Listing {
        QHash<QString, bool> exact; // name -> is a folder
        QHash<QString, QString> lower;
    };
    QHash<QString, Listing> m_listings; // folder relative to the view folder -> its names
    int m_outside = 0;
    platform::FileBatch* m_batch = nullptr;     // while a save runs
    QSet<QString> m_written;                    // the pages' copies waiting in the batch
    NotSaved m_failure = NotSaved::WriteFailed; // why the last page failed
};

} // namespace pageops
