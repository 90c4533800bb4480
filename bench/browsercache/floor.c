/*
 * Walks a browser cache in one of three layouts, finds the HTTP head stored with each entry,
 * counts the entries whose head passes as an HTML page, and reads the start of each such page's
 * body. The three public functions are independent of each other and differ in how they locate
 * head and body; from there they share the same steps: isPage decides and reports gzip,
 * storedStart sets how much to read, bodyStart inflates it. The inflated bytes are thrown away,
 * since only the work of getting them matters. An entry that cannot be read or parsed is skipped,
 * and the walk goes on.
 */
#define _GNU_SOURCE /* memmem, strcasestr */
#include "floor.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

enum { TitleBytes = 8192, StoredStart = 65536 };

/* The stored bytes of a body that give its first 8,192 bytes: those bytes themselves, or
 * enough of a compressed body to inflate them. */
static size_t storedStart(size_t bodyLength, int gzip) {
    /* A body of 20,000 stored bytes gives 8,192 when plain and all 20,000 when gzip; one of
       100,000 gives 65,536 when gzip. */
    const size_t wanted = gzip ? StoredStart : TitleBytes;
    return bodyLength < wanted ? bodyLength : wanted;
}

/* The casts come before the shifts because a byte promotes to signed int, where a value of 0x80 or
   more shifted by 24 would overflow. Firefox's numbers are read with this one, Chromium's with
   le32. */
