// Rewriting the titles and addresses of some rows in one pass: the changed rows get their new
// cells and keep their file names, every other row reads back as it was (a row with a single
// C2 gains the second), and nothing before the first row or after the NUL survives.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/Separators.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// '#' stands for C8, '|' for C2 and '~' for NUL.
QString stored(const char* shown) {
    QString text = QString::fromUtf8(shown);
    text.replace(u'#', sep::C8).replace(u'|', sep::C2).replace(u'~', sep::NUL);
    return text;
}

QString shown(const QString& text) {
    QString out = text;
    out.replace(sep::C8, u'#').replace(sep::C2, u'|').replace(sep::NUL, u'~');
    return out;
}

} // namespace

TEST(CatalogueRows, ReplacingTitlesAndAddressesKeepsEveryOtherRow) {
    const struct {
        const char* before;
        QHash<int, std::pair<QString, QString>> changes;
        const char* after;
    } cases[] = {
        {"#a|x.com/a|a.htm#b|x.com/b|b.htm#c|x.com/c|c.htm~",
         {{1, {"B", "y.com/b"}}},
         "#a|x.com/a|a.htm#B|y.com/b|b.htm#c|x.com/c|c.htm~"},
        {"#a|x.com/a|a.htm#b|x.com/b|b.htm~", {{0, {"A", "y.com/a"}}, {1, {"", ""}}}, "#A|y.com/a|a.htm#||b.htm~"},
        // Rows without a cell separator, with one, and with a file name holding a C2.
        {"#group#one|x.com#f|x.com/f|f.htm|more~", {{2, {"F", "y.com/f"}}}, "#group#one|x.com|#F|y.com/f|f.htm|more~"},
        {"#group#b|x.com/b|b.htm~", {{0, {"G", "x.com"}}}, "#G|x.com|#b|x.com/b|b.htm~"},
        // An empty row, text before the first row and after the NUL.
        {"lost#a|x|a.htm##b|y|b.htm~old", {{2, {"B", "z"}}}, "#a|x|a.htm##B|z|b.htm~"},
        {"#a|x|a.htm#b|y|b.htm~",
         {{-1, {"none", "none"}}, {1, {"B", "z"}}, {5, {"none", "none"}}},
         "#a|x|a.htm#B|z|b.htm~"},
        // Rows that grow or shrink by more than the rows kept between them: those rows move on
        // or back past where their neighbours stood.
        {"#a|x|a.htm#b|y|b.htm#c|z|c.htm#d|w|d.htm~",
         {{0, {"A 34567890", "x.com/a/90"}}, {2, {"C", "Z"}}},
         "#A 34567890|x.com/a/90|a.htm#b|y|b.htm#C|Z|c.htm#d|w|d.htm~"},
        {"#A 34567890|x.com/a/90|a.htm#b|y|b.htm#c|z|c.htm#d|w|d.htm~",
         {{0, {"a", "x"}}, {2, {"C", "Z"}}},
         "#a|x|a.htm#b|y|b.htm#C|Z|c.htm#d|w|d.htm~"},
    };
    for (const auto& c : cases) {
        Catalogue catalogue;
        catalogue.rowText = stored(c.before);
        replaceTitlesAndAddresses(catalogue, c.changes);
        EXPECT_EQ(shown(catalogue.rowText).toStdString(), c.after) << c.before;
    }
}
