/*
 * Finds the image, stylesheet and page references in an HTML page, lists the files they name, and
 * rewrites them so that a saved copy names the files beside it. readPage loads the page; then
 * either listImages or rewritePage walks its tags kind by kind and ends with the url() values of
 * its CSS. An image reference goes through the resolver to a file and, when rewriting, through
 * decideImage to a destination name. m_lists carries those decisions from one reference to the
 * next and on to copyImages, which copies what the earlier pass collected.
 */
#include "pageops/ReferenceScanner.h"

#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "pageops/CaseFold.h"
#include "pageops/DoubtfulImageAsker.h"
#include "pageops/FileTests.h"
#include "pageops/PageOpsUi.h"
#include "pageops/ReferenceValue.h"
#include "pageops/SiteReferences.h"
#include "platform/FileSystem.h"
#include "util/FreeName.h"
#include "util/ImageTypes.h"
#include "util/Paths.h"
#include "util/Texts.h"

#include <climits>

namespace pageops {

using util::InStr;

namespace {

const QString ImagePrefix = QStringLiteral(" ・画像: ");
const QString CheckMarker = QStringLiteral("（要チェック）");
// A reference that names no file (a "data:" image, "javascript:"): the copy keeps it.
const QString LeftAsItWas = QStringLiteral("(元の参照のまま)");
const QString StylesheetPrefix = QStringLiteral(" ・ｽﾀｲﾙｼｰﾄ: ");
// The replacing functions return how many characters the page grew by, and zero or a negative
// number is a normal answer. "Nothing was replaced" therefore needs a value that no growth can
// reach.
constexpr int NoReplacement = INT_MIN;

// A folder of the same name does not count as a file, so a name held by a folder is reported as
// free here.
bool fileExists(const QString& path) {
    const auto entry = platform::findEntry(path);
    return entry && !entry->isFolder();
}

} // namespace

ReferenceScanner::ReferenceScanner(const catalogue::FolderState& folders, const catalogue::ScanData& scan)
    : m_folders(folders), m_resolver(folders, scan) {}

// The order of the kinds matters: "<img" comes before "<source", because pictureImageCopied relies
// on the images of the page having been decided when the <source> tags are rewritten.
const QList<ReferenceScanner::TagKind>& ReferenceScanner::tagKinds() {
    static const QList<TagKind> kinds{
        {QStringLiteral("<img"), QStringLiteral("src")},   {QStringLiteral("<a"), QStringLiteral("href")},
        {QStringLiteral("<area"), QStringLiteral("href")}, {QStringLiteral("<body"), QStringLiteral("background")},
        {QStringLiteral("<input"), QStringLiteral("src")}, {QStringLiteral("<source"), QStringLiteral("srcset")},
        {QStringLiteral("<link"), QStringLiteral("href")},
    };
    return kinds;
}

// The tag text must already be in lower case, as the search is case-sensitive. For the kinds that
// do not decide for themselves the whole tag is searched, not just the attribute, so namesPage is
// needed afterwards to sort out links to pages.
bool ReferenceScanner::isImageTag(const TagKind& kind, const QString& lowerTagText) {
    // A picture's source and a link's relation decide for themselves.
    if (kind.opening == QLatin1String("<img") || kind.opening == QLatin1String("<source") ||
        kind.opening == QLatin1String("<link"))
        return true;
    // "gif", "jpg" and "jpeg" anywhere, as early pages wrote them; the later types with their dot,
    // so that class="icon" does not make a link an image.
    for (const QString& ext : util::ImageExtensions()) {
        // A tag that mentions no type but this one is not taken for an image tag.
        if (ext == QLatin1String("xbm"))
            continue;
        // For example "gif" is found in both "photo.gif" and "type=gif", while a type outside
        // these three, such as "png", counts only as ".png".
        const bool early = ext == QLatin1String("gif") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
        if (lowerTagText.contains(early ? ext : u'.' + ext))
            return true;
    }
    return false;
}

// Tells a link to a page from a link to an image when the tag mentions an image type. With
// href="view/photo.gif.html?x=1" the query is cut, the last part is "photo.gif.html" and its
// extension holds "HTM", so the link is a page although isImageTag accepted it.
bool ReferenceScanner::namesPage(const TagKind& kind, const QString& tagText) const {
    if (kind.attribute != QLatin1String("href"))
        return false;
    const ReferenceRecord ref = m_resolver.extractReference(tagText, kind.attribute);
    QString lookup = ref.lookup;
    // The query goes first, since it may hold a slash or a dot of its own:
    // "a.gif?back=/index.html" must be judged as "a.gif", not as "index.html".
    const qsizetype query = lookup.indexOf(u'?');
    if (query >= 0)
        lookup.truncate(query);
    return util::ExtensionOf(lookup.mid(lookup.lastIndexOf(u'/') + 1)).contains(QLatin1String("HTM"));
}

void ReferenceScanner::report(const QString& text, int colour, bool scroll) {
    if (m_ui)
        m_ui->addConsoleLine(text, colour, scroll);
}

void ReferenceScanner::clearAllAnswer() {
    if (m_asker)
        m_asker->clearAllAnswer();
}

// Reads the file from disk and hands the result on as it is: a failed read arrives as an empty
// optional, which the other overload turns into the "no file" case.
bool ReferenceScanner::readPage(const QString& pageFile, const QString& displayName) {
    return readPage(pageFile, displayName, platform::readFile(pageFile));
}

// Takes the content from the caller, so a page need not be read from pageFile itself. When
// sourceFile is given, relative references are looked up from there, while the resolver still gets
// its page name from pageFile.
bool ReferenceScanner::readPage(const QString& pageFile, const QString& displayName,
                                const std::optional<QByteArray>& bytes, const QString& sourceFile) {
    m_readFailed = false;
    // -1 stands for "no console line" and stays when reading is quiet or there is no user
    // interface.
    m_fileLine = -1;
    if (!m_modes.quietReading && m_ui)
        m_fileLine = m_ui->addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + displayName + u']', 1);
    m_displayName = displayName;
    m_pageFile = pageFile;
    m_resolver.setPageFile(util::FileNameOf(pageFile));
    m_resolver.setSourcePage(sourceFile.isEmpty() ? pageFile : sourceFile);
    if (!bytes) {
        m_readFailed = true;
        report(QStringLiteral("　　… ファイル無し"), 0);
        // The text of the page read before must go, or a later pass would list or rewrite it under
        // the new page's name, which is already set at this point.
        m_page.clear();
        return false;
    }
    m_page.setBytes(*bytes);
    return true;
}

