// The list file readers: URL list, folder scan file and dates, catalogue list file and arrays,
// title cache. Whatever they accept must write back to a text they accept again.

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
    }
    (void)catalogue::parseFileDates(bytes);
    catalogue::Catalogue c;
    if (catalogue::parseCatalogueListFile(text, c)) {
        catalogue::Catalogue back;
        if (!catalogue::parseCatalogueListFile(catalogue::catalogueListFileText(c), back) || back.rowText != c.rowText)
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
