#include "pageops/ReferenceScanner.h"

#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "pageops/CaseFold.h"
#include "pageops/DoubtfulImageAsker.h"
#include "pageops/FileTests.h"
#include "pageops/PageOpsUi.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"
#include "util/Texts.h"

namespace pageops {

using util::InStr;

namespace {

const QString ImagePrefix = QStringLiteral(" ・画像: ");
const QString CheckMarker = QStringLiteral("（要チェック）");

// A numbered name may run past 99 (more digits) so that an existing file is never overwritten;
// the bound only keeps a folder of pathological size from looping for ever.
constexpr int LastNumber = 99999;

bool fileExists(const QString& path) {
    const auto entry = platform::findEntry(path);
    return entry && !entry->isFolder();
}

bool isTokenBreak(QChar c) {
    return c == u'<' || c == u'=' || c == u'>' || c == u' ' || c == u'"' || c == u'\t';
}

bool isReplaceEnd(QChar c) {
    return c == u' ' || c == u'>' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

ReferenceScanner::ReferenceScanner(const catalogue::FolderState& folders, const catalogue::ScanData& scan)
    : m_folders(folders), m_resolver(folders, scan) {}

const QList<ReferenceScanner::TagKind>& ReferenceScanner::tagKinds() {
    static const QList<TagKind> kinds{
        {QStringLiteral("<img"), QStringLiteral("src")},   {QStringLiteral("<a"), QStringLiteral("href")},
        {QStringLiteral("<area"), QStringLiteral("href")}, {QStringLiteral("<body"), QStringLiteral("background")},
        {QStringLiteral("<input"), QStringLiteral("src")},
    };
    return kinds;
}

bool ReferenceScanner::isImageTag(const TagKind& kind, const QString& lowerTagText) {
    return kind.opening == QLatin1String("<img") || lowerTagText.contains(QLatin1String("gif")) ||
           lowerTagText.contains(QLatin1String("jpg")) || lowerTagText.contains(QLatin1String("jpeg"));
}

void ReferenceScanner::report(const QString& text, int colour, bool scroll) {
    if (m_ui)
        m_ui->addConsoleLine(text, colour, scroll);
}

void ReferenceScanner::clearAllAnswer() {
    if (m_asker)
        m_asker->clearAllAnswer();
}

bool ReferenceScanner::readPage(const QString& pageFile, const QString& displayName) {
    m_readFailed = false;
    m_fileLine = -1;
    if (!m_modes.quietReading && m_ui)
        m_fileLine = m_ui->addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + displayName + u']', 1);
    m_displayName = displayName;
    m_pageFile = pageFile;
    m_resolver.setPageFile(util::FileNameOf(pageFile));
    const auto bytes = platform::readFile(pageFile);
    if (!bytes) {
        m_readFailed = true;
        report(QStringLiteral("　　… ファイル無し"), 0);
        m_page.clear();
        return false;
    }
    m_page.setBytes(*bytes);
    return true;
}

QString ReferenceScanner::mappedTagText(int start, int* end, QList<int>* positions) const {
    const QString& text = m_page.scanText();
    int close = InStr(text, QStringLiteral(">"), start + 1);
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
            if (!isImageTag(kind, lowerSameLength(tag)))
                continue;
            const ReferenceRecord ref = m_resolver.extractReference(tag, kind.attribute);
            if (ref.imageName.isEmpty())
                continue;
            QString name = ref.imageName;
            const ResolutionResult result = m_resolver.resolveImage(name, ref.fullAddress);
            QString image = name;
            const bool resolved = result.found;
            if (resolved) {
                image = result.resolvedFile;
                if (isDoubtful(result.candidateCount) && m_modes.askDoubtful && m_asker) {
                    image = m_asker->askDoubtfulImage(name, ref.fullAddress, m_modes.deleteListing);
                    if (image.isEmpty())
                        continue;
                }
            }
            const QString key = image.toLower();
            if (m_lists.copyList.contains(key))
                continue;
            if (m_lists.seenList.add(key) && resolved)
                m_lists.copyList.add(key);
            if (resolved) {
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
    }
    if (m_ui)
        m_ui->showConsoleFromTop();
}

void ReferenceScanner::rewritePage(const QString& targetPath, const QString& destinationFolder) {
    m_lists.resetPage();

    const int base = InStr(m_page.searchCopy(), QStringLiteral("<base href"));
    if (base > 0) {
        const int eq = InStr(m_page.searchCopy(), QStringLiteral("="), base + 10);
        const int close = eq > 0 ? InStr(m_page.searchCopy(), QStringLiteral(">"), eq) : 0;
        if (close > 0)
            m_page.remove(base, close - base + 1);
    }
    m_pageChanged = false;

    for (const TagKind& kind : tagKinds()) {
        clearAllAnswer();
        int from = 1;
        for (;;) {
            const int start = InStr(m_page.searchCopy(), kind.opening, from);
            if (start == 0)
                break;
            int end = 0;
            QList<int> positions;
            const QString tag = mappedTagText(start, &end, &positions);
            const QString lowerTag = lowerSameLength(tag);
            if (isImageTag(kind, lowerTag))
                end = rewriteImageTag(kind, start, tag, positions, end, destinationFolder);
            else if (kind.attribute == QLatin1String("href"))
                end = rewriteLink(start, lowerTag, end);
            from = end + 1;
        }
    }

    const bool write = !m_modes.imagesOnly && !(m_modes.displayMode && !m_folders.cacheView && !m_pageChanged);
    if (write) {
        const auto attributes = platform::fileAttributes(targetPath);
        if (attributes && (*attributes & (platform::AttrReadOnly | platform::AttrSystem)))
            platform::clearAttributes(targetPath);
        platform::writeFile(targetPath, m_page.bytes());
    }
    m_lists.destinationMap.close();
}

QString ReferenceScanner::numberAgainstDestination(const QString& name, const QString& image,
                                                   const QString& destinationFolder, bool* identical,
                                                   bool* changed) const {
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
    if (exists && !takenInPage && identicalAt(name)) {
        *identical = true;
        return name;
    }
    for (int n = 1; n <= LastNumber; ++n) {
        const QString candidate = numberedName(name, QStringLiteral("～"), n).toLower();
        if (map.nameTakenByOther(candidate, image))
            continue;
        if (!fileExists(util::JoinPath(destinationFolder, candidate))) {
            *changed = true;
            return candidate;
        }
        if (identicalAt(candidate)) {
            *identical = true;
            *changed = true;
            return candidate;
        }
    }
    return name;
}

QString ReferenceScanner::numberApart(const QString& name, const QString& image,
                                      const QString& destinationFolder) const {
    for (int n = 1; n <= LastNumber; ++n) {
        const QString candidate = numberedName(name, QStringLiteral("_"), n).toLower();
        if (!fileExists(util::JoinPath(destinationFolder, candidate)) &&
            !m_lists.destinationMap.nameTakenByOther(candidate, image))
            return candidate;
    }
    return name;
}

int ReferenceScanner::rewriteImageTag(const TagKind& kind, int tagStart, const QString& tagText, QList<int> positions,
                                      int tagEnd, const QString& destinationFolder) {
    ReferenceRecord ref = m_resolver.extractReference(tagText, kind.attribute);
    if (ref.imageName.isEmpty())
        return tagEnd;
    for (;;) {
        bool changed = ref.changed;
        QString name = ref.imageName;
        const ResolutionResult result = m_resolver.resolveImage(name, ref.fullAddress);
        const bool resolved = result.found;
        const bool doubtful = resolved && isDoubtful(result.candidateCount);
        QString image = name;
        if (resolved) {
            image = result.resolvedFile;
            if (doubtful && !m_modes.displayMode && m_modes.askDoubtful && m_asker) {
                image = m_asker->askDoubtfulImage(name, ref.fullAddress, m_modes.deleteListing);
                if (image.isEmpty())
                    return tagEnd;
            }
        }
        const QString key = image.toLower();

        // The name in the destination folder; it must stay inside that folder.
        // A file of the browser's cache loses the number the cache gave its name.
        QString destination = safeFileName(catalogue::savedFileName(image));
        if (destination != ref.imageName)
            changed = true;

        // Images of the same name from different addresses get different names.
        bool nameFixed = false;
        bool record = false;
        QString pendingAddress;
        if (resolved && !ref.sourceAddress.isEmpty()) {
            const QString source = ref.sourceAddress.toLower();
            AddressMap& addresses = m_lists.addressMap;
            if (addresses.contains(source)) {
                const QString given = addresses.nameOf(source);
                if (!given.isEmpty() && given != destination) {
                    destination = given;
                    changed = true;
                }
                nameFixed = true;
            } else {
                bool skip = false;
                if (addresses.hasOtherWithLastPart(source)) {
                    if (result.candidateCount >= 0 || !m_lists.seenList.contains(key)) {
                        destination = numberApart(destination, key, destinationFolder);
                        changed = true;
                        nameFixed = true;
                    } else {
                        skip = true;
                    }
                }
                if (!skip) {
                    pendingAddress = source;
                    record = true;
                }
            }
        }

        bool identical = false;
        if (!m_modes.displayMode) {
            if (m_modes.useJpgOnly && util::ExtensionOf(destination) == QLatin1String("JPEG")) {
                destination = destination.left(destination.lastIndexOf(u'.')) + QLatin1String(".jpg");
                changed = true;
            }
            if (resolved && !m_lists.copyList.contains(key) && !m_lists.seenList.contains(key)) {
                destination = numberAgainstDestination(destination, key, destinationFolder, &identical, &changed);
                record = true;
                m_lists.givenNames.insert(key, destination);
            } else if (resolved && !nameFixed && m_lists.givenNames.contains(key)) {
                const QString given = m_lists.givenNames.value(key);
                if (given != destination) {
                    destination = given;
                    changed = true;
                }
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
                if (resolved && !identical)
                    m_lists.copyList.add(key);
            }
            if (!m_lists.reportedList.contains(image)) {
                const QString marker = doubtful ? CheckMarker : QString();
                const int markedColour = doubtful ? 5 : 0;
                if (resolved && identical) {
                    const QString shown = destination.contains(u'～') ? destination : image;
                    report(ImagePrefix + shown + QStringLiteral("（保存先に同一画像あり）"), 1);
                } else if (resolved && shared) {
                    report(ImagePrefix + image + QStringLiteral("（共用）"), 1);
                } else if (resolved && util::BaseNameOf(destination) != util::BaseNameOf(image)) {
                    report(ImagePrefix + destination + marker + QStringLiteral("（名前重複のため 名前を変更）"),
                           doubtful ? 5 : 3);
                } else if (resolved) {
                    report(ImagePrefix + image + marker +
                               (m_modes.displayMode ? QString() : QStringLiteral("（コピー）")),
                           markedColour);
                } else {
                    report(ImagePrefix + image + u'\t' + QStringLiteral("(ﾌｧｲﾙ無し)"), 8);
                }
                m_lists.reportedList.add(image);
            }
        }

        if (m_modes.imagesOnly || !changed)
            return tagEnd;

        // The value runs from just after the "=" to the first blank, ">", CR or LF after its first
        // character; it becomes the destination name in double quotes.
        const int valueStart = positions.value(ref.valuePosition - 1) + 1;
        const QString& scan = m_page.scanText();
        int valueEnd = valueStart + 1;
        while (valueEnd <= scan.size() && !isReplaceEnd(scan[valueEnd - 1]))
            ++valueEnd;
        if (valueStart <= 1 || valueEnd > scan.size())
            return tagEnd;
        m_page.replace(valueStart, valueEnd - valueStart, u'"' + destination + u'"');
        m_pageChanged = true;

        // The attribute may be given again after the new value, within the same tag.
        const int afterValue = valueStart + int(destination.size()) + 2;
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
        if (ref.imageName.isEmpty())
            return tagEnd;
    }
}

ReferenceScanner::Token ReferenceScanner::nextToken(int position) const {
    const QString& text = m_page.scanText();
    const int length = int(text.size());
    Token t;
    int p = position;
    while (p <= length && (text[p - 1] == u' ' || text[p - 1] == u'\t' || text[p - 1] == u'\r' || text[p - 1] == u'\n'))
        ++p;
    if (p > length) {
        t.next = p;
        return t;
    }
    const QChar c = text[p - 1];
    if (c == u'"') {
        t.start = p + 1;
        int q = t.start;
        while (q <= length && text[q - 1] != u'"')
            ++q;
        t.last = q - 1;
        t.next = q + 1;
    } else if (!isTokenBreak(c)) {
        t.start = p;
        int q = p;
        while (q <= length && !isTokenBreak(text[q - 1]))
            ++q;
        t.last = q - 1;
        t.next = q;
    } else {
        t.start = p;
        t.last = p;
        t.next = p + 1;
    }
    t.text = util::Mid(text, t.start, t.last - t.start + 1);
    t.text.remove(u'\r');
    t.text.remove(u'\n');
    return t;
}

int ReferenceScanner::rewriteLink(int tagStart, const QString& lowerTagText, int tagEnd) {
    if (InStr(lowerTagText, QStringLiteral("href"), 3) == 0)
        return tagEnd;
    const int href = InStr(m_page.searchCopy(), QStringLiteral("href"), tagStart + 3);
    if (href == 0 || href > tagEnd)
        return tagEnd;
    const Token equals = nextToken(href + 4);
    if (equals.text != QLatin1String("="))
        return tagEnd;
    const Token link = nextToken(equals.next);
    if (link.text.isEmpty() || link.start > tagEnd)
        return tagEnd;
    if (link.text.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return tagEnd;
    if (!util::ExtensionOf(link.text).contains(QLatin1String("HTM")))
        return tagEnd;
    if (link.text.contains(u'/')) {
        // The folder part goes: the link names the page beside the copy.
        const int slash = util::LastIndexBefore(m_page.scanText(), QStringLiteral("/"), link.last);
        if (slash >= link.start) {
            const int removed = slash - link.start + 1;
            m_page.remove(link.start, removed);
            m_pageChanged = true;
            tagEnd -= removed;
        }
    }
    if (!m_modes.displayMode) {
        const QString lastPart = link.text.mid(link.text.lastIndexOf(u'/') + 1).toLower();
        m_lists.linkList.add(lastPart, util::FileNameOf(m_displayName).toLower());
    }
    return tagEnd;
}

void ReferenceScanner::copyImages(const QString& destinationFolder) {
    for (const QString& entry : m_lists.copyList.entries()) {
        QStringList names = m_lists.destinationMap.namesOf(entry);
        if (names.isEmpty())
            names.append(safeFileName(entry.mid(entry.lastIndexOf(u'\\') + 1)));
        const QString source = util::JoinPath(m_folders.viewFolder, entry);
        for (const QString& name : names) {
            const QString target = util::JoinPath(destinationFolder, name);
            if (!platform::copyFile(source, target))
                continue;
            const auto attributes = platform::fileAttributes(target);
            if (attributes && (*attributes & platform::AttrReadOnly))
                platform::clearAttributes(target);
        }
    }
}

} // namespace pageops