// Builds the tag text without line breaks, from `start` up to but not including ">", and notes for
// each kept character its 1-based place in the page. For "<img", CR, LF, "src" starting at 10, the
// CR at 14 is dropped and the LF at 15 is already a space, so the text is "<img src" and its fifth
// character maps to 15. replaceValue needs this map to turn a span of the tag text into a range of
// the page.
QString ReferenceScanner::mappedTagText(int start, int* end, QList<int>* positions) const {
    const QString& text = m_page.scanText();
    int close = InStr(text, QStringLiteral(">"), start + 1);
    // A tag that is never closed runs to the end of the page. The caller then searches on from
    // behind the last character and its loop ends.
    if (close == 0)
        close = m_page.length();
    *end = close;
    QString out;
    positions->clear();
    for (int p = start; p < close; ++p) {
        const QChar c = text[p - 1];
        if (c == u'\r' || c == u'\n')
            continue;
        out += c;
        positions->append(p);
    }
    return out;
}

// Puts one reference on the lists without touching the page. References that name no file are only
// reported, and not even that when the listing is for deletion.
void ReferenceScanner::listReference(const ReferenceRecord& ref) {
    if (ref.imageName.isEmpty()) {
        if (ref.kind == ReferenceKind::Other && !m_modes.deleteListing)
            reportLeftAlone(ref, false);
        return;
    }
    QString name = ref.imageName;
    const ResolutionResult result = m_resolver.resolveReference(ref, name);
    QString image = name;
    const bool resolved = result.found;
    if (resolved) {
        image = result.resolvedFile;
        // With several possible files the user chooses. An empty answer drops the reference: it is
        // neither listed nor reported.
        if (isDoubtful(result.candidateCount) && m_modes.askDoubtful && m_asker) {
            image = m_asker->askDoubtfulImage(name, ref.fullAddress, m_modes.deleteListing);
            if (image.isEmpty())
                return;
        }
    }
    // The lists are keyed by the lower-case name, so "A.GIF" and "a.gif" are one image; console
    // lines keep the name as it was found.
    const QString key = image.toLower();
    if (m_lists.copyList.contains(key))
        return;
    if (m_lists.seenList.add(key) && resolved)
        m_lists.copyList.add(key);
    if (resolved) {
        // The quiet modes hold back only the console line; the image has been put on the lists
        // above all the same. A missing file is reported whatever these two modes say.
        if (!m_modes.quietReading && !m_modes.htmlOnly) {
            if (m_modes.deleteListing)
                report(ImagePrefix + image + QStringLiteral("（削除）"), 5, false);
            else
                report(ImagePrefix + image, 0, false);
        }
    } else if (!m_modes.deleteListing) {
        report(ImagePrefix + image + u'\t' + QStringLiteral("(ﾌｧｲﾙ無し)"), 8, false);
    }
}

// Collects the images of the page without changing it, so unlike rewritePageText it can use tag
// ends as they are. Tags are searched for in the lower-case copy and read from the scan text,
// which works because both have the same length.
void ReferenceScanner::listImages() {
    m_lists.resetPage();
    const QString& lower = m_page.searchCopy();
    for (const TagKind& kind : tagKinds()) {
        clearAllAnswer();
        int from = 1;
        for (;;) {
            const int start = InStr(lower, kind.opening, from);
            if (start == 0)
                break;
            int end = 0;
            const QString tag = tagText(m_page.scanText(), start, &end);
            from = end + 1;
            const QString lowerTag = lowerSameLength(tag);
            if (!isImageTag(kind, lowerTag) || namesPage(kind, tag))
                continue;
            // Only an icon is an image here. Stylesheets and other relations are passed over, and
            // so are the pictures named inside a linked sheet.
            if (kind.opening == QLatin1String("<link")) {
                if (linkRelation(tag, lowerTag) == LinkRelation::Icon)
                    listReference(m_resolver.extractReference(tag, kind.attribute));
                continue;
            }
            // A srcset value is a list, so extracting it as one reference would give a name made
            // of several addresses. It is split into its candidates below instead.
            if (kind.attribute != QLatin1String("srcset"))
                listReference(m_resolver.extractReference(tag, kind.attribute));
            if (kind.opening == QLatin1String("<img") || kind.opening == QLatin1String("<source")) {
                for (const SrcsetCandidate& candidate : srcsetCandidates(tag, lowerTag))
                    listReference(candidate.ref);
            }
        }
    }
    for (const CssUrl& url : cssUrls(m_page, CssPlace::Page))
        listReference(referenceOf(url.value));
    if (m_ui)
        m_ui->showConsoleFromTop();
}

// The file is written only when rewritePageText says there is something to write; otherwise the
// target is not touched.
void ReferenceScanner::rewritePage(const QString& targetPath, const QString& destinationFolder) {
    if (rewritePageText(destinationFolder)) {
        const auto attributes = platform::fileAttributes(targetPath);
        // A target left over from an earlier save may be read-only or a system file, and Windows
        // would then refuse to overwrite it.
        if (attributes && (*attributes & (platform::AttrReadOnly | platform::AttrSystem)))
            platform::clearAttributes(targetPath);
        platform::writeFile(targetPath, m_page.bytes());
    }
}

