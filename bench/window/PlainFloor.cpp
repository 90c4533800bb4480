/*
 * Times the bare file work of opening two browser cache layouts and tallies what was read. Each
 * entry point notes the clock, lets the helpers add to one Read, and sets its seconds last. The
 * folder helper returns the subfolders it met instead of descending, so the caller picks which to
 * enter and the walk ends one level down. One 8,192-byte buffer serves all plain reads of a run,
 * each overwriting the last. A file or folder that cannot be opened adds nothing and raises no
 * error.
 */
#include "PlainFloor.h"

#include <libmsiecf.h>

#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace floors {

namespace {

// Compares what follows the last dot, ignoring case, so "a.b.HTML" matches "html"; the extensions
// are passed without their dot.
bool hasExtension(const char* name, std::initializer_list<const char*> extensions) {
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    for (const char* e : extensions)
        if (::strcasecmp(dot + 1, e) == 0)
            return true;
    return false;
}

// Returns the bytes read, at most `limit`. The buffer must not be empty, or the first request
// would be for zero bytes and end the loop.
std::int64_t readUpTo(const std::string& path, std::int64_t limit, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::int64_t total = 0;
    while (total < limit) {
        // With the 8,192-byte buffer, a 20,000-byte file read whole arrives as 8,192, 8,192 and
        // 3,616 bytes if no read falls short; a further read returning 0 ends it.
        const ssize_t n =
            ::read(fd, buffer.data(), size_t(std::min<std::int64_t>(std::int64_t(buffer.size()), limit - total)));
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

constexpr std::int64_t Whole = std::int64_t(1) << 40;

// Lists `folder`: reads the head of each page, index files whole when `indexFiles`, and
// returns the subfolders.
std::vector<std::string> readFolder(const std::string& folder, bool indexFiles, Read& out, std::vector<char>& buffer) {
    std::vector<std::string> subfolders;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return subfolders;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        // This also drops "." and "..", which would otherwise be returned as subfolders.
        if (n[0] == '.')
            continue;
        const std::string path = folder + '/' + n;
        if (e->d_type == DT_DIR)
            subfolders.push_back(path);
        else if (hasExtension(n, {"htm", "html", "shtml"}))
            out.bytes += readUpTo(path, 8192, buffer);
        else if (indexFiles && hasExtension(n, {"dat"}))
            out.bytes += readUpTo(path, Whole, buffer);
    }
    ::closedir(d);
    return subfolders;
}

// Decodes every record of an index.dat: its type, and of a URL record the address, the file
// name and the cache folder.
void decodeIndex(const std::string& path, Read& out) {
    libmsiecf_file_t* file = nullptr;
    if (libmsiecf_file_initialize(&file, nullptr) != 1)
        return;
    if (libmsiecf_file_open(file, path.c_str(), LIBMSIECF_OPEN_READ, nullptr) == 1) {
        int items = 0;
        libmsiecf_file_get_number_of_items(file, &items, nullptr);
        std::vector<uint8_t> text(4096);
        for (int i = 0; i < items; ++i) {
            libmsiecf_item_t* item = nullptr;
            if (libmsiecf_file_get_item_by_index(file, i, &item, nullptr) != 1)
                continue;
            uint8_t type = 0;
            libmsiecf_item_get_type(item, &type, nullptr);
            if (type == LIBMSIECF_ITEM_TYPE_URL) {
                size_t size = 0;
                // A string larger than the buffer is not fetched, but its record still counts.
                if (libmsiecf_url_get_utf8_location_size(item, &size, nullptr) == 1 && size <= text.size())
                    libmsiecf_url_get_utf8_location(item, text.data(), text.size(), nullptr);
                if (libmsiecf_url_get_utf8_filename_size(item, &size, nullptr) == 1 && size <= text.size())
                    libmsiecf_url_get_utf8_filename(item, text.data(), text.size(), nullptr);
                uint8_t folder = 0;
                libmsiecf_url_get_cache_directory_index(item, &folder, nullptr);
            }
            // Counts items of every type, not URL records alone; the index's size is not added to
            // the bytes.
            ++out.records;
            libmsiecf_item_free(&item, nullptr);
        }
        libmsiecf_file_close(file, nullptr);
    }
    libmsiecf_file_free(&file, nullptr);
}

} // namespace

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Read ie3Start(const std::string& viewFolder, const std::string& historyFolder) {
    const double start = now();
    Read out;
    std::vector<char> buffer(8192);
    // The listing is complete before the loop starts, so the inner calls can reuse the buffer.
    for (const std::string& sub : readFolder(viewFolder, true, out, buffer)) {
        const size_t slash = sub.rfind('/');
        if (::strncasecmp(sub.c_str() + slash + 1, "cache", 5) == 0)
            readFolder(sub, true, out, buffer);
    }
    if (DIR* d = ::opendir(historyFolder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (::strncasecmp(e->d_name, "mm", 2) == 0 && hasExtension(e->d_name, {"dat"}))
                out.bytes += readUpTo(historyFolder + '/' + e->d_name, Whole, buffer);
        ::closedir(d);
    }
    out.seconds = now() - start;
    return out;
}

Read ie5Start(const std::string& viewFolder, const std::string& historyFolder) {
    const double start = now();
    Read out;
    std::vector<char> buffer(8192);
    const std::string content = viewFolder + "/Content.IE5";
    decodeIndex(content + "/index.dat", out);
    // Passing false keeps index.dat, already decoded above, from being read again as plain bytes.
    for (const std::string& sub : readFolder(content, false, out, buffer))
        readFolder(sub, false, out, buffer);
    decodeIndex(historyFolder + "/History.IE5/index.dat", out);
    out.seconds = now() - start;
    return out;
}

} // namespace floors
