/*
 * Runs `quilb export` from its arguments to the printed rows. exportCatalogue has two ways to get
 * them: a folder that opens as a browser cache view has its rows copied at once, while for other
 * folders a Refresh fills `texts` inside a temporary program folder and the rows are read from
 * there in display order. Both ways end in the same ExportRow list, which rowsAsJson or rowsAsCsv
 * turns into bytes. ExportUi and ExportHost take the window's place, so messages become warning
 * lines on `err`. Saving pages is a separate step after the printing and opens the cache view
 * again.
 */
#include "catalogue/CatalogueExport.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheView.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/ExportWorkFolder.h"
#include "catalogue/FolderState.h"
#include "catalogue/Refresh.h"
#include "catalogue/RefreshHost.h"
#include "catalogue/ScanList.h"
#include "catalogue/Separators.h"
#include "platform/FileSystem.h"
#include "platform/SystemTime.h"
#include "settings/SettingsStore.h"
#include "util/DateStamp.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace catalogue {

namespace {

// Message boxes become warning lines: their line breaks are joined into one line.
QString oneLine(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    // simplified() also trims the ends and folds runs of blanks, so "A", CR, CR, "  (57) B"
    // becomes "A (57) B".
    return line.simplified();
}

// Collects messages and errors alike in the order they are raised; neither stops the export, and
// runExportCommand prints them before the rows.
class ExportUi : public AssemblyUi {
public:
    void showMessage(const QString& text) override { warnings.append(oneLine(text)); }
    void reportError(const QString& text) override { warnings.append(oneLine(text)); }
    QStringList warnings;
};

class ExportHost : public RefreshHost {
public:
    // Set after construction, because the constructor of Refresh already needs this host. It
    // points to a local of exportCatalogue's inner block, so the host must not be used once that
    // block has ended.
    Refresh* refresh = nullptr;
    QString listViewFolders(const QString& folder) override { return folder; }
    bool takeRefreshRequest(const QString&) override { return false; }
};

// The host path of `relative` inside the view folder, relative to the view folder's host path,
// in the letter case stored on disk and with "\" between its parts.
QString fileAsStored(const QString& viewFolder, const QString& hostFolder, const QString& relative) {
    const QString host = platform::hostPath(util::JoinPath(viewFolder, relative));
    // With `hostFolder` "/data/View" and `host` "/data/View/Cache1/Page.htm" this gives
    // "Cache1/Page.htm". `hostFolder` has to be the canonical path the view folder was made from,
    // or the result would climb out through "..". A file without a host path keeps the name the
    // scan gave it.
    QString path = host.isEmpty() ? relative : QDir(hostFolder).relativeFilePath(host);
    path.replace(u'/', u'\\');
    return path;
}

} // namespace

QString defaultHistoryFolder(const QString& hostFolder) {
    const QString history = QDir(hostFolder).absoluteFilePath(QStringLiteral("../History"));
    const QFileInfo info(QDir::cleanPath(history));
    // The empty text means "no history" to exportCatalogue, so a missing default folder is not an
    // error, unlike a missing folder named with --history.
    return info.isDir() ? info.absoluteFilePath() : QString();
}