// Rewrites the page in memory and fills the lists that copyImages works from. The result tells
// whether the page has to be written: never when only images are wanted, and in display mode
// outside the cache view only when a reference was really changed.
bool ReferenceScanner::rewritePageText(const QString& destinationFolder) {
    m_lists.resetPage();

    m_baseAddress.clear();
    const int base = InStr(m_page.searchCopy(), QStringLiteral("<base href"));
    if (base > 0) {
        // "<base href" has ten characters, so base + 10 is the first position behind it.
        const int eq = InStr(m_page.searchCopy(), QStringLiteral("="), base + 10);
        const int close = eq > 0 ? InStr(m_page.searchCopy(), QStringLiteral(">"), eq) : 0;
        if (close > 0) {
            // The references the copy keeps as they were still need the base to name their
            // files, so they are made absolute against it once the tag is gone.
            const ValueSpan span = valueSpanAfter(util::Mid(m_page.scanText(), eq, close - eq), 1);
            const QUrl address(lookupForm(span.value, false));
            // A relative base cannot make anything absolute, so it is not kept. makeAbsolute then
            // leaves values alone because m_baseAddress is empty.
            if (span.isValid() && address.isValid() && !address.isRelative())
                m_baseAddress = address;
            // The tag goes even when its address was not usable: with it in place a browser would
            // look for the copied files at the base address instead of beside the page. The range
            // includes the ">", so a tag from 50 to 80 removes 31 characters.
            m_page.remove(base, close - base + 1);
        }
    }
    // Set after the base tag is taken out, so that its removal alone does not count as a change in
    // the test at the end.
    m_pageChanged = false;

    for (const TagKind& kind : tagKinds()) {
        clearAllAnswer();
        int from = 1;
        for (;;) {
            // The search copy is asked for again in each round because the rewriting below changes
            // it together with the page text.
            const int start = InStr(m_page.searchCopy(), kind.opening, from);
            if (start == 0)
                break;
            int end = 0;
            QList<int> positions;
            const QString tag = mappedTagText(start, &end, &positions);
            const QString lowerTag = lowerSameLength(tag);
            if (kind.opening == QLatin1String("<link")) {
                const LinkRelation relation = linkRelation(tag, lowerTag);
                if (relation == LinkRelation::Icon)
                    end = rewriteImageTag(kind, start, tag, positions, end, destinationFolder);
                else if (relation == LinkRelation::Stylesheet)
                    end = rewriteStylesheet(tag, positions, end, destinationFolder);
            } else if (kind.opening == QLatin1String("<source")) {
                end = rewriteSrcset(start, destinationFolder, SrcsetFallback::Picture);
            } else if (isImageTag(kind, lowerTag) && !namesPage(kind, tag)) {
                bool copied = false;
                end = rewriteImageTag(kind, start, tag, positions, end, destinationFolder, &copied);
                // The set is handled after src and finds its tag again from `start`, since the
                // positions mapped above no longer fit once src was rewritten. `start` itself
                // still holds, as replacements happen behind it. Whether src was copied decides if
                // the set may be dropped.
                if (kind.opening == QLatin1String("<img"))
                    end = rewriteSrcset(start, destinationFolder, copied ? SrcsetFallback::Src : SrcsetFallback::None);
            } else if (kind.attribute == QLatin1String("href")) {
                end = rewriteLink(tag, lowerTag, positions, end, destinationFolder);
            }
            // Each rewriting function returns the tag end moved by what it inserted or removed. An
            // end that was not corrected would skip tags after a shrinking value or read part of
            // this tag again after a growing one.
            from = end + 1;
        }
    }
    // Comes after the tags, so images already decided there keep their names and the url() values
    // are found at their final positions.
    rewriteCssUrls(m_page, CssPlace::Page, destinationFolder);

    m_lists.destinationMap.close();
    return !m_modes.imagesOnly && !(m_modes.displayMode && !m_folders.cacheView && !m_pageChanged);
}

// Finds the name under which an image can be stored in the destination folder. `identical` is set
// only when the returned name belongs to a file that already has this image's content, and the
// caller then copies nothing. No value comes back when no numbered name is free.
std::optional<QString> ReferenceScanner::numberAgainstDestination(const QString& name, const QString& image,
                                                                  const QString& destinationFolder,
                                                                  bool* identical) const {
    // A name is free when no file has it and no other image of this page was given it; a file of
    // that name with the image's content is the image already saved.
    const QString source = util::JoinPath(m_folders.viewFolder, image);
    const DestinationMap& map = m_lists.destinationMap;
    const auto identicalAt = [&](const QString& candidate) {
        return filesIdentical(util::JoinPath(destinationFolder, candidate), source);
    };
    const bool exists = fileExists(util::JoinPath(destinationFolder, name));
    const bool takenInPage = map.nameTakenByOther(name, image);
    if (!exists && !takenInPage)
        return name;
    // The content is compared only when the name was not given to another image of the page;
    // otherwise two different images could end up sharing one name.
    if (exists && !takenInPage && identicalAt(name)) {
        *identical = true;
        return name;
    }
    const auto taken = [&](const QString& numbered) {
        const QString candidate = numbered.toLower();
        if (map.nameTakenByOther(candidate, image))
            return true;
        if (!fileExists(util::JoinPath(destinationFolder, candidate)))
            return false;
        // A numbered file with the same content ends the search like a free name. If "a.gif" holds
        // another picture but the first numbered name holds this one, that name is reused, so
        // saving again does not pile up copies.
        if (identicalAt(candidate)) {
            *identical = true;
            return false;
        }
        return true;
    };
    const std::optional<QString> numbered = util::firstFreeName(name, clashSign(), taken);
    if (!numbered)
        return std::nullopt;
    return numbered->toLower();
}

// Gives an image its own name when another address on the lists ends in the same file name.
// Contents are not compared here: a file that already exists makes the name taken, whatever it
// holds.
std::optional<QString> ReferenceScanner::numberApart(const QString& name, const QString& image,
                                                     const QString& destinationFolder) {
    const auto taken = [&](const QString& numbered) {
        const QString candidate = numbered.toLower();
        if (m_lists.destinationMap.nameTakenByOther(candidate, image))
            return true;
        const QString path = util::JoinPath(destinationFolder, candidate);
        const QString key = path.toLower();
        if (m_lists.namesInDestination.contains(key))
            return true;
        if (!fileExists(path))
            return false;
        // Remembers names found on disk, so the next image does not ask the file system again. The
        // key is the whole path, which keeps several destination folders apart. Names found free
        // are not stored, as a file may appear under them later.
        m_lists.namesInDestination.insert(key);
        return true;
    };
    const std::optional<QString> numbered = util::firstFreeName(name, QStringLiteral("_"), taken);
    if (!numbered)
        return std::nullopt;
    return numbered->toLower();
}

// The first member of the result marks the reference as skipped, which makes the callers leave it
// alone. The console line appears once per image, however often the page uses it.
ReferenceScanner::ImageDecision ReferenceScanner::noFreeNameFor(const QString& image) {
    // Nothing is recorded or copied: the page keeps its reference as it was.
    if (!m_lists.reportedList.contains(image)) {
        report(ImagePrefix + image + QStringLiteral("（番号を付けた名前がすべて使われているため、保存しません）"), 5);
        m_lists.reportedList.add(image);
    }
    return {true, false, QString()};
}

