#include "pageops/SiteSaver.h"

#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "pageops/FileTests.h"
#include "pageops/ReferenceValue.h"
#include "pageops/SaveUi.h"
#include "pageops/SiteLayout.h"
#include "pageops/SiteReferences.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Files.h"
#include "util/FreeName.h"
#include "util/ImageTypes.h"
#include "util/LongWork.h"
#include "util/Paths.h"
#include "util/ReadAheadQueue.h"

#include <QDir>

#include <algorithm>

namespace pageops {

namespace {

using Context = SiteReference::Context;

const QString ClashSign = QStringLiteral("～");
// Threads that read and take apart the pages ahead of the save, and how many pages ahead.
constexpr int ParseThreads = 6;
constexpr qsizetype ParsedAhead = 16;
// Files written before their syncs (only their descriptors are held meanwhile).
constexpr int FilesPerBatch = 256;

bool isPageName(const QString& name) {
    const QString ext = util::ExtensionOf(name);
    return ext == QLatin1String("HTM") || ext == QLatin1String("HTML") || ext == QLatin1String("SHTML");
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    return slash < 0 ? QString() : path.left(slash);
}

QString joined(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : folder + u'\\' + name;
}

// The character an entity at `at` of `text` stands for, and its length (0: no entity).
int entityAt(const QString& text, qsizetype at, QString* out) {
    const qsizetype semi = text.indexOf(u';', at + 1);
    if (semi < 0 || semi - at > 10)
        return 0;
    const QStringView name = QStringView(text).mid(at + 1, semi - at - 1);
    static const struct {
        const char16_t* name;
        char16_t c;
    } named[] = {{u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"lt", u'<'}, {u"gt", u'>'}, {u"nbsp", 0xA0}};
    for (const auto& n : named) {
        if (name.compare(QStringView(n.name), Qt::CaseInsensitive) == 0) {
            *out += QChar(n.c);
            return int(semi - at + 1);
        }
    }
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            *out += QString::fromUcs4(&c, 1);
            return int(semi - at + 1);
        }
    }
    return 0;
}

// A value split where a browser splits it: the path, and the query and fragment as written.
struct SplitValue {
    QString path;          // entities decoded (in an attribute), "\" as "/", blanks and line breaks out
    QString suffix;        // from the first "?" or "#" on, as written
    QString decodedSuffix; // the same with its entities decoded
};

QString entitiesDecoded(const QString& written) {
    QString out;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const int used = written[i] == u'&' ? entityAt(written, i, &out) : 0;
        if (used > 0)
            i += used - 1;
        else
            out += written[i];
    }
    return out;
}

SplitValue splitValue(const QString& written, bool entities) {
    SplitValue out;
    QString path;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written[i];
        if (c == u'&' && entities) {
            QString decoded;
            const int used = entityAt(written, i, &decoded);
            if (used > 0) {
                if (decoded == u"?" || decoded == u"#") {
                    out.suffix = written.mid(i);
                    break;
                }
                path += decoded;
                i += used - 1;
                continue;
            }
        }
        if (c == u'?' || c == u'#') {
            out.suffix = written.mid(i);
            break;
        }
        if (c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        path += c == u'\\' ? QChar(u'/') : c;
    }
    out.path = path.trimmed();
    out.decodedSuffix = entities ? entitiesDecoded(out.suffix).trimmed() : out.suffix.trimmed();
    return out;
}

