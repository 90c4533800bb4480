#include "MsiecfMode.h"

#include "FrameSink.h"

#include <libmsiecf.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

void dropError(libmsiecf_error_t*& error) {
    if (error)
        libmsiecf_error_free(&error);
}

std::string takeError(libmsiecf_error_t*& error) {
    if (!error)
        return "unknown error";
    char text[512] = {};
    libmsiecf_error_sprint(error, text, sizeof text);
    libmsiecf_error_free(&error);
    // The library's message is several lines ending with the innermost cause; keep the first.
    std::string out(text, strnlen(text, sizeof text));
    if (const std::size_t nl = out.find('\n'); nl != std::string::npos)
        out.resize(nl);
    return out;
}

using SizeFn = int (*)(libmsiecf_item_t*, size_t*, libmsiecf_error_t**);
using TextFn = int (*)(libmsiecf_item_t*, uint8_t*, size_t, libmsiecf_error_t**);

// One UTF-8 string of an item up to its NUL; false when it has none or it does not convert.
bool itemText(libmsiecf_item_t* item, SizeFn sizeOf, TextFn textOf, std::string& out) {
    out.clear();
    libmsiecf_error_t* error = nullptr;
    size_t size = 0;
    if (sizeOf(item, &size, &error) != 1) {
        dropError(error);
        return false;
    }
    if (size == 0)
        return true;
    out.assign(size, '\0');
    if (textOf(item, reinterpret_cast<uint8_t*>(out.data()), size, &error) != 1) {
        dropError(error);
        out.clear();
        return false;
    }
    out.resize(strnlen(out.data(), out.size()));
    return true;
}

// The record's data; false with the library's reason in `why` when it could not be read (its
// size field points outside the record, or asks for more memory than the reader may have).
bool itemData(libmsiecf_item_t* item, std::string& out, std::string& why) {
    out.clear();
    libmsiecf_error_t* error = nullptr;
    size_t size = 0;
    if (libmsiecf_url_get_data_size(item, &size, &error) != 1) {
        why = takeError(error);
        return false;
    }
    if (size == 0)
        return true;
    try {
        out.assign(size, '\0');
    } catch (const std::bad_alloc&) {
        why = "record data too large";
        return false;
    }
    if (libmsiecf_url_get_data(item, reinterpret_cast<uint8_t*>(out.data()), size, &error) != 1) {
        why = takeError(error);
        out.clear();
        return false;
    }
    return true;
}

struct FileCloser {
    void operator()(libmsiecf_file_t* file) const {
        libmsiecf_error_t* error = nullptr;
        if (libmsiecf_file_close(file, &error) != 0)
            dropError(error);
        libmsiecf_file_free(&file, &error);
        dropError(error);
    }
};

void writeFailure(FrameSink& sink, const std::string& why) {
    platform::frames::Payload p;
    p.bytes(why);
    sink.frame('X', p.data());
}

} // namespace

int runMsiecfMode(const char* path, FrameSink& sink) {
    libmsiecf_error_t* error = nullptr;
    libmsiecf_file_t* file = nullptr;
    if (libmsiecf_file_initialize(&file, &error) != 1) {
        writeFailure(sink, takeError(error));
        return 0;
    }
    if (libmsiecf_file_open(file, path, libmsiecf_get_access_flags_read(), &error) != 1) {
        writeFailure(sink, takeError(error));
        libmsiecf_file_free(&file, &error);
        dropError(error);
        return 0;
    }
    // Closed and freed on every way out, so that a sanitizer build finds no leak.
    const std::unique_ptr<libmsiecf_file_t, FileCloser> owner(file);
    if (libmsiecf_file_set_ascii_codepage(file, LIBMSIECF_CODEPAGE_WINDOWS_932, &error) != 1)
        dropError(error);

    platform::frames::Payload p;
    int directories = 0;
    if (libmsiecf_file_get_number_of_cache_directories(file, &directories, &error) != 1) {
        dropError(error);
        directories = 0;
    }
    for (int i = 0; i < directories; ++i) {
        char name[16] = {};
        p.clear();
        if (libmsiecf_file_get_cache_directory_name(file, i, name, sizeof name, &error) == 1)
            p.bytes(std::string_view(name, strnlen(name, sizeof name)));
        else {
            dropError(error);
            p.bytes({});
        }
        sink.frame('D', p.data());
    }

    int items = 0;
    if (libmsiecf_file_get_number_of_items(file, &items, &error) != 1) {
        writeFailure(sink, takeError(error));
        return 0;
    }
    std::string location;
    std::string fileName;
    std::string data;
    for (int i = 0; i < items; ++i) {
        libmsiecf_item_t* item = nullptr;
        if (libmsiecf_file_get_item_by_index(file, i, &item, &error) != 1) {
            p.clear();
            p.bytes(takeError(error));
            sink.frame('B', p.data());
            continue;
        }
        uint8_t type = 0;
        if (libmsiecf_item_get_type(item, &type, &error) == 1 && type == LIBMSIECF_ITEM_TYPE_URL) {
            const bool hasLocation =
                itemText(item, libmsiecf_url_get_utf8_location_size, libmsiecf_url_get_utf8_location, location);
            const bool hasFileName =
                itemText(item, libmsiecf_url_get_utf8_filename_size, libmsiecf_url_get_utf8_filename, fileName);
            uint8_t directory = 0xFF;
            if (libmsiecf_url_get_cache_directory_index(item, &directory, &error) != 1) {
                dropError(error);
                directory = 0xFF;
            }
            uint64_t primary = 0;
            uint64_t secondary = 0;
            if (libmsiecf_url_get_primary_time(item, &primary, &error) != 1) {
                dropError(error);
                primary = 0;
            }
            if (libmsiecf_url_get_secondary_time(item, &secondary, &error) != 1) {
                dropError(error);
                secondary = 0;
            }
            std::string why;
            if (!itemData(item, data, why)) {
                p.clear();
                p.bytes(why);
                sink.frame('B', p.data());
            }
            p.clear();
            p.u8(uint8_t((hasLocation ? 1 : 0) | (hasFileName ? 2 : 0)));
            p.bytes(location);
            p.bytes(fileName);
            p.u8(directory);
            p.u64(primary);
            p.u64(secondary);
            p.bytes(data);
            sink.frame('U', p.data());
        }
        dropError(error);
        libmsiecf_item_free(&item, &error);
        dropError(error);
    }
    return 0;
}