static uint32_t be32(const unsigned char* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}
static uint32_t le32(const unsigned char* p) {
    return (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

/* True for a head of a whole HTML answer; *gzip set when its body is gzip-compressed. */
static int isPage(const char* head, size_t length, int* gzip) {
    /* The copy gives the string searches a terminator, which the stored head may lack. When it
       cannot be allocated *gzip stays untouched, so callers set it to 0 first. */
    char* text = malloc(length + 1);
    if (!text)
        return 0;
    /* Chromium separates header lines with zero bytes. Turned into line ends, they no longer stop
       strstr and strcasestr after the status line. */
    for (size_t i = 0; i < length; ++i)
        text[i] = head[i] ? head[i] : '\n';
    text[length] = 0;
    const int page =
        strncmp(text, "HTTP/", 5) == 0 && strstr(text, " 200") && strcasestr(text, "content-type: text/html");
    *gzip = strcasestr(text, "content-encoding: gzip") != NULL;
    free(text);
    return page;
}

/* The first bytes of a page: inflated when compressed. */
static void bodyStart(const unsigned char* stored, size_t length, int gzip) {
    /* One static buffer, overwritten by each compressed page. A plain body needs no work here, as
       the caller has already read it. */
    static unsigned char out[TitleBytes];
    if (!gzip)
        return;
    z_stream z;
    memset(&z, 0, sizeof z);
    /* 31 is 15 + 16: the largest window, with a gzip header expected instead of a zlib one. */
    if (inflateInit2(&z, 31) != Z_OK)
        return;
    z.next_in = (unsigned char*)stored;
    z.avail_in = (uInt)length;
    z.next_out = out;
    z.avail_out = sizeof out;
    /* The result is not checked: the input may be cut at 65,536 bytes and the output stops at
       8,192, so the end of the stream is often not reached. */
    inflate(&z, Z_SYNC_FLUSH);
    inflateEnd(&z);
}

static unsigned char* readAt(int fd, off_t offset, size_t length) {
    /* malloc(0) may return NULL, so at least one byte is asked for and NULL keeps meaning failure.
       The caller frees the result. */
    unsigned char* bytes = malloc(length ? length : 1);
    /* A short read counts as failure, so a caller that gets a pointer can rely on all length
       bytes. */
    if (bytes && pread(fd, bytes, length, offset) != (ssize_t)length) {
        free(bytes);
        return NULL;
    }
    return bytes;
}

long floorFirefox(const char* cache2) {
    char path[4096];
    snprintf(path, sizeof path, "%s/entries", cache2);
    DIR* dir = opendir(path);
    if (!dir)
        return -1;
    long pages = 0;
    struct dirent* e;
    while ((e = readdir(dir))) {
        if (e->d_name[0] == '.')
            continue;
        snprintf(path, sizeof path, "%s/entries/%s", cache2, e->d_name);
        const int fd = open(path, O_RDONLY);
        struct stat st;
        /* The file must hold at least the 4 bytes of the offset at its end. */
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 4) {
            if (fd >= 0)
                close(fd);
            continue;
        }
        unsigned char last[4];
        uint32_t offset = 0;
        /* The body lies at the start of the file and the metadata right behind it, so this offset
           is also the length of the body. */
        if (pread(fd, last, 4, st.st_size - 4) == 4)
            offset = be32(last);
        unsigned char* meta = offset < st.st_size ? readAt(fd, offset, (size_t)(st.st_size - offset)) : NULL;
        if (meta) {
            const size_t length = (size_t)(st.st_size - offset);
            /* The metadata opens with 4 bytes and then 2 bytes for each started 256 KiB of body. A
               body of 300,000 bytes has 2 chunks, so at becomes 8. Zero is handled apart because
               offset - 1 would wrap. */
            const size_t chunks = offset ? (offset - 1) / 262144 + 1 : 0;
            size_t at = 4 + 2 * chunks;
            if (at + 32 < length) {
                const uint32_t keySize = be32(meta + at + 24);
                /* Skips the fixed fields, the key and its terminator: with at = 8 and a key of 40
                   bytes the elements begin at 81. */
                at += 32 + keySize + 1;
                /* Elements are pairs of zero-terminated name and value. The last 4 bytes are the
                   offset read above, not an element. */
                while (at < length - 4) {
                    const char* name = (const char*)meta + at;
                    const size_t nameLength = strnlen(name, length - at);
                    const char* value = name + nameLength + 1;
                    /* A name that runs to the end of the metadata has no value behind it, and
                       value would point outside the buffer. */
                    if (at + nameLength + 1 >= length)
                        break;
                    const size_t valueLength = strnlen(value, length - at - nameLength - 1);
                    if (strcmp(name, "response-head") == 0) {
                        int gzip = 0;
                        if (isPage(value, valueLength, &gzip)) {
                            ++pages;
                            const size_t stored = storedStart(offset, gzip);
                            unsigned char* body = readAt(fd, 0, stored);
                            if (body)
                                bodyStart(body, stored, gzip);
                            free(body);
                        }
                        break;
                    }
                    at += nameLength + 1 + valueLength + 1;
                }
            }
        }
        free(meta);
        close(fd);
    }
    closedir(dir);
    return pages;
}

long floorSimple(const char* folder) {
    DIR* dir = opendir(folder);
    if (!dir)
        return -1;
    long pages = 0;
    struct dirent* e;
    char path[4096];
    while ((e = readdir(dir))) {
        const size_t n = strlen(e->d_name);
        /* Entry files have 16 characters and then "_0"; other names in the folder are passed over. */
        if (n != 18 || strcmp(e->d_name + 16, "_0") != 0)
            continue;
        snprintf(path, sizeof path, "%s/%s", folder, e->d_name);
        const int fd = open(path, O_RDONLY);
        struct stat st;
        /* 72 is the 24-byte header plus two 24-byte end records, one behind the body and one at
           the end of the file. */
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 72) {
            if (fd >= 0)
                close(fd);
            continue;
        }
        unsigned char header[24], end[24];
        if (pread(fd, header, 24, 0) == 24 && pread(fd, end, 24, st.st_size - 24) == 24) {
            const uint32_t keyLength = le32(header + 12);
            unsigned char* key = readAt(fd, 24, keyLength);
            const uint32_t stream0 = le32(end + 16);
            /* Stream 0 is found from the end of the file backwards; flag 2 means 32 more bytes
               before the last end record. With 10,000 bytes, the flag set and a stream of 2,000,
               start is 10,000 - 24 - 32 - 2,000 = 7,944. */
            const off_t start = st.st_size - 24 - ((le32(end + 8) & 2) ? 32 : 0) - stream0;
            unsigned char* info = start > 24 ? readAt(fd, start, stream0) : NULL;
            if (key && info) {
                /* Binary fields precede the status line in stream 0, so the head is searched for
                   by its first bytes. */
                const unsigned char* http = memmem(info, stream0, "HTTP/", 5);
                int gzip = 0;
                if (http && isPage((const char*)http, stream0 - (size_t)(http - info), &gzip)) {
                    ++pages;
                    const off_t bodyAt = 24 + keyLength;
                    /* The 24 is the end record between body and stream 0. With start 7,944 and a
                       key of 60 bytes, the body begins at 84 and has 7,836 bytes. A page without a
                       body is still counted. */
                    const off_t bodyLength = start - 24 - bodyAt;
                    const size_t stored = storedStart((size_t)bodyLength, gzip);
                    unsigned char* body = bodyLength > 0 ? readAt(fd, bodyAt, stored) : NULL;
                    if (body)
                        bodyStart(body, stored, gzip);
                    free(body);
                }
            }
            free(key);
            free(info);
        }
        close(fd);
    }
    closedir(dir);
    return pages;
}

