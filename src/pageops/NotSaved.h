#pragma once

// Why a page of a save did not reach the destination, as the save's closing summary names it.

#include <QString>

namespace pageops {

enum class NotSaved { Unreadable, DiskFull, TooLarge, Denied, WriteFailed, NoFreeName };
inline constexpr int NotSavedReasons = 6;

// The reason as the summary names it ("保存先の空き容量が足りません", ...).
QString notSavedText(NotSaved reason);
// The reason of the write that just failed on this thread (platform::lastWriteError).
NotSaved notSavedAfterWriteFailure();

} // namespace pageops