// Decides for one reference which file it means, what its copy is called and whether it has to be
// copied. The name is settled in steps: the cleaned file name, then the name tied to its address,
// then a number against the files already there. The lists are updated only after that, because
// the steps ask whether the image was seen before.
ReferenceScanner::ImageDecision ReferenceScanner::decideImage(const ReferenceRecord& ref,
                                                              const QString& destinationFolder) {
    QString name = ref.imageName;
    const ResolutionResult result = m_resolver.resolveReference(ref, name);
    const bool resolved = result.found;
    const bool doubtful = resolved && isDoubtful(result.candidateCount);
    QString image = name;
    if (resolved) {
        image = result.resolvedFile;
        // Display mode never asks; it takes the file the resolver chose and marks the console line
        // as one to check.
        if (doubtful && !m_modes.displayMode && m_modes.askDoubtful && m_asker) {
            image = m_asker->askDoubtfulImage(name, ref.fullAddress, m_modes.deleteListing);
            if (image.isEmpty())
                return {true, false, QString()};
        }
    }
    const QString key = image.toLower();

    // The name in the destination folder; it must stay inside that folder. A file of the
    // browser's cache loses the number the cache gave its name.
    QString destination = safeFileName(catalogue::savedFileName(image));

    // Images of the same name from different addresses get different names.
    bool nameFixed = false;
    bool record = false;
    QString pendingAddress;
    if (resolved && !ref.sourceAddress.isEmpty()) {
        const QString source = ref.sourceAddress.toLower();
        AddressMap& addresses = m_lists.addressMap;
        // The same address always gets the name it got the first time, so repeated references
        // point to one copy.
        if (addresses.contains(source)) {
            const QString given = addresses.nameOf(source);
            if (!given.isEmpty())
                destination = given;
            nameFixed = true;
        } else {
            bool skip = false;
            // This is the case of "a/logo.gif" and "b/logo.gif": the last parts agree but the
            // addresses differ, so the second needs a name of its own.
            if (addresses.hasOtherWithLastPart(source)) {
                if (result.candidateCount >= 0 || !m_lists.seenList.contains(key)) {
                    const std::optional<QString> apart = numberApart(destination, key, destinationFolder);
                    if (!apart)
                        return noFreeNameFor(image);
                    destination = *apart;
                    nameFixed = true;
                } else {
                    // The image was met before and the resolver gave a negative candidate count,
                    // so this reference shares the earlier copy and its address is not recorded.
                    skip = true;
                }
            }
            if (!skip) {
                // Held back until the end, because the steps below can still change the name and
                // the address must be stored with the final one.
                pendingAddress = source;
                record = true;
            }
        }
    }

    bool identical = false;
    if (!m_modes.displayMode) {
        // "photo.jpeg" becomes "photo.jpg". This has to come before the check against the
        // destination, which must test the name that will really be written.
        if (m_modes.useJpgOnly && util::ExtensionOf(destination) == QLatin1String("JPEG"))
            destination = destination.left(destination.lastIndexOf(u'.')) + QLatin1String(".jpg");
        // Only an image that is on neither list is checked against the folder. Its name is kept in
        // givenNames, so later references do not start the numbering again.
        if (resolved && !m_lists.copyList.contains(key) && !m_lists.seenList.contains(key)) {
            const std::optional<QString> numbered =
                numberAgainstDestination(destination, key, destinationFolder, &identical);
            if (!numbered)
                return noFreeNameFor(image);
            destination = *numbered;
            record = true;
            m_lists.givenNames.insert(key, destination);
        } else if (resolved && !nameFixed && m_lists.givenNames.contains(key)) {
            destination = m_lists.givenNames.value(key);
        }
    }
    if (record)
        m_lists.destinationMap.add(key, destination);
    if (!pendingAddress.isEmpty())
        m_lists.addressMap.add(pendingAddress, destination);

    if (!m_lists.copyList.contains(key)) {
        bool shared = false;
        if (m_lists.seenList.contains(key)) {
            shared = true;
        } else {
            m_lists.seenList.add(key);
            // An image whose content is already in the destination counts as seen but is not put
            // on the copy list.
            if (resolved && !identical)
                m_lists.copyList.add(key);
        }
        if (!m_lists.reportedList.contains(image)) {
            const QString marker = doubtful ? CheckMarker : QString();
            const int markedColour = doubtful ? 5 : 0;
            if (resolved && identical) {
                // When the identical file was found under a numbered name, that name is shown, so
                // the user can find it in the folder.
                const QString shown = destination.contains(clashSign()) ? destination : image;
                report(ImagePrefix + shown + QStringLiteral("（保存先に同一画像あり）"), 1);
            } else if (resolved && shared) {
                report(ImagePrefix + image + QStringLiteral("（共用）"), 1);
            } else if (resolved && util::BaseNameOf(destination) != util::BaseNameOf(image)) {
                report(ImagePrefix + destination + marker + QStringLiteral("（名前重複のため 名前を変更）"),
                       doubtful ? 5 : 3);
            } else if (resolved) {
                report(ImagePrefix + image + marker + (m_modes.displayMode ? QString() : QStringLiteral("（コピー）")),
                       markedColour);
            } else {
                report(ImagePrefix + image + u'\t' + QStringLiteral("(ﾌｧｲﾙ無し)"), 8);
            }
            m_lists.reportedList.add(image);
        }
    }

    return {false, resolved, destination};
}

// Rewrites one attribute of an image tag and returns the new position of the tag's end. It loops
// because the attribute can occur more than once; each round starts behind the value just written,
// so the loop always moves forward. The position map is taken by value because each round replaces
// it.
int ReferenceScanner::rewriteImageTag(const TagKind& kind, int tagStart, const QString& tagText, QList<int> positions,
                                      int tagEnd, const QString& destinationFolder, bool* copied) {
    ReferenceRecord ref = m_resolver.extractReference(tagText, kind.attribute);
    for (;;) {
        if (ref.imageName.isEmpty()) {
            // No file to copy: the value stays exactly as it was.
            if (ref.kind == ReferenceKind::Other)
                reportLeftAlone(ref, true);
            return tagEnd;
        }
        const ImageDecision decision = decideImage(ref, destinationFolder);
        if (decision.skipped)
            return tagEnd;
        const QString& destination = decision.destination;
        if (copied && decision.resolved)
            *copied = true;
        // The decision above has already put the image on the lists, which is all this mode needs;
        // the page text stays.
        if (m_modes.imagesOnly)
            return tagEnd;
        if (!decision.resolved) {
            // Nothing is copied for it, so the copy keeps the value; only a base address the
            // page loses is put into it.
            return makeAbsolute(ref, positions, tagEnd);
        }
        const QString written = writtenReference(destination, ref.span.quote);
        // Nothing was written, either because the value already names the copy or because it could
        // not be located, so the old tag end still holds.
        if (nameCopy(ref.span, positions, destination) == NoReplacement)
            return tagEnd;

        // The attribute may be given again after the new value, within the same tag.
        const int afterValue = positions.value(ref.span.start - 1) + int(written.size());
        // The end is searched for again rather than calculated, since the replacement has moved
        // it.
        tagEnd = InStr(m_page.text(), QStringLiteral(">"), tagStart + 1);
        if (tagEnd == 0)
            tagEnd = m_page.length();
        const int again = InStr(m_page.searchCopy(), kind.attribute, afterValue);
        if (again == 0 || again >= tagEnd)
            return tagEnd;
        tagStart = afterValue;
        int end = 0;
        const QString rest = mappedTagText(tagStart, &end, &positions);
        ref = m_resolver.extractReference(rest, kind.attribute, true);
    }
}

