#pragma once

// Turns one reference value of a page into an image name, the image's full address and the file
// of the view folder that holds it, with a count of the candidates that says how sure that is.
//
// In a cache view the cache index list ties addresses to cache files, so an exact address decides;
// otherwise, and in any other view folder, the files are searched by name and a result that rests
// on the name alone is doubtful. In a folder of saved pages a relative reference is first looked
// up from the page's own folder on disk, which is sure. The searches run on the scan data's own
// image lookup (ScanData::imageNames), which every resolver of that scan data shares.

#include "pageops/ReferenceRecord.h"
#include "pageops/ResolutionResult.h"

#include <QString>
#include <QStringList>

namespace catalogue {
class ImageNameIndex;
struct FolderState;
struct ScanData;
} // namespace catalogue

namespace pageops {

class ImageResolver {
public:
    // Both are read only, and must outlive the resolver.
    ImageResolver(const catalogue::FolderState& folders, const catalogue::ScanData& scan);

    // The address of the page being scanned, without "http://" (may be empty).
    void setPageAddress(const QString& address) { m_pageAddress = address; }
    const QString& pageAddress() const { return m_pageAddress; }
    // The file name (or path) of the page file that was read.
    void setPageFile(const QString& pageFile) { m_pageFile = pageFile; }
    // The full path of the page's own file (a save reads a temporary copy of it elsewhere); its
    // folder is where the page's relative references start.
    void setSourcePage(const QString& path) { m_sourcePage = path; }

    // Outside a cache view, a relative reference names a file from the page's own folder on
    // disk, into subfolders and up to the view folder (never above it). Found: that file,
    // relative to the view folder with the letter case it has on disk, count 1.
    enum class Wanted { Image, Stylesheet, AnyFile };
    ResolutionResult resolveBesidePage(const ReferenceRecord& ref, Wanted wanted = Wanted::Image) const;
    const QString& sourcePage() const { return m_sourcePage; }
    // While set, resolveReference takes any file beside the page, not only images: a stylesheet
    // copied beside the copy needs its fonts there as well as its pictures.
    void setAnyFile(bool on) { m_anyFile = on; }
    // Resolves a reference: beside the page when that applies and finds the file, else by the
    // image name and full address (resolveImage), which may change `imageName`.
    ResolutionResult resolveReference(const ReferenceRecord& ref, QString& imageName) const;

    // Reads the reference of `attribute` (lower case) from a tag text cut as the scanner cuts it
    // (from its "<" up to the next ">", without CR and LF). `changed` is only ever set.
    ReferenceRecord extractReference(const QString& tagText, const QString& attribute, bool changed = false) const;
    // Resolves an image; a name without "." gets ".gif" appended, also in the caller's variable.
    ResolutionResult resolveImage(QString& imageName, const QString& fullAddress) const;
    // The address the cache index list records for a resolved file; empty when none does.
    QString addressOfFile(const QString& resolvedFile) const;
    // The files the doubtful-image question offers: the searches of resolveImage in the same
    // order, every existing file whose address is empty or when the full address is empty.
    QStringList doubtfulCandidates(QString imageName, const QString& fullAddress) const;

private:
    const catalogue::ImageNameIndex& index() const;
    bool hasCacheEntries() const;
    bool fileExists(const QString& relative) const;
    QList<int> nameMatches(const QString& name) const;
    QList<int> numberedMatches(const QString& key) const;
    static bool isNumberInParentheses(const QString& text);

    const catalogue::FolderState& m_folders;
    const catalogue::ScanData& m_scan;
    QString m_pageAddress;
    QString m_pageFile;
    QString m_sourcePage;
    bool m_anyFile = false;
};

} // namespace pageops
