#pragma once

// Dragging the borders of the column headers ITMNAM(0..2): which edge a press takes, the
// range the pointer may move in, the drag line's pixel x inside the page list, and the new
// header (and, for the right edge of the last header, list and console) rectangles at release.
// Pure logic over LayoutRects in twips; MainLayout draws the XOR line and sets the pointer.

#include "grid/WindowLayout.h"

namespace grid {

class ColumnDrag {
public:
    enum Mode { None = 0, LeftEdge = 1, RightEdge = 2 };

    // The edge of header i that a pointer at x (twips inside the header) is over; None when
    // it is not within 10 pixels of a draggable edge.
    static Mode edgeAt(const LayoutInput& in, const LayoutRects& rects, int header, int x);

    // Button down; returns true when a drag starts.
    bool press(const LayoutInput& in, const LayoutRects& rects, int header, int x);
    // Move with a button; returns true when the line moved (the pointer is within the range).
    bool move(const LayoutInput& in, const LayoutRects& rects, int x);
    // Button up: the new header rectangles (and list width for the last header's right edge).
    // Returns false when no drag was active. The caller lays the list out again, places the
    // console for the last header and stores the widths.
    bool release(const LayoutInput& in, LayoutRects& rects);

    Mode mode() const { return m_mode; }
    int header() const { return m_header; }
    int lineX() const { return m_lineX; } // pixels inside the page list
    int minimum() const { return m_min; } // pointer range, window twips
    int maximum() const { return m_max; }

private:
    Mode m_mode = None;
    int m_header = 0;
    int m_lineX = 0;
    int m_min = 0;
    int m_max = 0;
};

} // namespace grid
