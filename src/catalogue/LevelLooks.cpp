#include "catalogue/LevelLooks.h"

#include "catalogue/Catalogue.h"

namespace catalogue {

qint16 levelIndent(int level, const LevelLookOptions& options) {
    if (!options.treeDisplay || level < 1)
        return qint16(options.indentBase);
    return qint16((level - 1) * options.indentStep + options.indentBase);
}

quint8 levelColour(int level, const LevelLookOptions& options) {
    if (level < 1)
        return quint8(options.colours[0]);
    // Levels 1 to 8 take entries 0 to 7, and level 9 starts again at entry 0.
    return quint8(options.colours[(level - 1) % 8]);
}

void fillLevelLooks(const Catalogue& catalogue, int rows, const LevelLookOptions& options, std::vector<qint16>& indent,
                    std::vector<quint8>& colour) {
    if (int(indent.size()) < rows)
        indent.resize(rows, 0);
    if (int(colour.size()) < rows)
        colour.resize(rows, 0);
    for (int r = 0; r < rows; ++r) {
        const int row = catalogue.catalogueRowOf(r);
        const int level = row >= 0 && row < catalogue.levels.size() ? catalogue.levels.at(row).unicode() : 1;
        indent[r] = levelIndent(level, options);
        colour[r] = levelColour(level, options);
    }
}

} // namespace catalogue
