/*
 * Switches the list's rule lines and its 3D look by changing the grid record and the stored flags
 * together. The three menu functions go through toggleFlagSetting, and the two plain kinds share
 * toggleRules. The rule kept between them is that the 3D look needs both kinds of lines: losing
 * one ends it, and starting it brings back whichever is off.
 */
#include "presentation/DisplayOptions.h"

#include "grid/GridRec.h"
#include "platform/Surface.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

namespace presentation {

namespace keys = settings::keys;

namespace {

constexpr qint32 kHDefault = 0;
// Without a stored flag the vertical rules count as on, so the first toggle switches them off; the
// other two start as off.
constexpr qint32 kVDefault = -1;
constexpr qint32 k3DDefault = 0;

void toggleRules(grid::GridRec& g, settings::SettingsStore& store, const QString& key, qint32 defaultNumber,
                 int& width) {
    const bool on = toggleFlagSetting(store, key, defaultNumber);
    width = on ? 1 : 0;
    if (g.Line3D && !on) {
        g.Line3D = false;
        store.writeFlag(keys::ListLine3D, false);
    }
}

} // namespace

bool toggleFlagSetting(settings::SettingsStore& store, const QString& key, qint32 defaultNumber) {
    // Written as -1 or 0 whatever the old non-zero value was, so that a flag stored as 1 by
    // hand also switches off.
    const bool on = !store.readFlag(key, defaultNumber);
    store.writeFlag(key, on);
    return on;
}

void toggleHorizontalRules(grid::GridRec& g, settings::SettingsStore& store) {
    toggleRules(g, store, keys::KeiDispH, kHDefault, g.HLineWidth);
}

void toggleVerticalRules(grid::GridRec& g, settings::SettingsStore& store) {
    toggleRules(g, store, keys::KeiDispV, kVDefault, g.VLineWidth);
}

void toggle3DRules(grid::GridRec& g, settings::SettingsStore& store, quint32& listBackColour,
                   qint64 displayColourCount) {
    const bool on = toggleFlagSetting(store, keys::ListLine3D, k3DDefault);
    g.Line3D = on;
    // Switching off stops here: the rule lines and the background keep what they have.
    if (!on)
        return;
    if (platform::numberFromColour(platform::colourFromNumber(listBackColour)) == 0xFFFFFF)
        listBackColour = displayColourCount <= 256 ? 0xE0E0E0 : 0xF0F0F0;
    if (!store.readFlag(keys::KeiDispH, kHDefault)) {
        store.writeFlag(keys::KeiDispH, true);
        g.HLineWidth = 1;
    }
    if (!store.readFlag(keys::KeiDispV, kVDefault)) {
        store.writeFlag(keys::KeiDispV, true);
        g.VLineWidth = 1;
    }
}

} // namespace presentation
