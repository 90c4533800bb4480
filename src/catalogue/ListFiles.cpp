#include "catalogue/ListFiles.h"

#include "catalogue/DeleteJournal.h"

#include "catalogue/CatalogueTexts.h"
#include "catalogue/ListFileNames.h"
#include "catalogue/ListFileWriter.h"
#include "catalogue/OldFormRepair.h"
#include "catalogue/SafeNames.h"
#include "catalogue/Separators.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Files.h"
#include "util/Texts.h"

#include <QtEndian>

#include <algorithm>
#include <functional>

namespace catalogue {

using namespace sep;

namespace {

// Width of each length field behind the wide marker. Without the marker a field has 8 characters,
// or 4 for the catalogue's level and state strings.
constexpr int WideDigits = 12;

const QString& wideMarker() {
    static const QString marker = QString::fromLatin1(WideMarker);
    return marker;
}

// Reads a stored text field by field from the front.
class FieldReader {
public:
    explicit FieldReader(const QString& text) : m_text(text) {}

    // Returns a view into the text, not a copy, and leaves the read position alone on failure.
    // Comparing n with what is left, instead of adding it to the position, keeps a huge stored
    // length from overflowing.
    std::optional<QStringView> take(qsizetype n) {
        if (n < 0 || n > m_text.size() - m_pos)
            return std::nullopt;
        const QStringView out = QStringView(m_text).mid(m_pos, n);
        m_pos += n;
        return out;
    }

