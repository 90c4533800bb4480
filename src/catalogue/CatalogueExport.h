#pragma once

// The catalogue of a folder without a window: `quilb export`. The folder is scanned and its
// catalogue assembled, titled and arranged in levels exactly as on a first start of the
// window (the daily search included), in a throw-away program folder in the user's cache
// folder, so no settings or list files of the user are read and nothing is written into the
// folder or the program folder. The rows are then printed as JSON or CSV.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace catalogue {

struct ExportRow {
    QString title;
    QString address;
    QString file; // path relative to the folder, "\" between its parts; empty for a group row.
                  // In the view of a Firefox or Chromium cache: the name the page is saved under.
    int level = 1;
    quint64 date = 0; // FILETIME of the row's file; 0 when the row has none
};

struct ExportResult {
    QList<ExportRow> rows;
    QString error;        // one line; set when the folder could not be catalogued
    QStringList warnings; // what the window would have shown in message boxes, one line each
};

// The catalogue of `hostFolder` with the history of `hostHistory` (an empty text: none). The
// throw-away program folder is made under `workBase` (empty: the user's cache folder, see
// ExportWorkFolder).
ExportResult exportCatalogue(const QString& hostFolder, const QString& hostHistory,
                             const QString& workBase = QString());

// The default history folder: the folder's parent + "History" when that exists, else none.
QString defaultHistoryFolder(const QString& hostFolder);

// FILETIME as ISO 8601 in UTC ("1997-08-29T09:00:00Z"); empty for 0.
QString isoDate(quint64 fileTime);
// One array of objects with the keys title, address, file, level and date.
QByteArray rowsAsJson(const QList<ExportRow>& rows);
// A header row and one line per row, RFC 4180 quoting, CR LF line ends, UTF-8.
QByteArray rowsAsCsv(const QList<ExportRow>& rows);

// `quilb export [--format csv|json] [--history FOLDER] FOLDER`, the arguments after "export".
// Returns the exit code; the rows go to `out`, messages to `err`.
int runExportCommand(const QStringList& arguments, std::FILE* out, std::FILE* err);

} // namespace catalogue
