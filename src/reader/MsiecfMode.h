#pragma once

// The "msiecf" mode: reads an index.dat of Internet Explorer 4 to 6 with libmsiecf and writes
//   'D'  a cache subfolder the index names: its name's bytes (one frame each, in table order)
//   'U'  a URL record: u8 which texts converted (bit 0 location, bit 1 file name), the location
//        and the file name as UTF-8 (Windows-31J in the file), u8 the subfolder's number
//        (0xFF when unknown), u64 last access and u64 last modification (FILETIME), the record's
//        data bytes
//   'B'  a record, or the data of the URL record that follows, that could not be read (damage
//        inside the file): the library's reason
//   'X'  the file could not be opened as an index: the library's reason as UTF-8
// Other record kinds (redirections, leaks) are left out.

class FrameSink;

int runMsiecfMode(const char* path, FrameSink& sink);
