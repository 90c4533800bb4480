// The list file readers: URL list, folder scan file and dates, catalogue list file and arrays,
// title cache. Whatever they accept must write back to a text they accept again, with the same
// check of the catalogue list file.

#include "catalogue/Catalogue.h"
#include "catalogue/ListFiles.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = platform::decodeOwnFile(bytes);
    const QString stamp = text.left(12);

    if (auto urls = catalogue::parseUrlListFile(text)) {
        const QString again = catalogue::urlListFileText(urls->stamp, urls->historyFolder, urls->list);
        if (!catalogue::parseUrlListFile(again))
            std::abort();
    }
    if (auto scan = catalogue::parseFolderScanFile(text, stamp)) {
        if (!catalogue::parseFolderScanFile(catalogue::folderScanFileText(stamp, *scan), stamp))
            std::abort();
        if (catalogue::catalogueCheck(scan->scanList, bytes) == QLatin1String(catalogue::UncheckedCatalogue))
            std::abort();
    }
    (void)catalogue::parseFileDates(bytes);
    catalogue::Catalogue c;
    QString check;
    if (catalogue::parseCatalogueListFile(text, c, &check)) {
        catalogue::Catalogue back;
        QString checkBack;
        if (!catalogue::parseCatalogueListFile(catalogue::catalogueListFileText(c, check), back, &checkBack) ||
            back.rowText != c.rowText || checkBack != check)
            std::abort();
        (void)c.rowCount();
    }
    (void)catalogue::parseCatalogueArrays(bytes, c);
    if (auto titles = catalogue::TitleCache::fromText(text)) {
        if (!catalogue::TitleCache::fromText(titles->text()))
            std::abort();
    }
    (void)catalogue::convertOldUrlListText(text);
    return 0;
}
