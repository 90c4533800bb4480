// Figures for the grid: appending the rows, a full repaint, scrolling by one row, Page Down,
// cursor moves, replacing a cell, the letter jump and GridRowAtPos, each at a small and a large
// row count. The operations the user repeats while looking at the list must not depend on the
// length of the list: the large figure stays within 1.2x of the small one.
//   grid_bench [--rows N] [--small N] [--runs R]   (runs offscreen; defaults 200000, 2000, 3;
//                                                  each figure runs 3 x R times)
//
// Before each run of a figure the cursor, the top row and the selection are put back, so every
// run does the same work (a cursor already on the last row would not move at all). The runs of
// the two sizes alternate, and the ratio compares their fastest runs.

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridRec.h"
#include "grid/Pictures.h"
#include "grid/RowStore.h"
#include "platform/Surface.h"

#include "../BenchReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace grid;

namespace {

// The rows on screen must carry the same texts at any row count, so that a repaint draws the
// same glyphs at both sizes: the numbers are written with a fixed count of digits (row 1,000 and
// row 100,000 would otherwise differ by a dozen characters), and the title's word follows the
// row's place in its group of 20 (Japanese and Latin words take different times to draw).
QString makeRow(int i) {
    static const char* const words[] = {"Zebra", "Quilt",    "ホーム", "日記", "News",
                                        "Photo", "リンク集", "Kyoto",  "旅行"};
    const auto digits = [](int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); };
    QString title = QString::fromUtf8(words[(i % 20) % 9]) + QLatin1Char(' ') + digits(i);
    QString address = QStringLiteral("www.site%1.co.jp/dir%2/page%3.htm").arg(digits(i / 20)).arg(i % 7).arg(digits(i));
    QString file = QStringLiteral("PAGE%1.HTM").arg(digits(i));
    return title + QChar(CellSep) + address + QChar(CellSep) + file;
}

double msSince(const QElapsedTimer& timer) {
    return bench::msOf(timer);
}

// A grid of `rows` rows shaped like a catalogue: a group row every 20 rows, its pages one level
// deeper, marks, level colours, tree lines, on a surface of 800 x 600 pixels.
struct Grid {
    GridRec g;
    platform::Surface s;
    double addMs = 0;

    explicit Grid(int rows) {
        g.ColCount = 3;
        g.MultiSelect = true;
        g.ShowCursor = true;
        g.CursorFrame = true;
        g.VLineWidth = 1;
        g.LevelColors = true;
        g.TreeLines = true;
        g.TreeStep = 16;
        g.IconDC[0] = &markIconStrip();
        g.IconWidth[0] = 12;
        g.IconHeight[0] = 14;
        g.ColWidthTw = {4000, 4000, 2000};
        s.resize(800, 600);
        std::vector<QString> texts;
        texts.reserve(rows);
        for (int i = 0; i < rows; ++i)
            texts.push_back(makeRow(i));
        QElapsedTimer timer;
        timer.start();
        GridClear(g);
        for (int i = 0; i < rows; ++i)
            GridAddRow(g, texts[i], quint8(i % 8));
        addMs = msSince(timer);
        for (int i = 0; i < rows; ++i) {
            const bool group = i % 20 == 0;
            g.Marks[i] = QChar(group ? 11 : 10 + (i % 9));
            g.Indent[i] = qint16(group ? 2 : 18);
            g.TreeFlags[i] = QChar(i % 20 == 19 ? TreeLastOfGroup : 0);
        }
        GridLayoutGeometry(g, s.height(), s.textHeight(), 0, 15, 15);
        s.resize(g.ColEdge(2), g.PageRows * g.RowHeight);
    }

    // Cursor and top row at `row`, nothing selected, the grid drawn.
    void placeAt(int row) {
        GridClearSelection(g, s);
        g.CurRow = row;
        g.CurCol = 0;
        g.AnchorRow = row;
        g.TopRow = std::min(row, std::max(0, g.RowCount - g.PageRows));
        GridRefresh(g, s, nullptr);
    }
};

// One grid operation: where the cursor starts, how many times the operation runs in one timed
// run, and the operation.
struct Operation {
    const char* name;
    int (*start)(const Grid&);
    int reps;
    void (*run)(Grid&, int i);
};

int middle(const Grid& grid) {
    return grid.g.RowCount / 2;
}

int nearTheEnd(const Grid& grid) {
    return grid.g.RowCount - 1;
}

int nearTheTop(const Grid&) {
    return 0;
}

void key(Grid& grid, int code, int shift = 0) {
    bool moved = false;
    bool changed = false;
    GridKeyDown(grid.g, grid.s, nullptr, code, shift, moved, changed);
}