// A value that, read by a browser from disk, names an address or nothing on this disk: it begins
// (after blanks) with "http:", "https:", "//", "data:", "mailto:", "javascript:" or "#".
bool namesNoFileHere(const QString& written) {
    qsizetype i = 0;
    while (i < written.size() &&
           (written[i] == u' ' || written[i] == u'\t' || written[i] == u'\r' || written[i] == u'\n'))
        ++i;
    const QStringView v = QStringView(written).mid(i);
    if (v.startsWith(u'#') || v.startsWith(u"//"))
        return true;
    for (const char16_t* scheme : {u"http:", u"https:", u"data:", u"mailto:", u"javascript:"}) {
        if (v.startsWith(QStringView(scheme), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString percentDecoded(const QString& path) {
    if (!path.contains(u'%'))
        return path;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
}

// A path as a reference value: what would end the value or change what it names is escaped.
QString escapedReference(const QString& path, Context context, const std::function<bool(QChar)>& canHold) {
    QString out;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        const bool escape = u < 0x21 || u == u'%' || u == u'#' || u == u'?' || u == u'"' || u == u'\'' || u == u'<' ||
                            u == u'>' || u == 0x7F ||
                            (context != Context::Attribute && (u == u'(' || u == u')' || u == u'\\')) ||
                            (u >= 0x80 && !canHold(c));
        if (escape) {
            for (const char byte : QString(c).toUtf8())
                out += u'%' + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
        } else if (u == u'&' && context != Context::Css) {
            out += QLatin1String("&amp;");
        } else {
            out += c;
        }
    }
    return out;
}

// An address written into a value: only what would end the value is escaped.
QString escapedAddress(const QString& address, Context context) {
    QString out;
    for (const QChar c : address) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("%22");
            break;
        case u'\'':
            out += QLatin1String("%27");
            break;
        case u' ':
            out += QLatin1String("%20");
            break;
        case u'<':
            out += QLatin1String("%3C");
            break;
        case u'>':
            out += QLatin1String("%3E");
            break;
        case u'&':
            out += context == Context::Css ? QStringLiteral("&") : QStringLiteral("&amp;");
            break;
        case u'(':
            out += context == Context::Attribute ? QStringLiteral("(") : QStringLiteral("%28");
            break;
        case u')':
            out += context == Context::Attribute ? QStringLiteral(")") : QStringLiteral("%29");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString consolePrefix(const QString& file, bool stylesheet) {
    if (stylesheet)
        return QStringLiteral(" ・ｽﾀｲﾙｼｰﾄ: ");
    return util::IsImageFileName(util::FileNameOf(file)) ? QStringLiteral(" ・画像: ") : QStringLiteral(" ・ﾌｧｲﾙ: ");
}

} // namespace

// A page read and taken apart, which the worker threads do ahead of the save.
struct SiteSaver::ParsedPage {
    std::optional<QByteArray> bytes;
    platform::DecodedText text;
    QList<SiteReference> refs;
    BaseElement base;
};

SiteSaver::ParsedPage SiteSaver::parsePage(const QString& file) {
    ParsedPage p;
    p.bytes = platform::readFile(file);
    if (p.bytes) {
        p.text = platform::decodeForeign(*p.bytes);
        p.refs = htmlReferences(p.text.text, &p.base);
    }
    return p;
}

SiteSaver::SiteSaver(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, SaveUi& ui)
    : m_folders(folders), m_texts(texts), m_ui(ui) {}

QString SiteSaver::destinationPath(const QString& place) const {
    return place.isEmpty() ? m_destination : util::JoinPath(m_destination, place);
}

SiteSaver::Result SiteSaver::save(const QList<SaveRow>& rows, const QString& destination) {
    m_destination = destination;
    m_pages.clear();
    m_pageByPath.clear();
    m_pageByLower.clear();
    m_copied.clear();
    m_placeOwner.clear();
    m_folderMade.clear();
    m_listings.clear();
    m_outside = 0;

    QStringList sources;
    for (const SaveRow& row : rows) {
        if (row.fileName.isEmpty())
            continue;
        const QString source = normalisedPath(row.relativePath);
        if (source.isEmpty() || m_pageByPath.contains(source))
            continue;
        sources.append(source);
        m_pageByPath.insert(source, int(m_pages.size()));
        m_pageByLower.insert(source.toLower(), int(m_pages.size()));
        Page page;
        page.row = row;
        page.source = source;
        m_pages.append(page);
    }
    // The first of several pages that differ only in case keeps the case-blind match.
    for (qsizetype i = m_pages.size() - 1; i >= 0; --i)
        m_pageByLower.insert(m_pages.at(i).source.toLower(), int(i));
    m_root = commonFolder(sources);
    for (Page& page : m_pages) {
        page.place = placeBelow(page.source, m_root);
        m_placeOwner.insert(page.place.toLower(), page.source);
    }

    Result result;
    // The pages and sheets are written in batches, their syncs together (FileBatch).
    platform::FileBatch batch(FilesPerBatch);
    m_batch = &batch;
    m_written.clear();
    util::WorkScope work(m_ui.longWork(), QStringLiteral("保存"), m_pages.size());
    // Reading and taking the pages apart runs on a few threads ahead of the save, in page order;
    // resolving, naming and writing stay here.
    const QString view = m_folders.viewFolder;
    util::ReadAheadQueue<ParsedPage> ahead(m_pages.size(), ParseThreads, ParsedAhead, [&sources, view](qsizetype i) {
        return parsePage(util::JoinPath(view, sources.at(i)));
    });
    QList<int> renamed;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (!work.next(result.pagesDone)) {
            result.stopped = true;
            break;
        }
        m_ui.addConsoleLine(QStringLiteral("コピー中：") + m_pages.at(i).row.fileName, 2);
        const QString natural = m_pages.at(i).place;
        ++result.pagesDone;
        ParsedPage parsed = ahead.take(i);
        if (!savePage(i, false, parsed)) {
            ++result.pagesFailed;
            ++result.notSaved[size_t(m_failure)];
            continue;
        }
        ++result.pagesWritten;
        if (m_pages.at(i).place != natural)
            renamed.append(i);
    }
    noteFailures(batch.flush(), result);
    // The pages written before a page of the batch got a new name name it by its old one.
    if (!renamed.isEmpty()) {
        for (int i = 0; i < m_pages.size(); ++i) {
            const Page& page = m_pages.at(i);
            if (!page.done)
                continue;
            const bool linksToLater =
                std::any_of(renamed.cbegin(), renamed.cend(), [&](int r) { return r > i && page.linksTo.contains(r); });
            if (linksToLater) {
                ParsedPage parsed = parsePage(util::JoinPath(view, page.source));
                savePage(i, true, parsed);
            }
        }
    }
    noteFailures(batch.flush(), result);
    m_batch = nullptr;
    result.outsideLinks = m_outside;
    return result;
}

void SiteSaver::noteFailures(const QStringList& paths, Result& result) {
    for (const QString& path : paths) {
        m_ui.addConsoleLine(QStringLiteral("　　… 保存先に書き込めませんでした（空き容量を確認して下さい）: ") + path,
                            5);
        // A page whose copy did not reach its place is not counted as written.
        if (m_written.remove(path) != 0) {
            --result.pagesWritten;
            ++result.pagesFailed;
            ++result.notSaved[size_t(notSavedAfterWriteFailure())];
        }
    }
}

bool SiteSaver::savePage(int index, bool again, ParsedPage& parsed) {
    Page& page = m_pages[index];
    QString target = destinationPath(page.place);
    if (!parsed.bytes) {
        m_failure = NotSaved::Unreadable;
        m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + target + u']', 1);
        m_ui.addConsoleLine(QStringLiteral("　　… ファイル無し"), 0);
        return false;
    }
    const int line = again ? -1 : m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + target + u']', 1);
    page.linksTo.clear();
    const QByteArray out = rewritten(index, parsed);
    if (!again) {
        // A place held by another file gets the first numbered name that is free or already
        // holds this very copy.
        const QString free = freePlace(page.place, page.source, &out);
        if (free.isEmpty()) {
            // Every numbered name is another file's: none is written over, nothing is written.
            m_failure = NotSaved::NoFreeName;
            m_ui.addConsoleLine(
                QStringLiteral("　　… ") + notSavedText(m_failure) + QStringLiteral("（保存しませんでした）"), 5);
            return false;
        }
        const bool same = platform::fileExists(destinationPath(free)) &&
                          platform::readFile(destinationPath(free)).value_or(QByteArray()) == out;
        if (free != page.place) {
            const QString address = page.row.address;
            const int slash = int(address.lastIndexOf(u'/'));
            page.place = free;
            target = destinationPath(free);
            m_ui.setConsoleLine(line, QStringLiteral("HTMﾌｧｲﾙ [") + target + u']');
            if (slash >= 0 && !same) {
                const QString newAddress = address.left(slash + 1) + util::FileNameOf(free);
                if (m_texts.urlList.indexOfAddress(newAddress) < 0)
                    m_texts.urlList.append(page.row.title, newAddress, u'0');
            }
        }
        m_placeOwner.insert(page.place.toLower(), page.source);
        page.done = true;
        if (same) {
            m_ui.setConsoleLine(line, QStringLiteral("HTMﾌｧｲﾙ [") + target + QStringLiteral("] 同一内容が既に存在"));
            return true;
        }
    }
    if (!ensureFolder(folderOf(page.place)) || !m_batch->add(target, out)) {
        m_failure = notSavedAfterWriteFailure();
        m_ui.addConsoleLine(QStringLiteral("　　… 保存先に書き込めませんでした（空き容量を確認して下さい）"), 5);
        return false;
    }
    if (!again)
        m_written.insert(target);
    return true;
}

