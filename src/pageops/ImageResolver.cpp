/*
 * Finds the file in the view folder that an image reference of a page means. extractReference cuts
 * a tag's value into a full address and a file name; resolveReference then follows the path from
 * the page's folder where that applies and otherwise falls back on resolveImage, which goes by
 * address first and by name second. doubtfulCandidates repeats the name search to list the files a
 * user has to choose between. The methods read the current page's address and file, which must be
 * set before a tag is handled, and the lists and indexes of the scan data. Whether the cache index
 * has records decides if addresses can be compared at all.
 */
#include "pageops/ImageResolver.h"

#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/ScanData.h"
#include "pageops/CaseFold.h"
#include "platform/FileSystem.h"
#include "util/ImageTypes.h"
#include "util/Paths.h"
#include "util/Texts.h"

namespace pageops {

using util::InStr;
using util::Mid;

namespace {

// Without a backslash lastIndexOf gives -1, so mid(0) returns the whole entry.
QString fileNamePart(const QString& entry) {
    return entry.mid(entry.lastIndexOf(u'\\') + 1);
}

// Image list entries may begin with "\", while the file test and the cache index lookup are given
// the path without it.
QString withoutLeadingBackslash(const QString& entry) {
    return entry.startsWith(u'\\') ? entry.mid(1) : entry;
}

// The address up to and including its last "/"; empty when it has none.
QString folderOfAddress(const QString& address) {
    return address.left(address.lastIndexOf(u'/') + 1);
}

// Works out the absolute address of a relative value (one that holds "/") on a page.
QString joinRelative(const QString& pageAddress, QString value) {
    QString base = folderOfAddress(pageAddress);
    if (value.startsWith(u'/')) {
        // The page address carries no scheme here, so its first "/" ends the host: "/img/x.gif" on
        // "host/a/p.htm" gives "host/img/x.gif".
        const qsizetype slash = base.indexOf(u'/');
        return (slash >= 0 ? base.left(slash) : base) + value;
    }
    while (value.startsWith(QLatin1String(".."))) {
        // The base loses its last folder: it is cut after the "/" before its final one.
        const qsizetype previous = base.size() >= 2 ? base.lastIndexOf(u'/', base.size() - 2) : -1;
        // For "../img/x.gif" on "host/a/b/p.htm" the base goes from "host/a/b/" to "host/a/" and
        // the result is "host/a/img/x.gif". A base with no folder left becomes empty and stays so
        // for further "..".
        base = previous >= 0 ? base.left(previous + 1) : QString();
        value = value.mid(2);
        if (value.startsWith(u'/'))
            value = value.mid(1);
    }
    return base + value;
}

} // namespace

ImageResolver::ImageResolver(const catalogue::FolderState& folders, const catalogue::ScanData& scan)
    : m_folders(folders), m_scan(scan) {}

const catalogue::ImageNameIndex& ImageResolver::index() const {
    return m_scan.imageNames();
}

// Without cache records no file has a known address, and references are settled by path and name
// alone.
bool ImageResolver::hasCacheEntries() const {
    return m_scan.cacheIndex.size() > 0;
}

bool ImageResolver::fileExists(const QString& relative) const {
    // Answered from the folder's listing while it is current, so the candidates of one name
    // (thousands in a large cache) cost no system call each.
    return platform::fileExists(util::JoinPath(m_folders.viewFolder, relative));
}

// True for "(3)" or "(15)"; "()" is too short, and only the digits 0 to 9 are accepted.
bool ImageResolver::isNumberInParentheses(const QString& text) {
    if (text.size() < 3 || text.front() != u'(' || text.back() != u')')
        return false;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

// Fills the record step by step and returns early with the later fields empty when the attribute,
// its "=" or its value is missing. Positions count from 1 and 0 means not found. The attribute
// must be given in lower case, since it is searched for in the lowered tag.
ReferenceRecord ImageResolver::extractReference(const QString& tagText, const QString& attribute, bool changed) const {
    ReferenceRecord r;
    r.changed = changed;
    // The lowered text must keep its length, because positions found in it are used on the
    // original tag below.
    const QString lower = lowerSameLength(tagText);
    int eq = InStr(lower, attribute + u'=');
    if (eq > 0) {
        // Moves from the start of the attribute to its "=": in "<img src=" the match is at 6 and
        // the "=" at 9.
        eq += int(attribute.size());
    } else {
        const int at = InStr(lower, attribute);
        if (at == 0)
            return r;
        // Second form, with blanks before the "=", as in "src = x". The length test comes first so
        // that a tag ending after the attribute is not read past its end.
        eq = util::SkipBlanks(lower, at + int(attribute.size()));
        if (eq > lower.size() || lower[eq - 1] != u'=')
            return r;
    }
    r.valuePosition = eq;

    r.span = valueSpanAfter(tagText, eq);
    if (!r.span.isValid())
        return r;
    const bool cacheEntries = hasCacheEntries();
    r.lookup = lookupForm(r.span.value, false);
    r.kind = kindOf(r.lookup);
    // Nothing to look up ("", "#top"), or no file at all ("data:", "javascript:").
    if (r.kind == ReferenceKind::Empty || r.kind == ReferenceKind::Other)
        return r;
    const QString& value = r.lookup;

    QString name;
    if (value.contains(u'/')) {
        // The name below drops the folder part, so it differs from the value in the tag.
        r.changed = true;
        name = value.mid(value.lastIndexOf(u'/') + 1);
        if (r.kind == ReferenceKind::Absolute) {
            r.fullAddress = addressWithoutScheme(value);
        } else if (m_pageAddress.isEmpty()) {
            // Neither address can be worked out.
        } else if (!cacheEntries) {
            // With no cache records to compare against, the value is kept as written instead of
            // being joined to the page address.
            r.fullAddress = value;
        } else {
            r.fullAddress = joinRelative(m_pageAddress, value);
        }
        r.sourceAddress = r.fullAddress;
    } else {
        // A flat name lies in the page's own folder. sourceAddress stays empty for it, unlike for
        // a value with "/".
        name = value;
        if (!m_pageAddress.isEmpty() && cacheEntries)
            r.fullAddress = folderOfAddress(m_pageAddress) + value;
    }

    // Characters a file name cannot hold.
    for (QChar& c : name) {
        // "a.gif?v=2" becomes "a.gif-v=2".
        if (c == u'?') {
            c = u'-';
            r.changed = true;
        } else if (c == u'|') {
            c = u'&';
            r.changed = true;
        }
    }
    if (name.contains(u'\r') || name.contains(u'\n')) {
        name.remove(u'\r');
        name.remove(u'\n');
        r.changed = true;
    }
    // Only the last dot is kept, so "a.b.gif" becomes "a_b.gif".
    const qsizetype lastDot = name.lastIndexOf(u'.');
    for (qsizetype i = 0; i < lastDot; ++i) {
        if (name[i] == u'.')
            name[i] = u'_';
    }

    if (!name.isEmpty()) {
        if (!name.contains(u'.')) {
            const QString key = name.toLower();
            // The extension is added only when the list has no file under the bare name but has
            // one with ".gif"; index names are in lower case.
            if (!index().hasFileName(key) && index().hasFileName(key + QLatin1String(".gif")))
                name += QLatin1String(".gif");
        } else if (!cacheEntries) {
            // A page saved as "index (3).htm" shows the images saved with it as "logo (3).gif".
            const QString pageBase = util::BaseNameOf(m_pageFile);
            const qsizetype open = pageBase.lastIndexOf(u'(');
            if (pageBase.endsWith(u')') && open >= 0 && isNumberInParentheses(pageBase.mid(open))) {
                const qsizetype dot = name.lastIndexOf(u'.');
                const QString numbered = name.left(dot) + u' ' + pageBase.mid(open) + name.mid(dot);
                // The numbered name is taken only when such a file is listed; otherwise the plain
                // name stays.
                if (index().hasFileName(numbered.toLower()))
                    name = numbered;
            }
        }
    }
    r.imageName = name;
    return r;
}

// An empty result means that the file's address is unknown, not that the file is missing. The
// searches below treat such a file as a possible match.
QString ImageResolver::addressOfFile(const QString& resolvedFile) const {
    if (!hasCacheEntries())
        return QString();
    const int record = index().cacheRecordOfPath(resolvedFile);
    return record < 0 ? QString() : m_scan.cacheIndex.addressAt(record);
}

// A name with a folder part is matched against whole paths, any other against file names. Both
// match beginnings, so "a.gif" also brings up "a.gif-v=2".
QList<int> ImageResolver::nameMatches(const QString& name) const {
    const QString key = name.toLower();
    return key.contains(u'\\') ? index().entriesWithPathPrefix(key) : index().entriesWithNamePrefix(key);
}

namespace {

// The name of the second pass of the name search: a ".jpg" name as ".jpeg" and back.
QString jpegTwin(const QString& name) {
    // ExtensionOf gives the extension in upper case and without its dot.
    const QString ext = util::ExtensionOf(name);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (ext == QLatin1String("JPG"))
        return name.left(dot + 1) + QLatin1String("jpeg");
    if (ext == QLatin1String("JPEG"))
        return name.left(dot + 1) + QLatin1String("jpg");
    return QString();
}

// The name beginnings of numbered copies of `baseName`: "logo(", "logo (" and the cache's "logo[".
QStringList numberedKeys(const QString& baseName) {
    // The order counts: resolveImage keeps the first file it accepts.
    return {baseName + u'(', baseName + QStringLiteral(" ("), baseName + u'['};
}

} // namespace

QList<int> ImageResolver::numberedMatches(const QString& key) const {
    // Entries named like base(2).ext or base (15).ext: 3 to 5 characters from "(" to the next ".".
    // In the Content.IE5 cache the cache's own numbering, base[1].ext, counts the same way.
    QList<int> out;
    for (int m : index().entriesWithNamePrefix(key)) {
        const QString entry = m_scan.imageList.at(m);
        const QString name = fileNamePart(entry);
        // The key ends with its bracket, so the bracket's position follows from the key's length:
        // for "logo (" it is 5, and in "logo (2).gif" the part from there to the dot is "(2)".
        const qsizetype open = key.size() - 1;
        const qsizetype dot = name.indexOf(u'.', open);
        if (dot < 0)
            continue;
        QString part = name.mid(open, dot - open);
        // "[1]" is turned into "(1)" for entries of that cache alone; elsewhere the square
        // brackets fail the test below.
        if (part.startsWith(u'[') && part.endsWith(u']') && catalogue::inIe5Cache(entry))
            part = u'(' + part.mid(1, part.size() - 2) + u')';
        // Allows one to three digits: "(999)" passes and "(1000)" does not.
        if (part.size() < 3 || part.size() > 5 || !isNumberInParentheses(part))
            continue;
        out.append(m);
    }
    return out;
}

// A file whose recorded address equals the wanted one ends the search with a count of 1. Otherwise
// the files that could be meant are counted and the first of them is returned, so a caller must
// look at the count before relying on it. The caller's imageName gets ".gif" when it has no
// extension.
ResolutionResult ImageResolver::resolveImage(QString& imageName, const QString& fullAddress) const {
    // Nothing changes files while the candidates are looked at: each folder's listing is found
    // current once.
    const platform::BulkLookup lookup;
    ResolutionResult result;
    const QString full = fullAddress.toLower();
    const QString base = m_pageAddress.toLower();

    if (hasCacheEntries() && !full.isEmpty()) {
        const int record = m_scan.cacheIndex.indexOfAddress(full);
        if (record >= 0) {
            const QString path = m_scan.cacheIndex.pathAt(record);
            // A cache record counts only when its file name is also in the image list; if not, the
            // search by name goes on.
            if (index().hasFileName(fileNamePart(path)))
                return {true, path, 1};
        }
    }

    const int folderEnd = util::LastIndexBefore(base, QStringLiteral("/"), int(base.size()) - 1);
    const QString pageFolder = folderEnd > 0 ? base.left(folderEnd) : QString();

    if (!imageName.contains(u'.'))
        imageName += QLatin1String(".gif");

    int count = 0;
    QStringList passes{imageName};
    const QString twin = jpegTwin(imageName);
    if (!twin.isEmpty())
        passes.append(twin);
    for (const QString& name : passes) {
        bool firstMatch = true;
        for (int m : nameMatches(name)) {
            // The first match of each pass has its own test, and a first match whose file is gone
            // still uses up that place.
            const bool first = firstMatch;
            firstMatch = false;
            const QString candidate = withoutLeadingBackslash(m_scan.imageList.at(m));
            if (!fileExists(candidate))
                continue;
            const QString address = addressOfFile(candidate);
            if (!address.isEmpty() && address == full)
                return {true, candidate, 1};
            // A file of unknown address counts in both cases. One with a different known address
            // counts as first match when it lies under the page's folder or no address is wanted;
            // a later one counts when the page has no folder or its address begins with the wanted
            // one.
            const bool counts =
                first ? address.isEmpty() || (!pageFolder.isEmpty() && address.startsWith(pageFolder)) ||
                            full.isEmpty() || address.startsWith(full)
                      : address.isEmpty() || pageFolder.isEmpty() || (!full.isEmpty() && address.startsWith(full));
            if (counts) {
                ++count;
                if (result.resolvedFile.isEmpty())
                    result.resolvedFile = candidate;
            }
        }
    }

    const QString baseName = util::BaseNameOf(imageName).toLower();
    const QString ext = util::ExtensionOf(imageName);
    for (const QString& key : numberedKeys(baseName)) {
        for (int m : numberedMatches(key)) {
            const QString entry = m_scan.imageList.at(m);
            // The jpg/jpeg exchange is not applied to numbered copies: their extension must equal
            // that of the name.
            if (util::ExtensionOf(entry) != ext)
                continue;
            const QString candidate = withoutLeadingBackslash(entry);
            if (!fileExists(candidate))
                continue;
            const QString address = addressOfFile(candidate);
            if (!address.isEmpty() && address == full)
                return {true, candidate, 1};
            // A numbered copy recorded under another address belongs to that address, so it is
            // left out unless the page's folder is unknown.
            if (address.isEmpty() || pageFolder.isEmpty()) {
                ++count;
                if (result.resolvedFile.isEmpty())
                    result.resolvedFile = candidate;
            }
        }
    }

    // In a cache view the count of uncertain matches is returned negative. Exact matches have
    // returned 1 before this point, and found below tests for nonzero, so it holds for either
    // sign.
    if (m_folders.cacheView)
        count = -count;
    result.candidateCount = count;
    result.found = count != 0;
    if (!result.found)
        result.resolvedFile.clear();
    return result;
}

// Walks the reference part by part through the folders on disk, starting from the page's folder or
// the view folder. It applies to local references of pages outside any cache; an empty result lets
// the caller go on to the search by name.
ResolutionResult ImageResolver::resolveBesidePage(const ReferenceRecord& ref, Wanted wanted) const {
    ResolutionResult none;
    if (m_folders.cacheView || hasCacheEntries() || ref.kind != ReferenceKind::Local || m_sourcePage.isEmpty())
        return none;
    const QString view = m_folders.viewFolder;
    const auto inView = [&](const QString& folder) {
        // The added backslash keeps "C:\web2" from passing as a folder inside "C:\web".
        return folder.compare(view, Qt::CaseInsensitive) == 0 || folder.startsWith(view + u'\\', Qt::CaseInsensitive);
    };
    // "/img/a.gif" names the top of the saved site, which is the view folder.
    QString folder = ref.lookup.startsWith(u'/') ? view : util::ParentFolder(m_sourcePage);
    if (!inView(folder))
        return none;
    QString path = ref.lookup;
    const qsizetype query = path.indexOf(u'?');
    if (query >= 0)
        path.truncate(query); // "a.gif?v=2" is a.gif
    // Skipping empty parts drops the leading "/" and makes "a//b.gif" the same as "a/b.gif".
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." at the view folder itself would climb out of it, so the walk ends there.
            if (folder.compare(view, Qt::CaseInsensitive) == 0)
                return none;
            folder = util::ParentFolder(folder);
            continue;
        }
        if (part.contains(u':'))
            return none;
        // The name as written, else with its %-escapes decoded ("a%20b.gif" is "a b.gif").
        auto entry = platform::findEntry(util::JoinPath(folder, part));
        if (!entry) {
            const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
            if (decoded != part && !decoded.contains(u'\\'))
                entry = platform::findEntry(util::JoinPath(folder, decoded));
        }
        if (!entry)
            return none;
        const bool last = i + 1 == parts.size();
        // Each part before the last must be a folder and the last one a file; the single
        // comparison rejects both wrong cases.
        if (entry->isFolder() == last)
            return none;
        // The name comes from the entry found, so the result is spelled as on disk and not as in
        // the reference.
        folder = util::JoinPath(folder, entry->name);
    }
    const bool kind = wanted == Wanted::AnyFile ||
                      (wanted == Wanted::Image ? util::IsImageFileName(folder) : util::ExtensionOf(folder) == u"CSS");
    if (!kind || !folder.startsWith(view + u'\\', Qt::CaseInsensitive))
        return none;
    // Returns the path relative to the view folder: with the view "C:\web", "C:\web\img\a.gif"
    // gives "img\a.gif". The 1 marks a certain match.
    return {true, folder.mid(view.size() + 1), 1};
}

