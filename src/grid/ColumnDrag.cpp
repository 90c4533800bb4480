/*
 * Follows one header drag from press through move to release. press fixes the edge, the header and
 * the pointer range; move shifts only the line, and release sets the rectangles from the last
 * accepted line position. A pointer outside the range leaves the line where it was.
 */
#include "grid/ColumnDrag.h"

namespace grid {

ColumnDrag::Mode ColumnDrag::edgeAt(const LayoutInput& in, const LayoutRects& rects, int header, int x) {
    if (header < 0 || header > 2)
        return None;
    const int width = rects.ITMNAM[header].width();
    // The right edge is tested first, so where it can be dragged it wins in a header narrower than
    // 20 pixels.
    if (x > width - 10 * in.tx && (header < 2 || in.consoleRight))
        return RightEdge;
    if (x < 10 * in.tx && header > 0)
        return LeftEdge;
    return None;
}

bool ColumnDrag::press(const LayoutInput& in, const LayoutRects& rects, int header, int x) {
    const Mode mode = edgeAt(in, rects, header, x);
    if (mode == None)
        return false;
    const QRect& h = rects.ITMNAM[header];
    if (mode == RightEdge) {
        m_min = h.x() + 20 * in.tx;
        m_max = header == 2 ? in.inner.width() - 60 * in.tx
                            : rects.ITMNAM[header + 1].x() + rects.ITMNAM[header + 1].width() - 20 * in.tx;
    } else {
        m_min = rects.ITMNAM[header - 1].x() + 20 * in.tx;
        m_max = h.x() + h.width() - 20 * in.tx;
    }
    m_mode = mode;
    m_header = header;
    // With tx 15, a header at 3000 and x 30 the line is at 3030 / 15 - 5 = 197; release goes back
    // to twips with 197 * 15 plus the list's x.
    m_lineX = (x + h.x()) / in.tx - 5;
    return true;
}

bool ColumnDrag::move(const LayoutInput& in, const LayoutRects& rects, int x) {
    if (m_mode == None)
        return false;
    const int pointer = rects.ITMNAM[m_header].x() + x;
    if (pointer < m_min || pointer > m_max)
        return false;
    m_lineX = pointer / in.tx - 5;
    return true;
}

bool ColumnDrag::release(const LayoutInput& in, LayoutRects& rects) {
    if (m_mode == None)
        return false;
    const int tx = in.tx;
    const int d = rects.GRIDDISP.x() + tx * m_lineX;
    QRect& h = rects.ITMNAM[m_header];
    if (m_mode == LeftEdge) {
        const int right = h.x() + h.width();
        h = QRect(d, h.y(), right - d, h.height());
        QRect& before = rects.ITMNAM[m_header - 1];
        // The two headers overlap by one pixel (tx) at the border; the outer edges of the pair
        // stay put.
        before.setWidth(h.x() - before.x() + tx);
    } else {
        h.setWidth(d - h.x() + tx);
        if (m_header == 2) {
            rects.GRIDDISP.setWidth(d - rects.GRIDDISP.x() + 3 * tx);
            // This has to come before SCRBAR is read, since the console's left edge and width are
            // worked out from the bar's right end.
            attachScrollRect(rects.GRIDDISP, rects.SCRBAR);
            const int scrRight = rects.SCRBAR.x() + rects.SCRBAR.width();
            rects.CONGRD = QRect(scrRight + 6 * tx, rects.GRIDDISP.y(),
                                 in.inner.width() - scrRight - rects.SCRCON.width() - 10 * tx, rects.GRIDDISP.height());
        } else {
            QRect& after = rects.ITMNAM[m_header + 1];
            const int right = after.x() + after.width();
            after = QRect(d, after.y(), right - d, after.height());
        }
    }
    m_mode = None;
    return true;
}

} // namespace grid