ExportResult exportCatalogue(const QString& hostFolder, const QString& hostHistory, const QString& workBase) {
    ExportResult result;
    const QFileInfo info(hostFolder);
    if (!info.exists()) {
        result.error = QStringLiteral("no such folder: ") + hostFolder;
        return result;
    }
    if (!info.isDir()) {
        result.error = QStringLiteral("not a folder: ") + hostFolder;
        return result;
    }
    // On Unix, listing a folder takes the read right and reaching the files in it takes the
    // execute right, so both are asked for.
    if (!info.isReadable() || !info.isExecutable()) {
        result.error = QStringLiteral("cannot read the folder: ") + hostFolder;
        return result;
    }
    if (!hostHistory.isEmpty() && !QFileInfo(hostHistory).isDir()) {
        result.error = (QFileInfo::exists(hostHistory) ? QStringLiteral("the history is not a folder: ")
                                                       : QStringLiteral("no such history folder: ")) +
                       hostHistory;
        return result;
    }

    // A cache of today's browsers is listed by its own view; nothing is written anywhere.
    platform::clearPathCache();
    {
        const QString hostCache = QFileInfo(info.absoluteFilePath()).canonicalFilePath();
        // Tried before a work folder is made. In these rows the file column holds the name a page
        // is saved under, not a path in the cache.
        if (const std::optional<BrowserCacheCatalogue> caches =
                openBrowserCacheView(platform::windowsPath(hostCache), result.warnings)) {
            for (const BrowserCacheRow& row : rowsOfBrowserCache(*caches))
                result.rows.append(ExportRow{row.title, row.address, row.fileName, row.level, row.date});
            return result;
        }
    }

    // A program folder of its own, removed afterwards: the catalogue is that of a first start.
    const ExportWorkFolder programDir(workBase.isEmpty() ? ExportWorkFolder::defaultBase() : workBase);
    if (!programDir.isValid()) {
        result.error = QStringLiteral("cannot make a work folder in ") +
                       (workBase.isEmpty() ? ExportWorkFolder::defaultBase() : workBase);
        return result;
    }
    const QString hostRoot = QFileInfo(info.absoluteFilePath()).canonicalFilePath();
    // Serves as the history folder when none is given: it is empty, so the search still has a real
    // folder to look in.
    QDir().mkpath(programDir.path() + QStringLiteral("/History"));
    platform::clearPathCache();
    const QString program = platform::windowsPath(programDir.path());
    util::setProgramFolder(program);
    // Declared after `programDir` and therefore destroyed before it, so the work folder is still
    // there while the store is being torn down.
    settings::SettingsStore store(program + QStringLiteral("\\Quilb.INI"));

    FolderState folders;
    folders.programFolder = program;
    folders.viewFolder = platform::windowsPath(hostRoot);
    folders.historyFolder = platform::windowsPath(hostHistory.isEmpty() ? programDir.path() + QStringLiteral("/History")
                                                                        : QFileInfo(hostHistory).canonicalFilePath());
    folders.tempFolder = program + QStringLiteral("\\TEMP");

    CatalogueTexts texts;
    texts.listStamp = util::DateStamp(platform::dateTimeText(platform::now()));
    ExportUi ui;
    ExportHost host;
    bool busy = false;
    bool closeRequested = false;
    {
        Refresh refresh(folders, texts, store, ui, host, BusyFlags{busy, closeRequested});
        host.refresh = &refresh;
        refresh.state().yieldIntervalMs = 1000;
        // The same steps in the same order as at the start of the window: the lists first, then
        // the change to the view folder, then the daily search. The block ends the Refresh before
        // its results are read from `texts` and `ui`, which are declared outside and outlive it.
        refresh.loadLists(false);
        refresh.viewFolderChange(folders.viewFolder);
        refresh.dailySearchIfDue();
    }
    result.warnings = ui.warnings;

    const Catalogue& c = texts.catalogue;
    const int rows = c.rowCount();
    const int files = texts.scan.scanList.size();
    const QList<RowCells> cells = splitRows(c.rowText);
    for (int i = 0; i < rows && i < cells.size(); ++i) {
        // `i` counts display rows and `row` is the catalogue row shown there: with an order of 2,
        // 0, 1 the first row printed is catalogue row 2. Cells, levels, serials and dates are all
        // indexed by `row`. An order entry that points outside the cells is left out.
        const int row = c.catalogueRowOf(i);
        if (row < 0 || row >= cells.size())
            continue;
        ExportRow r;
        r.title = cells.at(row).title.toString();
        r.address = cells.at(row).address.toString();
        // The level is the character's code, so Chr(2) gives 2; a row beyond the end of `levels`
        // counts as top level.
        r.level = row < c.levels.size() ? c.levels.at(row).unicode() : 1;
        // A row without a serial gets the file count, which the test below refuses just as it does
        // a stored serial at or above that count. Such a row keeps an empty file and date 0, the
        // form of a group row.
        const qint32 serial = row < c.fileSerials.size() ? c.fileSerials.at(row) : files;
        if (serial >= 0 && serial < files) {
            const QString relative = texts.scan.scanList.relativePathOfSerial(serial);
            if (!relative.isEmpty()) {
                r.file = fileAsStored(folders.viewFolder, hostRoot, relative);
                r.date = row < c.fileDates.size() ? c.fileDates.at(row) : 0;
            }
        }
        result.rows.append(r);
    }
    return result;
}

