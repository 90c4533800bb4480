#pragma once

// The image files the program lists, copies, previews and deletes: every picture type a browser
// shows from a saved page (JPEG, GIF and XBM of the early browsers, and PNG, WebP, SVG, BMP, ICO).

#include <QString>

namespace util {

// True for an extension (without the dot, any case) of an image file.
bool IsImageExtension(const QString& extension);
// True when the file name's extension (the text after its last ".") is one of an image file.
bool IsImageFileName(const QString& name);
// The extensions in lower case, for texts that look for an image name inside a tag.
const QStringList& ImageExtensions();

} // namespace util
