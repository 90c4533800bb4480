#pragma once

// One image or link reference taken from the text of a tag (ImageResolver::extractReference).

#include "pageops/ReferenceValue.h"

#include <QString>

namespace pageops {

struct ReferenceRecord {
    // File name of the image in a folder of saved pages; empty when the attribute is missing.
    QString imageName;
    // Absolute address of the image without "http://"; empty when it cannot be worked out.
    QString fullAddress;
    // Where the image came from, to tell two images of the same name apart; empty when the value
    // had no "/" or the page address is unknown.
    QString sourceAddress;
    // 1-based position in the tag text of the "=" after the attribute name; 0 when missing.
    int valuePosition = 0;
    // The value must be written back to the page. Only ever set here; the caller clears it.
    bool changed = false;
    // Where the value stands in the tag text and what it names; its lookup form is what the
    // image name and the addresses are taken from.
    ValueSpan span;
    QString lookup;
    ReferenceKind kind = ReferenceKind::Empty;
};

} // namespace pageops
