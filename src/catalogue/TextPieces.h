#pragma once

// The receiver of a stored text handed over piece by piece, in order: the lists write their
// stored text through it, so a list file can be encoded straight from the records without the
// whole text being built first.

#include <QStringView>

#include <functional>

namespace catalogue {

using TextPieces = std::function<void(QStringView)>;

} // namespace catalogue
