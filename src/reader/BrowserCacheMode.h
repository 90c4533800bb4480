#pragma once

// The modes "firefox-cache", "chromium-simple" and "chromium-blockfile": read every answer of a
// disk cache of today's browsers (the folder given: "...\cache2", "...\Cache_Data", "...\Cache")
// with the readers of catalogue/BrowserCache.h, and write
//   'R'  an answer: the URL, the key's part before it, the response head (each as bytes), u64
//        last fetch (FILETIME), the file holding the body (relative to the folder, "/" between
//        parts), u64 body offset, u64 stored body length, u8 1 when the answer is a page (else
//        0), the page's title as UTF-8 (empty for an answer that is not a page)
//   'B'  an entry file that is not a sound entry: its name relative to the folder
//   'X'  the cache as a whole could not be read: the reason
// The bodies of pages are decoded here for their titles, so a body that makes a decoder
// misbehave harms only this process.

class FrameSink;

int runFirefoxCacheMode(const char* path, FrameSink& sink);
int runChromiumSimpleMode(const char* path, FrameSink& sink);
int runChromiumBlockfileMode(const char* path, FrameSink& sink);
