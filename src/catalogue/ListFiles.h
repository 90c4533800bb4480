#pragma once

// Loading and saving the list files of the program folder, byte for byte in their stored
// layout. Texts are written as UTF-8, encoded straight into the file as they are handed over
// (ListFileWriter.h), and replaced atomically; they
// are read with platform::decodeOwnFile (UTF-8, Windows-31J for files of an original
// installation). Every length in a header counts UTF-16 code units.
//
// Layouts (offsets in characters; numbers are decimal digits):
//
//   URLLIST.DAT       0 stamp(12)  12 PadNumber(len history folder, 8)  20 PadNumber(len URL list, 8)
//                     28 history folder, URL list text (through its CR NUL)
//   _F_ key .DAT      0 stamp(12)  12 ZeroPad(len scan list, 8)  20 ZeroPad(len image list, 8)
//                     28 ZeroPad(len cache index list, 8)  36 scan list, image list, cache index list
//   _L_ key .DAT      0 ZeroPad(len row text, 8)  8 ZeroPad(len levels, 4)  12 ZeroPad(len states, 4)
//                     16 check(12)  28 row text, levels, states
//   TIT... .TMP       the title cache text
//   .BIN array files  per array: int16 dimension count (1), int32 element count n, int32 lower
//                     bound (0), then the n elements, little-endian. _F_ holds the file dates
//                     (8 bytes each); _L_ holds the file dates, then the file serials (2 bytes).
//
// The wider variant. A file whose content fits these fields is written exactly as above. When
// a length outgrows its digits (more than 9,999 row slots in the catalogue, texts of 10^8
// characters), the length fields are replaced by the 8-character marker "*WIDE12*" followed by
// the same fields as 12-digit ZeroPadNumber numbers (the "000000000000" field of the catalogue
// list file included). The marker sits where the first length field would be (offset 12, or 0
// for the catalogue list file); it cannot be a number, so the variant is recognised at once.
// When a serial of the catalogue arrays file lies outside 16 bits, the serial array is stored
// with 4-byte elements and its dimension count field holds 0x8001 instead of 1 (file length
// 12n + 20). Serials above 99,999 and URL record numbers above 0xFFFF widen their fields inside
// the texts (RecordFields.h).
//
// The check. The catalogue list file's rows name their files by serial, so they are right only
// beside the scan list they were built from, and beside their own arrays file. Its 12-character
// field after the lengths carries a check of both (`catalogueCheck`); a pair left mismatched by a
// crash between two writes is recognised at load and rebuilt. Files of earlier versions hold
// "000000000000" there and are read as before.
//
// A file that does not read back cleanly (bad header, lengths beyond the file, a text without
// its stored shape, an array file of the wrong length) is treated as missing, so the list is
// rebuilt.

#include "catalogue/Catalogue.h"
#include "catalogue/ScanData.h"
#include "catalogue/TitleCache.h"
#include "catalogue/UrlList.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace catalogue {

struct CatalogueTexts;

inline constexpr char WideMarker[] = "*WIDE12*";
// Follows the three lists of a folder scan file written by a walk that keeps the names' case
// and goes into the subfolders of saved pages. A file without it was written by an earlier
// version: its folder is walked again once.
inline constexpr char ScanFormMarker[] = "*WALK2*";

// --- URL list file ---------------------------------------------------------------------------

struct StoredUrlList {
    QString stamp;
    QString historyFolder;
    UrlList list;
};

QString urlListFileText(const QString& stamp, const QString& historyFolder, const UrlList& list);
std::optional<StoredUrlList> parseUrlListFile(const QString& text);
// Writes URLLIST.DAT and clears the list's unsaved-change flag on success.
bool saveUrlListFile(const QString& programFolder, const QString& stamp, const QString& historyFolder, UrlList& list);
std::optional<StoredUrlList> loadUrlListFile(const QString& programFolder);

// The conversion of an old URL list text (URLLIST.TMP, taken through its first NUL) into the
// current record form; the result ends with CR NUL, or is empty when the old text held nothing.
QString convertOldUrlListText(const QString& oldText);

