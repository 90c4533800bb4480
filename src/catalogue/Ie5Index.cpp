#include "catalogue/Ie5Index.h"

#include "platform/FileSystem.h"
#include "platform/ReaderProcess.h"
#include "platform/RecordFrames.h"
#include "util/Paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <string_view>

namespace catalogue {

namespace {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += more + 1;
    }
    return true;
}

std::optional<QString> utf8Text(std::string_view bytes) {
    if (!isValidUtf8(bytes) || bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

bool takeIe5Frame(Ie5Index& index, char tag, std::string_view payload) {
    platform::frames::Cursor c(payload);
    switch (tag) {
    case 'D': {
        const std::string_view name = c.bytes();
        // The table holds 8 characters and a NUL; the name is checked where the folders are walked.
        if (!c.done() || name.size() > 15)
            return false;
        index.directories.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
        return true;
    }
    case 'U': {
        const std::uint8_t converted = c.u8();
        const std::string_view location = c.bytes();
        const std::string_view fileName = c.bytes();
        const std::uint8_t directory = c.u8();
        const std::uint64_t primary = c.u64();
        const std::uint64_t secondary = c.u64();
        const std::string_view data = c.bytes();
        if (!c.done() || converted > 3)
            return false;
        const std::optional<QString> locationText = utf8Text(location);
        const std::optional<QString> fileNameText = utf8Text(fileName);
        if (!locationText || !fileNameText)
            return false;
        ++index.urlRecords;
        // A record whose location did not convert, or that has none, gives nothing.
        if (!(converted & 1) || locationText->isEmpty())
            return true;
        Ie5Record r;
        r.location = *locationText;
        r.fileName = (converted & 2) ? *fileNameText : QString();
        r.directoryIndex = directory;
        r.primaryTime = primary;
        r.secondaryTime = secondary;
        r.title = titleOfRecordData(QByteArray::fromRawData(data.data(), qsizetype(data.size())));
        index.records.append(r);
        return true;
    }
    case 'B': {
        c.bytes();
        if (!c.done())
            return false;
        ++index.unreadableRecords;
        return true;
    }
    case 'X': {
        const std::string_view why = c.bytes();
        if (!c.done() || !index.error.isEmpty())
            return false;
        index.error = QString::fromUtf8(why.data(), qsizetype(why.size()));
        if (index.error.isEmpty())
            index.error = QStringLiteral("not an index");
        return true;
    }
    default:
        return false;
    }
}

void resolveIe5Directories(Ie5Index& index) {
    for (Ie5Record& r : index.records) {
        r.directory = !r.fileName.isEmpty() && r.directoryIndex < index.directories.size()
                          ? index.directories.at(r.directoryIndex)
                          : QString();
    }
}

Ie5Index readIe5Index(const QString& path, const std::function<bool(qsizetype taken)>& step) {
    Ie5Index index;
    const QString host = platform::hostPath(path);
    const qint64 length = host.isEmpty() ? -1 : platform::fileLength(path);
    if (length < 0) {
        index.error = QStringLiteral("file not found");
        return index;
    }
    platform::ReaderProcess::KeepGoing keepGoing;
    if (step)
        keepGoing = [&index, &step] { return step(index.records.size()); };
    const platform::ReaderProcess::Result result = platform::ReaderProcess::run(
        "msiecf", {QFile::encodeName(host).toStdString()}, platform::ReaderLimits::forFileOf(length),
        [&index](char tag, std::string_view payload) { return takeIe5Frame(index, tag, payload); }, keepGoing);
    if (!result.finished()) {
        // What was taken before the damage showed is not trusted either.
        index = Ie5Index();
        index.outcome = result.outcome == platform::ReaderProcess::Outcome::Stopped ? Ie5Index::Outcome::Stopped
                                                                                    : Ie5Index::Outcome::Damaged;
        index.error = result.reason.isEmpty() ? QStringLiteral("stopped") : result.reason;
        return index;
    }
    resolveIe5Directories(index);
    return index;
}

QString titleOfRecordData(const QByteArray& data) {
    constexpr quint16 TitleEntry = 0x1F10;
    qsizetype at = 0;
    while (at + 4 <= data.size()) {
        const quint16 size = qFromLittleEndian<quint16>(data.constData() + at);
        const quint16 type = qFromLittleEndian<quint16>(data.constData() + at + 2);
        if (size < 4 || at + size > data.size())
            break;
        if (type == TitleEntry) {
            QString title;
            for (qsizetype i = at + 4; i + 1 < at + size; i += 2) {
                const char16_t c = qFromLittleEndian<char16_t>(data.constData() + i);
                if (c == 0)
                    break;
                // Control characters cannot stand in the separator-delimited texts.
                title += c < 0x20 || c == 0x7F ? u' ' : QChar(c);
            }
            // Half of a surrogate pair cannot be stored either: it becomes U+FFFD.
            for (qsizetype i = 0; i < title.size(); ++i) {
                if (title.at(i).isHighSurrogate() && i + 1 < title.size() && title.at(i + 1).isLowSurrogate())
                    ++i;
                else if (title.at(i).isSurrogate())
                    title[i] = QChar::ReplacementCharacter;
            }
            return title;
        }
        at += size;
    }
    return QString();
}

// Lists the index file directly in the history folder first, then those of its subfolders in
// listing order. A negative length means there is no such file, so folders without an index are
// left out.
QStringList ie5HistoryIndexFiles(const QString& historyFolder) {
    QStringList files;
    const QString folder = util::JoinPath(historyFolder, Ie5HistoryFolder);
    const QString main = util::JoinPath(folder, Ie5IndexName);
    if (platform::fileLength(main) >= 0)
        files.append(main);
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(folder, QStringLiteral("*.*")))) {
        const QString daily = util::JoinPath(util::JoinPath(folder, e.name), Ie5IndexName);
        if (e.isFolder() && platform::fileLength(daily) >= 0)
            files.append(daily);
    }
    return files;
}

