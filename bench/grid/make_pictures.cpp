// Writes the grid's and the main window's pictures into resources/:
//   MRKICO.png    the mark icon strip, 24 x 126: for the codes 10 to 18 from top to bottom a
//                 12 x 14 image (left half) and its mask (right half, white = transparent)
//   LOGO.png      the logo of the main window
//   QUILB.png     the program's icon
//   SPLITTER.png  the mouse pointer shown over a draggable column border (hot spot 15, 15)
// The pictures are drawn here from pixel maps, so they can be regenerated and reviewed:
//   grid_make_pictures <resources folder>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// One icon per code, 12 characters x 14 lines. '.' is transparent.
const char* const Icons[9][14] = {
    // 10: page with a file
    {".KKKKKKK....", ".KWWWWWKK...", ".KWWWWWKWK..", ".KWWWWWKKKK.", ".KWBBBBWWWK.", ".KWWWWWWWWK.", ".KWBBBBBBWK.",
     ".KWWWWWWWWK.", ".KWBBBBBBWK.", ".KWWWWWWWWK.", ".KWBBBBBBWK.", ".KWWWWWWWWK.", ".KKKKKKKKKK.", "............"},
    // 11: not an HTML page, or a group row: a folder
    {"............", "............", ".KKKK.......", "KOOOOK......", "KOOOOOKKKKK.", "KYYYYYYYYYK.", "KYWWYYYYYYK.",
     "KYYYYYYYYYK.", "KYYYYYYYYYK.", "KYYYYYYYYYK.", "KYYYYYYYYYK.", "KKKKKKKKKKK.", "............", "............"},
    // 12: saved: a floppy disk
    {"............", "KKKKKKKKKKK.", "KBLLLLLLLBK.", "KBLKKKKKLBK.", "KBLLLLLLLBK.", "KBBBBBBBBBK.", "KBBBBBBBBBK.",
     "KBBWWWWWBBK.", "KBBWKKWWBBK.", "KBBWKKWWBBK.", "KBBWWWWWBBK.", "KKKKKKKKKKK.", "............", "............"},
    // 13: flag
    {".K..........", ".KRRRRR.....", ".KRRRRRRRR..", ".KRRRRRRRR..", ".KRRRRRRRR..", ".KRRRRRRRR..", ".K...RRRRR..",
     ".K..........", ".K..........", ".K..........", ".K..........", ".K..........", "KKK.........", "............"},
    // 14: arrow
    {"............", "............", "......K.....", "......KK....", "......KBK...", "KKKKKKKBBK..", "KBBBBBBBBBK.",
     "KBBBBBBBBBK.", "KKKKKKKBBK..", "......KBK...", "......KK....", "......K.....", "............", "............"},
    // 15: discard
    {"............", ".RR......RR.", ".RRR....RRR.", "..RRR..RRR..", "...RRRRRR...", "....RRRR....", "....RRRR....",
     "...RRRRRR...", "..RRR..RRR..", ".RRR....RRR.", ".RR......RR.", "............", "............", "............"},
    // 16: telephone
    {"............", "..KKKKKKKK..", ".KGGGGGGGGK.", "KGGKKKKKKGGK", "KGK......KGK", "KK..KKKK..KK", "...KGGGGK...",
     "..KGGKKGGK..", ".KGGK..KGGK.", ".KGGGKKGGGK.", ".KGGGGGGGGK.", ".KKKKKKKKKK.", "............", "............"},
    // 17: key
    {"............", "..KKK.......", ".KYYYK......", "KYY.YYK.....", "KY...YK.....", "KYY.YYK.....", ".KYYYYKKKKK.",
     "..KKKYYYYYYK", ".....KKYKYK.", "......KYKYK.", ".......K.K..", "............", "............", "............"},
    // 18: HTML page without a file: a grey page
    {".ggggggg....", ".gLLLLLgg...", ".gLLLLLgLg..", ".gLLLLLgggg.", ".gLLLLLLLLg.", ".gLLLLLLLLg.", ".gLLLLLLLLg.",
     ".gLLLLLLLLg.", ".gLLLLLLLLg.", ".gLLLLLLLLg.", ".gLLLLLLLLg.", ".gLLLLLLLLg.", ".gggggggggg.", "............"},
};

