/*
 * Builds the window-free core and fills its folders from the settings store, with fallbacks under
 * the Windows folder. The constructor sets only the program folder; the others stay unset until
 * readFolders() runs.
 */
#include "app/core/ProgramCore.h"

#include "settings/SettingKeys.h"
#include "util/Files.h"
#include "util/Paths.h"

namespace app {

namespace keys = settings::keys;

// The store is opened from the member, not from the moved-from parameter. This relies on `state`
// being declared before `store`.
ProgramCore::ProgramCore(ProgramState startState) : state(std::move(startState)), store(state.settingsFile) {
    folders.programFolder = state.programFolder;
}

bool ProgramCore::readFolders() {
    state.windowsFolder = qEnvironmentVariable("WINDIR", QStringLiteral("C:\\WINDOWS"));
    folders.viewFolder = store.readText(keys::CacheDir);
    // Taken before the fallback fills viewFolder. If no fallback folder exists nothing is stored,
    // and the next start counts as a first start again.
    const bool firstStart = folders.viewFolder.isEmpty();
    if (firstStart) {
        const QString cache = state.windowsFolder + QStringLiteral("\\Temporary Internet Files");
        if (util::FolderExists(cache)) {
            folders.viewFolder = cache;
            store.writeText(keys::CacheDir, cache);
        }
    }
    folders.historyFolder = store.readText(keys::URLdir);
    if (folders.historyFolder.isEmpty()) {
        const QString history = state.windowsFolder + QStringLiteral("\\History");
        if (util::FolderExists(history)) {
            folders.historyFolder = history;
            store.writeText(keys::URLdir, history);
        }
    }
    folders.backupFolder = store.readText(keys::BackupDir);
    folders.tempFolder = util::JoinPath(state.programFolder, QStringLiteral("TEMP"));
    return firstStart;
}

} // namespace app
