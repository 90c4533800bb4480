#pragma once

// Reads one page and scans it for the references of its images and its links to other local pages.
//
//  - listImages(): the listing scan; reports every image of the page in the image console and
//    collects the resolved image files in the copy list (selection listing, deleting).
//  - rewritePage(): the rewriting scan; decides the name every image gets in the destination
//    folder (numbered with "_" when two addresses give the same name, with "～" when a different
//    file of that name is already there, or recognised as already there), rewrites the references
//    so they name the image's new file directly, cuts the folder part off links to pages that are
//    beside the copy, and writes the page. copyImages() then copies the images of the copy list.
//
// Pictures are found in src, href, background, srcset (also of a <picture>'s <source>), icon
// links, url() of style attributes and <style> blocks, and linked stylesheets (copied beside the
// page with their own images). A value changes only when the file it names is copied or already
// in the destination; only the characters of the value change, the rest of the page keeps its
// bytes. Every other value (remote, "data:", missing files) stays as written.
//
// The scanner holds the page read last (PageText) and the batch lists (BatchLists); the operation
// that starts a batch calls resetBatch(). The main window owns one scanner for the view folder
// and passes it the console (PageOpsUi) and the doubtful-image question (DoubtfulImageAsker).
// Lookups repeated per reference use hash sets and the resolver's indexes, so a scan costs about
// O(page length + references × log(images)).

#include "pageops/BatchLists.h"
#include "pageops/ImageResolver.h"
#include "pageops/PageText.h"
#include "pageops/ReferenceRecord.h"
#include "pageops/ScanModes.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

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
    // The same over bytes already read (nothing: the file could not be read). `sourceFile` is
    // the page's own file when `pageFile` names a copy of it (a save writes a temporary copy in
    // the destination); relative references start from its folder.
    bool readPage(const QString& pageFile, const QString& displayName, const std::optional<QByteArray>& bytes,
                  const QString& sourceFile = QString());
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

    static const QList<TagKind>& tagKinds();
    static bool isImageTag(const TagKind& kind, const QString& lowerTagText);
    // A link tag whose href names a page is a link, whatever else its text holds.
    bool namesPage(const TagKind& kind, const QString& tagText) const;
    QString mappedTagText(int start, int* end, QList<int>* positions) const;

    struct ImageDecision {
        bool skipped = false;  // the doubtful-image question was answered No: nothing is recorded
        bool resolved = false; // a file is copied for it (or is already in the destination)
        QString destination;   // its name in the destination folder
    };
    // Resolves one image reference, gives it its name in the destination folder, records it in
    // the batch lists and reports it in the console.
    ImageDecision decideImage(const ReferenceRecord& ref, const QString& destinationFolder);
    // `copied` (when given) is set when the tag's image was copied.
    int rewriteImageTag(const TagKind& kind, int tagStart, const QString& tagText, QList<int> positions, int tagEnd,
                        const QString& destinationFolder, bool* copied = nullptr);

    enum class LinkRelation { Icon, Stylesheet, Other };
    static LinkRelation linkRelation(const QString& tagText, const QString& lowerTag);
    // A bare value (a srcset candidate, a CSS url()) read as the reference of an attribute.
    ReferenceRecord referenceOf(const QString& value) const;
    struct SrcsetCandidate {
        QString url;
        QString descriptor; // "2x", "480w" or empty
        ReferenceRecord ref;
    };
    QList<SrcsetCandidate> srcsetCandidates(const QString& tagText, const QString& lowerTag, ValueSpan* whole = nullptr,
                                            int* nameAt = nullptr) const;
    // What a browser shows when the srcset goes: the tag's own copied src, the <img> of a
    // <picture> (for a <source>), or nothing known.
    enum class SrcsetFallback { Src, Picture, None };
    // The srcset names the copies of the candidates that were copied, and only those. When none
    // was but a copied picture stands in for the set (the tag's src, or the <img> of the
    // <picture> of a <source>), the srcset attribute is dropped so that a browser without the
    // network shows that picture; otherwise it stays as it was.
    int rewriteSrcset(int tagStart, const QString& destinationFolder, SrcsetFallback fallback);
    // The <img> that follows a <source> in its <picture> names a file that is copied.
    bool pictureImageCopied(int sourceStart) const;
    enum class CssPlace { Page, Stylesheet };
    struct CssUrl {
        int start = 0; // 1-based, the first character of the value inside url( ) and its quotes
        int length = 0;
        QChar quote;
        QString value;
    };
    // The url() values of a page's <style> blocks and style attributes, or of a stylesheet.
    static QList<CssUrl> cssUrls(const PageText& text, CssPlace place);
    // The url() values of a <style> block or style attribute (in a page) or of a whole
    // stylesheet whose image is copied name that copy.
    void rewriteCssUrls(PageText& text, CssPlace place, const QString& destinationFolder);
    // A linked stylesheet found beside the page is copied beside the copy with its own url()
    // images copied and named; the link names the copy.
    int rewriteStylesheet(const QString& tagText, const QList<int>& positions, int tagEnd,
                          const QString& destinationFolder);
    // Copies the stylesheet `resolvedFile` (relative to the view folder) beside the copy, with its
    // images and every sheet it imports, each named by its copy; the name of the copy.
    std::optional<QString> copyStylesheet(const QString& resolvedFile, const QString& destinationFolder);
    void listReference(const ReferenceRecord& ref);
    // The page a link names, as LinkList::Record::target holds it.
    QString linkTarget(const QString& lookup) const;

public:
    // A page file as a link target: the path with "." and ".." worked out, lower case.
    static QString pageKeyOf(const QString& path);

private:
    int rewriteLink(const QString& tagText, const QString& lowerTagText, const QList<int>& positions, int tagEnd,
                    const QString& destinationFolder);
    // Replaces the characters of `span` (positions of the tag text) in the page; returns how
    // much the page grew, or NoReplacement.
    int replaceValue(const ValueSpan& span, const QList<int>& positions, const QString& with);
    // Makes the value of `span` name the copy `name`; NoReplacement when it did already.
    int nameCopy(const ValueSpan& span, const QList<int>& positions, const QString& name);
    // A relative value the copy keeps, made absolute against the page's removed base address.
    int makeAbsolute(const ReferenceRecord& ref, const QList<int>& positions, int tagEnd);
    void reportLeftAlone(const ReferenceRecord& ref, bool scroll);
    // "～" for numbered names, or "_" when the page's encoding cannot hold it.
    QString clashSign() const;
    // The name an image gets against the files of the destination (and the other images of the
    // page), or nothing when every numbered name is another file's: then it is not saved.
    std::optional<QString> numberAgainstDestination(const QString& name, const QString& image,
                                                    const QString& destinationFolder, bool* identical) const;
    std::optional<QString> numberApart(const QString& name, const QString& image, const QString& destinationFolder);
    // Reports an image that is not saved because no numbered name is free.
    ImageDecision noFreeNameFor(const QString& image);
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
    QUrl m_baseAddress;               // the page's <base href>, removed from the copy
    QSet<QString> m_sheetsInProgress; // the stylesheets being copied, lower case (stops import cycles)
};

} // namespace pageops