/* *size is not set when the file cannot be opened, so callers start it at 0. The caller frees the
   bytes. */
static unsigned char* wholeFile(const char* folder, const char* name, size_t* size) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0)
            close(fd);
        return NULL;
    }
    unsigned char* bytes = readAt(fd, 0, (size_t)st.st_size);
    close(fd);
    *size = (size_t)st.st_size;
    return bytes;
}

/* The bytes of a block address in the block files, or NULL. */
static const unsigned char* block(unsigned char* files[4], size_t sizes[4], uint32_t address, size_t length) {
    static const size_t blockSizes[] = {0, 36, 256, 1024, 4096};
    const uint32_t type = (address >> 28) & 7;
    const uint32_t file = (address >> 16) & 0xFF;
    /* The top bit marks an address in use. Type 0, a body in its own file, is refused here and
       handled by floorBlockfile. */
    if (!(address & 0x80000000u) || type < 2 || type > 4 || file > 3 || !files[file])
        return NULL;
    /* Blocks follow an 8,192-byte header. Address 0xA0010005 is type 2, file 1, block 5, so at is
       8,192 + 5 * 256 = 9,472. */
    const size_t at = 8192 + (address & 0xFFFF) * blockSizes[type];
    return at + length <= sizes[file] ? files[file] + at : NULL;
}

long floorBlockfile(const char* folder) {
    size_t indexSize = 0;
    unsigned char* index = wholeFile(folder, "index", &indexSize);
    if (!index || indexSize < 368)
        return -1;
    unsigned char* files[4] = {NULL, NULL, NULL, NULL};
    size_t sizes[4] = {0, 0, 0, 0};
    const char* names[4] = {"data_0", "data_1", "data_2", "data_3"};
    /* files[0] stays NULL, so block() refuses addresses in it, as it does for a data file that
       could not be read. */
    for (int i = 1; i < 4; ++i)
        files[i] = wholeFile(folder, names[i], &sizes[i]);
    const uint32_t tableLength = le32(index + 28);
    long pages = 0;
    long visited = 0;
    /* The table ends at its recorded length or at the last slot that fits the file, whichever
       comes first. */
    for (uint32_t slot = 0; slot < tableLength && 368 + 4 * (size_t)slot + 4 <= indexSize; ++slot) {
        uint32_t address = le32(index + 368 + 4 * slot);
        /* The count runs over all slots together, so a chain that leads back to itself still ends. */
        while ((address & 0x80000000u) && visited++ < 10000000) {
            const unsigned char* entry = block(files, sizes, address, 256);
            if (!entry)
                break;
            /* The next address is taken before any continue below; otherwise a skipped entry would
               be visited again instead of its successor. */
            address = le32(entry + 4);
            const uint32_t infoSize = le32(entry + 40), bodySize = le32(entry + 44);
            const unsigned char* info = block(files, sizes, le32(entry + 56), infoSize);
            if (!info)
                continue;
            const unsigned char* http = memmem(info, infoSize, "HTTP/", 5);
            int gzip = 0;
            if (!http || !isPage((const char*)http, infoSize - (size_t)(http - info), &gzip))
                continue;
            ++pages;
            const uint32_t bodyAddress = le32(entry + 60);
            const size_t stored = storedStart(bodySize, gzip);
            if (((bodyAddress >> 28) & 7) == 0) {
                char name[16];
                /* The low 28 bits name the file: 0x8000001A gives "f_00001a". */
                snprintf(name, sizeof name, "f_%06x", bodyAddress & 0x0FFFFFFF);
                char path[4096];
                snprintf(path, sizeof path, "%s/%s", folder, name);
                const int fd = open(path, O_RDONLY);
                unsigned char* body = fd >= 0 ? readAt(fd, 0, stored) : NULL;
                if (body)
                    bodyStart(body, stored, gzip);
                free(body);
                if (fd >= 0)
                    close(fd);
            } else if ((entry = block(files, sizes, bodyAddress, stored))) {
                /* The body is already in memory with its block file, so there is nothing to read
                   or free. entry can be reused because its fields have all been taken. */
                bodyStart(entry, stored, gzip);
            }
        }
    }
    for (int i = 0; i < 4; ++i)
        free(files[i]);
    free(index);
    return pages;
}
