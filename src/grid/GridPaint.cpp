/*
 * Paints a grid record in layers: row fill, cursor box, rules and tree lines first, then the cell
 * texts, then the mark icon. Full repaints, single rows and single cells go through the same
 * helpers, which turn row numbers into pixels relative to TopRow and read column edges set by the
 * layout. So the layout must run before anything is drawn, and after TopRow changes the pixels
 * must be moved or repainted. Scrolling shifts existing pixels for short moves and draws just the
 * uncovered rows, while long moves repaint. Drawing also writes to the record: DrawnRow,
 * TreeLineColor and the text rectangles hold values from the latest drawing.
 */
#include "grid/GridPaint.h"

#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "platform/Surface.h"

#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace grid {

namespace {

constexpr quint32 White = 0xFFFFFF;
constexpr quint32 LightGrey = 0xC0C0C0;

// Blue is the high byte, so entry 1 (0x800000) is dark blue and entry 4 (0x000080) dark red.
constexpr quint32 Palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Relative to the first visible row: with TopRow 10 and RowHeight 16, row 12 starts at y = 32.
// Rows above the view give negative values.
int rowTop(const GridRec& g, int row) {
    return (row - g.TopRow) * g.RowHeight;
}

int x1Of(const GridRec& g, int col) {
    return g.ColEdge(col - 1);
}

int x2Of(const GridRec& g, int col) {
    return g.ColEdge(col);
}

// Colour numbers compare by the colour they show (a system colour may equal a plain one).
bool sameColour(quint32 a, quint32 b) {
    return platform::colourFromNumber(a).rgb() == platform::colourFromNumber(b).rgb();
}

bool selectedRow(const GridRec& g, int row) {
    return g.isSelected(row);
}

// The bottom edge is drawn one pixel above the row's last line, which leaves that line to a
// 1-pixel horizontal rule. With top 32 and RowHeight 16 the frame ends at y = 46 and the rule lies
// at 47. A CursorBackColor of -1 skips the fill, so what is already there stays visible inside the
// frame.
void cursorBox(GridRec& g, platform::Surface& s, int col, int row) {
    const int left = x1Of(g, col), top = rowTop(g, row);
    const int right = x2Of(g, col) - 1, bottom = top + g.RowHeight - 1;
    if (g.CursorBackColor != -1)
        s.fillRect(left, top, right - 1, bottom - 1, quint32(g.CursorBackColor));
    if (g.CursorFrame) {
        s.line(left, top, right, top, LightGrey);
        s.line(left, bottom - 1, right, bottom - 1, LightGrey);
        s.line(left, top, left, bottom, LightGrey);
        s.line(right, top, right, bottom, LightGrey);
    }
}

void treeLines(GridRec& g, platform::Surface& s, int row) {
    if (row < 0 || row >= int(g.Indent.size()))
        return;
    const int y = rowTop(g, row), mid = y + g.RowHeight / 2;
    const quint32 colour = g.TreeLineColor;
    // The first row only gets a 2-pixel stub at its bottom, which the next row's line continues.
    // With TreeStep 16, a child indented by Indent[0] + 16 computes the same x, because 16 - 11 =
    // 5.
    if (row == 0) {
        const int x0 = g.Indent[0] + 5;
        s.line(x0, y + g.RowHeight - 2, x0, y + g.RowHeight, colour);
        return;
    }
    const int x0 = g.Indent[row] - 11;
    const bool last = g.treeFlagsOf(row) & TreeLastOfGroup;
    // The last row of a group ends its vertical line at the middle, giving a corner; other rows
    // carry it through to the next row.
    s.line(x0, y, x0, last ? mid : y + g.RowHeight, colour);
    // Continuation lines of the ancestors that still have rows below this one.
    int t = x0, u = g.Indent[row], h = row;
    // Goes left one level per pass. For Indent 36 and TreeStep 16 the row's own line is at x = 25;
    // the first pass looks upward for the nearest row with indent 20 and, unless that row closes
    // its group, draws a line at x = 9. Each search starts above the ancestor found last. The
    // TreeStep test prevents an endless loop, as t would never shrink with a step of 0.
    while (t > 8 && g.TreeStep > 0) {
        t -= g.TreeStep;
        u -= g.TreeStep;
        for (int j = h - 1; j >= 1; --j) {
            if (g.Indent[j] == u) {
                h = j;
                if (!(g.treeFlagsOf(j) & TreeLastOfGroup))
                    s.line(t, y, t, y + g.RowHeight, colour);
                break;
            }
        }
    }
    s.line(x0, mid, x0 + 10, mid, colour);
}

void markIcon(GridRec& g, platform::Surface& s, int row) {
    const int k = g.markOf(row);
    if (k == 0 || row >= int(g.Indent.size()))
        return;
    const int x = g.Indent[row];
    if (x < 0)
        return;
    // Codes above 4 select a picture from the strip, stacked vertically and counted from 10: code
    // 12 reads from y = 2 * h. The mask lies one icon width to the right of the image.
    if (k > 4) {
        const QImage* strip = g.IconDC[0];
        if (!strip)
            return;
        const int w = g.IconWidth[0], h = g.IconHeight[0];
        const int top = rowTop(g, row) + (g.RowHeight - h) / 2;
        s.andCopy(x, top, w, h, *strip, w, h * (k - 10));
        s.xorCopy(x, top, w, h, *strip, 0, h * (k - 10));
    } else {
        const QImage* image = g.IconDC[k];
        const QImage* mask = g.IconDC[k + 5];
        if (!image || !mask)
            return;
        const int w = g.IconWidth[k], h = g.IconHeight[k];
        const int top = rowTop(g, row) + (g.RowHeight - h) / 2;
        // The mask must go first: AND blanks the icon's shape and keeps the surroundings, then XOR
        // puts the image into the blanked area.
        s.andCopy(x, top, w, h, *mask, 0, 0);
        s.xorCopy(x, top, w, h, *image, 0, 0);
    }
}

// The row's own text colour before cursor and selection colours apply.
quint32 rowColour(const GridRec& g, const platform::Surface& s, int row) {
    if (g.LevelColors && row >= 0 && row < int(g.RowColor.size()))
        return GridPaletteColour(g.RowColor[row]);
    return s.foreColour();
}

// Draws one cell's text and picks its colour. The cursor cell uses CursorForeColor, except in a
// multi-select grid on an unselected row, where it takes SelForeColor if the cursor has a fill and
// otherwise keeps the base colour. Other cells of selected rows take SelForeColor in multi-select
// grids.
void cellText(GridRec& g, platform::Surface& s, int col, int row, const QString& text, quint32 base) {
    quint32 colour = base;
    const bool selected = selectedRow(g, row);
    if (g.ShowCursor && col == g.DrawnCol && row == g.CurRow) {
        if (g.MultiSelect && !selected) {
            if (g.CursorBackColor != -1)
                colour = g.SelForeColor;
        } else {
            colour = g.CursorForeColor;
        }
    } else if (g.MultiSelect && selected) {
        colour = g.SelForeColor;
    }
    // This is a reference into the record, so the rectangle keeps the position of the last row
    // drawn in this column, even when the cell is empty.
    PixelRect& rect = g.CellRect[col];
    // Text in column 0 starts 2 pixels after the icon, so it shifts per row: indent 20 and an icon
    // 16 wide give x = 38. Without a mark it starts at the fixed margin of 4, whatever the indent.
    if (col == 0 && g.ColAlign[0] == 0) {
        const int k = g.markOf(row);
        const int indent = row < int(g.Indent.size()) ? g.Indent[row] : 0;
        if (k >= 1 && k <= 4)
            rect.left = indent + g.IconWidth[k] + 2;
        else if (k != 0)
            rect.left = indent + g.IconWidth[0] + 2;
        else
            rect.left = x1Of(g, 0) + 4;
    }
    const int y = rowTop(g, row);
    rect.top = y + g.TextTop;
    rect.bottom = rect.top + g.RowHeight;
    if (text.isEmpty())
        return;
    // The corner points of a QRect are inclusive, while rect.right and rect.bottom are exclusive,
    // hence the -1.
    const QRect box(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    // Keep the text inside its own row, so that redrawing one row never paints into the next.
    s.drawText(box, text, colour, QRect(0, y, s.width(), g.RowHeight));
}

// Fetches the row's text once and cuts it at the cell separators. A row with fewer cells than
// columns ends the loop early, leaving the remaining cells blank; cells beyond ColCount are not
// drawn.
void rowTexts(GridRec& g, platform::Surface& s, int row) {
    const quint32 base = rowColour(g, s, row);
    const QString text = GridRowText(g, row);
    qsizetype start = 0;
    for (int c = 0; c < g.ColCount; ++c) {
        qsizetype sep = text.indexOf(QChar(CellSep), start);
        const QString cell = sep < 0 ? text.mid(start) : text.mid(start, sep - start);
        cellText(g, s, c, row, cell, base);
        if (sep < 0)
            break;
        start = sep + 1;
    }
}

} // namespace

// The mask keeps the lookup inside the table by wrapping: 17 gives entry 1.
quint32 GridPaletteColour(int index) {
    return Palette[index & 15];
}

// Returns a reference, so callers set the flag through it. Whoever sets it must reset it, or later
// row redraws in any grid will paint over the old pixels.
bool& GridRangeFill() {
    static bool flag = false;
    return flag;
}

// Weighs green and blue double, giving a sum from 0 to 1275. Light grey (192 in each channel)
// gives 960 and gets the darker line, since light grey lines would vanish on it; white (1275) and
// black (0) get light grey.
quint32 GridTreeLineColour(quint32 background) {
    const QColor c = platform::colourFromNumber(background);
    const int sum = c.red() + 2 * c.green() + 2 * c.blue();
    return sum > 768 && sum <= 1088 ? 0x808080 : LightGrey;
}

void GridDrawBackground(GridRec& g, platform::Surface& s) {
    const int width = s.width(), height = s.height();
    const quint32 back = s.backColour();
    // The highlights sit directly after the rules: with RowHeight 16 and HLineWidth 1 a rule lies
    // at y = 15 and its highlight at y = 16, the first line of the next row. The last column has
    // no highlight, as no column follows it.
    if (g.Line3D) {
        if (g.VLineWidth != 0)
            for (int c = 0; c <= g.ColCount - 2; ++c)
                s.line(g.ColEdge(c), 0, g.ColEdge(c), height, White, g.VLineWidth);
        if (g.HLineWidth != 0)
            for (int i = 0; i <= g.PageRows - 1; ++i)
                s.line(0, g.RowHeight * i, width, g.RowHeight * i, White, g.HLineWidth);
    }
    if (g.VLineWidth != 0 && !sameColour(g.VLineColor, back))
        for (int c = 0; c <= g.ColCount - 1; ++c)
            s.line(g.ColEdge(c) - 1, 0, g.ColEdge(c) - 1, height, g.VLineColor);
    if (g.HLineWidth != 0 && !sameColour(g.HLineColor, back))
        for (int i = 1; i <= g.PageRows; ++i)
            s.line(0, g.RowHeight * i - g.HLineWidth, width, g.RowHeight * i - g.HLineWidth, g.HLineColor);
    if (g.TreeLines) {
        // Row and cell redraws reuse this stored colour, so a changed background colour reaches
        // the tree lines only after a full background pass.
        g.TreeLineColor = GridTreeLineColour(back);
        for (int r = g.TopRow; r < g.TopRow + g.PageRows && r < g.RowCount; ++r)
            treeLines(g, s, r);
    }
}

// The order matters: the fill would erase everything else, and the rules must come after the
// cursor box to stay visible across it. Cells to the right of the last column are filled too,
// because the fill spans the surface width.
void GridDrawRowBackground(GridRec& g, platform::Surface& s, int row) {
    const int y = rowTop(g, row), width = s.width();
    const bool selected = selectedRow(g, row);
    const quint32 back = s.backColour();
    if (!GridRangeFill())
        s.fillRect(0, y, width, y + g.RowHeight - 1, selected ? g.SelBackColor : back);
    if (g.ShowCursor && row == g.CurRow) {
        cursorBox(g, s, g.DrawnCol, row);
        g.DrawnRow = row;
    }
    if (g.Line3D) {
        if (g.VLineWidth != 0)
            for (int c = 0; c <= g.ColCount - 2; ++c)
                s.line(g.ColEdge(c), y, g.ColEdge(c), y + g.RowHeight, White, g.VLineWidth);
        if (g.HLineWidth != 0 && !selected)
            s.line(0, y, width, y, White);
    }
    if (g.VLineWidth != 0 && !sameColour(g.VLineColor, back))
        for (int c = 0; c <= g.ColCount - 1; ++c)
            s.line(g.ColEdge(c) - 1, y, g.ColEdge(c) - 1, y + g.RowHeight, g.VLineColor);
    if (g.HLineWidth != 0 && !sameColour(g.HLineColor, back))
        s.line(0, y + g.RowHeight - g.HLineWidth, width, y + g.RowHeight - g.HLineWidth, g.HLineColor);
    // Repeats column 0 on top of the row, including its fill, cursor box and rules, because the
    // tree lines are drawn there.
    if (g.TreeLines)
        GridDrawCellBackground(g, s, 0, row);
}

// Rows past the end of the store still get their background, which wipes old pixels when an empty
// line comes into view; negative rows are ignored.
void GridDrawRow(GridRec& g, platform::Surface& s, int row) {
    if (row < 0)
        return;
    GridDrawRowBackground(g, s, row);
    if (row >= g.RowCount)
        return;
    rowTexts(g, s, row);
    markIcon(g, s, row);
}

void GridDrawCellBackground(GridRec& g, platform::Surface& s, int col, int row) {
    const int y = rowTop(g, row), x1 = x1Of(g, col), x2 = x2Of(g, col);
    const bool selected = selectedRow(g, row);
    const quint32 back = s.backColour();
    s.fillRect(x1, y, x2 - 1, y + g.RowHeight - 1, selected ? g.SelBackColor : back);
    if (g.ShowCursor && col == g.DrawnCol && row == g.CurRow) {
        cursorBox(g, s, col, row);
        g.DrawnRow = row;
    }
    if (g.Line3D) {
        if (g.VLineWidth != 0)
            s.line(x1, y, x1, y + g.RowHeight - 1, White);
        if (g.HLineWidth != 0 && !selected)
            s.line(x1, y, x2, y, White);
    }
    if (g.VLineWidth != 0 && !sameColour(g.VLineColor, back))
        s.line(x2 - 1, y, x2 - 1, y + g.RowHeight, g.VLineColor);
    if (g.HLineWidth != 0 && !sameColour(g.HLineColor, back))
        s.line(x1, y + g.RowHeight - g.HLineWidth, x2, y + g.RowHeight - g.HLineWidth, g.HLineColor);
    // The other layers also apply to rows past the end, but tree lines need a stored row.
    if (col == 0 && g.TreeLines && row < g.RowCount)
        treeLines(g, s, row);
}

// Gives the same result as a row redraw, limited to one cell. The icon belongs to column 0 and is
// drawn last, after the background that would cover it.
void GridDrawCell(GridRec& g, platform::Surface& s, int col, int row) {
    if (row < 0 || col < 0 || col >= g.ColCount)
        return;
    GridDrawCellBackground(g, s, col, row);
    if (row >= g.RowCount)
        return;
    cellText(g, s, col, row, GridCell(g, col, row), rowColour(g, s, row));
    if (col == 0)
        markIcon(g, s, row);
}

void GridRepaint(GridRec& g, platform::Surface& s, QScrollBar* bar) {
    GridDrawBackground(g, s);
    for (int r = g.TopRow; r < g.TopRow + g.PageRows && r < g.RowCount; ++r) {
        const bool selected = selectedRow(g, r);
        // The background pass has already drawn plain rows, so only selected rows need a fill of
        // their own.
        if (selected)
            GridDrawRowBackground(g, s, r);
        if (g.ShowCursor && r == g.CurRow && !selected) {
            cursorBox(g, s, g.DrawnCol, r);
            // A cursor fill in column 0 covers the tree lines from the background pass, so that
            // cell is built again with the lines on top.
            if (g.TreeLines)
                GridDrawCellBackground(g, s, 0, r);
            g.DrawnRow = r;
            g.CursorDrawn = true;
        }
        rowTexts(g, s, r);
        markIcon(g, s, r);
    }
    if (g.HasScrollBar)
        GridSetScrollValue(g, bar);
}

void GridRefresh(GridRec& g, platform::Surface& s, QScrollBar* bar) {
    s.clear();
    GridRepaint(g, s, bar);
}

void GridSetScrollValue(GridRec& g, QScrollBar* bar) {
    if (!bar)
        return;
    // QScrollBar emits valueChanged during setValue. The flag lets a handler tell this update from
    // a move by the user.
    g.ScrollBusy = true;
    bar->setValue(std::min(g.TopRow, bar->maximum()));
    g.ScrollBusy = false;
}

// Picks one of three ways by distance: one row, a full repaint from PageRows - 1 rows on, or a
// block move in between. A distance of 0 normally just updates the bar. The early returns leave
// the view as it was.
void GridScrollTo(GridRec& g, platform::Surface& s, QScrollBar* bar, int top, bool followCursor) {
    const int d = std::abs(top - g.TopRow);
    const int width = s.width(), height = s.height(), rh = g.RowHeight;
    if (d == 1 && top > g.TopRow) {
        if (g.TopRow >= g.RowCount - g.PageRows)
            return;
        ++g.TopRow;
        s.scroll(QRect(0, rh, width, height - rh), -rh);
        GridDrawRow(g, s, g.TopRow + g.PageRows - 1);
    } else if (d == 1 && top < g.TopRow) {
        if (g.TopRow == 0)
            return;
        --g.TopRow;
        s.scroll(QRect(0, 0, width, height - rh), rh);
        GridDrawRow(g, s, g.TopRow);
    } else if (d != 1 && d >= g.PageRows - 1) {
        // A long move that reaches the end shows the last full page. Otherwise the new position
        // comes from the cursor, two rows above CurRow, and not from top; without followCursor the
        // view stays put.
        if (top + g.PageRows >= g.RowCount)
            g.TopRow = g.RowCount - g.PageRows;
        else if (followCursor)
            g.TopRow = g.CurRow - 2;
        else
            return;
        g.TopRow = std::max(g.TopRow, 0);
        GridRefresh(g, s, bar);
        return;
    } else if (top < g.TopRow) {
        int n = g.TopRow - top;
        // A target above row 0 is cut to the rows available: TopRow 3 and top -2 give n = 3 and
        // draw rows 0 to 2.
        if (g.TopRow < n) {
            if (g.TopRow == 0)
                return;
            n = g.TopRow;
            g.TopRow = 0;
        } else {
            g.TopRow -= n;
        }
        s.scroll(QRect(0, 0, width, height - n * rh), n * rh);
        for (int r = g.TopRow; r < g.TopRow + n; ++r)
            GridDrawRow(g, s, r);
    } else if (top > g.TopRow) {
        int n = top - g.TopRow;
        const int limit = g.RowCount - g.PageRows;
        // Stops at the last full page. With 100 rows and 20 per page the limit is 80, so going
        // from 78 to 83 moves by 2 and draws rows 98 and 99.
        if (g.TopRow + n > limit)
            n = limit - g.TopRow;
        if (n <= 0)
            return;
        g.TopRow += n;
        s.scroll(QRect(0, n * rh, width, height - n * rh), -n * rh);
        for (int r = g.TopRow + g.PageRows - n; r <= g.TopRow + g.PageRows - 1 && r < g.RowCount; ++r)
            GridDrawRow(g, s, r);
    }
    if (g.HasScrollBar)
        GridSetScrollValue(g, bar);
}

QSize GridLayoutGeometry(GridRec& g, int surfaceHeight, int textHeightA, int pageRows, int tx, int ty) {
    if (g.RowStart.empty())
        GridReserve(g);
    tx = std::max(tx, 1);
    ty = std::max(ty, 1);
    const int h = textHeightA + g.VLineWidth + (g.Line3D ? 1 : 0) + 1;
    if (g.RowHeight == 0)
        g.RowHeight = h;
    // Fits whole rows and then spreads the leftover height over them: a height of 100 with h = 18
    // gives 5 rows of 20 pixels. With a given pageRows an existing RowHeight is kept.
    if (pageRows == 0) {
        // At least one row, so that a surface lower than a row still has a geometry.
        g.PageRows = std::max(surfaceHeight / std::max(h, 1), 1);
        g.RowHeight = std::max(surfaceHeight / g.PageRows, 1);
    } else {
        g.PageRows = pageRows;
    }
    // Sums in twips and divides the running total, so rounding does not add up. With tx = 15 and
    // two columns of 1510, each counted one pixel narrower, the edges are 1495 / 15 = 99 and 2990
    // / 15 = 199; rounding each width alone would end at 198.
    int s = 0;
    for (int c = 0; c < g.ColCount && c < MaxColumns; ++c) {
        s += g.ColWidthTw[c] - tx;
        g.ColEdgeRight[c] = s / tx;
    }
    for (int c = 0; c < g.ColCount && c < MaxColumns; ++c) {
        g.CellRect[c].left = g.ColEdge(c - 1) + 4;
        g.CellRect[c].right = g.ColEdge(c) - 6;
    }
    g.TextTop = (g.RowHeight - textHeightA) / 2;
    return QSize(s + 4 * tx, ty * (g.PageRows * g.RowHeight + 4));
}

// The geometry must be read from the old surface height before the resize. The scroll bar follows,
// since it may lower TopRow, and the repaint comes last so that it shows the final position.
QSize GridLayout(GridRec& g, platform::Surface& s, QScrollBar* bar, int pageRows, int tx, int ty) {
    if (tx <= 0)
        tx = platform::twipsPerPixelX();
    if (ty <= 0)
        ty = platform::twipsPerPixelY();
    const QSize outer = GridLayoutGeometry(g, s.height(), s.textHeight(), pageRows, tx, ty);
    // Takes off the 4 border pixels that the outer size includes. The height becomes a whole
    // number of rows, dropping any remainder.
    s.resize(std::max(outer.width() / std::max(tx, 1) - 4, 1), g.PageRows * g.RowHeight);
    GridSyncScroll(g, bar);
    GridRefresh(g, s, bar);
    return outer;
}

void GridAttachScroll(GridRec& g, QScrollBar* bar, QWidget* surfaceControl) {
    g.HasScrollBar = true;
    if (!bar || !surfaceControl)
        return;
    const QRect r = surfaceControl->geometry();
    // Qt sets WA_Resized once a widget has been given a size explicitly. Before that its width is
    // only a default, so the size hint is used.
    const int width = bar->width() > 0 && bar->testAttribute(Qt::WA_Resized) ? bar->width() : bar->sizeHint().width();
    // QRect::right() is the last pixel inside, so + 1 puts the bar next to the control. Both
    // rectangles are relative to a parent, so the two widgets need the same one.
    bar->setGeometry(r.right() + 1, r.top(), width, r.height());
}

void GridSyncScroll(GridRec& g, QScrollBar* bar) {
    if (!bar)
        return;
    // Covers the range changes as well, because a smaller maximum can change the value and emit
    // valueChanged too.
    g.ScrollBusy = true;
    bar->setMinimum(0);
    bar->setSingleStep(1);
    if (g.RowCount - g.PageRows > 0) {
        bar->setMaximum(g.RowCount - g.PageRows);
        bar->setPageStep(g.PageRows);
    } else {
        bar->setMaximum(0);
        bar->setPageStep(32767);
    }
    // After rows were removed, TopRow may lie beyond the last full page and is pulled back here.
    // Nothing is redrawn, so the caller must repaint.
    if (bar->maximum() < g.TopRow)
        g.TopRow = bar->maximum();
    bar->setValue(g.TopRow);
    g.ScrollBusy = false;
}

} // namespace grid
