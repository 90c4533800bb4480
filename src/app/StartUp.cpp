#include "app/StartUp.h"

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/PrivateProfile.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace app {

namespace {

// Letters mapped by the settings file, e.g. "C=/mnt/win95".
void applyDriveSection(const QString& settingsFile) {
    const QString section = QStringLiteral("Drives");
    for (const QString& key : platform::privateProfileKeys(section, settingsFile)) {
        if (key.size() != 1 || !key[0].isLetter())
            continue;
        const QString host = platform::getPrivateProfileString(section, key, QString(), settingsFile).trimmed();
        if (!host.isEmpty())
            platform::mapDrive(key[0], QDir::cleanPath(host));
    }
}

bool namesKey(const QString& settingsFile, const QString& section, const QString& key) {
    const QStringList keys = platform::privateProfileKeys(section, settingsFile);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QString& k) { return k.trimmed().compare(key, Qt::CaseInsensitive) == 0; });
}

} // namespace

void installResources(const QString& programFolder) {
    struct Resource {
        const char* source;
        const char* name;
        bool refresh; // the shipped text replaces a copy that differs (an older version's help)
    } const resources[] = {{":/quilb/Quilb.HLP", "Quilb.HLP", true}, {":/quilb/HTMICO.GIF", "HTMICO.GIF", false}};
    for (const auto& r : resources) {
        const QString target = util::JoinPath(programFolder, QString::fromLatin1(r.name));
        QFile source(QString::fromLatin1(r.source));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray shipped = source.readAll();
        if (util::FileExists(target) && (!r.refresh || platform::readFile(target) == shipped))
            continue;
        platform::writeFile(target, shipped);
    }
}

ProgramState startUp(const QString& programHost) {
    ProgramState state;
    platform::configureHeap();
    platform::resetDriveMap(programHost);
    state.programFolder = util::StripTrailing(platform::windowsPath(programHost), u'\\');
    util::setProgramFolder(state.programFolder);

    state.settingsFile = util::JoinPath(state.programFolder, QStringLiteral("Quilb.INI"));
    state.settingsFileExisted = util::FileExists(state.settingsFile);
    if (state.settingsFileExisted)
        applyDriveSection(state.settingsFile);

    util::RemoveFile(util::JoinPath(state.programFolder, QStringLiteral("URLCACH.TMP")));

    // The first-run default also goes into a settings file written by hand before the first
    // start, as long as that file does not name the key itself.
    if (!state.settingsFileExisted || !namesKey(state.settingsFile, settings::keys::Section, settings::keys::COLOR))
        settings::SettingsStore(state.settingsFile).writeText(QStringLiteral("Color"), QStringLiteral("ON"));

    // The colour dialog is part of this program's own toolkit, so it is always there; the
    // system folder of an original installation is not needed for it.
    state.commonDialogAvailable = true;

    installResources(state.programFolder);
    return state;
}

} // namespace app
