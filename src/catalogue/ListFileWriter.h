#pragma once

// Writing a list file without building it in memory. A list file is a header that gives the
// lengths of the texts after it, the texts, and a fixed trailer; the texts are handed over in
// pieces straight from the lists' records and encoded into the file as they come (UTF-8,
// through the platform layer's atomic write: temporary file, flush, rename).

#include "catalogue/TextPieces.h"

#include <QList>
#include <QString>

#include <functional>

namespace catalogue {

struct ListFileLayout {
    // The header for the given lengths of the texts (its width may depend on them).
    std::function<QString(const QList<qsizetype>& lengths)> header;
    // Each hands its text to the receiver in pieces.
    QList<std::function<void(const TextPieces&)>> texts;
    // Lengths known before the texts are written (0 where not known); they choose the width of
    // the header written first.
    QList<qsizetype> knownLengths;
    QString trailer;
};

// The whole file text of a layout (for tests and for callers that need the text itself).
QString joinedText(const ListFileLayout& layout);

// Writes a layout's file atomically, its texts encoded straight into the file. The header's
// numbers are known only once the texts are written: the header for the known lengths holds
// their place and is written over at the end. When the real lengths need a header of another
// width (a text that outgrew its digits), the file is written once more with that header first.
// Memory: a fixed buffer and the current piece. False when the file could not be written; the
// old file is kept then.
bool writeListFile(const QString& path, const ListFileLayout& layout);

} // namespace catalogue
