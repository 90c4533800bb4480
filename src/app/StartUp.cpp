#include "app/StartUp.h"

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

QString programHostFolder()
{
    const QString home = qEnvironmentVariable("QUILB_HOME");
    QString folder;
    if (!home.isEmpty()) {
        folder = QFileInfo(home).absoluteFilePath();
    } else {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo(exeDir).isWritable()) {
            folder = exeDir;
        } else {
            QString data = qEnvironmentVariable("XDG_DATA_HOME");
            if (data.isEmpty())
                data = QDir::homePath() + QStringLiteral("/.local/share");
            folder = data + QStringLiteral("/quilb");
        }
    }
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

namespace {

// Letters mapped by the settings file, e.g. "C=/mnt/win95".
void applyDriveSection(const QString& settingsFile)
{
    const QString section = QStringLiteral("Drives");
    for (const QString& key : platform::privateProfileKeys(section, settingsFile)) {
        if (key.size() != 1 || !key[0].isLetter())
            continue;
        const QString host = platform::getPrivateProfileString(section, key, QString(), settingsFile).trimmed();
        if (!host.isEmpty())
            platform::mapDrive(key[0], QDir::cleanPath(host));
    }
}

}  // namespace

void installResources(const QString& programFolder)
{
    struct Resource {
        const char* source;
        const char* name;
    } const resources[] = {{":/quilb/Quilb.HLP", "Quilb.HLP"}, {":/quilb/HTMICO.GIF", "HTMICO.GIF"}};
    for (const auto& r : resources) {
        const QString target = util::JoinPath(programFolder, QString::fromLatin1(r.name));
        if (util::FileExists(target))
            continue;
        QFile source(QString::fromLatin1(r.source));
        if (source.open(QIODevice::ReadOnly))
            platform::writeFile(target, source.readAll());
    }
}

ProgramState startUp(const QString& programHost)
{
    ProgramState state;
    platform::resetDriveMap(programHost);
    state.programFolder = util::StripTrailing(platform::windowsPath(programHost), u'\\');
    util::setProgramFolder(state.programFolder);

    state.settingsFile = util::JoinPath(state.programFolder, QStringLiteral("Quilb.INI"));
    state.settingsFileExisted = util::FileExists(state.settingsFile);
    if (state.settingsFileExisted)
        applyDriveSection(state.settingsFile);

    util::RemoveFile(util::JoinPath(state.programFolder, QStringLiteral("URLCACH.TMP")));

    if (!state.settingsFileExisted)
        settings::SettingsStore(state.settingsFile).writeText(QStringLiteral("Color"), QStringLiteral("ON"));

    // The colour dialog is part of this program's own toolkit, so it is always there; the
    // system folder of an original installation is not needed for it.
    state.commonDialogAvailable = true;

    installResources(state.programFolder);
    return state;
}

}  // namespace app