QByteArray SiteSaver::rewritten(int index, ParsedPage& parsed) {
    Page& page = m_pages[index];
    const QByteArray& bytes = *parsed.bytes;
    platform::DecodedText& text = parsed.text;
    BaseElement baseElement = parsed.base;
    const QList<SiteReference>& refs = parsed.refs;
    const QString docFolder = folderOf(page.source);

    Base base;
    if (baseElement.start >= 0) {
        const SplitValue href = splitValue(baseElement.href, true);
        const ReferenceKind kind = kindOf(href.path);
        if (kind == ReferenceKind::Absolute) {
            const QString address =
                href.path.startsWith(QLatin1String("//")) ? QStringLiteral("http:") + href.path : href.path;
            base.kind = Base::Remote;
            base.address = QUrl(address);
            if (!base.address.isValid())
                base.kind = Base::None;
        } else if (kind == ReferenceKind::Local) {
            // A base on disk: the folder its path names (itself when it ends in "/").
            const QString path = percentDecoded(href.path);
            const QString folder = path.endsWith(u'/') ? path : path.left(path.lastIndexOf(u'/') + 1);
            const QString combined = folder.startsWith(u'/') ? QString() : normalisedPath(joined(docFolder, folder));
            if (!combined.isEmpty() || folder.isEmpty() || normalisedPath(folder).isEmpty()) {
                base.kind = Base::Local;
                base.folder = folder.isEmpty() ? docFolder : combined;
            }
        }
    }

    QList<QPair<SiteReference, QString>> replacements;
    for (const SiteReference& ref : refs) {
        // The <base> element goes whole, with whatever its own attributes name.
        if (base.kind != Base::None && ref.start >= baseElement.start && ref.start < baseElement.end)
            continue;
        const std::optional<QString> value = newValue(ref, docFolder, page.place, base, text, &page.linksTo);
        if (value && *value != ref.written)
            replacements.append({ref, *value});
    }
    if (replacements.isEmpty() && base.kind == Base::None)
        return bytes; // nothing to change: the copy has the original's bytes
    // From the end, so the places of the others stay; the base goes once its values are done.
    QString& t = text.text;
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        const SiteReference& ref = it->first;
        QString value = it->second;
        // A bare value that now holds characters that would end it gets quotes.
        if (!ref.quoted && ref.context == Context::Attribute &&
            std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c == u' ' || c == u'>'; }))
            value = u'"' + value + u'"';
        t.replace(ref.start, ref.length, value);
        if (ref.start < baseElement.start) {
            baseElement.start += int(value.size()) - ref.length;
            baseElement.end += int(value.size()) - ref.length;
        }
    }
    if (base.kind != Base::None)
        t.remove(baseElement.start, baseElement.end - baseElement.start);
    return platform::encodeForeign(text);
}

