#include "pageops/ReferenceScanner.h"

#include "catalogue/FolderState.h"
#include "pageops/CaseFold.h"
#include "pageops/DoubtfulImageAsker.h"
#include "pageops/FileTests.h"
#include "pageops/PageOpsUi.h"
#include "pageops/ReferenceValue.h"
#include "platform/FileSystem.h"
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
constexpr int NoReplacement = INT_MIN;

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
    if (kind.opening == QLatin1String("<img"))
        return true;
    for (const QString& ext : util::ImageExtensions()) {
        if (ext != QLatin1String("xbm") && lowerTagText.contains(ext))
            return true;
    }
    return false;
}

void ReferenceScanner::report(const QString& text, int colour, bool scroll) {
    if (m_ui)
        m_ui->addConsoleLine(text, colour, scroll);
}

void ReferenceScanner::clearAllAnswer() {
    if (m_asker)
        m_asker->clearAllAnswer();
}

bool ReferenceScanner::readPage(const QString& pageFile, const QString& displayName, const QString& sourceFile) {
    m_readFailed = false;
    m_fileLine = -1;
    if (!m_modes.quietReading && m_ui)
        m_fileLine = m_ui->addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + displayName + u']', 1);
    m_displayName = displayName;
    m_pageFile = pageFile;
    m_resolver.setPageFile(util::FileNameOf(pageFile));
    m_resolver.setSourcePage(sourceFile.isEmpty() ? pageFile : sourceFile);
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
            if (ref.imageName.isEmpty()) {
                if (ref.kind == ReferenceKind::Other && !m_modes.deleteListing)
                    reportLeftAlone(ref, false);
                continue;
            }
            QString name = ref.imageName;
            const ResolutionResult result = m_resolver.resolveReference(ref, name);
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

    m_baseAddress.clear();
    const int base = InStr(m_page.searchCopy(), QStringLiteral("<base href"));
    if (base > 0) {
        const int eq = InStr(m_page.searchCopy(), QStringLiteral("="), base + 10);
        const int close = eq > 0 ? InStr(m_page.searchCopy(), QStringLiteral(">"), eq) : 0;
        if (close > 0) {
            // The references the copy keeps as they were still need the base to name their
            // files, so they are made absolute against it once the tag is gone.
            const ValueSpan span = valueSpanAfter(util::Mid(m_page.scanText(), eq, close - eq), 1);
            const QUrl address(lookupForm(span.value, false));
            if (span.isValid() && address.isValid() && !address.isRelative())
                m_baseAddress = address;
            m_page.remove(base, close - base + 1);
        }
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
                end = rewriteLink(start, tag, lowerTag, positions, end, destinationFolder);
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
                                                   const QString& destinationFolder, bool* identical) const {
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
        const QString candidate = numberedName(name, clashSign(), n).toLower();
        if (map.nameTakenByOther(candidate, image))
            continue;
        if (!fileExists(util::JoinPath(destinationFolder, candidate))) {
            return candidate;
        }
        if (identicalAt(candidate)) {
            *identical = true;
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
    for (;;) {
        if (ref.imageName.isEmpty()) {
            // No file to copy: the value stays exactly as it was.
            if (ref.kind == ReferenceKind::Other)
                reportLeftAlone(ref, true);
            return tagEnd;
        }
        QString name = ref.imageName;
        const ResolutionResult result = m_resolver.resolveReference(ref, name);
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
        QString destination = safeFileName(image.mid(image.lastIndexOf(u'\\') + 1));

        // Images of the same name from different addresses get different names.
        bool nameFixed = false;
        bool record = false;
        QString pendingAddress;
        if (resolved && !ref.sourceAddress.isEmpty()) {
            const QString source = ref.sourceAddress.toLower();
            AddressMap& addresses = m_lists.addressMap;
            if (addresses.contains(source)) {
                const QString given = addresses.nameOf(source);
                if (!given.isEmpty())
                    destination = given;
                nameFixed = true;
            } else {
                bool skip = false;
                if (addresses.hasOtherWithLastPart(source)) {
                    if (result.candidateCount >= 0 || !m_lists.seenList.contains(key)) {
                        destination = numberApart(destination, key, destinationFolder);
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
            if (m_modes.useJpgOnly && util::ExtensionOf(destination) == QLatin1String("JPEG"))
                destination = destination.left(destination.lastIndexOf(u'.')) + QLatin1String(".jpg");
            if (resolved && !m_lists.copyList.contains(key) && !m_lists.seenList.contains(key)) {
                destination = numberAgainstDestination(destination, key, destinationFolder, &identical);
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
                if (resolved && !identical)
                    m_lists.copyList.add(key);
            }
            if (!m_lists.reportedList.contains(image)) {
                const QString marker = doubtful ? CheckMarker : QString();
                const int markedColour = doubtful ? 5 : 0;
                if (resolved && identical) {
                    const QString shown = destination.contains(clashSign()) ? destination : image;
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

        if (m_modes.imagesOnly)
            return tagEnd;
        if (!resolved) {
            // Nothing is copied for it, so the copy keeps the value; only a base address the
            // page loses is put into it.
            return makeAbsolute(ref, positions, tagEnd);
        }
        // The value names the copy; it is written only where it says something else.
        const QString written = writtenReference(destination, ref.span.quote);
        if (written.mid(1, written.size() - 2) == ref.span.value)
            return tagEnd;
        const int grown = replaceValue(ref.span, positions, written);
        if (grown == NoReplacement)
            return tagEnd;
        m_pageChanged = true;

        // The attribute may be given again after the new value, within the same tag.
        const int afterValue = positions.value(ref.span.start - 1) + int(written.size());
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

int ReferenceScanner::replaceValue(const ValueSpan& span, const QList<int>& positions, const QString& with) {
    if (!span.isValid() || span.start > positions.size() || span.end - 1 > positions.size() || span.end <= span.start)
        return NoReplacement;
    // The span may hold line breaks in the page (quoted values); they go with the old value.
    const int first = positions.at(span.start - 1);
    const int last = positions.at(span.end - 2);
    m_page.replace(first, last - first + 1, with);
    return int(with.size()) - (last - first + 1);
}

int ReferenceScanner::makeAbsolute(const ReferenceRecord& ref, const QList<int>& positions, int tagEnd) {
    if (m_baseAddress.isEmpty() || ref.kind != ReferenceKind::Local)
        return tagEnd;
    const QString address = m_baseAddress.resolved(QUrl(lookupForm(ref.span.value, false))).toString();
    if (address.isEmpty())
        return tagEnd;
    QString escaped = address;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    const QChar quote = ref.span.quote.isNull() ? QChar(u'"') : ref.span.quote;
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

int ReferenceScanner::rewriteLink(int tagStart, const QString& tagText, const QString& lowerTagText,
                                  const QList<int>& positions, int tagEnd, const QString& destinationFolder) {
    Q_UNUSED(tagStart);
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
    if (link.kind != ReferenceKind::Local || link.lookup.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return tagEnd;
    if (!util::ExtensionOf(link.lookup).contains(QLatin1String("HTM")))
        return tagEnd;
    const QString lastPart = link.lookup.mid(link.lookup.lastIndexOf(u'/') + 1);
    // The copy can name the page beside it only when that page is there: saved in this batch or
    // already in the destination. Any other link keeps its value.
    const bool beside = m_lists.batchPages.contains(lastPart.toLower()) ||
                        fileExists(util::JoinPath(destinationFolder, lastPart));
    if (!beside)
        return makeAbsolute(link, positions, tagEnd);
    if (link.lookup.contains(u'/')) {
        // The folder part goes: the characters of the written value up to its last separator.
        const QString& written = link.span.value;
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
    if (!m_modes.displayMode)
        m_lists.linkList.add(lastPart.toLower(), util::FileNameOf(m_displayName).toLower());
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
