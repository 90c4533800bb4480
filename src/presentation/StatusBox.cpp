#include "presentation/StatusBox.h"

#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderScanner.h"
#include "platform/FileSystem.h"
#include "util/Texts.h"

#include <QLocale>

#include <algorithm>

namespace presentation {

namespace {

// A count right-aligned in 5 characters; a count of 100,000 or more widens the field so that
// every digit shows.
QString countField(int n) {
    return util::PadNumber(n, std::max(5, int(QString::number(n).size())));
}

} // namespace

QStringList countLines(const catalogue::CatalogueTexts& texts) {
    int pages = 0;
    for (const catalogue::ScanRecord& record : texts.scan.scanList.records())
        if (!record.path.startsWith(QChar(0xFF9E))) // ﾞ: the file was deleted
            ++pages;
    int images = texts.scan.imageList.size();
    if (texts.browserCache) {
        // A browser cache view: its pages, and the pictures among its other answers.
        pages = int(texts.browserCache->pages.size());
        images = 0;
        for (const catalogue::CachedResponse& r : texts.browserCache->responses)
            images += catalogue::parseHttpHead(r.head).mimeType.startsWith(QLatin1String("image/")) ? 1 : 0;
    }
    const int addresses = texts.urlList.size();
    QStringList lines = {QStringLiteral("HTML：") + countField(pages) + QStringLiteral(" 個　　画像：") +
                             countField(images) + QStringLiteral(" 個"),
                         QStringLiteral("URL ：") + countField(addresses) + QStringLiteral(" 個")};
    if (texts.scan.depthLimitReached)
        lines.append(depthLimitLine());
    if (texts.scan.cutShort)
        lines.append(QStringLiteral("※ 検索を中止したため、一部のフォルダーしか検索していません"));
    return lines;
}

QString depthLimitLine() {
    // The number in full-width digits, as the line is written.
    QString levels = QString::number(catalogue::FolderScanner::MaxWalkDepth);
    for (QChar& c : levels)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return QStringLiteral("※ ") + levels + QStringLiteral("階層より深いフォルダーは検索していません");
}

QString freeSpaceLine(const QString& path) {
    const quint64 bytes = platform::freeSpace(path.left(3)).value_or(0);
    const QString kilobytes = QLocale(QLocale::English).toString(qulonglong(bytes / 1024));
    return QStringLiteral("ドライブ ") + path.left(2) + QStringLiteral("の空き容量：") + kilobytes +
           QStringLiteral(" Kバイト");
}

} // namespace presentation
