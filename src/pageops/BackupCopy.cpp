#include "pageops/BackupCopy.h"

#include "pageops/FileTests.h"
#include "platform/FileSystem.h"
#include "util/FreeName.h"
#include "util/Paths.h"

#include <QStringList>

namespace pageops {

namespace {

// The relative path as the backup folder takes it: no leading separator, and only the file name
// when the path would leave the folder.
QString insideBackup(const QString& relative) {
    QString path = relative;
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    const QStringList parts = path.split(u'\\');
    if (path.contains(u':') || parts.contains(QStringLiteral("..")) || parts.contains(QString()))
        return util::FileNameOf(path);
    return path;
}

// Makes every missing folder between `root` and the folder of `target`.
void makeFolders(const QString& root, const QString& relativeFolder) {
    QString folder = root;
    for (const QString& part : relativeFolder.split(u'\\', Qt::SkipEmptyParts)) {
        folder = util::JoinPath(folder, part);
        if (!platform::findEntry(folder))
            platform::createFolder(folder);
    }
}

} // namespace

BackupResult backupFile(const QString& source, const QString& backupFolder, const QString& relative) {
    const QString inside = insideBackup(relative);
    const qsizetype slash = inside.lastIndexOf(u'\\');
    if (slash > 0)
        makeFolders(backupFolder, inside.left(slash));
    const QString plain = util::JoinPath(backupFolder, inside);
    // A backup copy is the only one left of a file deleted before: none is written over. A copy
    // of the same content already there is the backup.
    bool same = false;
    const auto inUse = [&](const QString& candidate) {
        const auto existing = platform::findEntry(candidate);
        if (!existing)
            return false;
        same = !existing->isFolder() && filesIdentical(source, candidate);
        return !same;
    };
    const std::optional<QString> target = util::freeName(plain, QStringLiteral("～"), inUse);
    if (!target)
        return {false, plain, platform::lastErrorText()};
    if (same || platform::copyFile(source, *target))
        return {true, *target, {}};
    return {false, *target, platform::lastErrorText()};
}

QString backupFailedText(const QString& source, const BackupResult& failed) {
    return QStringLiteral("バックアップ用のコピーができませんでした（フォルダーや空き容量を確認して下さい）。\n「") +
           source + QStringLiteral("」\n→「") + failed.target + QStringLiteral("」\n") + failed.error +
           QStringLiteral("\n削除を中止しました。");
}

QString trashNote() {
    return QStringLiteral(
        "\n\n※ バックアップ用フォルダーが設定されていないので、削除するファイルは「ごみ箱」に移します。");
}

QString trashRefusedQuestion(const QString& path, const QString& error) {
    return QStringLiteral("『 ") + path + QStringLiteral(" 』 は「ごみ箱」に移せませんでした。\n（") + error +
           QStringLiteral("）\n\n元に戻せなくなりますが、完全に削除していいですか？");
}

} // namespace pageops
