#pragma once

// The status lines the image console shows for the view folder: the counts of its HTML pages,
// images and known addresses, and the free space of a drive. The console appends them in
// colour 2.

#include <QString>
#include <QStringList>

namespace catalogue {
struct CatalogueTexts;
}

namespace presentation {

// "HTML：" + pages + " 個　　画像：" + images + " 個" and "URL ：" + addresses + " 個", the
// numbers right-aligned in 5 characters (a number of six or more digits shows all of them).
// Pages marked as deleted ("ﾞ") do not count. When the last walk stopped at the depth limit,
// the line of depthLimitLine follows; when it was stopped before its end, a line saying so.
QStringList countLines(const catalogue::CatalogueTexts& texts);

// Says that subfolders deeper than the walk goes (FolderScanner::MaxWalkDepth levels) were not
// searched: "※ １６階層より深いフォルダーは検索していません".
QString depthLimitLine();

// "ドライブ C:の空き容量：123,456 Kバイト" for the drive of `path`; 0 when it cannot be asked.
QString freeSpaceLine(const QString& path);

} // namespace presentation