bool isIe5DirectoryName(const QString& name) {
    return name.size() == 8 && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
           });
}

QString ie5Address(const QString& location) {
    QString text = location;
    // "Visited: user@http://..." and ":2013031020130311: user@http://...": the user part ends
    // at the first "@" before the scheme.
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    const qsizetype at = text.lastIndexOf(u'@', scheme < 0 ? -1 : scheme);
    if (at >= 0 && (text.startsWith(QStringLiteral("Visited:")) || text.startsWith(u':')))
        text = text.mid(at + 1);
    if (text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        return text.mid(7);
    if (text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return text;
    return QString();
}

// Removes a bracketed number standing right before the last extension or at the end of the name:
// "page[1].htm" becomes "page.htm" and "page[1]" becomes "page", but "a[1]b.htm" is unchanged.
QString withoutCacheNumber(const QString& name) {
    static const QRegularExpression number(QStringLiteral("\\[\\d+\\](?=\\.[^.]*$|$)"));
    const QRegularExpressionMatch m = number.match(name);
    if (!m.hasMatch())
        return name;
    QString out = name;
    out.remove(m.capturedStart(), m.capturedLength());
    return out;
}

bool inIe5Cache(const QString& relativePath) {
    // Empty parts are skipped so that a leading or doubled separator does not shift the count from
    // the end.
    const QStringList parts = QString(relativePath).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    // The cache folder stands right above the file's subfolder.
    return parts.size() >= 3 && parts.at(parts.size() - 3).compare(Ie5ContentFolder, Qt::CaseInsensitive) == 0;
}

// The bracketed number is dropped only for files in the cache folder; elsewhere, as in
// "saved\page[1].htm", it is part of the name and stays.
QString savedFileName(const QString& relativePath) {
    QString name = QString(relativePath).replace(u'/', u'\\');
    // Without a separator lastIndexOf gives -1, so the whole text is taken as the name.
    name = name.mid(name.lastIndexOf(u'\\') + 1);
    return inIe5Cache(relativePath) ? withoutCacheNumber(name) : name;
}

} // namespace catalogue
