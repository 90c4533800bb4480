#pragma once

// The doubtful-image question, asked by the scans when an image was found by its name alone.
// The image confirmation dialog implements it; the candidates it shows come from
// ImageResolver::doubtfulCandidates.

#include <QString>

namespace pageops {

class DoubtfulImageAsker {
public:
    virtual ~DoubtfulImageAsker() = default;

    // Returns the chosen file (relative to the view folder), or empty for "no". `deleteListing`
    // selects the wording of a deletion instead of a copy.
    virtual QString askDoubtfulImage(const QString& imageName, const QString& fullAddress, bool deleteListing) = 0;
    // Forgets an "all" answer; called at the start of every tag kind of every page.
    virtual void clearAllAnswer() {}
};

} // namespace pageops