    // A length field of `width` characters: blanks, then decimal digits.
    std::optional<qsizetype> number(qsizetype width) {
        const std::optional<QStringView> field = take(width);
        if (!field)
            return std::nullopt;
        qsizetype i = 0;
        while (i < field->size() && (*field)[i] == u' ')
            ++i;
        // A field of blanks alone is refused, not read as 0. Blanks may only lead: "      42"
        // gives 42, "42      " fails at the first blank after the digits.
        if (i == field->size())
            return std::nullopt;
        qsizetype value = 0;
        for (; i < field->size(); ++i) {
            const char16_t c = (*field)[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        return value;
    }

    // True (and consumed) when the wide marker stands at the read position.
    bool wide() {
        // Near the end of the text mid() gives a shorter piece, which simply compares unequal, so
        // no length test is needed.
        if (QStringView(m_text).mid(m_pos, wideMarker().size()) != wideMarker())
            return false;
        m_pos += wideMarker().size();
        return true;
    }

    // What follows the read position.
    QStringView rest() const { return QStringView(m_text).mid(m_pos); }

private:
    // Held by reference: the text must outlive the reader and the views taken from it.
    const QString& m_text;
    qsizetype m_pos = 0;
};

std::optional<QString> readOwnText(const QString& path) {
    const std::optional<QByteArray> bytes = platform::readFile(path);
    if (!bytes)
        return std::nullopt;
    return platform::decodeOwnFile(*bytes);
}

// The put functions write little-endian whatever the machine's own byte order, and getLE reads the
// same way, so both sides must keep the same widths.
void putInt16(QByteArray& out, qint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putInt32(QByteArray& out, qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putUInt64(QByteArray& out, quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// Does no range check; callers compare the array's size with the offset first. The offsets need
// not be aligned, as the 10-byte headers put the 8-byte dates at odd places.
template <typename T> T getLE(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// Checks an array header (dimension count, element count n, lower bound 0) at `offset`;
// returns the dimension count field.
std::optional<quint16> arrayHeader(const QByteArray& bytes, qsizetype offset, qint64 n) {
    // The header takes 2 + 4 + 4 = 10 bytes.
    if (offset + 10 > bytes.size())
        return std::nullopt;
    const quint16 dims = getLE<quint16>(bytes, offset);
    if (getLE<qint32>(bytes, offset + 2) != n || getLE<qint32>(bytes, offset + 6) != 0)
        return std::nullopt;
    return dims;
}

// Stands in the dimension count field of the serials when they are stored in 32 bits: the usual 1
// with the top bit set. parseCatalogueArrays tells the two forms apart by it.
constexpr quint16 WideSerialDims = 0x8001;

// Every row's file name (after its second C2) is empty or a name inside the view folder (a row
// of a folder of saved pages shows the page's path below it): the page operations join it to a
// folder, so "..\x.htm" would reach a file elsewhere.
bool rowFileNamesAreReachable(QStringView rows) {
    for (qsizetype start = 0; start < rows.size();) {
        qsizetype end = rows.indexOf(C8, start + 1);
        if (end < 0)
            end = rows.size();
        const QStringView row = rows.mid(start, end - start);
        const qsizetype first = row.indexOf(C2);
        const qsizetype second = first < 0 ? -1 : row.indexOf(C2, first + 1);
        if (second >= 0) {
            const QStringView file = row.mid(second + 1);
            if (!file.isEmpty() && !isSafeRelativePath(file))
                return false;
        }
        start = end;
    }
    return true;
}

} // namespace

// --- URL list file ---------------------------------------------------------------------------

namespace {

// The stamp and the history folder are copied into the functions, but the list is captured by
// reference and must live until the layout has been written or joined.
ListFileLayout urlListFileLayout(const QString& stamp, const QString& historyFolder, const UrlList& list) {
    ListFileLayout layout;
    layout.header = [stamp](const QList<qsizetype>& lengths) {
        QString out = util::PadRight(stamp, 12);
        // One length over eight digits makes both fields wide, since a single marker speaks for
        // the whole header. 99999999 still fits the narrow form, 100000000 does not.
        if (lengths[0] > 99999999 || lengths[1] > 99999999) {
            out += wideMarker();
            out += util::ZeroPadNumber(lengths[0], WideDigits);
            out += util::ZeroPadNumber(lengths[1], WideDigits);
        } else {
            out += util::PadNumber(lengths[0], 8);
            out += util::PadNumber(lengths[1], 8);
        }
        return out;
    };
    layout.texts = {[historyFolder](const TextPieces& write) { write(historyFolder); },
                    [&list](const TextPieces& write) { list.writeText(write); }};
    // The list's length is unknown beforehand, so 0 stands for it and the first header is normally
    // narrow. A list longer than 99999999 then makes writeListFile write the file a second time.
    layout.knownLengths = {historyFolder.size(), 0};
    return layout;
}

} // namespace

QString urlListFileText(const QString& stamp, const QString& historyFolder, const UrlList& list) {
    return joinedText(urlListFileLayout(stamp, historyFolder, list));
}

// Any missing field, bad number or length reaching past the end gives nullopt. The wide marker is
// looked for behind the 12-character stamp, where the layout puts it; in the catalogue file it
// comes first.
std::optional<StoredUrlList> parseUrlListFile(const QString& text) {
    FieldReader r(text);
    const std::optional<QStringView> stamp = r.take(12);
    if (!stamp)
        return std::nullopt;
    const int width = r.wide() ? WideDigits : 8;
    const std::optional<qsizetype> folderLength = r.number(width);
    const std::optional<qsizetype> listLength = r.number(width);
    if (!folderLength || !listLength)
        return std::nullopt;
    const std::optional<QStringView> folder = r.take(*folderLength);
    const std::optional<QStringView> urls = r.take(*listLength);
    if (!folder || !urls)
        return std::nullopt;
    std::optional<UrlList> list = UrlList::fromText(urls->toString());
    if (!list)
        return std::nullopt;
    // The fields are views into `text`, so they are copied before the result leaves.
    return StoredUrlList{stamp->toString(), folder->toString(), std::move(*list)};
}

bool saveUrlListFile(const QString& programFolder, const QString& stamp, const QString& historyFolder, UrlList& list) {
    if (!writeListFile(urlListFileName(programFolder), urlListFileLayout(stamp, historyFolder, list)))
        return false;
    // Stays set when the write failed, so the list still counts as unsaved.
    list.setChanged(false);
    return true;
}

std::optional<StoredUrlList> loadUrlListFile(const QString& programFolder) {
    const std::optional<QString> text = readOwnText(urlListFileName(programFolder));
    if (!text)
        return std::nullopt;
    return parseUrlListFile(*text);
}

// Rebuilds an old list text, up to its first NUL, in the current record form. With "|" for C2, CR
// title|address C8 rest becomes CR title|address C8 0001, two blanks and the origin. An empty
// result means that no record was found.
QString convertOldUrlListText(const QString& oldText) {
    QString text = oldText;
    const qsizetype nul = text.indexOf(NUL);
    if (nul >= 0)
        text.truncate(nul);

    // 1. The oldest form separated title and address by a Tab.
    if (!text.contains(C2)) {
        for (qsizetype cr = text.indexOf(CR); cr >= 0;) {
            const qsizetype next = text.indexOf(CR, cr + 1);
            const qsizetype end = next < 0 ? text.size() : next;
            // Searches the whole remaining text, so the hit may lie in a later record; the
            // comparison with `end` keeps only a C8 of this record.
            const qsizetype c8 = text.indexOf(C8, cr + 1);
            if (c8 >= 0 && c8 < end) {
                // Takes the last Tab before the C8, so Tabs within the title stay and only the one
                // next to the address becomes the separator.
                const qsizetype tab = text.lastIndexOf(TAB, c8);
                if (tab > cr)
                    text[tab] = C2;
            }
            cr = next;
        }
    }
    // 2. Titles do not break records.
    blankCrsBeforeRecordSeparator(text);

    // 3. Every record rebuilt with a number, blank marks and its origin.
    QString out;
    out.reserve(text.size() + 16);
    int n = 0;
    for (qsizetype cr = text.indexOf(CR); cr >= 0;) {
        const qsizetype next = text.indexOf(CR, cr + 1);
        const qsizetype end = next < 0 ? text.size() : next;
        const qsizetype c8 = text.indexOf(C8, cr + 1);
        if (c8 >= 0 && c8 < end) {
            // What follows the C8 in the old record is not copied. It only decides the origin:
            // exactly one C18 gives "1", anything else a blank.
            const QStringView dropped = QStringView(text).mid(c8 + 1, end - c8 - 1);
            QChar origin = dropped == QStringView(&C18, 1) ? u'1' : u' ';
            qsizetype from = cr + 1;
            // A title beginning with DEL marks the record with origin "2" and is dropped: copying
            // starts at the C2, or at the C8 when the record has no C2. Reading text[cr + 1] is in
            // range because a C8 was found at or after that place.
            if (text[cr + 1] == DEL) {
                const qsizetype c2 = text.indexOf(C2, cr + 1);
                from = c2 >= 0 && c2 < c8 ? c2 : c8;
                origin = u'2';
            }
            // Counts only records that are kept, so the numbers run on without gaps even when
            // pieces without a C8 are passed over.
            ++n;
            out += CR;
            out += QStringView(text).mid(from, c8 + 1 - from);
            out += util::Hex4(n);
            out += QStringLiteral("  ");
            out += origin;
        }
        cr = next;
    }
    // Without this a text with no records would come out as CR and NUL; loadUrlList relies on the
    // empty string to see that nothing was converted.
    if (n == 0)
        return QString();
    out += CR;
    out += NUL;
    return out;
}

// An old-form file goes before the current one: while it exists, URLLIST.DAT is not read, and a
// conversion that fails returns false with `texts` unchanged and the old file kept. Once it is
// converted and removed, later calls take the second branch.
bool loadUrlList(CatalogueTexts& texts, const QString& programFolder, const QString& historyFolder) {
    const QString oldName = oldUrlListFileName(programFolder);
    if (util::FileExists(oldName)) {
        const std::optional<QString> old = readOwnText(oldName);
        const QString converted = old ? convertOldUrlListText(*old) : QString();
        std::optional<UrlList> list = UrlList::fromText(converted);
        if (!converted.isEmpty() && list) {
            texts.urlList = std::move(*list);
            util::RemoveFile(oldName);
            // The old form names no history folder, so the caller's is recorded as the one the
            // list belongs to.
            texts.storedHistoryFolder = historyFolder;
            saveUrlListFile(programFolder, texts.listStamp, historyFolder, texts.urlList);
            return true;
        }
        return false;
    }
    std::optional<StoredUrlList> stored = loadUrlListFile(programFolder);
    if (!stored)
        return false;
    texts.listStamp = stored->stamp;
    texts.storedHistoryFolder = stored->historyFolder;
    texts.urlList = std::move(stored->list);
    // What was just read equals the file, so it needs no saving.
    texts.urlList.setChanged(false);
    return true;
}

// --- Folder scan file ------------------------------------------------------------------------

namespace {

ListFileLayout folderScanFileLayout(const QString& stamp, const ScanData& scan, const QString& datesCheck) {
    ListFileLayout layout;
    layout.header = [stamp](const QList<qsizetype>& lengths) {
        QString out = util::PadRight(stamp, 12);
        const int width = *std::max_element(lengths.begin(), lengths.end()) > 99999999 ? WideDigits : 8;
        if (width == WideDigits)
            out += wideMarker();
        for (qsizetype length : lengths)
            out += util::ZeroPadNumber(length, width);
        return out;
    };
    layout.texts = {[&scan](const TextPieces& write) { scan.scanList.writeText(write); },
                    [&scan](const TextPieces& write) { scan.imageList.writeText(write); },
                    [&scan](const TextPieces& write) { scan.cacheIndex.writeText(write); }};
    layout.trailer = QLatin1String(ScanFormMarker) + datesCheck;
    return layout;
}

} // namespace

QString folderScanDatesCheck(const QByteArray& datesBytes) {
    // FNV-1a over the bytes, as twelve digits (never all zeros).
    quint64 h = 14695981039346656037ull;
    for (char b : datesBytes) {
        h ^= quint8(b);
        h *= 1099511628211ull;
    }
    const quint64 value = h % 1000000000000ull;
    return util::ZeroPadNumber(qint64(value == 0 ? 1 : value), 12);
}

QString folderScanFileText(const QString& stamp, const ScanData& scan, const QString& datesCheck) {
    return joinedText(folderScanFileLayout(stamp, scan, datesCheck));
}

std::optional<ScanData> parseFolderScanFile(const QString& text, const QString& stamp) {
    FieldReader r(text);
    const std::optional<QStringView> fileStamp = r.take(12);
    if (!fileStamp || *fileStamp != stamp)
        return std::nullopt;
    const int width = r.wide() ? WideDigits : 8;
    const std::optional<qsizetype> scanLength = r.number(width);
    const std::optional<qsizetype> imageLength = r.number(width);
    const std::optional<qsizetype> indexLength = r.number(width);
    if (!scanLength || !imageLength || !indexLength)
        return std::nullopt;
    const std::optional<QStringView> scanText = r.take(*scanLength);
    const std::optional<QStringView> imageText = r.take(*imageLength);
    const std::optional<QStringView> indexText = r.take(*indexLength);
    if (!scanText || !imageText || !indexText)
        return std::nullopt;
    std::optional<ScanList> scanList = ScanList::fromText(*scanText);
    std::optional<ImageList> imageList = ImageList::fromText(*imageText);
    std::optional<CacheIndexList> cacheIndex = CacheIndexList::fromText(*indexText);
    if (!scanList || !imageList || !cacheIndex)
        return std::nullopt;
    ScanData data;
    const QStringView rest = r.rest();
    const QLatin1String marker(ScanFormMarker);
    const QStringView check = rest.startsWith(marker) ? rest.mid(marker.size()) : QStringView();
    data.currentForm = rest.startsWith(marker) &&
                       (check.isEmpty() || (check.size() == 12 && std::all_of(check.begin(), check.end(), [](QChar c) {
                                                return c >= u'0' && c <= u'9';
                                            })));
    if (data.currentForm)
        data.datesCheck = check.toString();
    data.scanList = std::move(*scanList);
    data.imageList = std::move(*imageList);
    data.cacheIndex = std::move(*cacheIndex);
    return data;
}

// One array header, then 8 bytes for each date: 3 dates make 10 + 24 = 34 bytes.
QByteArray fileDatesBytes(const QList<quint64>& dates) {
    QByteArray out;
    out.reserve(10 + 8 * dates.size());
    putInt16(out, 1);
    putInt32(out, qint32(dates.size()));
    putInt32(out, 0);
    for (quint64 d : dates)
        putUInt64(out, d);
    return out;
}

std::optional<QList<quint64>> parseFileDates(const QByteArray& bytes) {
    // The element count is derived from the size and must then agree with the header, so a cut or
    // lengthened file is refused: 34 bytes give 3 dates, 35 bytes none.
    if (bytes.size() < 10 || (bytes.size() - 10) % 8 != 0)
        return std::nullopt;
    const qint64 n = (bytes.size() - 10) / 8;
    // The header keeps its count in a signed 32-bit field, so a larger count could not match it.
    if (n > std::numeric_limits<qint32>::max() || arrayHeader(bytes, 0, n) != quint16(1))
        return std::nullopt;
    QList<quint64> dates(n);
    for (qint64 i = 0; i < n; ++i)
        dates[i] = getLE<quint64>(bytes, 10 + 8 * i);
    return dates;
}

bool saveFolderScanFile(const QString& programFolder, const QString& viewFolder, const QString& stamp, ScanData& scan) {
    // The lists of a stopped build are not written: the next start builds from what is stored.
    if (scan.notStored)
        return true;
    // A walk the program's end cut short is not stored, and the one stored before goes too: the
    // next start walks the folder again (and so assembles its catalogue again).
    if (scan.cutShort) {
        const QString file = folderScanFileName(programFolder, viewFolder);
        return platform::fileLength(file) < 0 || platform::deleteFile(file);
    }
    const QByteArray dates = fileDatesBytes(scan.fileDates);
    if (!platform::writeFile(folderScanDatesFileName(programFolder, viewFolder), dates))
        return false;
    if (!writeListFile(folderScanFileName(programFolder, viewFolder),
                       folderScanFileLayout(stamp, scan, folderScanDatesCheck(dates))))
        return false;
    scan.changed = false;
    return true;
}

std::optional<ScanData> loadFolderScanFile(const QString& programFolder, const QString& viewFolder,
                                           const QString& stamp) {
    const std::optional<QString> text = readOwnText(folderScanFileName(programFolder, viewFolder));
    if (!text)
        return std::nullopt;
    return parseFolderScanFile(*text, stamp);
}

std::optional<QList<quint64>> loadFolderScanDates(const QString& programFolder, const QString& viewFolder,
                                                  const ScanData& scan) {
    const std::optional<QByteArray> bytes = platform::readFile(folderScanDatesFileName(programFolder, viewFolder));
    if (!bytes || (!scan.datesCheck.isEmpty() && scan.datesCheck != folderScanDatesCheck(*bytes)))
        return std::nullopt;
    return parseFileDates(*bytes);
}

// --- Catalogue list file ---------------------------------------------------------------------

QString catalogueCheck(const ScanList& scan, const QByteArray& arraysBytes) {
    // FNV-1a over the records' paths and serials (each closed by a separator the paths cannot
    // hold), then over the arrays file.
    constexpr quint64 Prime = 1099511628211ull;
    // Unsigned 64-bit arithmetic wraps on overflow, which the hash depends on. The start value and
    // the order of mixing belong to the file format: changing either makes the checks in existing
    // files fail to match.
    quint64 h = 14695981039346656037ull;
    const auto mix = [&h](quint8 byte) {
        h ^= byte;
        h *= Prime;
    };
    // A unit below U+0100 mixes its high byte, zero, as a second multiplication: one by the
    // prime squared does both (the hash is the same, its chain of multiplications half as long).
    const auto mixUnit = [&h, &mix](char16_t u) {
        // The high byte's step would be h ^= 0, which changes nothing, followed by a
        // multiplication; only the second factor remains of it.
        if (u < 0x100) {
            h ^= u;
            h *= Prime * Prime;
            return;
        }
        // Low byte first, the same order the serial's bytes are mixed in below.
        mix(quint8(u & 0xFF));
        mix(quint8(u >> 8));
    };
    for (int i = 0; i < scan.size(); ++i) {
        scan.pathViewAt(i).visit([&mixUnit](auto path) {
            for (const auto c : path)
                mixUnit(char16_t(QChar(c).unicode()));
        });
        mixUnit(C8.unicode());
        // Shifting the unsigned form gives the four bytes of a negative serial without sign
        // extension.
        const quint32 serial = quint32(scan.serialAt(i));
        for (int shift = 0; shift < 32; shift += 8)
            mix(quint8(serial >> shift));
        mixUnit(C2.unicode());
    }
    for (char b : arraysBytes)
        mix(quint8(b));
    constexpr quint64 Range = 1000000000000ull; // twelve digits
    const quint64 value = h % Range;
    // The check is never twelve zeros: a hash divisible by Range gives 000000000001. As it always
    // has 12 digits, it fills its header field exactly.
    return util::ZeroPadNumber(qint64(value == 0 ? 1 : value), 12);
}

namespace {

ListFileLayout catalogueListFileLayout(const Catalogue& catalogue, const QString& check) {
    ListFileLayout layout;
    layout.header = [check](const QList<qsizetype>& lengths) {
        // The level and state strings have only four digits in the narrow form, so a level string
        // of 10000 characters already makes all three fields wide, however short the row text is.
        const bool wide = lengths[0] > 99999999 || lengths[1] > 9999 || lengths[2] > 9999;
        QString out;
        if (wide) {
            out += wideMarker();
            out += util::ZeroPadNumber(lengths[0], WideDigits);
            out += util::ZeroPadNumber(lengths[1], WideDigits);
            out += util::ZeroPadNumber(lengths[2], WideDigits);
        } else {
            out += util::ZeroPadNumber(lengths[0], 8);
            out += util::ZeroPadNumber(lengths[1], 4);
            out += util::ZeroPadNumber(lengths[2], 4);
        }
        out += util::PadRight(check, 12);
        return out;
    };
    layout.texts = {[&catalogue](const TextPieces& write) { write(catalogue.rowText); },
                    [&catalogue](const TextPieces& write) { write(catalogue.levels); },
                    [&catalogue](const TextPieces& write) { write(catalogue.states); }};
    // All three lengths are known here, so the first header already has its final width and one
    // pass is enough. The layout refers to the catalogue, which must not change until it is
    // written.
    layout.knownLengths = {catalogue.rowText.size(), catalogue.levels.size(), catalogue.states.size()};
    return layout;
}

} // namespace

QString catalogueListFileText(const Catalogue& catalogue, const QString& check) {
    return joinedText(catalogueListFileLayout(catalogue, check));
}

// Fills only the three strings, and only after every test has passed; on false the catalogue and
// `check` are as they were. Dates and serials come from parseCatalogueArrays.
bool parseCatalogueListFile(const QString& text, Catalogue& catalogue, QString* check) {
    FieldReader r(text);
    const bool wide = r.wide();
    const std::optional<qsizetype> rowLength = r.number(wide ? WideDigits : 8);
    const std::optional<qsizetype> levelLength = r.number(wide ? WideDigits : 4);
    const std::optional<qsizetype> stateLength = r.number(wide ? WideDigits : 4);
    const std::optional<QStringView> reserved = r.take(12);
    if (!rowLength || !levelLength || !stateLength || !reserved)
        return false;
    const std::optional<QStringView> rows = r.take(*rowLength);
    const std::optional<QStringView> levels = r.take(*levelLength);
    const std::optional<QStringView> states = r.take(*stateLength);
    if (!rows || !levels || !states)
        return false;
    // The row text runs through its NUL and begins with a row; the per-row strings cover every row.
    const qsizetype nul = rows->indexOf(NUL);
    // A NUL at the very front is accepted: it is a catalogue without rows. Otherwise the first
    // character must be a C8, or the count of C8 below would miss a piece of text before the first
    // row.
    if (nul < 0 || (nul > 0 && rows->front() != C8))
        return false;
    const qsizetype rowCount = rows->left(nul).count(C8);
    // Longer level and state strings are accepted; loadCatalogueListFile then widens the arrays to
    // the levels' length.
    if (levels->size() < rowCount || states->size() < rowCount || !rowFileNamesAreReachable(rows->left(nul)))
        return false;
    catalogue.rowText = rows->toString();
    catalogue.levels = levels->toString();
    catalogue.states = states->toString();
    if (check)
        *check = reserved->toString();
    return true;
}

// Two arrays of equal length n, dates then serials, each with its own header; the shorter list is
// filled up with zeros. With n = 3 the result has 50 bytes with 16-bit serials and 56 with 32-bit
// ones.
QByteArray catalogueArraysBytes(const Catalogue& catalogue) {
    const qsizetype n = std::max(catalogue.fileDates.size(), catalogue.fileSerials.size());
    bool wide = false;
    // A single serial outside 16 bits widens them all: 32767 keeps the narrow form, 32768 does
    // not.
    for (qint32 s : catalogue.fileSerials)
        wide = wide || s < std::numeric_limits<qint16>::min() || s > std::numeric_limits<qint16>::max();
    QByteArray out;
    out.reserve(20 + n * (wide ? 12 : 10));
    putInt16(out, 1);
    putInt32(out, qint32(n));
    putInt32(out, 0);
    for (qsizetype i = 0; i < n; ++i)
        putUInt64(out, i < catalogue.fileDates.size() ? catalogue.fileDates.at(i) : 0);
    putInt16(out, qint16(wide ? WideSerialDims : 1));
    putInt32(out, qint32(n));
    putInt32(out, 0);
    for (qsizetype i = 0; i < n; ++i) {
        const qint32 s = i < catalogue.fileSerials.size() ? catalogue.fileSerials.at(i) : 0;
        if (wide)
            putInt32(out, s);
        else
            putInt16(out, qint16(s));
    }
    return out;
}

// All tests come before the first resize, so a refused file leaves the catalogue's arrays
// untouched.
bool parseCatalogueArrays(const QByteArray& bytes, Catalogue& catalogue) {
    if (bytes.size() < 20)
        return false;
    const qint64 n = getLE<qint32>(bytes, 2);
    if (n < 0)
        return false;
    // Computed in 64 bits, so that a count near the 32-bit limit cannot overflow into a length
    // that happens to match.
    const qint64 narrowLength = 10 * n + 20;
    const qint64 wideLength = 12 * n + 20;
    if (bytes.size() != narrowLength && bytes.size() != wideLength)
        return false;
    if (arrayHeader(bytes, 0, n) != quint16(1))
        return false;
    const std::optional<quint16> serialDims = arrayHeader(bytes, 10 + 8 * n, n);
    // The size alone does not settle the form: with n = 0 both lengths are 20. The serials' header
    // must name the form and the size must agree with it.
    const bool wide = serialDims == WideSerialDims && bytes.size() == wideLength;
    if (!wide && !(serialDims == quint16(1) && bytes.size() == narrowLength))
        return false;
    catalogue.fileDates.resize(n);
    catalogue.fileSerials.resize(n);
    // Behind the dates' header, the dates and the serials' header: with n = 3 that is 10 + 24 + 10
    // = 44.
    const qsizetype serials = 10 + 8 * n + 10;
    for (qint64 i = 0; i < n; ++i) {
        catalogue.fileDates[i] = getLE<quint64>(bytes, 10 + 8 * i);
        catalogue.fileSerials[i] = wide ? getLE<qint32>(bytes, serials + 4 * i) : getLE<qint16>(bytes, serials + 2 * i);
    }
    return true;
}

bool saveCatalogueListFile(const QString& programFolder, const QString& viewFolder, Catalogue& catalogue,
                           const ScanList& scan) {
    const QByteArray arrays = catalogueArraysBytes(catalogue);
    if (!platform::writeFile(catalogueArraysFileName(programFolder, viewFolder), arrays))
        return false;
    if (!writeListFile(catalogueListFileName(programFolder, viewFolder),
                       catalogueListFileLayout(catalogue, catalogueCheck(scan, arrays))))
        return false;
    catalogue.changed = false;
    // The rows a delete took out are out of the stored catalogue now.
    DeleteJournal::clearFor(programFolder, viewFolder);
    return true;
}

bool catalogueListFileExists(const QString& programFolder, const QString& viewFolder) {
    return util::FileExists(catalogueListFileName(programFolder, viewFolder));
}

void deleteCatalogueListFile(const QString& programFolder, const QString& viewFolder) {
    util::RemoveFile(catalogueListFileName(programFolder, viewFolder));
}

CatalogueLoad loadCatalogueListFile(const QString& programFolder, const QString& viewFolder, const ScanList& scan,
                                    Catalogue& catalogue) {
    catalogue.clear();
    const std::optional<QString> text = readOwnText(catalogueListFileName(programFolder, viewFolder));
    const std::optional<QByteArray> arrays = platform::readFile(catalogueArraysFileName(programFolder, viewFolder));
    Catalogue loaded;
    QString check;
    if (!text || !parseCatalogueListFile(*text, loaded, &check))
        return CatalogueLoad::Unreadable;
    // A list file beside an arrays file that does not read back, or that covers fewer row slots,
    // was not written together with it.
    bool matches =
        check == QLatin1String(UncheckedCatalogue) || check == catalogueCheck(scan, arrays.value_or(QByteArray()));
    if (!arrays || !parseCatalogueArrays(*arrays, loaded) || loaded.fileSerials.size() < loaded.rowCount())
        matches = false;
    if (!matches) {
        loaded.changed = false;
        catalogue = std::move(loaded);
        return CatalogueLoad::Mismatched;
    }
    // The arrays cover at least every row slot of the per-row strings.
    const qsizetype rowSlots = std::max(loaded.levels.size(), qsizetype(loaded.rowCount()));
    if (loaded.fileDates.size() < rowSlots) {
        loaded.fileDates.resize(rowSlots);
        loaded.fileSerials.resize(rowSlots);
    }
    loaded.order.resize(loaded.fileSerials.size());
    for (qsizetype i = 0; i < loaded.order.size(); ++i)
        loaded.order[i] = qint32(i);
    loaded.changed = false;
    catalogue = std::move(loaded);
    return CatalogueLoad::Loaded;
}

// --- Title cache file ------------------------------------------------------------------------

bool saveTitleCacheFile(const QString& programFolder, const QString& viewFolder, TitleCache& cache) {
    ListFileLayout layout;
    // This file is the cache's text alone. An empty header has the same size whatever the lengths,
    // so writeListFile never needs a second pass.
    layout.header = [](const QList<qsizetype>&) { return QString(); };
    layout.texts = {[&cache](const TextPieces& write) { cache.writeText(write); }};
    if (!writeListFile(titleCacheFileName(programFolder, viewFolder), layout))
        return false;
    cache.setChanged(false);
    return true;
}

std::optional<TitleCache> loadTitleCacheFile(const QString& programFolder, const QString& viewFolder) {
    const std::optional<QString> text = readOwnText(titleCacheFileName(programFolder, viewFolder));
    if (!text)
        return std::nullopt;
    // With no header or check in the file, fromText alone decides whether the text is accepted.
    return TitleCache::fromText(*text);
}

} // namespace catalogue
