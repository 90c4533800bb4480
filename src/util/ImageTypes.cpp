/*
 * Recognises image files by extension alone, looking up the lower-cased ending in one shared list;
 * no file is opened.
 */
#include "util/ImageTypes.h"

#include "util/Paths.h"

#include <QStringList>

namespace util {

const QStringList& ImageExtensions() {
    // Entries must stay lower case: IsImageExtension lowers only its argument before the exact
    // comparison.
    static const QStringList extensions{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("xbm"), QStringLiteral("png"),  QStringLiteral("webp"),
        QStringLiteral("svg"), QStringLiteral("bmp"),  QStringLiteral("ico"),
    };
    return extensions;
}

bool IsImageExtension(const QString& extension) {
    return !extension.isEmpty() && ImageExtensions().contains(extension.toLower());
}

bool IsImageFileName(const QString& name) {
    return IsImageExtension(ExtensionOf(name));
}

} // namespace util