namespace {

// The position (1-based) of the "=" of the attribute `name` (lower case) in a lower-case tag
// text, the attribute standing on its own (not "data-srcset"); 0 when it is missing. `nameAt`
// gets the position of the name.
int attributeEquals(const QString& lowerTag, const QString& name, int* nameAt = nullptr) {
    int from = 1;
    for (;;) {
        const int at = InStr(lowerTag, name, from);
        if (at == 0)
            return 0;
        from = at + 1;
        // At the very start of the text there is no character before the name, and a blank stands
        // in for it.
        const QChar before = at > 1 ? lowerTag[at - 2] : QChar(u' ');
        // A quote is accepted too, because some pages leave out the blank after the value before:
        // alt="x"srcset=. A hyphen is not, which rules out "data-srcset".
        if (!(before == u' ' || before == u'\t' || before == u'"' || before == u'\'' || before == u'/'))
            continue;
        // Blanks may stand before the "=". In "<link rel = ..." the name is at 7, the search
        // starts at 10 and the "=" is found at 11. A word such as "relative" fails here, as no "="
        // follows the letters searched for.
        const int eq = util::SkipBlanks(lowerTag, at + int(name.size()));
        if (eq <= lowerTag.size() && lowerTag[eq - 1] == u'=') {
            if (nameAt)
                *nameAt = at;
            return eq;
        }
    }
}

// A name written into CSS: characters that would end an unquoted url() or its quotes escaped.
QString cssReference(const QString& fileName, QChar quote) {
    // A blank matters only without quotes. "a (1).gif" unquoted gets a backslash before the blank
    // and before both brackets; inside quotes only the brackets get one.
    QString out;
    for (QChar c : fileName) {
        if (c == u'\\' || c == u'"' || c == u'\'' || c == u'(' || c == u')' || (quote.isNull() && c.isSpace()))
            out += u'\\';
        out += c;
    }
    return out;
}

// Walks a page forward and tells whether a position stands in a <style> block or inside a tag
// (whose text holds "style", for a style attribute). Positions must grow from call to call, so
// a page costs one pass whatever the number of url() in it.
class StyleContext {
public:
    // Keeps a reference, so the string must outlive this object and must not change while it is in
    // use. cssUrls keeps to this by collecting everything before a replacement is made.
    explicit StyleContext(const QString& lower) : m_lower(lower) {}

    bool inside(int at) { // 1-based
        // m_next is 0-based and stops just before the character at `at`, so what the position
        // itself holds is not yet counted. It is never set back, which is why the positions have
        // to grow.
        for (; m_next < at - 1; ++m_next) {
            const QChar c = m_lower[m_next];
            if (c == u'<') {
                m_tagStart = m_next;
                m_inTag = true;
                if (QStringView(m_lower).mid(m_next, 6) == QLatin1String("<style"))
                    m_inBlock = true;
                else if (QStringView(m_lower).mid(m_next, 7) == QLatin1String("</style"))
                    m_inBlock = false;
            } else if (c == u'>') {
                m_inTag = false;
            }
        }
        if (m_inBlock)
            return true;
        // Only the part of the tag before the position is searched, as in <td
        // style="background:url(. The word appearing later in the tag does not count.
        return m_inTag && QStringView(m_lower).mid(m_tagStart, at - 1 - m_tagStart).contains(QLatin1String("style"));
    }

private:
    const QString& m_lower;
    qsizetype m_next = 0;
    qsizetype m_tagStart = 0;
    bool m_inTag = false;
    bool m_inBlock = false;
};

} // namespace

// Stylesheet is tested first, so a value holding both words counts as a sheet. The attribute is
// located in the lower-case text and its value read from the original, which needs both to have
// the same length.
ReferenceScanner::LinkRelation ReferenceScanner::linkRelation(const QString& tagText, const QString& lowerTag) {
    const int eq = attributeEquals(lowerTag, QStringLiteral("rel"));
    if (eq == 0)
        return LinkRelation::Other;
    const QString rel = valueSpanAfter(tagText, eq).value.toLower();
    if (rel.contains(QLatin1String("stylesheet")))
        return LinkRelation::Stylesheet;
    return rel.contains(QLatin1String("icon")) ? LinkRelation::Icon : LinkRelation::Other;
}

// Lets values from a srcset or from CSS go through the same extraction as attributes. The span in
// the result refers to the text made up here, not to the page, so callers must replace by their
// own positions.
ReferenceRecord ReferenceScanner::referenceOf(const QString& value) const {
    // The value as the attribute of a tag of its own, quoted with a quote it does not hold.
    const QChar quote = value.contains(u'"') ? QChar(u'\'') : QChar(u'"');
    return m_resolver.extractReference(QStringLiteral("src=") + quote + value + quote, QStringLiteral("src"));
}

// Splits a srcset into addresses and descriptors. In "a.gif 1x, b.gif 2x" the first address ends
// at the blank, the text up to the comma gives "1x", and the next round starts at "b.gif". `whole`
// and `nameAt` are filled only when the attribute is found.
QList<ReferenceScanner::SrcsetCandidate> ReferenceScanner::srcsetCandidates(const QString& tagText,
                                                                            const QString& lowerTag, ValueSpan* whole,
                                                                            int* nameAt) const {
    QList<SrcsetCandidate> out;
    const int eq = attributeEquals(lowerTag, QStringLiteral("srcset"), nameAt);
    if (eq == 0)
        return out;
    const ValueSpan span = valueSpanAfter(tagText, eq);
    if (whole)
        *whole = span;
    const QString& v = span.value;
    qsizetype i = 0;
    while (i < v.size()) {
        while (i < v.size() && (v[i].isSpace() || v[i] == u','))
            ++i;
        if (i >= v.size())
            break;
        qsizetype j = i;
        while (j < v.size() && !v[j].isSpace())
            ++j;
        SrcsetCandidate c;
        c.url = v.mid(i, j - i);
        bool endsHere = false;
        // An address runs to the next blank, so commas inside it are kept. A comma at its end
        // closes the candidate: in "a.gif, b.gif 2x" the first one has no descriptor, and "b.gif"
        // must not be read as one.
        while (c.url.endsWith(u',')) {
            c.url.chop(1);
            endsHere = true;
        }
        if (!endsHere) {
            qsizetype k = v.indexOf(u',', j);
            if (k < 0)
                k = v.size();
            c.descriptor = v.mid(j, k - j).trimmed();
            j = k;
        }
        c.ref = referenceOf(c.url);
        out.append(c);
        i = j;
    }
    return out;
}

