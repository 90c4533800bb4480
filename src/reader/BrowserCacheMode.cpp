#include "BrowserCacheMode.h"

#include "FrameSink.h"

#include "catalogue/BrowserCache.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QString>

#include <optional>

namespace {

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

int runMode(const char* path, catalogue::BrowserCacheKind kind, FrameSink& sink) {
    using namespace platform::frames;
    const QString folder = platform::windowsPath(QFile::decodeName(path));
    // Each answer is written as soon as it is read, so that the program takes the first ones
    // while the later ones are read.
    Payload p;
    const catalogue::BrowserCacheRead read =
        catalogue::readBrowserCache({kind, folder}, [&](catalogue::CachedResponse&& r, std::optional<QString>&& title) {
            p.clear();
            p.bytes(view(r.url.toUtf8()));
            p.bytes(view(r.partition.toUtf8()));
            p.bytes(view(r.head));
            p.u64(r.fetched);
            p.bytes(view(r.file.toUtf8()));
            p.u64(std::uint64_t(r.bodyOffset));
            p.u64(std::uint64_t(r.bodyLength));
            p.u8(title ? 1 : 0);
            p.bytes(title ? view(title->toUtf8()) : std::string_view());
            sink.frame('R', p.data());
        });
    if (!read.error.isEmpty()) {
        p.clear();
        p.bytes(view(read.error.toUtf8()));
        sink.frame('X', p.data());
    }
    for (const QString& name : read.damaged) {
        p.clear();
        p.bytes(view(name.toUtf8()));
        sink.frame('B', p.data());
    }
    return 0;
}

} // namespace

int runFirefoxCacheMode(const char* path, FrameSink& sink) {
    return runMode(path, catalogue::BrowserCacheKind::Firefox, sink);
}
int runChromiumSimpleMode(const char* path, FrameSink& sink) {
    return runMode(path, catalogue::BrowserCacheKind::ChromiumSimple, sink);
}
int runChromiumBlockfileMode(const char* path, FrameSink& sink) {
    return runMode(path, catalogue::BrowserCacheKind::ChromiumBlockfile, sink);
}
