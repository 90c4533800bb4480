#pragma once

// Reads one page and scans it for the references of its images and its links to other local pages.
//
//  - listImages(): the listing scan; reports every image of the page in the image console and
//    collects the resolved image files in the copy list (selection listing, deleting).
//  - rewritePage(): the rewriting scan; decides the name every image gets in the destination
//    folder (numbered with "_" when two addresses give the same name, with "～" when a different
//    file of that name is already there, or recognised as already there), rewrites the references
//    so they name the image's new file directly, cuts the folder part off links to local pages,
//    and writes the page. copyImages() then copies the images of the copy list.
//
// The scanner holds the page read last (PageText) and the batch lists (BatchLists); the operation
// that starts a batch calls resetBatch(). The main window owns one scanner for the view folder
// and passes it the console (PageOpsUi) and the doubtful-image question (DoubtfulImageAsker).
// Lookups repeated per reference use hash sets and the resolver's indexes, so a scan costs about
// O(page length + references × log(images)).

#include "pageops/BatchLists.h"
#include "pageops/ImageResolver.h"
#include "pageops/PageText.h"
#include "pageops/ScanModes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalogue {
struct FolderState;
struct ScanData;
} // namespace catalogue

namespace pageops {

class DoubtfulImageAsker;
class PageOpsUi;

class ReferenceScanner {
public:
    ReferenceScanner(const catalogue::FolderState& folders, const catalogue::ScanData& scan);

    void setUi(PageOpsUi* ui) { m_ui = ui; }
    void setAsker(DoubtfulImageAsker* asker) { m_asker = asker; }

    ScanModes& modes() { return m_modes; }
    BatchLists& lists() { return m_lists; }
    const BatchLists& lists() const { return m_lists; }
    ImageResolver& resolver() { return m_resolver; }

    // The address of the page about to be scanned, without "http://" (column 1 of its row).
    void setPageAddress(const QString& address) { m_resolver.setPageAddress(address); }
    // Starts a batch: seen list, address map and reported list are emptied.
    void resetBatch() { m_lists.resetBatch(); }

    // Reads a page. Unless quiet reading, first adds the console line "HTMﾌｧｲﾙ [" + display name +
    // "]" (its number is fileLine()). Returns false when the file cannot be read; the page is
    // then empty and the line "　　… ファイル無し" follows.
    bool readPage(const QString& pageFile, const QString& displayName);
    // The same over bytes already read from `pageFile` (nothing: the file could not be read).
    bool readPage(const QString& pageFile, const QString& displayName, const std::optional<QByteArray>& bytes);
    void listImages();
    // Rewrites the page read last and writes it to `targetPath` (unless images only, or in display
    // mode outside a cache view when nothing changed). Leaves the copy list and the destination
    // map for copyImages().
    void rewritePage(const QString& targetPath, const QString& destinationFolder);
    // The rewriting scan without the write: true when the page is to be written (the
    // conditions above), so that the caller writes it where and when it decides.
    bool rewritePageText(const QString& destinationFolder);
    // Copies every image of the copy list into the folder under the names the destination map
    // gives it. A failure skips that copy; the names that could not be written are returned.
    QStringList copyImages(const QString& destinationFolder);

    const PageText& page() const { return m_page; }
    PageText& page() { return m_page; }
    const QString& pageFile() const { return m_pageFile; }
    const QString& displayName() const { return m_displayName; }
    bool readFailed() const { return m_readFailed; }
    bool pageChanged() const { return m_pageChanged; }
    int fileLine() const { return m_fileLine; }

private:
    struct TagKind {
        QString opening;
        QString attribute;
    };
    struct Token {
        QString text;
        int start = 0; // first character of the token's content
        int last = 0;  // last character of the token's content
        int next = 0;  // where the next token search starts
    };

    static const QList<TagKind>& tagKinds();
    static bool isImageTag(const TagKind& kind, const QString& lowerTagText);
    QString mappedTagText(int start, int* end, QList<int>* positions) const;
    Token nextToken(int position) const;

    int rewriteImageTag(const TagKind& kind, int tagStart, const QString& tagText, QList<int> positions, int tagEnd,
                        const QString& destinationFolder);
    int rewriteLink(int tagStart, const QString& lowerTagText, int tagEnd);
    QString numberAgainstDestination(const QString& name, const QString& image, const QString& destinationFolder,
                                     bool* identical, bool* changed) const;
    QString numberApart(const QString& name, const QString& image, const QString& destinationFolder) const;
    void report(const QString& text, int colour, bool scroll = true);
    void clearAllAnswer();

    const catalogue::FolderState& m_folders;
    ImageResolver m_resolver;
    PageOpsUi* m_ui = nullptr;
    DoubtfulImageAsker* m_asker = nullptr;
    ScanModes m_modes;
    BatchLists m_lists;
    PageText m_page;
    QString m_pageFile;
    QString m_displayName;
    bool m_readFailed = false;
    bool m_pageChanged = false;
    int m_fileLine = -1;
};

} // namespace pageops
