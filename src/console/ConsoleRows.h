#pragma once

// What the image console reads from its own rows: which rows name an image, the image's name
// and full path, whether the console holds a copy listing, and how a picture is fitted into a
// preview box. Pure functions over the console's row store, so they are tested without a screen.

#include "grid/GridRec.h"

#include <QRect>
#include <QSize>
#include <QString>

namespace console {

// A row whose text contains "画像: " and does not contain "無し".
bool isImageRow(const QString& text);
// The text after "画像: ", trimmed, cut before the first "（" and trimmed again on the right.
QString imageNameOf(const QString& text);
// The first row begins with "コピー中" and the second with "HTM".
bool isCopyListing(const grid::GridRec& console);

// The full path of the image a console row names, or empty: no source folder, no image row, or
// no file there. In a copy listing the image is looked up by its file name in the folder of the
// page named in the second row; otherwise in the view folder under the name as listed (which may
// hold a subfolder, or a whole path with a drive).
QString imagePathOfRow(const grid::GridRec& console, int row, const QString& sourceFolder, const QString& viewFolder);

// Fits a picture of natural size into a box. The result is where the picture goes (box
// coordinates added) and whether it is stretched. A picture that fits keeps its natural size;
// a larger one is shrunk keeping its aspect ratio (frameWidth is taken off the width when the
// width limits, for the viewer window), then centred in the box.
struct PictureFit {
    QRect rect;
    bool stretched = false;
};
PictureFit fitPicture(const QSize& natural, const QRect& box, int frameWidth = 0);

// The caption of the picture viewer: file name + " (" + W + "x" + H + ") " + folder with its
// trailing backslash; a size of 0 is written as nothing.
QString viewerCaption(const QString& path, const QSize& pixels);

} // namespace console