std::optional<QString> SiteSaver::newValue(const SiteReference& ref, const QString& docFolder, const QString& docPlace,
                                           const Base& base, const platform::DecodedText& text, QSet<int>* linksTo) {
    const Resolved r = resolve(ref, docFolder, base);
    const auto canHold = [&text](QChar c) {
        const QString s(c);
        return platform::decode(platform::encode(s, text.encoding), text.encoding) == s;
    };
    const QString copyFolder = folderOf(docPlace);
    switch (r.kind) {
    case Resolved::Skip:
    case Resolved::Dead:
        return std::nullopt;
    case Resolved::Outside:
        if (ref.kind == SiteReference::Kind::Link)
            ++m_outside;
        return std::nullopt;
    case Resolved::Remote:
        if (r.address.isEmpty())
            return std::nullopt;
        return escapedAddress(r.address, ref.context);
    case Resolved::PageOfSave:
    case Resolved::Resource: {
        QString place;
        if (r.kind == Resolved::PageOfSave) {
            place = m_pages.at(r.page).place;
            linksTo->insert(r.page);
        } else {
            const bool stylesheet =
                ref.kind == SiteReference::Kind::Stylesheet || util::ExtensionOf(r.path) == QLatin1String("CSS");
            place = copyResource(r.path, docPlace, stylesheet);
            if (place.isEmpty())
                return std::nullopt;
        }
        // What the value names as written, read in the copy: when that is the place already,
        // the value stays.
        if (base.kind == Base::None) {
            const SplitValue split = splitValue(ref.written, ref.context != Context::Css);
            const QString decoded = percentDecoded(split.path);
            if (!decoded.startsWith(u'/') && normalisedPath(joined(copyFolder, decoded)) == place)
                return std::nullopt;
        }
        return escapedReference(relativeReference(copyFolder, place), ref.context, canHold) + r.suffix;
    }
    }
    return std::nullopt;
}