// The URL list at load: "URLLIST.TMP" when it exists (converted; when the result is not empty
// the old file is deleted and "URLLIST.DAT" written at once), otherwise "URLLIST.DAT". The stamp
// and history folder found replace those in `texts`; a converted list is written with the current
// history folder setting `historyFolder`. Returns whether a list was read.
bool loadUrlList(CatalogueTexts& texts, const QString& programFolder, const QString& historyFolder);

// --- Folder scan file ------------------------------------------------------------------------

// The folder scan file's pair. The dates file (".BIN") is written first; the scan file written
// after it carries a 12-digit check of the dates file's bytes after its form marker, so a scan
// file beside dates it was not written with (a crash between the two writes) is recognised at
// load and the folder is walked again. A file with the marker alone was written before the
// check and is read as before.
QString folderScanDatesCheck(const QByteArray& datesBytes);
QString folderScanFileText(const QString& stamp, const ScanData& scan, const QString& datesCheck = QString());
// The three lists of a folder scan file text, when its stamp is `stamp` and it reads cleanly;
// `currentForm` tells whether the form marker follows them, `datesCheck` the check after it.
std::optional<ScanData> parseFolderScanFile(const QString& text, const QString& stamp);
QByteArray fileDatesBytes(const QList<quint64>& dates);
std::optional<QList<quint64>> parseFileDates(const QByteArray& bytes);

// Writes the dates file, then the folder scan file; clears the scan's flag on success. A dates
// file that cannot be written leaves the old pair in place. A scan cut short (ScanData::cutShort)
// is not written, and the folder scan file stored before is deleted; the lists of a stopped build
// (ScanData::notStored) are not written either, and what is stored stays.
bool saveFolderScanFile(const QString& programFolder, const QString& viewFolder, const QString& stamp, ScanData& scan);
std::optional<ScanData> loadFolderScanFile(const QString& programFolder, const QString& viewFolder,
                                           const QString& stamp);
// The dates file of the view folder, when it reads back and belongs to `scan` (loaded from the
// folder scan file: its check, if any, matches the dates file).
std::optional<QList<quint64>> loadFolderScanDates(const QString& programFolder, const QString& viewFolder,
                                                  const ScanData& scan);

// --- Catalogue list file ---------------------------------------------------------------------

inline constexpr char UncheckedCatalogue[] = "000000000000";

// Twelve decimal digits, never all zeros, that change with any relative path or serial of the
// scan list and with any byte of the catalogue arrays file. URL record numbers are left out: the
// daily search ties files to addresses without rewriting the catalogue list file.
QString catalogueCheck(const ScanList& scan, const QByteArray& arraysBytes);

QString catalogueListFileText(const Catalogue& catalogue, const QString& check = QLatin1String(UncheckedCatalogue));
// Fills rowText, levels and states; `check`, when given, receives the stored check field.
bool parseCatalogueListFile(const QString& text, Catalogue& catalogue, QString* check = nullptr);
QByteArray catalogueArraysBytes(const Catalogue& catalogue);
// Fills fileDates and fileSerials.
bool parseCatalogueArrays(const QByteArray& bytes, Catalogue& catalogue);

// Writes both catalogue files, checked against `scan`; clears the catalogue's flag on success.
// The arrays file is written first, so a crash between the two writes leaves a pair whose check
// fails.
bool saveCatalogueListFile(const QString& programFolder, const QString& viewFolder, Catalogue& catalogue,
                           const ScanList& scan);
bool catalogueListFileExists(const QString& programFolder, const QString& viewFolder);
void deleteCatalogueListFile(const QString& programFolder, const QString& viewFolder);
enum class CatalogueLoad {
    Loaded,     // both files read back and belong to `scan`
    Unreadable, // a file is missing or does not read back cleanly; `catalogue` is left empty
    Mismatched, // both read back but were not built together from `scan`: `catalogue` holds
                // what was read, for its marks only; its rows must not be used
};

// Reads both files into `catalogue` (its order becomes the identity) and checks them against
// the scan list of the view folder.
CatalogueLoad loadCatalogueListFile(const QString& programFolder, const QString& viewFolder, const ScanList& scan,
                                    Catalogue& catalogue);

// --- Title cache file ------------------------------------------------------------------------

bool saveTitleCacheFile(const QString& programFolder, const QString& viewFolder, TitleCache& cache);
std::optional<TitleCache> loadTitleCacheFile(const QString& programFolder, const QString& viewFolder);

} // namespace catalogue
