#pragma once

// Compares the contents of two files block by block, so two large files that differ early are
// told apart without reading either whole.

#include <QString>

#include <optional>

namespace platform {

// True when both files hold the same bytes, false when they differ (also in length); nothing
// when either cannot be opened. Reads `blockSize` bytes of each file at a time and stops at the
// first block that differs.
std::optional<bool> sameFileContents(const QString& a, const QString& b, qint64 blockSize);

} // namespace platform