const std::map<char, QRgb> Colours = {
    {'K', qRgb(0, 0, 0)},      {'W', qRgb(255, 255, 255)}, {'B', qRgb(0, 0, 192)},
    {'Y', qRgb(255, 224, 64)}, {'O', qRgb(224, 160, 0)},   {'R', qRgb(224, 0, 0)},
    {'G', qRgb(0, 128, 64)},   {'g', qRgb(128, 128, 128)}, {'L', qRgb(224, 224, 224)},
};

QImage markStrip() {
    QImage strip(24, 126, QImage::Format_RGB32);
    strip.fill(Qt::black);
    for (int k = 0; k < 9; ++k) {
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 12; ++x) {
                const char c = Icons[k][y][x];
                const bool on = c != '.';
                strip.setPixel(x, k * 14 + y, on ? Colours.at(c) : qRgb(0, 0, 0));
                strip.setPixel(12 + x, k * 14 + y, on ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
        }
    }
    return strip;
}

QImage splitter() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Two vertical bars with arrows pointing left and right, outlined in white.
    auto shape = [](QPainterPath& path) {
        path.addRect(14, 6, 1, 20);
        path.addRect(17, 6, 1, 20);
        QPolygon left(
            {QPoint(12, 16), QPoint(7, 11), QPoint(7, 14), QPoint(3, 14), QPoint(3, 18), QPoint(7, 18), QPoint(7, 21)});
        QPolygon right({QPoint(19, 16), QPoint(24, 11), QPoint(24, 14), QPoint(28, 14), QPoint(28, 18), QPoint(24, 18),
                        QPoint(24, 21)});
        path.addPolygon(left);
        path.closeSubpath();
        path.addPolygon(right);
        path.closeSubpath();
    };
    QPainterPath path;
    shape(path);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
    return image;
}

QImage logo() {
    QImage image(100, 28, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A quill over a ruled sheet, then the name.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xF0));
    p.drawRect(2, 4, 20, 22);
    p.setPen(QPen(QColor(0x60, 0x90, 0xD0), 1));
    for (int y = 10; y < 25; y += 4)
        p.drawLine(5, y, 19, y);
    QPainterPath quill;
    quill.moveTo(8, 24);
    quill.cubicTo(12, 14, 20, 4, 30, 1);
    quill.cubicTo(26, 10, 18, 18, 8, 24);
    p.setPen(QPen(QColor(0x40, 0x20, 0x00), 1));
    p.setBrush(QColor(0xC0, 0x80, 0x20));
    p.drawPath(quill);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(19);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0x00, 0x60, 0x80));
    p.drawText(QRect(30, 0, 70, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Quilb"));
    return image;
}

QImage programIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 3, 20, 26);
    p.setPen(QPen(QColor(0, 0, 192), 2));
    for (int y = 9; y < 27; y += 5)
        p.drawLine(8, y, 20, y);
    QPainterPath quill;
    quill.moveTo(12, 28);
    quill.cubicTo(16, 18, 24, 6, 31, 1);
    quill.cubicTo(29, 12, 22, 22, 12, 28);
    p.setPen(QPen(QColor(0x40, 0x20, 0x00), 1));
    p.setBrush(QColor(0xE0, 0x90, 0x20));
    p.drawPath(quill);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc < 2 ? stderr : stdout, "usage: grid_make_pictures <resources folder>\n");
        return argc < 2 ? 2 : 0;
    }
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = markStrip().save(dir + QStringLiteral("/MRKICO.png"));
    ok = splitter().save(dir + QStringLiteral("/SPLITTER.png")) && ok;
    ok = logo().save(dir + QStringLiteral("/LOGO.png")) && ok;
    ok = programIcon().save(dir + QStringLiteral("/QUILB.png")) && ok;
    std::printf("%s\n", ok ? "pictures written" : "writing failed");
    return ok ? 0 : 1;
}
