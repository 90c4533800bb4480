// Chromium blockfile caches: the input is split at the bytes "\xff\xfe\xfd\xfc" into the files
// "index", "data_0".."data_3" and "f_000001" (in that order), which the reader walks through
// its table, chains and stream addresses.

#include "catalogue/ChromiumBlockfileCache.h"
#include "catalogue/HttpHead.h"

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const char* const names[] = {"index", "data_0", "data_1", "data_2", "data_3", "f_000001"};
    QHash<QString, QByteArray> files;
    qsizetype at = 0;
    for (const char* name : names) {
        const qsizetype end = bytes.indexOf("\xff\xfe\xfd\xfc", at);
        files.insert(QString::fromLatin1(name), bytes.mid(at, end < 0 ? -1 : end - at));
        if (end < 0)
            break;
        at = end + 4;
    }
    const catalogue::BlockfileReadFn read = [&files](const QString& name, qint64 offset, qint64 length) {
        const QByteArray& file = files[name];
        if (offset < 0 || length < 0 || offset >= file.size())
            return QByteArray();
        return file.mid(qsizetype(offset), qsizetype(std::min<qint64>(length, file.size() - offset)));
    };
    const catalogue::BlockfileResult result = catalogue::readBlockfileCache(read, 10000);
    for (const catalogue::CachedResponse& r : result.responses) {
        (void)catalogue::parseHttpHead(r.head);
        if (r.bodyOffset < 0 || r.bodyLength < 0)
            std::abort();
    }
    return 0;
}
