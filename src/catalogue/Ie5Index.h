#pragma once

// Reading the binary index "index.dat" that Internet Explorer 4 to 6 keeps in
// "Content.IE5" (the cache) and "History.IE5" (the history). The file is untrusted: libmsiecf
// reads it in the reader process (platform/ReaderProcess.h, mode "msiecf"), and this side checks
// the frames it writes. A file that crashes, hangs or exhausts the reader is a damaged index.
//
// Only URL records are taken: their location (the address, in a history index preceded by
// "Visited: user@" or ":yyyymmddyyyymmdd: user@"), the cache subfolder and file name of the
// cached copy, the two times, and the page title that history records keep in their data
// (a list of entries: 16-bit size, 16-bit type; the title is the UTF-16 string of type 0x1F10).
// REDR (redirection) and LEAK (file left behind) records are skipped. Texts are decoded as
// Windows-31J; a record whose texts do not decode is skipped.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

namespace catalogue {

// The cache folder inside a view folder and the index file inside it (and inside "History.IE5").
inline const QString Ie5ContentFolder = QStringLiteral("Content.IE5");
inline const QString Ie5HistoryFolder = QStringLiteral("History.IE5");
inline const QString Ie5IndexName = QStringLiteral("index.dat");

struct Ie5Record {
    QString location;             // as stored
    QString directory;            // the cache subfolder holding the file; empty when none
    quint8 directoryIndex = 0xFF; // its number in the index's table (0xFF: none)
    QString fileName;             // "index[1].htm"; empty when the record names no file
    QString title;                // the page title a history record holds; empty when none
    quint64 primaryTime = 0;      // FILETIME: last access
    quint64 secondaryTime = 0;    // FILETIME: last modification
};

struct Ie5Index {
    // Read: `error` empty. Unreadable: missing or not such an index (the reason in `error`).
    // Damaged: the reader crashed, hung, hit a limit or wrote malformed records. Stopped: the
    // program is ending and the read was cut short.
    enum class Outcome { Read, Damaged, Stopped };
    QStringList directories;   // the cache subfolders the index names, in table order
    QList<Ie5Record> records;  // URL records in file order
    int urlRecords = 0;        // URL records met, with or without a usable location
    int unreadableRecords = 0; // records the library could not read: the file is damaged
    QString error;             // why the file could not be read; empty when it was
    Outcome outcome = Outcome::Read;
    bool ok() const { return error.isEmpty(); }
    // Worth the damaged-index message: not read, or read with damaged records.
    bool worthReporting() const { return !stopped() && (!ok() || damaged()); }
    // Damaged as a whole, or only some of its records (the others are kept).
    bool damaged() const { return outcome == Outcome::Damaged || unreadableRecords > 0; }
    bool stopped() const { return outcome == Outcome::Stopped; }
};

// Reads the index file at `path` (Windows form) in the reader process. A file that is missing
// or is not such an index gives no records and the reason in `error`; a damaged one gives no
// records either (Outcome::Damaged); a record whose texts did not convert is skipped. `step`,
// when set, is called on this thread while the reader runs (between two blocks of its output,
// and a few times a second while it is quiet) with the number of URL records taken so far; its
// false stops the read, which then gives no records (Outcome::Stopped).
Ie5Index readIe5Index(const QString& path, const std::function<bool(qsizetype taken)>& step = {});

// Takes one frame of the reader's "msiecf" output into `index`; false when it is malformed
// (an unknown tag, fields that do not fit the payload, texts that are not valid UTF-8).
bool takeIe5Frame(Ie5Index& index, char tag, std::string_view payload);
// Gives each record the name of its subfolder from the index's table, once all frames are in.
void resolveIe5Directories(Ie5Index& index);

// The title in the data of a URL record; empty when it holds none.
QString titleOfRecordData(const QByteArray& data);

// The history index files of the later browsers inside a history folder: "History.IE5\index.dat"
// and the daily and weekly "History.IE5\MSHist...\index.dat", as Windows paths.
QStringList ie5HistoryIndexFiles(const QString& historyFolder);

// True for a cache subfolder name as the browser makes them: 8 letters or digits.
bool isIe5DirectoryName(const QString& name);

// The address a location stands for: a history prefix up to "@" is dropped, a leading
// "http://" removed and "https://" kept; any other scheme (ftp, file, res, ":Host:" entries)
// gives an empty address.
QString ie5Address(const QString& location);

// The name a cached file had before the cache numbered it: "index[1].htm" gives "index.htm",
// "a[12]" gives "a". A name without such a number is returned as it is.
QString withoutCacheNumber(const QString& name);

// The name a file of the view folder is saved under: its own name (`relativePath` after its
// last "\"), without the number the cache added when the file lies in a "Content.IE5"
// subfolder ("content.ie5\8xk2jq1a\index[1].htm" is saved as "index.htm").
QString savedFileName(const QString& relativePath);
// True when the file of `relativePath` (or a full path) lies in a subfolder of "Content.IE5".
bool inIe5Cache(const QString& relativePath);

} // namespace catalogue
