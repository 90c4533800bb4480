/*
 * Reads a browser cache or history index.dat through libmsiecf and turns its texts into the forms
 * the catalogue uses. readIe5Index collects the cache directory names first, because each URL
 * record refers to its directory by position in that list, and takes the page title from the
 * record's data block. The remaining functions find the history index files, reduce a stored
 * location to a web address and recover a saved file's name. Unreadable single items or fields are
 * passed over, while failing to open the file or count its items is reported in the result's
 * error.
 */
#include "catalogue/Ie5Index.h"

#include "platform/FileSystem.h"
#include "util/Paths.h"

#include <libmsiecf.h>

#include <QRegularExpression>
#include <QtEndian>

#include <memory>
#include <optional>

namespace catalogue {

namespace {

// The text of a libmsiecf error, freeing it.
QString takeError(libmsiecf_error_t*& error) {
    if (!error)
        return QStringLiteral("unknown error");
    // Zero-filled, so the text is still terminated if the library writes nothing.
    char text[512] = {};
    libmsiecf_error_sprint(error, text, sizeof text);
    libmsiecf_error_free(&error);
    // The library's message is several lines ending with the innermost cause; keep the first.
    return QString::fromUtf8(text).section(u'\n', 0, 0).trimmed();
}

// Frees an error nobody reads and leaves the pointer null, ready to be passed to the next library
// call.
void dropError(libmsiecf_error_t*& error) {
    if (error)
        libmsiecf_error_free(&error);
}

using SizeFn = int (*)(libmsiecf_item_t*, size_t*, libmsiecf_error_t**);
using TextFn = int (*)(libmsiecf_item_t*, uint8_t*, size_t, libmsiecf_error_t**);

// One UTF-8 string of an item; nothing when the item has none or it does not convert.
std::optional<QString> itemText(libmsiecf_item_t* item, SizeFn sizeOf, TextFn textOf) {
    libmsiecf_error_t* error = nullptr;
    size_t size = 0;
    if (sizeOf(item, &size, &error) != 1) {
        dropError(error);
        return std::nullopt;
    }
    // An item with an empty text gives an empty string, which callers can tell from the nullopt of
    // a failed read.
    if (size == 0)
        return QString();
    QByteArray bytes(qsizetype(size), '\0');
    if (textOf(item, reinterpret_cast<uint8_t*>(bytes.data()), size, &error) != 1) {
        dropError(error);
        return std::nullopt;
    }
    return QString::fromUtf8(bytes.constData()); // up to its terminating NUL
}

// The raw data block of a URL item. No data and a failed read both give an empty array, for which
// titleOfRecordData returns an empty title.
QByteArray itemData(libmsiecf_item_t* item) {
    libmsiecf_error_t* error = nullptr;
    size_t size = 0;
    if (libmsiecf_url_get_data_size(item, &size, &error) != 1 || size == 0) {
        dropError(error);
        return {};
    }
    QByteArray data(qsizetype(size), '\0');
    if (libmsiecf_url_get_data(item, reinterpret_cast<uint8_t*>(data.data()), size, &error) != 1) {
        dropError(error);
        return {};
    }
    return data;
}

// Closes the file before freeing its handle, and clears the error in between so that a failed
// close does not carry over into the free.
struct FileCloser {
    void operator()(libmsiecf_file_t* file) const {
        libmsiecf_error_t* error = nullptr;
        libmsiecf_file_close(file, &error);
        dropError(error);
        libmsiecf_file_free(&file, &error);
        dropError(error);
    }
};

} // namespace

Ie5Index readIe5Index(const QString& path) {
    Ie5Index index;
    const QString host = platform::hostPath(path);
    if (host.isEmpty() || platform::fileLength(path) < 0) {
        index.error = QStringLiteral("file not found");
        return index;
    }
    libmsiecf_error_t* error = nullptr;
    libmsiecf_file_t* raw = nullptr;
    if (libmsiecf_file_initialize(&raw, &error) != 1) {
        index.error = takeError(error);
        return index;
    }
    if (libmsiecf_file_open(raw, host.toLocal8Bit().constData(), libmsiecf_get_access_flags_read(), &error) != 1) {
        index.error = takeError(error);
        // The handle has no owning pointer yet, so it is freed by hand on this path.
        libmsiecf_file_free(&raw, &error);
        dropError(error);
        return index;
    }
    // From here on every return closes and frees the file.
    const std::unique_ptr<libmsiecf_file_t, FileCloser> file(raw);
    // Texts stored as single bytes are converted from Windows code page 932 (Japanese). A refusal
    // is not fatal and reading goes on.
    if (libmsiecf_file_set_ascii_codepage(raw, LIBMSIECF_CODEPAGE_WINDOWS_932, &error) != 1)
        dropError(error);

    int directories = 0;
    // Without the directory count the records are still read, but their directory stays empty.
    if (libmsiecf_file_get_number_of_cache_directories(raw, &directories, &error) != 1) {
        dropError(error);
        directories = 0;
    }
    for (int i = 0; i < directories; ++i) {
        char name[16] = {};
        if (libmsiecf_file_get_cache_directory_name(raw, i, name, sizeof name, &error) == 1)
            index.directories.append(QString::fromLatin1(name));
        else {
            dropError(error);
            // The empty name holds the position: if name 1 of 4 cannot be read, a record with
            // directory index 2 must still find its own name at 2.
            index.directories.append(QString());
        }
    }

    int items = 0;
    if (libmsiecf_file_get_number_of_items(raw, &items, &error) != 1) {
        index.error = takeError(error);
        return index;
    }
    for (int i = 0; i < items; ++i) {
        libmsiecf_item_t* item = nullptr;
        // One unreadable item is skipped and the rest are still read; there is no item to free at
        // this point.
        if (libmsiecf_file_get_item_by_index(raw, i, &item, &error) != 1) {
            dropError(error);
            continue;
        }
        uint8_t type = 0;
        // Items of other types carry no URL record and are only freed below.
        if (libmsiecf_item_get_type(item, &type, &error) == 1 && type == LIBMSIECF_ITEM_TYPE_URL) {
            const std::optional<QString> location =
                itemText(item, libmsiecf_url_get_utf8_location_size, libmsiecf_url_get_utf8_location);
            const std::optional<QString> fileName =
                itemText(item, libmsiecf_url_get_utf8_filename_size, libmsiecf_url_get_utf8_filename);
            // A record needs a location, but a missing file name is accepted and left empty.
            if (location && !location->isEmpty()) {
                Ie5Record r;
                r.location = *location;
                r.fileName = fileName.value_or(QString());
                // Stays 0xFF when the index cannot be read. With 4 directories, 255 fails the
                // range check below and the record's directory remains empty.
                uint8_t directory = 0xFF;
                if (libmsiecf_url_get_cache_directory_index(item, &directory, &error) != 1)
                    dropError(error);
                if (!r.fileName.isEmpty() && directory < index.directories.size())
                    r.directory = index.directories.at(directory);
                uint64_t time = 0;
                if (libmsiecf_url_get_primary_time(item, &time, &error) == 1)
                    r.primaryTime = time;
                else
                    dropError(error);
                if (libmsiecf_url_get_secondary_time(item, &time, &error) == 1)
                    r.secondaryTime = time;
                else
                    dropError(error);
                r.title = titleOfRecordData(itemData(item));
                index.records.append(r);
            }
        }
        // Clears what a failed type query left behind, so that the item is freed with a null error
        // pointer.
        dropError(error);
        libmsiecf_item_free(&item, &error);
        dropError(error);
    }
    return index;
}

// Walks the entries of a record's data block: a 2-byte size, a 2-byte type, both little-endian,
// then the content. The size counts the 4 header bytes too, so a title entry of size 10 holds 6
// bytes, or three UTF-16 units. The first title entry wins; without one the result is empty.
QString titleOfRecordData(const QByteArray& data) {
    constexpr quint16 TitleEntry = 0x1F10;
    qsizetype at = 0;
    while (at + 4 <= data.size()) {
        const quint16 size = qFromLittleEndian<quint16>(data.constData() + at);
        const quint16 type = qFromLittleEndian<quint16>(data.constData() + at + 2);
        // A size below 4 cannot cover its own header, and 0 would keep the loop on the same entry
        // forever. An entry reaching past the end of the data also ends the walk.
        if (size < 4 || at + size > data.size())
            break;
        if (type == TitleEntry) {
            QString title;
            // Both bytes of a unit must lie inside the entry: with size 9 at offset 0, units are
            // read at 4 and 6 and the odd last byte is ignored.
            for (qsizetype i = at + 4; i + 1 < at + size; i += 2) {
                const char16_t c = qFromLittleEndian<char16_t>(data.constData() + i);
                if (c == 0)
                    break;
                // Control characters cannot stand in the separator-delimited texts.
                title += c < 0x20 || c == 0x7F ? u' ' : QChar(c);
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
