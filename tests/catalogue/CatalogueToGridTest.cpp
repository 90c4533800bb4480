// Putting a catalogue into a grid's rows: the rows read back as the catalogue holds them, with
// its marks, whatever the rows held before (a longer list's old rows behind the new end marker
// are never read). The test links the catalogue alone: a grid's rows need no widget.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueToGrid.h"
#include "catalogue/Separators.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// '#' stands for C8, '|' for C2 and '~' for NUL; the marks are one digit a row, 0 + code - 10.
Catalogue catalogueOf(const char* rows, const char* marks) {
    Catalogue c;
    c.rowText = QString::fromUtf8(rows);
    c.rowText.replace(u'#', sep::C8).replace(u'|', sep::C2).replace(u'~', sep::NUL);
    for (const char* m = marks; *m; ++m)
        c.states += QChar(10 + (*m - '0'));
    return c;
}

struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> before; // catalogues put in first
    const char* rows;
    const char* marks;
    std::vector<const char*> expected; // the rows' texts, cells joined by '|'
};

} // namespace

TEST(CatalogueToGrid, RowsReadBackAsTheCatalogueHoldsThem) {
    const std::vector<Case> cases = {
        {"into empty rows", {}, "#a|x/a|a.htm#b|x/b|~", "03", {"a|x/a|a.htm", "b|x/b|"}},
        {"after a longer list", {{"#p|1#q|2#r|3~", "000"}}, "#s|4~", "2", {"s|4"}},
        {"after a list as long", {{"#p|1#q|2~", "00"}}, "#s|4#t|5~", "13", {"s|4", "t|5"}},
        {"no rows", {{"#p|1~", "0"}}, "~", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid::GridRows g;
        for (const auto& [rows, marks] : c.before)
            putCatalogueIntoGrid(g, catalogueOf(rows, marks));
        const Catalogue catalogue = catalogueOf(c.rows, c.marks);
        putCatalogueIntoGrid(g, catalogue);
        ASSERT_EQ(g.RowCount, int(c.expected.size()));
        for (int r = 0; r < g.RowCount; ++r) {
            QString text = grid::GridRowText(g, r);
            text.replace(sep::C2, u'|');
            EXPECT_EQ(text, QString::fromUtf8(c.expected[size_t(r)])) << "row " << r;
            EXPECT_EQ(g.markOf(r), catalogue.states.at(r).unicode()) << "row " << r;
            EXPECT_EQ(grid::GridCell(g, 0, r), text.section(u'|', 0, 0)) << "row " << r;
        }
    }
}
