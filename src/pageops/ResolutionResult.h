#pragma once

// What ImageResolver::resolveImage found for one image.

#include <QString>

namespace pageops {

struct ResolutionResult {
    bool found = false;
    // Relative to the view folder, without a leading "\" ("cache3\logo.gif", "logo.gif"); lower
    // case from the image list, in the letter case of the disk when found beside the page.
    QString resolvedFile;
    // 0 nothing found, 1 sure, above 1 that many files may be the image; negative in a cache view,
    // where even one candidate found by name alone is doubtful.
    int candidateCount = 0;
};

// A resolution that needs the user's confirmation.
inline bool isDoubtful(int candidateCount) {
    return candidateCount < 0 || candidateCount > 1;
}

} // namespace pageops