SiteSaver::Resolved SiteSaver::resolve(const SiteReference& ref, const QString& docFolder, const Base& base) {
    Resolved r;
    // Most values of a saved page are addresses or names of no file; without a base nothing is
    // done with them, so they are told apart by their first characters alone.
    if (base.kind == Base::None && namesNoFileHere(ref.written)) {
        r.kind = Resolved::Remote;
        return r;
    }
    SplitValue split = splitValue(ref.written, ref.context != Context::Css);
    // url(&quot;a.png&quot;) in a style attribute: the quotes are entities.
    if (ref.context == Context::CssInAttribute && split.path.size() >= 2 &&
        (split.path.front() == u'"' || split.path.front() == u'\'') && split.path.back() == split.path.front())
        split.path = split.path.mid(1, split.path.size() - 2);
    r.suffix = split.suffix;
    if (split.path.isEmpty())
        return r; // the page itself (a fragment or a query of it), or nothing
    // A file: address names a path on this disk ("file:///usr/share/doc/x.html").
    if (split.path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && base.kind != Base::Remote) {
        QString path = split.path.mid(5);
        if (path.startsWith(QLatin1String("//localhost/"), Qt::CaseInsensitive))
            path = path.mid(11);
        else if (path.startsWith(QLatin1String("//")))
            path = path.mid(2);
        if (!path.startsWith(u'/'))
            return r; // another machine's file
        split.path = path;
    }
    const ReferenceKind kind = kindOf(split.path);
    if (kind == ReferenceKind::Other)
        return r;
    if (base.kind == Base::Remote) {
        // Every value the base governs becomes the address it named.
        if (kind == ReferenceKind::Absolute && !split.path.startsWith(QLatin1String("//")))
            return r;
        const QUrl address = base.address.resolved(QUrl(split.path + split.decodedSuffix));
        r.kind = Resolved::Remote;
        r.address = address.toString(QUrl::FullyEncoded);
        return r;
    }
    if (kind == ReferenceKind::Absolute) {
        r.kind = Resolved::Remote;
        return r;
    }
    const QString path = percentDecoded(split.path);
    if (path.startsWith(u'/')) {
        // A path from the root of the disk: within the view folder it is one of its files.
        const QString host = QDir::cleanPath(path);
        const QString viewHost = QDir::cleanPath(platform::hostPath(m_folders.viewFolder));
        if (host.startsWith(viewHost + u'/')) {
            return resolve(
                SiteReference{ref.start, ref.length,
                              QString(host.mid(viewHost.size() + 1)).replace(u'%', QLatin1String("%25")) + r.suffix,
                              ref.kind, Context::Css, ref.quoted},
                QString(), Base());
        }
        r.kind = QFileInfo::exists(host) ? Resolved::Outside : Resolved::Dead;
        return r;
    }
    const QString folder = base.kind == Base::Local ? base.folder : docFolder;
    const QString relative = normalisedPath(joined(folder, path));
    if (relative.isEmpty()) {
        // It climbs out of the view folder.
        const QString host =
            QDir::cleanPath(platform::hostPath(util::JoinPath(m_folders.viewFolder, folder)) + u'/' + path);
        r.kind = QFileInfo::exists(host) ? Resolved::Outside : Resolved::Dead;
        return r;
    }
    const std::optional<Entry> entry = find(relative);
    if (!entry) {
        r.kind = Resolved::Dead;
        return r;
    }
    if (entry->folder) {
        for (const QString& index : {QStringLiteral("index.html"), QStringLiteral("index.htm")}) {
            const int page = pageAt(joined(entry->path, index));
            if (page >= 0) {
                r.kind = Resolved::PageOfSave;
                r.page = page;
                return r;
            }
        }
        r.kind = Resolved::Outside;
        return r;
    }
    const int page = pageAt(entry->path);
    if (page >= 0) {
        r.kind = Resolved::PageOfSave;
        r.page = page;
        return r;
    }
    if (isPageName(entry->path)) {
        r.kind = Resolved::Outside;
        return r;
    }
    r.kind = Resolved::Resource;
    r.path = entry->path;
    return r;
}