// Handles the srcset of one tag and returns the tag end after the change. There are three
// outcomes: the set is cut down to the copied candidates, it is removed because a copied picture
// stands in, or it stays and only its relative addresses are completed.
int ReferenceScanner::rewriteSrcset(int tagStart, const QString& destinationFolder, SrcsetFallback fallback) {
    int end = 0;
    QList<int> positions;
    const QString tag = mappedTagText(tagStart, &end, &positions);
    ValueSpan span;
    int nameAt = 0;
    const QList<SrcsetCandidate> candidates = srcsetCandidates(tag, lowerSameLength(tag), &span, &nameAt);
    if (candidates.isEmpty())
        return end;
    QStringList rebuilt; // the copied candidates, naming their copies
    for (const SrcsetCandidate& c : candidates) {
        if (c.ref.imageName.isEmpty())
            continue;
        const ImageDecision decision = decideImage(c.ref, destinationFolder);
        if (decision.skipped || !decision.resolved)
            continue;
        QString url = writtenReference(decision.destination, span.quote);
        // writtenReference puts quotes around the name. They are taken off because the quotes
        // belong around the whole list.
        url = url.mid(1, url.size() - 2);
        rebuilt.append(c.descriptor.isEmpty() ? url : url + u' ' + c.descriptor);
    }
    // The loop above has to run first even in this mode, as it puts the candidates on the copy
    // list.
    if (m_modes.imagesOnly)
        return end;
    int grown = NoReplacement;
    if (!rebuilt.isEmpty()) {
        // A browser picks any candidate, so the copy offers only those beside it.
        const QString value = rebuilt.join(QStringLiteral(", "));
        if (value != span.value) {
            // A value that had no quotes gets them, since the joined list contains blanks and
            // would otherwise end at the first one.
            const QChar quote = span.quote.isNull() ? QChar(u'"') : span.quote;
            grown = replaceValue(span, positions, quote + value + quote);
        }
    } else if (fallback == SrcsetFallback::Src ||
               (fallback == SrcsetFallback::Picture && pictureImageCopied(tagStart))) {
        // None of the set is beside the copy but a copied picture stands in for it: the set goes,
        // so a browser shows that picture (for a <source>, the <img> of the <picture>).
        int from = nameAt;
        // The blanks before the name go as well. With src="a.gif" directly after "<img ", srcset
        // starts at 18 and the cut begins at 17, so no double gap is left.
        while (from > 1 && (tag[from - 2] == u' ' || tag[from - 2] == u'\t'))
            --from;
        ValueSpan attribute;
        attribute.start = from;
        // The end of a span is the position behind its last character, so the closing quote goes
        // with the attribute.
        attribute.end = span.end;
        grown = replaceValue(attribute, positions, QString());
    } else if (!m_baseAddress.isEmpty()) {
        // The set stays; its relative candidates still need the base address the copy loses.
        QStringList absolute;
        for (const SrcsetCandidate& c : candidates) {
            QString url = c.url;
            if (c.ref.kind == ReferenceKind::Local)
                url = m_baseAddress.resolved(QUrl(lookupForm(c.url, false)))
                          .toString()
                          .replace(u',', QStringLiteral("%2C"));
            absolute.append(c.descriptor.isEmpty() ? url : url + u' ' + c.descriptor);
        }
        const QChar quote = span.quote.isNull() ? QChar(u'"') : span.quote;
        QString value = absolute.join(QStringLiteral(", "));
        value.replace(u'&', QStringLiteral("&amp;"));
        if (value != span.value)
            grown = replaceValue(span, positions, quote + value + quote);
    }
    if (grown == NoReplacement)
        return end;
    m_pageChanged = true;
    return end + grown;
}

// Looks for the <img> that follows a <source> within the same <picture>. One that comes only after
// the closing tag belongs to something else and does not count.
bool ReferenceScanner::pictureImageCopied(int sourceStart) const {
    const QString& lower = m_page.searchCopy();
    const int img = InStr(lower, QStringLiteral("<img"), sourceStart + 1);
    const int close = InStr(lower, QStringLiteral("</picture"), sourceStart + 1);
    if (img == 0 || (close != 0 && close < img))
        return false;
    int end = 0;
    const ReferenceRecord ref =
        m_resolver.extractReference(tagText(m_page.scanText(), img, &end), QStringLiteral("src"));
    if (ref.imageName.isEmpty())
        return false;
    // The <img> pass ran first: a copied src names its copy already.
    if (m_lists.destinationMap.nameTakenByOther(ref.lookup, QString()))
        return true;
    QString name = ref.imageName;
    return m_resolver.resolveReference(ref, name).found;
}

// Collects the values of url() in page order, without their quotes. With "url(" at 100 and a
// quoted "bg.gif", the value starts at 105 and has 6 characters, so replacing it leaves the quotes
// in place. On a page only url() in a style block or a style attribute counts.
QList<ReferenceScanner::CssUrl> ReferenceScanner::cssUrls(const PageText& text, CssPlace place) {
    QList<CssUrl> out;
    const QString& scan = text.scanText();
    StyleContext context(text.searchCopy());
    int from = 1;
    for (;;) {
        const int at = InStr(text.searchCopy(), QStringLiteral("url("), from);
        if (at == 0)
            return out;
        from = at + 4;
        if (place == CssPlace::Page && !context.inside(at))
            continue;
        // In a stylesheet the url() of an @import names a sheet, which copyStylesheet follows.
        if (place == CssPlace::Stylesheet) {
            // Steps back over blanks to the last character before "url(". "@import" has 7
            // characters, so fewer than that before it cannot hold the word.
            int back = at - 1;
            while (back >= 1 && text.searchCopy()[back - 1].isSpace())
                --back;
            if (back >= 7 && QStringView(text.searchCopy()).mid(back - 7, 7) == u"@import")
                continue;
        }
        int p = at + 4; // 1-based: the character after "("
        while (p <= scan.size() && scan[p - 1].isSpace())
            ++p;
        QChar quote;
        if (p <= scan.size() && (scan[p - 1] == u'"' || scan[p - 1] == u'\'')) {
            quote = scan[p - 1];
            ++p;
        }
        int q = p;
        while (q <= scan.size() &&
               (quote.isNull() ? scan[q - 1] != u')' && !scan[q - 1].isSpace() : scan[q - 1] != quote))
            ++q;
        // The value is never closed, so the text has ended; what was collected before it is still
        // returned.
        if (q > scan.size())
            return out;
        out.append({p, q - p, quote, util::Mid(scan, p, q - p)});
        from = q;
    }
}

void ReferenceScanner::rewriteCssUrls(PageText& text, CssPlace place, const QString& destinationFolder) {
    // Decided in page order (names and console lines follow it), replaced from the end so the
    // positions of the others stay.
    const QList<CssUrl> urls = cssUrls(text, place);
    QList<QPair<CssUrl, QString>> replacements;
    for (const CssUrl& url : urls) {
        // In a page the value may stand in an attribute, with its entities.
        const ReferenceRecord ref = referenceOf(url.value);
        if (ref.imageName.isEmpty())
            continue;
        const ImageDecision decision = decideImage(ref, destinationFolder);
        // decideImage has already put the image on the lists when this is tested, so with images
        // only they are still copied.
        if (decision.skipped || !decision.resolved || m_modes.imagesOnly)
            continue;
        QString written = cssReference(decision.destination, url.quote);
        if (place == CssPlace::Page)
            written.replace(u'&', QStringLiteral("&amp;"));
        if (written != url.value)
            replacements.append({url, written});
    }
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        text.replace(it->first.start, it->first.length, it->second);
        // The same function also works on the text of a stylesheet, and a change there must not
        // mark the page as changed.
        if (&text == &m_page)
            m_pageChanged = true;
    }
}

