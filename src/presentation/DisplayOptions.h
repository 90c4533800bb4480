#pragma once

// The on/off options of the Display and Options menus that change the page list's record:
// the vertical, horizontal and 3D rules. Each is stored at once. Flags hold -1 for on and 0
// for off; switching a flag writes the opposite state.

#include <QString>

namespace grid {
struct GridRec;
}
namespace settings {
class SettingsStore;
}

namespace presentation {

// Inverts a flag setting (read with its default), stores it and returns the new state.
bool toggleFlagSetting(settings::SettingsStore& store, const QString& key, qint32 defaultNumber);

// MENUDKEH / MENUDKEV: the rule kind on or off (width 1 or 0). Switching a kind off while the
// 3D look is on switches the 3D look off too. The caller clears and redraws the list.
void toggleHorizontalRules(grid::GridRec& g, settings::SettingsStore& store);
void toggleVerticalRules(grid::GridRec& g, settings::SettingsStore& store);

// MENUDKE3: the 3D look on or off. Switching it on turns on (and stores) each rule kind that
// is off, and a white list background becomes light grey (0xF0F0F0, 0xE0E0E0 on screens with
// 256 colours or fewer) until the colours are applied again; ListBackCol is not changed.
// listBackColour is the list surface's background colour. The caller redraws the list.
void toggle3DRules(grid::GridRec& g, settings::SettingsStore& store, quint32& listBackColour,
                   qint64 displayColourCount);

} // namespace presentation
