#pragma once

// Reading the browser's index files "MM*.DAT". Their record structure is not interpreted: the
// raw bytes are searched for "http://", and the text after each address is taken by the shape
//
//     "http://" address NUL  file-name NUL                  (cache subfolder)
//     "http://" address NUL  N  (N - 1 bytes)  title NUL    (history folder; N a count byte)
//
// The search runs over bytes, so ASCII addresses and NUL separators stay intact whatever the
// code page; each field found is then decoded on its own (platform::decodeForeign: UTF-8 when
// valid, else Windows-31J) and made displayable. Fields holding control characters cannot be
// stored in the separator-delimited texts: such an address is skipped, such a title has them
// replaced by blanks.

#include "catalogue/CacheIndexList.h"
#include "catalogue/HistoryRecordList.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace settings {
class SettingsStore;
}

namespace catalogue {

class CatalogueUi;
struct Ie5Index;

// Index files larger than this are not read (the error is reported as out of memory).
inline constexpr qint64 MaxIndexFileBytes = 256 * 1024 * 1024;

// Appends the records of every index file of `subfolder` to `list`, then writes an empty
// `LastAppend` so the daily search runs at the next start. An index file that cannot be read
// is reported through ReportFatal ("ReadActualList") and skipped; the other files and every
// list in memory stay as they are.
void ReadCacheIndex(const QString& subfolder, CacheIndexList& list, settings::SettingsStore& settings, CatalogueUi& ui);

// One record of a cache index file: the address and the cache file's relative path, both
// lower-cased, as the cache index list stores them.
struct CacheIndexEntry {
    QString address;
    QString path;
};

// The index files of a cache folder as read from disk, before their records are taken.
struct CacheIndexFiles {
    struct File {
        QString path;
        qint64 length = -1; // -1 when the file could not be measured
        // The file's records in file order; nothing when it was too large or unreadable.
        std::optional<QList<CacheIndexEntry>> entries;
    };
    QString subfolder;
    QList<File> files;
};
// The reading half of ReadCacheIndex: lists and reads the index files of `subfolder` and finds
// their records, touching nothing else, so folders can be read on other threads while their
// records are taken in order.
CacheIndexFiles readCacheIndexFiles(const QString& subfolder);
// The same with the folder's listing taken already (findFiles of "*.*"), so that it is not
// listed again: its index files are the entries that "MM*.DAT" finds.
CacheIndexFiles readCacheIndexFiles(const QString& subfolder, const QList<platform::FindEntry>& listing);
// The other half: appends the records of the files read, reports those that could not be read
// and writes the empty `LastAppend`, as ReadCacheIndex does.
void takeCacheIndexFiles(const CacheIndexFiles& read, CacheIndexList& list, settings::SettingsStore& settings,
                         CatalogueUi& ui);
// Its two halves: the records appended, and the reports and the settings write.
void appendCacheIndexFiles(const CacheIndexFiles& read, CacheIndexList& list);
void reportCacheIndexFiles(const CacheIndexFiles& read, settings::SettingsStore& settings, CatalogueUi& ui);
// The records one cache index file's bytes give, for the subfolder named `subfolderName`.
QList<CacheIndexEntry> cacheIndexEntries(const QByteArray& bytes, const QString& subfolderName);
// The same records appended to `list`.
void scanCacheIndexBytes(const QByteArray& bytes, const QString& subfolderName, CacheIndexList& list);

// A setting to write once the lists it describes are on disk: key and value.
using PendingSetting = std::pair<QString, QString>;

// The history index files of a history folder: its "MM*.DAT" files, then the index.dat files
// of "History.IE5" (Ie5Index.h), as Windows paths.
QStringList historyIndexFiles(const QString& historyFolder);

// Compares the history index files' modification stamps with the `<name>Last` settings and
// stores the new ones; true when one differed or there is no history index file. With `pending`
// the new stamps are added there instead of stored: a stamp says the URL list holds what that
// index file gave, so it is written only after the URL list file (a crash in between would
// otherwise make every later start skip that index).
bool HistoryIndexChanged(const QString& historyFolder, settings::SettingsStore& settings,
                         QList<PendingSetting>* pending = nullptr);

// The address records of one history index file, in file order, after the HTML filter.
// An unreadable file gives none. An "index.dat" is read as the index of the later browsers:
// its URL records with an http or https address, their titles, all counted as from MM256.DAT;
// when `ui` is given, such a file that is damaged is reported there.
HistoryRecordList HistoryRecords(const QString& indexFile, CatalogueUi* ui = nullptr);
HistoryRecordList ie5HistoryRecords(const Ie5Index& index);
HistoryRecordList scanHistoryIndexBytes(const QByteArray& bytes, bool from256);
// The HTML filter: false for an address whose last segment has an extension without "htm".
bool passesHtmlFilter(const QString& address);

// The message of an error inside a catalogue routine: name + " でエラーが発生しました", CR, CR,
// "  (", the error number in the settings' number form, ") " and the description.
QString fatalErrorText(const QString& procedure, int errorNumber, const QString& description);
// Shows that message through `ui`. The caller then skips what failed and carries on: nothing
// ends the program, so no unsaved list is lost.
void ReportFatal(CatalogueUi& ui, const QString& procedure, int errorNumber, const QString& description);

// The message of an index file that is damaged (or could not be read as an index): ReportFatal
// of "ReadActualList" with the device error and the file's path.
void reportDamagedIndex(CatalogueUi& ui, const QString& indexFile);

// Error numbers and descriptions used with ReportFatal.
inline constexpr int ErrorOutOfMemory = 7;
inline constexpr int ErrorFileNotFound = 53;
inline constexpr int ErrorDeviceIO = 57;
QString errorDescription(int errorNumber);

} // namespace catalogue
