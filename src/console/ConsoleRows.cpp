/*
 * Turns the text of console rows back into image names and paths, and computes where a picture
 * goes in a box. imagePathOfRow joins the steps: it tests the row, takes the name from its text,
 * picks the folder by the kind of listing and checks that the file exists. The rows' wording is
 * therefore a format that the code writing them has to keep.
 */
#include "console/ConsoleRows.h"

#include "grid/RowStore.h"
#include "util/Files.h"
#include "util/Paths.h"

namespace console {

namespace {
const QString ImageMark = QStringLiteral("画像: ");
const QString FileLinePrefix = QStringLiteral("HTMﾌｧｲﾙ [");
} // namespace

bool isImageRow(const QString& text) {
    return text.contains(ImageMark) && !text.contains(QStringLiteral("無し"));
}

QString imageNameOf(const QString& text) {
    const qsizetype at = text.indexOf(ImageMark);
    if (at < 0)
        return QString();
    QString name = text.mid(at + ImageMark.size()).trimmed();
    const qsizetype bracket = name.indexOf(u'（');
    // A remark in full-width brackets is not part of the name: "画像: a.jpg （済）" gives "a.jpg".
    if (bracket >= 0) {
        name.truncate(bracket);
        while (!name.isEmpty() && name.back().isSpace())
            name.chop(1);
    }
    return name;
}

bool isCopyListing(const grid::GridRec& console) {
    return console.RowCount >= 2 && grid::GridCell(console, 0, 0).startsWith(QStringLiteral("コピー中")) &&
           grid::GridCell(console, 0, 1).startsWith(QStringLiteral("HTM"));
}

QString imagePathOfRow(const grid::GridRec& console, int row, const QString& sourceFolder, const QString& viewFolder) {
    if (sourceFolder.isEmpty() || row < 0 || row >= console.RowCount)
        return QString();
    const QString text = grid::GridCell(console, 0, row);
    if (!isImageRow(text))
        return QString();
    QString name = imageNameOf(text);
    if (name.isEmpty())
        return QString();
    QString folder = viewFolder;
    if (isCopyListing(console)) {
        const QString page = grid::GridCell(console, 0, 1);
        // For the row "HTMﾌｧｲﾙ [C:\a\b.htm]" the page path is C:\a\b.htm and the folder is "C:\a\"
        // with its backslash. A page path without a backslash gives an empty folder, and so no
        // image path.
        const qsizetype open = page.indexOf(FileLinePrefix);
        QString pagePath = open >= 0 ? page.mid(open + FileLinePrefix.size()) : QString();
        const qsizetype close = pagePath.lastIndexOf(u']');
        if (close >= 0)
            pagePath.truncate(close);
        folder = pagePath.left(pagePath.lastIndexOf(u'\\') + 1);
        name = util::FileNameOf(name);
        if (folder.isEmpty())
            return QString();
    }
    const QString path = util::JoinPath(folder, name);
    return util::FileExists(path) ? path : QString();
}

PictureFit fitPicture(const QSize& natural, const QRect& box, int frameWidth) {
    PictureFit fit;
    int w = natural.width();
    int h = natural.height();
    if (w > 0 && h > 0 && (box.width() < w || box.height() < h)) {
        // Example with frameWidth 0: a 400x200 picture has ratio 2. In a 600x100 box the height
        // limits and gives 200x100; in a 300x300 box the width limits and gives 300x150, placed 75
        // below the top.
        const double ratio = double(natural.width()) / double(natural.height());
        if (box.height() > 0 && double(box.width()) / double(box.height()) >= ratio) {
            h = box.height();
            w = int(box.height() * ratio);
        } else {
            w = box.width() - frameWidth;
            h = int(w / ratio);
        }
        fit.stretched = true;
    }
    const int x = (box.width() - w) / 2;
    const int y = (box.height() - h) / 2;
    // A box narrower than frameWidth would give a negative size, which is raised to 0.
    fit.rect = QRect(box.left() + x, box.top() + y, qMax(w, 0), qMax(h, 0));
    return fit;
}

QString viewerCaption(const QString& path, const QSize& pixels) {
    const auto number = [](int n) { return n == 0 ? QString() : QString::number(n); };
    const QString parent = util::ParentFolder(path);
    const QString folder = parent.endsWith(u'\\') ? parent : parent + u'\\';
    return util::FileNameOf(path) + QStringLiteral(" (") + number(pixels.width()) + u'x' + number(pixels.height()) +
           QStringLiteral(") ") + folder;
}

} // namespace console