ResolutionResult ImageResolver::resolveReference(const ReferenceRecord& ref, QString& imageName) const {
    // A reference with a folder part, or one on a page that is not in the view folder itself,
    // starts from the page's own folder; flat references of flat folders keep the name search.
    const bool besidePage = ref.lookup.contains(u'/') || ref.lookup.contains(u'?') ||
                            util::ParentFolder(m_sourcePage).compare(m_folders.viewFolder, Qt::CaseInsensitive) != 0;
    // When any kind of file is wanted, flat references are tried beside the page as well.
    if (besidePage || m_anyFile) {
        const ResolutionResult beside = resolveBesidePage(ref, m_anyFile ? Wanted::AnyFile : Wanted::Image);
        if (beside.found)
            return beside;
    }
    return resolveImage(imageName, ref.fullAddress);
}

// Searches in the order of resolveImage: the name, its jpg/jpeg twin, then numbered copies with
// the same extension. imageName is a copy here, so the caller's name does not gain the ".gif".
QStringList ImageResolver::doubtfulCandidates(QString imageName, const QString& fullAddress) const {
    QStringList out;
    if (!imageName.contains(u'.'))
        imageName += QLatin1String(".gif");
    const auto take = [&](int m) {
        const QString candidate = withoutLeadingBackslash(m_scan.imageList.at(m));
        // With a wanted address, files whose own address is known are left out, since comparing
        // addresses settles those. Without one, every existing match is offered.
        if (fileExists(candidate) && (fullAddress.isEmpty() || addressOfFile(candidate).isEmpty()))
            out.append(candidate);
    };
    for (int m : nameMatches(imageName))
        take(m);
    const QString twin = jpegTwin(imageName);
    if (!twin.isEmpty()) {
        for (int m : nameMatches(twin))
            take(m);
    }
    const QString baseName = util::BaseNameOf(imageName).toLower();
    const QString ext = util::ExtensionOf(imageName);
    for (const QString& key : numberedKeys(baseName)) {
        for (int m : numberedMatches(key)) {
            if (util::ExtensionOf(m_scan.imageList.at(m)) == ext)
                take(m);
        }
    }
    return out;
}

} // namespace pageops
