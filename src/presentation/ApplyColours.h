#pragma once

// The colour settings applied to the page list, its column headers and the label buttons,
// and the page list's record configured for them: at start and after the options dialog.

#include <QtGlobal>

#include <array>

class QLabel;

namespace grid {
class GridView;
}
namespace settings {
class SettingsStore;
}

namespace presentation {

struct ColourTargets {
    QLabel* PRVBTN = nullptr;
    std::array<QLabel*, 3> SRTBTN{};
    QLabel* TOPBTN = nullptr;
    std::array<QLabel*, 3> ITMNAM{};
    grid::GridView* GRIDDISP = nullptr;
};

// Reads the colour settings and the rule flags and applies them; levelColouring is the
// level-colour state (COLOR). Returns the pressed label buttons' background (PushedLightCol).
// Also sets the list's TreeStep: half the width of the mark icon strip plus 4.
quint32 ApplyColours(const ColourTargets& targets, const settings::SettingsStore& store, qint64 displayColourCount,
                     bool levelColouring);

// Half the mark icon strip's pixel width (integer division) plus 4.
int indentStep();

} // namespace presentation
