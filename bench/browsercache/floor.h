/* The plain floor of the browser cache benchmark: what the program must read of a cache of
 * today's browsers, read with POSIX calls and zlib and nothing else. Each returns the pages it
 * found (answers with status 200 and a text/html type), -1 when the folder cannot be read. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Firefox: every file of "<cache2>/entries": the last 4 bytes, the metadata they point to (key
 * and elements), and of a page the first 8,192 bytes of its body, inflated when compressed. */
long floorFirefox(const char* cache2);
/* Chromium Simple: every "_0" file: header, key, the last end record, stream 0, and of a page
 * the start of its body, inflated when compressed. */
long floorSimple(const char* folder);
/* Chromium blockfile: "index", "data_1".."data_3" read whole, every entry of the table and its
 * chain, its stream 0 and a page's body start (from a block file or an "f_" file). */
long floorBlockfile(const char* folder);

#ifdef __cplusplus
}
#endif