const Operation operations[] = {
    {"full repaint (GridRefresh)", middle, 200, [](Grid& grid, int) { GridRefresh(grid.g, grid.s, nullptr); }},
    {"scroll by 1 row (GridScrollTo)", nearTheTop, 400,
     [](Grid& grid, int) { GridScrollTo(grid.g, grid.s, nullptr, grid.g.TopRow + 1, false); }},
    {"Page Down (GridKeyDown)", nearTheTop, 50, [](Grid& grid, int) { key(grid, Vk::PageDown); }},
    {"cursor down one row (GridKeyDown)", nearTheTop, 1000, [](Grid& grid, int) { key(grid, Vk::Down); }},
    {"Shift+Down range step (GridKeyDown)", nearTheTop, 1000,
     [](Grid& grid, int) {
         key(grid, Vk::Shift, ShiftState::Shift);
         key(grid, Vk::Down, ShiftState::Shift);
     }},
    {"set a cell, same length (GridSetCell)", middle, 2000,
     [](Grid& grid, int i) {
         const int row = grid.g.RowCount / 2 + i % 20;
         GridSetCell(grid.g, &grid.s, 0, row, GridCell(grid.g, 0, row));
     }},
    {"letter jump at the end, wrapping (Q)", nearTheEnd, 50,
     [](Grid& grid, int) {
         // Back on the last row at the bottom of the list, as before the first jump.
         grid.g.CurRow = grid.g.RowCount - 1;
         grid.g.TopRow = std::max(0, grid.g.RowCount - grid.g.PageRows);
         key(grid, 'Q');
     }},
};

// Milliseconds per operation in one timed run.
double timeOnce(Grid& grid, const Operation& op) {
    grid.placeAt(op.start(grid));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < op.reps; ++i)
        op.run(grid, i);
    return msSince(timer) / op.reps;
}

// Min, median and max over the runs of both grids. The runs alternate between the two, so a
// change of the machine's load meets both alike.
std::pair<bench::Spread, bench::Spread> measure(Grid& small, Grid& large, const Operation& op, int runs) {
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timeOnce(small, op));
        b.push_back(timeOnce(large, op));
    }
    return {bench::spreadOf(a), bench::spreadOf(b)};
}

} // namespace

int main(int argc, char** argv) {
    if (bench::helpAsked(argc, argv,
                         "usage: grid_bench [--rows N] [--small N] [--runs R]\n"
                         "  grid operations at N rows next to the same at the small size (defaults 200000,\n"
                         "  2000; offscreen)\n"))
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = bench::intOption(args, QStringLiteral("--rows"), 200000);
    const int small = bench::intOption(args, QStringLiteral("--small"), 2000);
    // A grid figure lasts milliseconds, and a moment's other work on the machine shows in it at
    // once: each takes three times the runs asked, so that the fastest run of each size, which
    // the ratio compares, is one that nothing disturbed.
    const int runs = 3 * bench::runsOf(args);

    Grid large(rows);
    Grid few(small);
    std::printf("rows: %d, text length %lld characters; %d rows of %d px visible; %d runs of each figure\n",
                large.g.RowCount, qlonglong(large.g.Text.size()), large.g.PageRows, large.g.RowHeight, runs);
    std::printf("add %d rows (GridClear + GridAddRow): %.2f ms, %.1f ns per row\n", rows, large.addMs,
                large.addMs * 1e6 / rows);
    std::printf("%-40s %28s %28s %7s\n", "ms per operation, min / median / max", "small", "large", "min:min");
    for (const Operation& op : operations) {
        const auto [a, b] = measure(few, large, op, runs);
        // The fastest run of each is the one other work on the machine disturbed least.
        const double ratio = a.min > 0 ? b.min / a.min : NAN;
        std::printf("%-40s %8.4f %8.4f %8.4f   %8.4f %8.4f %8.4f   %6.2fx\n", op.name, a.min, a.median, a.max, b.min,
                    b.median, b.max, ratio);
        bench::report({QString::fromLatin1(op.name), QString::number(rows), b, QStringLiteral("ms"),
                       QStringLiteral("%1 rows: min %2 ms").arg(small).arg(a.min, 0, 'g', 4), ratio,
                       QStringLiteral("<= 1.2x"), ratio <= 1.2});
    }

    // The worst letter jump looks at every row once: it grows with the list by its nature.
    const bench::Spread none = bench::repeat(runs, [&] {
        large.placeAt(rows - 1);
        QElapsedTimer timer;
        timer.start();
        key(large, 'X');
        return msSince(timer);
    });
    std::printf("letter jump, no row matches (X): %.3f / %.3f / %.3f ms (every row checked)\n", none.min, none.median,
                none.max);
    // A longer title moves the text behind it once, however long the list is.
    const bench::Spread longer = bench::repeat(runs, [&] {
        QElapsedTimer timer;
        timer.start();
        GridSetCell(large.g, nullptr, 0, 1, GridCell(large.g, 0, 1) + QLatin1Char('x'));
        return msSince(timer);
    });
    std::printf("set a cell of row 1 one character longer (GridSetCell): %.3f / %.3f / %.3f ms\n", longer.min,
                longer.median, longer.max);
    const int lookups = 1000000;
    qint64 sum = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lookups; ++i)
        sum += GridRowAtPos(large.g, 1 + qint64(i) * 7919 % large.g.RowStart[large.g.RowCount]);
    std::printf("GridRowAtPos (binary search): %.1f ns per lookup (checksum %lld)\n", msSince(timer) * 1e6 / lookups,
                qlonglong(sum % 1000));
    timer.restart();
    GridReindex(large.g);
    std::printf("GridReindex of %d rows: %.2f ms\n", large.g.RowCount, msSince(timer));
    return 0;
}