// Copies the linked sheet first and then lets the link name the copy. If the sheet cannot be found
// or copied, the link keeps its value and the tag end stays.
int ReferenceScanner::rewriteStylesheet(const QString& tagText, const QList<int>& positions, int tagEnd,
                                        const QString& destinationFolder) {
    const ReferenceRecord ref = m_resolver.extractReference(tagText, QStringLiteral("href"));
    const ResolutionResult sheet = m_resolver.resolveBesidePage(ref, ImageResolver::Wanted::Stylesheet);
    if (!sheet.found)
        return tagEnd;
    const std::optional<QString> taken = copyStylesheet(sheet.resolvedFile, destinationFolder);
    if (!taken)
        return tagEnd;
    const int grown = nameCopy(ref.span, positions, *taken);
    return grown == NoReplacement ? tagEnd : tagEnd + grown;
}

// Copies a sheet with everything it refers to and returns the name of the copy, or no value when
// the reference to it should stay as it was. It calls itself for imported sheets, so the
// resolver's source page and the set of sheets in progress must be put back before it returns.
std::optional<QString> ReferenceScanner::copyStylesheet(const QString& resolvedFile, const QString& destinationFolder) {
    const QString source = util::JoinPath(m_folders.viewFolder, resolvedFile);
    const auto bytes = platform::readFile(source);
    if (!bytes)
        return std::nullopt;
    // A sheet importing itself, or sheets importing each other, are followed once.
    const QString key = resolvedFile.toLower();
    if (m_sheetsInProgress.contains(key))
        return std::nullopt;
    // From here to the matching remove() there must be no early return, or the sheet would count
    // as in progress from then on and could not be copied again.
    m_sheetsInProgress.insert(key);
    // The sheet's own references start from its folder; its images are copied beside the page
    // like the page's, and the copy of the sheet beside them names them. The sheets it imports
    // are copied the same way, to any depth, and named by their copies.
    PageText css;
    css.setBytes(*bytes);
    const QString page = m_resolver.sourcePage();
    m_resolver.setSourcePage(source);
    QList<QPair<SiteReference, QString>> imports;
    for (const SiteReference& r : cssReferences(css.text())) {
        if (r.kind != SiteReference::Kind::Stylesheet)
            continue;
        ReferenceRecord imported;
        imported.lookup = lookupForm(r.written, true);
        imported.kind = kindOf(imported.lookup);
        const ResolutionResult found = m_resolver.resolveBesidePage(imported, ImageResolver::Wanted::Stylesheet);
        if (!found.found)
            continue;
        const std::optional<QString> name = copyStylesheet(found.resolvedFile, destinationFolder);
        // The next import must again be looked up from the folder of this sheet, not from that of
        // the one just copied.
        m_resolver.setSourcePage(source);
        if (name)
            imports.append({r, *name});
    }
    for (auto it = imports.crbegin(); it != imports.crend(); ++it) {
        QString name;
        for (const QChar c : it->second) {
            // Characters with a meaning in CSS or in an address are percent-encoded: "a b.css"
            // becomes "a%20b.css". The percent sign is one of them, so a name that holds it is not
            // decoded into another one.
            const bool escape = c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u' ' || c == u'%' ||
                                c == u'#' || c == u'?' || c == u'\\';
            name += escape ? u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0') : QString(c);
        }
        // The start of these references is 0-based while replace() counts from 1. Going through
        // them from the last to the first keeps the earlier positions right.
        if (name != it->first.written)
            css.replace(it->first.start + 1, it->first.length, name);
    }
    // Switched on only after the imports are done: a nested call switches it off again on its way
    // out, which would undo it for this sheet.
    m_resolver.setAnyFile(true);
    rewriteCssUrls(css, CssPlace::Stylesheet, destinationFolder);
    m_resolver.setAnyFile(false);
    m_resolver.setSourcePage(page);
    m_sheetsInProgress.remove(key);
    // The images of the sheet are on the lists by now; no sheet is written and the link to it
    // stays.
    if (m_modes.imagesOnly)
        return std::nullopt;

    const QByteArray out = css.bytes();
    const QString name = safeFileName(util::FileNameOf(source));
    bool identical = false;
    const auto inUse = [&](const QString& candidate) {
        const QString path = util::JoinPath(destinationFolder, candidate);
        if (!fileExists(path))
            return false;
        // Compares with the rewritten bytes, not with the source file, because an earlier copy
        // holds changed references. An equal file ends the search, and `identical` then belongs to
        // the name returned.
        identical = platform::readFile(path).value_or(QByteArray()) == out;
        return !identical;
    };
    const std::optional<QString> free = util::freeName(name, clashSign(), inUse);
    if (!free)
        return std::nullopt; // every name is another file's: none is written over
    if (identical) {
        report(StylesheetPrefix + resolvedFile + QStringLiteral("（保存先に同一内容あり）"), 1);
    } else {
        if (!platform::writeFile(util::JoinPath(destinationFolder, *free), out))
            return std::nullopt;
        report(StylesheetPrefix + resolvedFile + QStringLiteral("（コピー）"), 0);
    }
    return free;
}

// Returns the growth of the page, or NoReplacement both when the value already reads the same and
// when it could not be replaced. The comparison leaves out the quotes that writtenReference adds.
int ReferenceScanner::nameCopy(const ValueSpan& span, const QList<int>& positions, const QString& name) {
    // The value is written only where it says something else.
    const QString written = writtenReference(name, span.quote);
    if (written.mid(1, written.size() - 2) == span.value)
        return NoReplacement;
    const int grown = replaceValue(span, positions, written);
    if (grown != NoReplacement)
        m_pageChanged = true;
    return grown;
}

// Replaces a span of the tag text in the page and returns the change in length. A quoted
// "img/a.gif" at 30 to 40 replaced by a quoted "a.gif" gives 7 - 11 = -4. Mapped positions behind
// the span are out of date afterwards; those before it still hold.
int ReferenceScanner::replaceValue(const ValueSpan& span, const QList<int>& positions, const QString& with) {
    if (!span.isValid() || span.start > positions.size() || span.end - 1 > positions.size() || span.end <= span.start)
        return NoReplacement;
    // The span may hold line breaks in the page (quoted values); they go with the old value.
    const int first = positions.at(span.start - 1);
    // The end lies one behind the last character and the list counts from 0, hence the 2.
    const int last = positions.at(span.end - 2);
    m_page.replace(first, last - first + 1, with);
    return int(with.size()) - (last - first + 1);
}