int SiteSaver::pageAt(const QString& relative) const {
    const auto exact = m_pageByPath.constFind(relative);
    if (exact != m_pageByPath.cend())
        return *exact;
    return m_pageByLower.value(relative.toLower(), -1);
}

std::optional<SiteSaver::Entry> SiteSaver::find(const QString& relative) {
    // Folder by folder from the view folder: the exact name first, then one that differs only
    // in case. Each folder is listed once.
    QString actual;
    const QStringList parts = relative.split(u'\\');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        auto it = m_listings.find(actual);
        if (it == m_listings.end()) {
            Listing listing;
            const QString folder =
                actual.isEmpty() ? m_folders.viewFolder : util::JoinPath(m_folders.viewFolder, actual);
            for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(folder, QStringLiteral("*.*")))) {
                listing.exact.insert(e.name, e.isFolder());
                listing.lower.insert(e.name.toLower(), e.name);
            }
            it = m_listings.insert(actual, listing);
        }
        QString name = parts.at(i);
        auto found = it->exact.constFind(name);
        if (found == it->exact.cend()) {
            name = it->lower.value(name.toLower());
            if (name.isEmpty())
                return std::nullopt;
            found = it->exact.constFind(name);
        }
        const bool folder = *found;
        actual = joined(actual, name);
        if (i + 1 < parts.size() && !folder)
            return std::nullopt;
        if (i + 1 == parts.size())
            return Entry{actual, folder};
    }
    return std::nullopt;
}

bool SiteSaver::ensureFolder(const QString& relativeFolder) {
    if (relativeFolder.isEmpty() || m_folderMade.contains(relativeFolder))
        return true;
    if (!ensureFolder(folderOf(relativeFolder)))
        return false;
    const QString path = destinationPath(relativeFolder);
    // Made first and looked for only when that fails: most folders of a save are new.
    if (!platform::createFolder(path) && !util::FolderExists(path))
        return false;
    m_folderMade.insert(relativeFolder);
    return true;
}

