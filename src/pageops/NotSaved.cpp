/*
 * Turns the platform's last write error into a reason for an unsaved page, and a reason into its
 * Japanese sentence.
 */
#include "pageops/NotSaved.h"

#include "platform/FileSystem.h"

namespace pageops {

// Call this before another write on the thread can replace the error; it never yields Unreadable
// or NoFreeName.
NotSaved notSavedAfterWriteFailure() {
    switch (platform::lastWriteError()) {
    case platform::WriteError::DiskFull:
        return NotSaved::DiskFull;
    case platform::WriteError::TooLarge:
        return NotSaved::TooLarge;
    case platform::WriteError::Denied:
        return NotSaved::Denied;
    case platform::WriteError::Other:
        break;
    }
    // WriteError::Other breaks out to this general reason.
    return NotSaved::WriteFailed;
}

QString notSavedText(NotSaved reason) {
    switch (reason) {
    case NotSaved::Unreadable:
        return QStringLiteral("元のファイルを読めませんでした");
    case NotSaved::DiskFull:
        return QStringLiteral("保存先の空き容量が足りません");
    case NotSaved::TooLarge:
        return QStringLiteral("ファイルが大きすぎて書き込めません");
    case NotSaved::Denied:
        return QStringLiteral("保存先に書き込む権限がありません");
    case NotSaved::WriteFailed:
        return QStringLiteral("保存先に書き込めませんでした");
    case NotSaved::NoFreeName:
        return QStringLiteral("番号を付けた名前がすべて使われています");
    }
    // Every enumerator has returned above, so only a value cast from outside the enum gets an
    // empty text.
    return QString();
}

} // namespace pageops