// Completes a relative value with the base address the page has lost. Without such a base, or for
// a reference of another kind, the value stays as it was.
int ReferenceScanner::makeAbsolute(const ReferenceRecord& ref, const QList<int>& positions, int tagEnd) {
    if (m_baseAddress.isEmpty() || ref.kind != ReferenceKind::Local)
        return tagEnd;
    const QString address = m_baseAddress.resolved(QUrl(lookupForm(ref.span.value, false))).toString();
    if (address.isEmpty())
        return tagEnd;
    QString escaped = address;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    const QChar quote = ref.span.quote.isNull() ? QChar(u'"') : ref.span.quote;
    // A quote of the same sort inside the address would end the attribute early, so it is
    // percent-encoded.
    escaped.replace(quote, quote == u'"' ? QStringLiteral("%22") : QStringLiteral("%27"));
    const int grown = replaceValue(ref.span, positions, quote + escaped + quote);
    if (grown == NoReplacement)
        return tagEnd;
    m_pageChanged = true;
    return tagEnd + grown;
}

void ReferenceScanner::reportLeftAlone(const ReferenceRecord& ref, bool scroll) {
    report(ImagePrefix + shownValue(ref.span.value) + u'\t' + LeftAsItWas, 8, scroll);
}

QString ReferenceScanner::clashSign() const {
    // A page whose encoding cannot hold "～" (ISO-8859-1, ASCII) would name "a?01.gif".
    return m_page.canHold(QChar(0xFF5E)) ? QStringLiteral("～") : QStringLiteral("_");
}

// Cuts the folder part from a link to a page that lies beside the copy, and completes other
// relative page links against the lost base address. Links that are not local or do not name an
// HTML page are left as they are.
int ReferenceScanner::rewriteLink(const QString& tagText, const QString& lowerTagText, const QList<int>& positions,
                                  int tagEnd, const QString& destinationFolder) {
    const int href = InStr(lowerTagText, QStringLiteral("href"), 3);
    if (href == 0)
        return tagEnd;
    const int equals = util::SkipBlanks(lowerTagText, href + 4);
    if (equals > lowerTagText.size() || lowerTagText[equals - 1] != u'=')
        return tagEnd;
    ReferenceRecord link;
    link.span = valueSpanAfter(tagText, equals);
    if (!link.span.isValid())
        return tagEnd;
    link.lookup = lookupForm(link.span.value, true);
    link.kind = kindOf(link.lookup);
    if (link.kind != ReferenceKind::Local ||
        link.lookup.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return tagEnd;
    if (!util::ExtensionOf(link.lookup).contains(QLatin1String("HTM")))
        return tagEnd;
    const QString lastPart = link.lookup.mid(link.lookup.lastIndexOf(u'/') + 1);
    // The copy can name the page beside it only when that page is there: saved in this batch or
    // already in the destination. Any other link keeps its value.
    const bool beside =
        m_lists.batchPages.contains(lastPart.toLower()) || fileExists(util::JoinPath(destinationFolder, lastPart));
    if (!beside)
        return makeAbsolute(link, positions, tagEnd);
    if (link.lookup.contains(u'/')) {
        // The folder part goes: the characters of the written value up to its last separator.
        const QString& written = link.span.value;
        // A slash in a query or fragment is not a separator. In "docs/p.html#a/b" the search stops
        // at index 11 and finds the slash at 4, so the five characters "docs/" go and the fragment
        // stays.
        qsizetype stop = written.size();
        for (QChar c : {u'?', u'#'}) {
            const qsizetype at = written.indexOf(c);
            if (at >= 0 && at < stop)
                stop = at;
        }
        qsizetype slash = stop - 1;
        while (slash >= 0 && written[slash] != u'/' && written[slash] != u'\\')
            --slash;
        if (slash >= 0) {
            // A quoted span begins at its quote, which has to stay.
            const int from = link.span.start + (link.span.quote.isNull() ? 0 : 1);
            ValueSpan cut;
            cut.start = from;
            cut.end = from + int(slash) + 1;
            const int grown = replaceValue(cut, positions, QString());
            if (grown != NoReplacement) {
                m_pageChanged = true;
                tagEnd += grown;
            }
        }
    }
    // The target is worked out from the lookup form taken before the cut, so it still tells which
    // folder the link meant.
    if (!m_modes.displayMode)
        m_lists.linkList.add(lastPart.toLower(), util::FileNameOf(m_displayName).toLower(), linkTarget(link.lookup));
    return tagEnd;
}

// Names the page a link leads to in a form that can be compared: its address without scheme and
// fragment when the address of this page is known, otherwise its full path on disk. Links to files
// of the same name in different folders thus give different targets.
QString ReferenceScanner::linkTarget(const QString& lookup) const {
    const QString address = m_resolver.pageAddress();
    if (!address.isEmpty()) {
        const QUrl page(QStringLiteral("http://") + address);
        const QString full = page.resolved(QUrl(lookup)).toString(QUrl::RemoveScheme | QUrl::RemoveFragment);
        return (full.startsWith(QLatin1String("//")) ? full.mid(2) : full).toLower();
    }
    return pageKeyOf(util::JoinPath(util::ParentFolder(m_resolver.sourcePage()), lookup));
}

// Works on the text alone, without asking the file system. "C:\Web\a/../b/./P.htm" becomes
// "c:\web\b\p.htm".
QString ReferenceScanner::pageKeyOf(const QString& path) {
    // The path with "." and ".." worked out, in lower case.
    QString p = path;
    p.replace(u'/', u'\\');
    QStringList kept;
    for (const QString& part : p.split(u'\\')) {
        if (part == QLatin1String("."))
            continue;
        // A ".." with nothing before it to remove is kept as a part of the path.
        if (part == QLatin1String("..") && !kept.isEmpty())
            kept.removeLast();
        else
            kept.append(part);
    }
    return kept.join(u'\\').toLower();
}

// Copies what the page passes put on the copy list and returns the names that could not be
// written. A failure does not stop the rest. One image may be written several times, when
// references from different addresses gave it different names.
QStringList ReferenceScanner::copyImages(const QString& destinationFolder) {
    QStringList failed;
    for (const QString& entry : m_lists.copyList.entries()) {
        QStringList names = m_lists.destinationMap.namesOf(entry);
        // An image that was only listed has no recorded name and is stored under its own file
        // name, without its folder.
        if (names.isEmpty())
            names.append(safeFileName(entry.mid(entry.lastIndexOf(u'\\') + 1)));
        const QString source = util::JoinPath(m_folders.viewFolder, entry);
        for (const QString& name : names) {
            const QString target = util::JoinPath(destinationFolder, name);
            if (!platform::copyFile(source, target)) {
                failed.append(name);
                continue;
            }
            const auto attributes = platform::fileAttributes(target);
            // A copy takes over the read-only mark of its source, which would get in the way of
            // overwriting or deleting it later.
            if (attributes && (*attributes & platform::AttrReadOnly))
                platform::clearAttributes(target);
        }
    }
    return failed;
}

} // namespace pageops