QString SiteSaver::freePlace(const QString& place, const QString& source, const QByteArray* bytes) {
    // The place itself when nothing else of this batch holds it and the destination has no
    // other file there; else the first numbered name that is free or holds the same bytes.
    // Empty when every number is taken.
    const auto taken = [&](const QString& candidate) {
        const auto owner = m_placeOwner.constFind(candidate.toLower());
        if (owner != m_placeOwner.cend() && *owner != source)
            return true;
        const QString path = destinationPath(candidate);
        const auto entry = platform::findEntry(path);
        if (!entry)
            return false;
        if (entry->isFolder())
            return true;
        if (bytes)
            return platform::readFile(path).value_or(QByteArray()) != *bytes;
        return !filesIdentical(util::JoinPath(m_folders.viewFolder, source), path);
    };
    return util::freeName(place, ClashSign, taken).value_or(QString());
}

QString SiteSaver::copyResource(const QString& relative, const QString& usedBy, bool stylesheet) {
    const auto copied = m_copied.constFind(relative);
    if (copied != m_copied.cend())
        return *copied;
    QString place = placeBelow(relative, m_root);
    if (place.isEmpty()) // outside the tree: beside the page that uses it
        place = joined(folderOf(usedBy), safeFileName(util::FileNameOf(relative)));
    const QString source = util::JoinPath(m_folders.viewFolder, relative);

    QByteArray sheet;
    if (stylesheet) {
        // Taken before its own references are followed, so that a sheet importing itself, or
        // two that import each other, are copied once.
        m_copied.insert(relative, place);
        const std::optional<QByteArray> bytes = platform::readFile(source);
        if (!bytes) {
            m_copied.remove(relative);
            return QString();
        }
        platform::DecodedText text = platform::decodeForeign(*bytes);
        const QList<SiteReference> refs = cssReferences(text.text);
        QList<QPair<SiteReference, QString>> replacements;
        QSet<int> pages;
        for (const SiteReference& ref : refs) {
            const std::optional<QString> value = newValue(ref, folderOf(relative), place, Base(), text, &pages);
            if (value && *value != ref.written)
                replacements.append({ref, *value});
        }
        for (auto it = replacements.crbegin(); it != replacements.crend(); ++it)
            text.text.replace(it->first.start, it->first.length, it->second);
        sheet = replacements.isEmpty() ? *bytes : platform::encodeForeign(text);
    }

    // A numbered name stays in the same folder, so the sheet's references stay right.
    const QString wanted = place;
    place = freePlace(place, relative, stylesheet ? &sheet : nullptr);
    if (place.isEmpty()) {
        // Every numbered name is another file's: nothing is written, the reference stays.
        m_ui.addConsoleLine(consolePrefix(relative, stylesheet) + wanted +
                                QStringLiteral("（番号を付けた名前がすべて使われているため、保存しません）"),
                            5, false);
        m_copied.remove(relative);
        return QString();
    }
    m_copied.insert(relative, place);
    m_placeOwner.insert(place.toLower(), relative);
    const QString target = destinationPath(place);
    const QString prefix = consolePrefix(relative, stylesheet);
    if (platform::findEntry(target)) {
        m_ui.addConsoleLine(prefix + place + QStringLiteral("（保存先に同一内容あり）"), 1, false);
        return place;
    }
    const bool written = ensureFolder(folderOf(place)) &&
                         (stylesheet ? m_batch->add(target, sheet) : platform::copyFile(source, target));
    if (!written) {
        m_ui.addConsoleLine(QStringLiteral("　　… 画像をコピーできませんでした: ") + place, 5);
        return QString();
    }
    const auto attributes = platform::fileAttributes(target);
    if (attributes && (*attributes & platform::AttrReadOnly))
        platform::clearAttributes(target);
    m_ui.addConsoleLine(prefix + place + QStringLiteral("（コピー）"), 0, false);
    return place;
}

} // namespace pageops
