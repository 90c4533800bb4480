#include "dialogs/OptionsDialog.h"

#include "dialogs/OptionForm.h"
#include "platform/Desktop.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QPointer>

namespace dialogs {

namespace {

namespace keys = settings::keys;

// The options dialog writes the backup folder under this spelling (the same key as BackupDir).
const QString BackupDirSpelling = QStringLiteral("BACKUPDIR");
constexpr QChar ListSeparator = u'|';

QList<std::optional<OptionValues>>& queuedAnswers() {
    static QList<std::optional<OptionValues>> answers;
    return answers;
}

// The form is a Qt child of its owner and can vanish with it; the QPointer then turns null, which
// showOptions tests for.
QPointer<OptionForm>& theForm() {
    static QPointer<OptionForm> form;
    return form;
}

// True when `list` ("a|b|") holds an entry equal to `folder` without regard to case. Whole entries
// are compared, so a folder typed without its drive does not count as the end of a longer entry.
bool listHoldsFolder(const QString& list, const QString& folder) {
    // The added leading separator lets the first entry match too: "C:\A|D:\B|" becomes
    // "|c:\a|d:\b|", which contains "|c:\a|" but not "|\b|".
    const QString wrapped = ListSeparator + list.toLower();
    return wrapped.contains(ListSeparator + folder.toLower() + ListSeparator);
}

// Adds a cache folder to ListDir unless an entry equals it without regard to case.
void addToFolderList(settings::SettingsStore& store, const QString& viewFolder) {
    if (viewFolder.isEmpty())
        return;
    QString list = store.readText(keys::ListDir);
    if (listHoldsFolder(list, viewFolder))
        return;
    if (!list.isEmpty() && !list.endsWith(ListSeparator))
        list += ListSeparator;
    list += viewFolder + ListSeparator;
    store.write(keys::Section, keys::ListDir, list);
}

} // namespace

const std::array<QString, OptionColourCount>& optionColourKeys() {
    static const std::array<QString, OptionColourCount> names = {
        keys::ListButtonCol, keys::SortButtonCol, keys::LevelButtonCol, keys::PushedLightCol,
        keys::ListForeCol,   keys::ListBackCol,   keys::SelForeCol,     keys::SelBackCol,
        keys::ListHLineCol,  keys::ListVLineCol,  keys::TitleForeCol,   keys::TitleBackCol,
    };
    return names;
}

std::array<quint32, OptionColourCount> readOptionColours(const settings::SettingsStore& store, qint64 displayColours) {
    const keys::ColourDefaults d = keys::colourDefaults(displayColours);
    // The order must match optionColourKeys() item by item, since both arrays are read with the
    // same index; a swap would give a key another item's default.
    const std::array<quint32, OptionColourCount> defaults = {
        d.listButton, d.sortButton, d.levelButton, d.pushedLight, d.listFore,  d.listBack,
        d.selFore,    d.selBack,    d.hLine,       d.vLine,       d.titleFore, d.titleBack,
    };
    std::array<quint32, OptionColourCount> out{};
    for (int i = 0; i < OptionColourCount; ++i)
        out[size_t(i)] = store.readColour(optionColourKeys()[size_t(i)], defaults[size_t(i)]);
    return out;
}

void storeOptionValues(settings::SettingsStore& store, const OptionValues& values) {
    for (int i = 0; i < OptionColourCount; ++i) {
        store.write(keys::Section, optionColourKeys()[size_t(i)],
                    settings::SettingsStore::numberText(qint32(values.colours[size_t(i)])));
    }
    store.write(keys::Section, keys::CacheDir, values.viewFolder);
    store.write(keys::Section, keys::URLdir, values.historyFolder);
    store.write(keys::Section, BackupDirSpelling, values.backupFolder);
    addToFolderList(store, values.viewFolder);
}

void storeCacheFolder(settings::SettingsStore& store, const QString& viewFolder) {
    store.write(keys::Section, keys::CacheDir, viewFolder);
    addToFolderList(store, viewFolder);
}

OptionsResult showOptions(QWidget* owner, const QString& viewFolder, const QString& historyFolder,
                          const QString& backupFolder, settings::SettingsStore& store, bool commonDialogAvailable) {
    const qint64 displayColours = platform::displayColourCount();
    // What the dialog starts from; a cancel hands these back unchanged.
    OptionsResult result;
    result.values.viewFolder = viewFolder;
    result.values.historyFolder = historyFolder;
    result.values.backupFolder = backupFolder;
    result.values.colours = readOptionColours(store, displayColours);

    if (!queuedAnswers().isEmpty()) {
        const std::optional<OptionValues> answer = queuedAnswers().takeFirst();
        if (answer) {
            storeOptionValues(store, *answer);
            result.accepted = true;
            result.values = *answer;
        }
        return result;
    }

    QPointer<OptionForm>& form = theForm();
    if (form && form->parentWidget() != owner) {
        delete form.data(); // the owner changed (tests); the chosen item is not carried over
    }
    if (!form)
        form = new OptionForm(displayColours, owner);
    form->SetDef(result.values.colours, viewFolder, historyFolder, backupFolder, store, commonDialogAvailable);
    form->exec();
    if (!form)
        return result; // the owner was destroyed while the dialog was open
    if (form->resultTag() == QLatin1String("OK")) {
        result.accepted = true;
        result.values = form->values();
    }
    return result;
}

void setNextOptionsAnswers(const QList<std::optional<OptionValues>>& answers) {
    queuedAnswers() = answers;
}

OptionForm* optionForm() {
    return theForm().data();
}

} // namespace dialogs
