// Figures for the grid at 200,000 rows: appending the rows, a full repaint, scrolling by one
// row, Page Down, cursor moves, the letter jump at the end of the list and GridRowAtPos.
//   grid_bench [rows]        (runs offscreen; prints one line per figure)

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridRec.h"
#include "grid/Pictures.h"
#include "grid/RowStore.h"
#include "platform/Surface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

using namespace grid;

namespace {

QString makeRow(int i, QRandomGenerator& random) {
    static const char* const words[] = {"Zebra", "Quilt",    "ホーム", "日記", "News",
                                        "Photo", "リンク集", "Kyoto",  "旅行"};
    QString title = QString::fromUtf8(words[random.bounded(9)]) + QLatin1Char(' ') + QString::number(i);
    QString address = QStringLiteral("www.site%1.co.jp/dir%2/page%3.htm").arg(i / 20).arg(i % 7).arg(i);
    QString file = QStringLiteral("PAGE%1.HTM").arg(i);
    return title + QChar(CellSep) + address + QChar(CellSep) + file;
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    QRandomGenerator random(42);

    GridRec g;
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
    platform::Surface s;
    s.resize(800, 600);

    std::vector<QString> texts;
    texts.reserve(rows);
    for (int i = 0; i < rows; ++i)
        texts.push_back(makeRow(i, random));

    QElapsedTimer timer;
    timer.start();
    GridClear(g);
    for (int i = 0; i < rows; ++i)
        GridAddRow(g, texts[i], quint8(i % 8));
    const double addMs = msSince(timer);
    // Levels: a group row every 20 rows, its pages one level deeper.
    for (int i = 0; i < rows; ++i) {
        const bool group = i % 20 == 0;
        g.Marks[i] = QChar(group ? 11 : 10 + (i % 9));
        g.Indent[i] = qint16(group ? 2 : 18);
        g.TreeFlags[i] = QChar(i % 20 == 19 ? TreeLastOfGroup : 0);
    }
    std::printf("rows: %d, text length %lld characters\n", g.RowCount, qlonglong(g.Text.size()));
    std::printf("add %d rows (GridClear + GridAddRow):  %8.2f ms total, %6.1f ns per row\n", rows, addMs,
                addMs * 1e6 / rows);

    GridLayoutGeometry(g, s.height(), s.textHeight(), 0, 15, 15);
    s.resize(g.ColEdge(2), g.PageRows * g.RowHeight);
    std::printf("surface %dx%d, %d rows of %d px visible\n", s.width(), s.height(), g.PageRows, g.RowHeight);

    const int reps = 50;
    g.TopRow = rows / 2;
    g.CurRow = rows / 2;
    timer.restart();
    for (int i = 0; i < reps; ++i)
        GridRefresh(g, s, nullptr);
    std::printf("full repaint (clear + GridRepaint):     %8.3f ms\n", msSince(timer) / reps);

    timer.restart();
    for (int i = 0; i < reps; ++i)
        GridScrollTo(g, s, nullptr, g.TopRow + 1, false);
    std::printf("scroll by 1 row (GridScrollTo):         %8.3f ms\n", msSince(timer) / reps);

    bool moved = false, changed = false;
    timer.restart();
    for (int i = 0; i < reps; ++i)
        GridKeyDown(g, s, nullptr, Vk::PageDown, 0, moved, changed);
    std::printf("Page Down (GridKeyDown):                %8.3f ms\n", msSince(timer) / reps);

    timer.restart();
    for (int i = 0; i < reps; ++i)
        GridKeyDown(g, s, nullptr, Vk::Down, 0, moved, changed);
    std::printf("cursor down one row (GridKeyDown):      %8.3f ms\n", msSince(timer) / reps);

    timer.restart();
    for (int i = 0; i < reps; ++i) {
        GridKeyDown(g, s, nullptr, Vk::Shift, ShiftState::Shift, moved, changed);
        GridKeyDown(g, s, nullptr, Vk::Down, ShiftState::Shift, moved, changed);
    }
    std::printf("Shift+Down range step (GridKeyDown):    %8.3f ms\n", msSince(timer) / reps);

    // Letter jump from the last row: the search wraps to the top and stops at the first match.
    GridClearSelection(g, s);
    timer.restart();
    for (int i = 0; i < reps; ++i) {
        g.CurRow = rows - 1;
        g.TopRow = rows - g.PageRows;
        GridKeyDown(g, s, nullptr, 'Q', 0, moved, changed);
    }
    std::printf("letter jump at the end, wrapping (Q):   %8.3f ms  (found row %d)\n", msSince(timer) / reps, g.CurRow);
    // Worst case: no row begins with the letter, so every row is looked at once.
    timer.restart();
    for (int i = 0; i < reps; ++i) {
        g.CurRow = rows - 1;
        GridKeyDown(g, s, nullptr, 'X', 0, moved, changed);
    }
    std::printf("letter jump, no row matches (X):        %8.3f ms  (every row checked)\n", msSince(timer) / reps);

    const int lookups = 1000000;
    qint64 sum = 0;
    timer.restart();
    for (int i = 0; i < lookups; ++i)
        sum += GridRowAtPos(g, 1 + random.bounded(int(g.RowStart[g.RowCount])));
    std::printf("GridRowAtPos (binary search):           %8.1f ns per lookup (checksum %lld)\n",
                msSince(timer) * 1e6 / lookups, qlonglong(sum % 1000));

    timer.restart();
    GridReindex(g);
    std::printf("GridReindex of %d rows:             %8.2f ms\n", g.RowCount, msSince(timer));
    return 0;
}
