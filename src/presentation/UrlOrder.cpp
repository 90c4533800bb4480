#include "presentation/UrlOrder.h"

#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "catalogue/CatalogueToGrid.h"
#include "presentation/ListRows.h"

#include <algorithm>
#include <array>

namespace presentation {

namespace {

constexpr int kMaxTreeLevel = 31;

int levelOf(const catalogue::Catalogue& catalogue, int row) {
    return row >= 0 && row < catalogue.levels.size() ? catalogue.levels.at(row).unicode() : 0;
}

} // namespace

void ShowUrlOrder(grid::GridRec& g, catalogue::Catalogue& catalogue, const catalogue::LevelLookOptions& looks) {
    catalogue::putCatalogueIntoGrid(g, catalogue);
    for (QChar& level : catalogue.levels)
        if (level.unicode() >= 0x8000)
            level = QChar(0);
    const int rows = g.RowCount;
    if (catalogue.order.size() < rows)
        catalogue.order.resize(rows);
    for (int i = 0; i < rows; ++i) {
        catalogue.order[i] = i;
        const int level = levelOf(catalogue, i);
        g.RowColor[i] = catalogue::levelColour(level, looks);
        g.Indent[i] = catalogue::levelIndent(level, looks);
    }
    if (g.TreeLines)
        ComputeTreeFlags(g, catalogue);
}

void ShowUrlOrder(grid::GridRec& g, catalogue::Catalogue& catalogue, const catalogue::LevelLookOptions& looks,
                  bool firstLevelView, int maxLevel) {
    if (!firstLevelView) {
        ShowUrlOrder(g, catalogue, looks);
        return;
    }
    const CatalogueSpans spans = catalogueSpans(catalogue);
    std::vector<int> rows;
    rows.reserve(size_t(spans.count()));
    for (int e = 0; e < spans.count(); ++e)
        if (levelOf(catalogue, e) <= maxLevel)
            rows.push_back(e);
    copyCatalogueRows(g, catalogue, spans, rows, looks, true);
    if (g.TreeLines && maxLevel > 1)
        ComputeTreeFlags(g, catalogue);
    else
        g.TreeFlags.fill(QChar(0)); // rows of the top level only: no group ends in the list
}

void ComputeTreeFlags(grid::GridRec& g, const catalogue::Catalogue& catalogue) {
    g.TreeFlags.fill(QChar(0));
    if (g.TreeFlags.size() < g.capacity())
        g.TreeFlags = QString(g.capacity(), QChar(0));
    std::array<int, kMaxTreeLevel + 1> lastRow{};
    const auto mark = [&g](int row) {
        if (row >= 0 && row < g.TreeFlags.size())
            g.TreeFlags[row] = QChar(grid::TreeLastOfGroup);
    };
    int previous = 0;
    for (int i = 0; i < g.RowCount; ++i) {
        const int e = catalogue.catalogueRowOf(i);
        const int level = std::clamp(levelOf(catalogue, e), 0, kMaxTreeLevel);
        if (level != previous) {
            lastRow[previous] = i - 1;
            if (level < previous)
                for (int c = level + 1; c <= previous; ++c)
                    mark(lastRow[c]);
        }
        previous = level;
    }
    if (previous >= 2) {
        lastRow[previous] = g.RowCount - 1;
        for (int c = 2; c <= previous; ++c)
            mark(lastRow[c]);
    }
}

} // namespace presentation
