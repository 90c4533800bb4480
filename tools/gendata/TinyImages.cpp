/*
 * Builds three complete 8 x 8 image files in memory, byte by byte, with no image library; only the
 * PNG pixel data goes through Qt's zlib compression. The three builders are independent and keep
 * no state between calls, so a seed gives the same picture each time. The PNG path assembles its
 * raw data first and passes each piece through a helper that adds length and checksum. In the JPEG
 * the seed reaches only the comment segment, so the picture itself stays the same.
 */
#include "gendata/TinyImages.h"

#include <QtEndian>

namespace gendata {

namespace {

// The GIF and PNG follow this value, but the JPEG has 8 x 8 written into its frame header. It must
// stay even, because the GIF loop takes pixels in pairs within a row.
constexpr int Side = 8;

void putBE32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

quint32 crc32(const QByteArray& bytes) {
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes)
        c = table[(c ^ uchar(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the CRC covers type and data together. An empty chunk
// such as IEND therefore still carries a CRC over its four type letters.
void pngChunk(QByteArray& out, const char* type, const QByteArray& data) {
    putBE32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    putBE32(out, crc32(typed));
}

} // namespace

QByteArray tinyGif(quint32 seed) {
    QByteArray out("GIF89a");
    out += char(Side);
    out += char(0);
    out += char(Side);
    out += char(0);
    out += char(0x81); // global colour table of 4 entries
    out += char(0);
    out += char(0);
    for (int i = 0; i < 4; ++i) {
        out += char((seed * 37 + i * 80) & 0xFF);
        out += char((seed * 91 + i * 50) & 0xFF);
        out += char((seed * 53 + i * 110) & 0xFF);
    }
    out += char(0x2C);
    out += QByteArray("\0\0\0\0", 4);
    out += char(Side);
    out += char(0);
    out += char(Side);
    out += char(0);
    out += char(0);
    out += char(2); // LZW minimum code size

    // Every code is 3 bits wide: a clear code before each pair of pixels keeps the code table
    // from growing past 8 entries.
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs codes lowest bit first. At most 7 bits wait between calls, so the rest is flushed
    // after the end code.
    auto put = [&](quint32 code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int p = 0; p < Side * Side; p += 2) {
        put(4);
        put(quint32((p / Side + p % Side + seed) % 4));
        put(quint32((p / Side + p % Side + 1 + seed) % 4));
    }
    put(5);
    if (count > 0)
        data += char(bits & 0xFF);
    // One length byte is enough: 97 codes of 3 bits make 291 bits, or 37 bytes, below the
    // sub-block limit of 255.
    out += char(data.size());
    out += data;
    out += char(0);
    out += char(0x3B);
    return out;
}

QByteArray tinyPng(quint32 seed) {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBE32(header, Side);
    putBE32(header, Side);
    header += char(8); // bit depth
    header += char(2); // RGB
    header += QByteArray("\0\0\0", 3);
    pngChunk(out, "IHDR", header);
    QByteArray raw;
    for (int y = 0; y < Side; ++y) {
        raw += char(0); // filter: none
        for (int x = 0; x < Side; ++x) {
            raw += char((seed * 29 + x * 30) & 0xFF);
            raw += char((seed * 71 + y * 30) & 0xFF);
            raw += char((seed * 13 + (x ^ y) * 20) & 0xFF);
        }
    }
    pngChunk(out, "IDAT", qCompress(raw).mid(4)); // qCompress puts a 4-byte length first
    pngChunk(out, "IEND", QByteArray());
    return out;
}

QByteArray tinyJpeg(quint32 seed) {
    QByteArray out("\xFF\xD8", 2);
    out += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    const QByteArray comment = "quilb " + QByteArray::number(seed);
    out += QByteArray("\xFF\xFE", 2);
    // The segment length includes its own two bytes: seed 7 gives "quilb 7", 7 characters, so 9 is
    // stored.
    out += char(((comment.size() + 2) >> 8) & 0xFF);
    out += char((comment.size() + 2) & 0xFF);
    out += comment;
    out += QByteArray("\xFF\xDB\x00\x43\x00", 5);
    out += QByteArray(64, char(1));
    out += QByteArray("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
    // One Huffman code of length 1 in each table: DC difference category 0, AC end of block.
    QByteArray dht("\xFF\xC4\x00\x14\x00", 5);
    dht += char(1);
    dht += QByteArray(15, char(0));
    dht += char(0);
    out += dht;
    // Byte 4 holds table class and number, so the same bytes serve again as AC table 0.
    dht[4] = char(0x10);
    out += dht;
    out += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    out += char(0x3F); // "0" (DC category 0), "0" (end of block), padded with ones
    out += QByteArray("\xFF\xD9", 2);
    return out;
}

} // namespace gendata
