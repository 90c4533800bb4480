#pragma once

// The indent and colour a catalogue row gets in the page grid from its level: indent =
// (level - 1) x step + base when the tree display is on, else the base; colour = level colour
// table entry (level - 1) modulo 8. The main window calls these when it puts a catalogue into
// its grid (step = half the MRKICO width + 4, i.e. 16 with the supplied icon strip; base = 2).

#include <QtGlobal>

#include <array>
#include <vector>

namespace catalogue {

class Catalogue;

struct LevelLookOptions {
    std::array<int, 10> colours{}; // the level colour table
    int indentStep = 16;
    int indentBase = 2;
    bool treeDisplay = true;
};

qint16 levelIndent(int level, const LevelLookOptions& options);
quint8 levelColour(int level, const LevelLookOptions& options);

// Indent and colour of the first `rows` display rows, display row r showing catalogue row
// order[r] (r itself where the order array is shorter). The vectors are resized to at least
// `rows` entries; entries beyond keep their values.
void fillLevelLooks(const Catalogue& catalogue, int rows, const LevelLookOptions& options, std::vector<qint16>& indent,
                    std::vector<quint8>& colour);

} // namespace catalogue
