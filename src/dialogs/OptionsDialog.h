#pragma once

// The options dialog (OptionForm) as the main window uses it from MENUOSET ("設定変更 (&S)"):
// showOptions fills the dialog with the stored colours and the folders handed over, shows it
// modally and, on OK, has already written the twelve colours, CacheDir, URLdir, BACKUPDIR and
// (for a new cache folder) ListDir to the settings file before it returns the values. On cancel
// or close nothing is written and the result is not accepted.
//
// The form is created on first use and only hidden afterwards, so the chosen colour item stays
// chosen between openings while the program runs.
//
// After a cancel the values are the folders handed in, so a caller comparing them with the
// current folders finds nothing changed.
//
// Tests queue answers (setNextOptionsAnswers) that the next calls take without showing the
// dialog: a cancel, or an OK with given values, which is stored exactly as the dialog's OK stores
// it.

#include <QList>
#include <QString>

#include <array>
#include <optional>

class QWidget;

namespace settings {
class SettingsStore;
}

namespace dialogs {

inline constexpr int OptionColourCount = 12;

// The settings keys of the twelve colour items, in the dialog's order (ListButtonCol first).
const std::array<QString, OptionColourCount>& optionColourKeys();
// The stored colours of the twelve items, with the defaults for a display of `displayColours`.
std::array<quint32, OptionColourCount> readOptionColours(const settings::SettingsStore& store, qint64 displayColours);

struct OptionValues {
    QString viewFolder;                               // CacheDir
    QString historyFolder;                            // URLdir
    QString backupFolder;                             // BackupDir (written spelled BACKUPDIR)
    std::array<quint32, OptionColourCount> colours{}; // 0x00BBGGRR or 0x80000000 + system index
};

struct OptionsResult {
    bool accepted = false; // OK was pressed (the dialog's tag "OK")
    OptionValues values;   // after a cancel: the folders handed in and the stored colours
};

// What OK stores: writes the colours in the number form and the folders with the general write
// of section Options, and adds a non-empty cache folder to ListDir unless an entry equals it
// without regard to case.
void storeOptionValues(settings::SettingsStore& store, const OptionValues& values);
// What OK stores of the cache folder box alone: CacheDir, and the folder added to ListDir.
void storeCacheFolder(settings::SettingsStore& store, const QString& viewFolder);

// MENUOSET: shows the options dialog modally over `owner`.
OptionsResult showOptions(QWidget* owner, const QString& viewFolder, const QString& historyFolder,
                          const QString& backupFolder, settings::SettingsStore& store, bool commonDialogAvailable);

// Tests: each queued answer is taken by one following showOptions without showing the dialog;
// nullopt stands for a cancel, values for an OK with them (stored like the dialog's OK). Once the
// queue is empty the dialog shows again.
void setNextOptionsAnswers(const QList<std::optional<OptionValues>>& answers);

class OptionForm;
// The options dialog once it was created (null before the first showOptions), for tests that
// drive the real form.
OptionForm* optionForm();

} // namespace dialogs
