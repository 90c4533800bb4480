// quilb-listcheck PROGRAM_FOLDER VIEW_FOLDER
//
// Checks the list files a program folder holds for one view folder (a Windows path such as
// "C:\WINDOWS\Temporary Internet Files"), as the kill harness needs after the program was
// killed, restarted and closed: the URL list file, the folder scan file and its dates and the
// catalogue list file with its arrays read back; the catalogue belongs to the scan list beside it;
// and every row with a file names the file its serial stands for, and that file exists. Prints one line per fault and
// exits with 1 when there was one, 0 otherwise.

#include "catalogue/ListFiles.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

using namespace catalogue;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quilb-listcheck PROGRAM_FOLDER VIEW_FOLDER\n");
        return 2;
    }
    const QString programHost = QDir(args.at(1)).absolutePath();
    platform::resetDriveMap(programHost);
    const QString programFolder = platform::windowsPath(programHost);
    const QString viewFolder = args.at(2);
    QTextStream out(stdout);
    int faults = 0;
    const auto fault = [&](const QString& text) {
        out << "fault: " << text << '\n';
        ++faults;
    };

    const std::optional<StoredUrlList> urls = loadUrlListFile(programFolder);
    if (!urls)
        fault(QStringLiteral("the URL list file does not read back"));
    const QString stamp = urls ? urls->stamp : QString();
    const std::optional<ScanData> scan = loadFolderScanFile(programFolder, viewFolder, stamp);
    if (!scan)
        fault(QStringLiteral("the folder scan file does not read back with the URL list's stamp"));
    if (scan && !loadFolderScanDates(programFolder, viewFolder, *scan))
        fault(QStringLiteral("the folder scan dates do not read back or belong to another scan"));
    if (!scan) {
        out.flush();
        return 1;
    }

    Catalogue catalogue;
    const CatalogueLoad loaded = loadCatalogueListFile(programFolder, viewFolder, scan->scanList, catalogue);
    if (loaded != CatalogueLoad::Loaded) {
        fault(loaded == CatalogueLoad::Mismatched ? QStringLiteral("the catalogue list file belongs to another scan")
                                                  : QStringLiteral("the catalogue list file does not read back"));
        out.flush();
        return 1;
    }
    const QList<qsizetype> starts = catalogue.rowStarts();
    const qsizetype end = catalogue.rowText.indexOf(QChar(0));
    int rows = 0;
    for (int r = 0; r < starts.size(); ++r) {
        const qsizetype from = starts.at(r) + 1;
        const qsizetype to = r + 1 < starts.size() ? starts.at(r + 1) : end;
        const QStringList cells = catalogue.rowText.mid(from, to - from).split(QChar(2));
        if (cells.size() < 3 || cells.at(2).isEmpty())
            continue;
        ++rows;
        const QString path = scan->scanList.relativePathOfSerial(catalogue.fileSerials.value(r, -1));
        // A cache view shows the file's name; a folder of saved pages its path in the folder.
        if (util::FileNameOf(path).compare(cells.at(2), Qt::CaseInsensitive) != 0 &&
            path.compare(cells.at(2), Qt::CaseInsensitive) != 0)
            fault(QStringLiteral("row %1 shows %2 but its serial names %3").arg(r).arg(cells.at(2), path));
        // A row of a file a delete took away (to the backup folder or the Trash) is stale.
        else if (!path.isEmpty() &&
                 !platform::fileExists(util::JoinPath(viewFolder, path.startsWith(u'\\') ? path.mid(1) : path)))
            fault(QStringLiteral("row %1 shows %2, whose file is gone").arg(r).arg(cells.at(2)));
    }
    out << "checked: " << rows << " rows with a file, " << scan->scanList.size() << " scanned pages\n";
    out.flush();
    return faults == 0 ? 0 : 1;
}