QString isoDate(quint64 fileTime) {
    if (fileTime == 0)
        return QString();
    // FILETIME counts 100 ns units from 1601-01-01 UTC.
    constexpr qint64 UnixEpochSeconds = 11644473600LL;
    // Whole seconds only; the fraction is dropped. 116444736000000000 / 10000000 is 11644473600,
    // which less the epoch offset gives 0, or 1970-01-01T00:00:00Z. The cast to a signed type
    // comes before the subtraction, so that earlier dates become negative seconds instead of
    // wrapping round.
    const qint64 seconds = qint64(fileTime / 10000000ULL) - UnixEpochSeconds;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

namespace {

// A JSON string literal (quotes and escapes as the JSON writer makes them).
QByteArray jsonString(const QString& text) {
    // A QJsonDocument holds an array or an object but no bare string, so the text is wrapped in an
    // array of one and the brackets are cut off again: ["a"] gives "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QByteArray rowsAsJson(const QList<ExportRow>& rows) {
    // Written by hand so that the keys keep the order of the columns.
    QByteArray out = "[";
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ExportRow& r = rows.at(i);
        // The separator goes in front of each object, so no comma follows the last one. An empty
        // list comes out as "[]" and a line end.
        out += i == 0 ? "\n" : ",\n";
        out += "  {\"title\": " + jsonString(r.title) + ", \"address\": " + jsonString(r.address) +
               ", \"file\": " + jsonString(r.file) + ", \"level\": " + QByteArray::number(r.level) +
               ", \"date\": " + jsonString(isoDate(r.date)) + "}";
    }
    out += rows.isEmpty() ? "]\n" : "\n]\n";
    return out;
}

namespace {

QByteArray csvField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n'))
        return bytes;
    // Inner quotes are doubled before the outer ones are added; the other way round would double
    // those too. The text say "hi" becomes "say ""hi""".
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

} // namespace

QByteArray rowsAsCsv(const QList<ExportRow>& rows) {
    QByteArray out = "title,address,file,level,date\r\n";
    for (const ExportRow& r : rows) {
        // Level and date skip csvField, since digits and ISO dates hold no character that needs
        // quoting.
        out += csvField(r.title) + ',' + csvField(r.address) + ',' + csvField(r.file) + ',' +
               QByteArray::number(r.level) + ',' + isoDate(r.date).toUtf8() + "\r\n";
    }
    return out;
}

namespace {

const char ExportUsage[] =
    "usage: quilb export [--format csv|json] [--history FOLDER] [--save-pages DEST] [--] FOLDER\n"
    "Prints the catalogue of FOLDER (a cache of Internet Explorer 3 to 6, Firefox or Chromium, or a\n"
    "folder of saved pages) as the window would show it on a first start, without a window and\n"
    "without writing into FOLDER or the program folder.\n"
    "  --format csv|json  the output: JSON (the default) or CSV with a header row\n"
    "  --history FOLDER   the history folder (default: FOLDER's parent + History, when it exists)\n"
    "  --save-pages DEST  of a Firefox or Chromium cache: also write each page into the folder DEST\n"
    "                     under its file name, with the pictures the cache holds for it and its\n"
    "                     links to the other pages naming their copies\n"
    "  -h, --help         print this help and exit\n"
    "Exit status: 0 done, 1 the folder could not be read, 2 wrong arguments.\n";

// Gives back exit status 2, so that a caller can report and leave in one return statement.
int usageError(std::FILE* err, const QString& line) {
    std::fprintf(err, "quilb export: %s\n%s", line.toUtf8().constData(), ExportUsage);
    return 2;
}

} // namespace

// Writes the pages of the browser cache view of `hostFolder` into `hostDestination`.
int saveBrowserCachePages(const QString& hostFolder, const QString& hostDestination, std::FILE* err) {
    if (!QDir().mkpath(hostDestination)) {
        std::fprintf(err, "quilb export: cannot make the folder %s\n", hostDestination.toUtf8().constData());
        return 1;
    }
    platform::clearPathCache();
    QStringList warnings;
    // The warnings of this opening are not printed: for a folder that opens as a cache,
    // exportCatalogue has already collected them and runExportCommand has shown them.
    const std::optional<BrowserCacheCatalogue> caches =
        openBrowserCacheView(platform::windowsPath(QFileInfo(hostFolder).canonicalFilePath()), warnings);
    if (!caches) {
        std::fprintf(err, "quilb export: --save-pages: %s holds no Firefox or Chromium cache\n",
                     hostFolder.toUtf8().constData());
        return 1;
    }
    // canonicalFilePath gives an empty text for a path that does not exist, so the folder has to
    // be made before this line.
    const QString destination = platform::windowsPath(QFileInfo(hostDestination).canonicalFilePath());
    // Every page is written, so each link to a page of the cache names that page's copy.
    QHash<QString, QString> names; // address -> file name
    // Keyed by the response's full address. When two pages share one, the later page's name
    // replaces the earlier.
    for (const BrowserCachePage& page : caches->pages)
        names.insert(caches->responses.at(page.response).url, page.fileName);
    // Gives an empty name for an address that is no page of this cache. It refers to `names`
    // itself, which must stay alive and complete while pages are copied.
    const LinkedPageName linkedName = [&names](const QString& url) { return names.value(url); };
    int failed = 0;
    for (int i = 0; i < caches->pages.size(); ++i) {
        PageCopy copy = copyCachedPage(*caches, i, destination, QStringLiteral("_"), linkedName);
        if (copy.ok)
            copy.ok = platform::writeFile(util::JoinPath(destination, caches->pages.at(i).fileName), copy.bytes);
        // Covers a failed copy as well as a failed write. The remaining pages are still written,
        // and one failure is enough for exit status 1.
        if (!copy.ok) {
            std::fprintf(err, "quilb export: could not write %s\n", caches->pages.at(i).address.toUtf8().constData());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

int runExportCommand(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    QString format = QStringLiteral("json");
    QString history;
    QString savePages;
    bool historyGiven = false;
    bool optionsEnded = false;
    QString folder;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Help ends the run as soon as it is met, so arguments after it are not checked, while a
        // wrong one before it has already returned 2.
        if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(ExportUsage, out);
            std::fflush(out);
            return 0;
        }
        if (!optionsEnded &&
            (a == QLatin1String("--format") || a == QLatin1String("--history") || a == QLatin1String("--save-pages"))) {
            // The next argument is taken as the value whatever it looks like: "--format --history"
            // sets the format to "--history", which the format check after the loop refuses.
            if (i + 1 >= arguments.size())
                return usageError(err, QStringLiteral("option '%1' needs a value").arg(a));
            (a == QLatin1String("--format")    ? format
             : a == QLatin1String("--history") ? history
                                               : savePages) = arguments.at(++i);
            // Kept apart from the text of `history`, as only a missing option brings in the
            // default folder. `a` still refers to the option although `i` has moved on to its
            // value.
            historyGiven = historyGiven || a == QLatin1String("--history");
        } else if (!optionsEnded && a == QLatin1String("--")) {
            // From here on, arguments that start with "-" are folder names too. A lone "-" is
            // taken as a folder name even without this.
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a.startsWith(u'-')) {
            return usageError(err, QStringLiteral("unknown option '%1'").arg(a));
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            return usageError(err, QStringLiteral("one folder only: '%1'").arg(a));
        }
    }
    if (folder.isEmpty())
        return usageError(err, QStringLiteral("no folder given"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        return usageError(err, QStringLiteral("unknown format '%1'").arg(format));
    // Made absolute here because defaultHistoryFolder looks beside the folder and exportCatalogue
    // names it in its error lines.
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    const ExportResult result = exportCatalogue(absolute, historyGiven ? QFileInfo(history).absoluteFilePath()
                                                                       : defaultHistoryFolder(absolute));
    if (!result.error.isEmpty()) {
        std::fprintf(err, "quilb export: %s\n", result.error.toUtf8().constData());
        return 1;
    }
    // Warnings go to `err` and leave the exit status alone, so `out` holds nothing but the rows.
    for (const QString& w : result.warnings)
        std::fprintf(err, "quilb export: %s\n", w.toUtf8().constData());
    const QByteArray bytes = format == QLatin1String("csv") ? rowsAsCsv(result.rows) : rowsAsJson(result.rows);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
    // The rows are already flushed at this point, so a failure to save pages changes the exit
    // status but not the printed catalogue.
    if (!savePages.isEmpty())
        return saveBrowserCachePages(absolute, QFileInfo(savePages).absoluteFilePath(), err);
    return 0;
}

} // namespace catalogue
