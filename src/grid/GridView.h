#pragma once

// The widget of a grid: shows the backing image of its drawing surface inside a 2-pixel
// sunken border, owns the link to its vertical scroll bar and turns key and mouse events into
// the grid operations (GridKeyDown, GridMouseDown, GridMouseMove, GridScrollBarMoved).
// The image console uses it as it is (and connects to its signals); the page list uses the
// subclass PageListView, which adds the page list's own keys and clicks.
//
// Other code draws through the grid operations with surface() and scrollBar().

#include "grid/GridRec.h"
#include "platform/Surface.h"

#include <QWidget>
#include <functional>
#include <memory>

class QScrollBar;

namespace grid {

// Virtual key code and shift state of a Qt key event (0 when the key has no code here).
int virtualKeyOf(const QKeyEvent* event);
int shiftStateOf(Qt::KeyboardModifiers modifiers);
int mouseButtonOf(Qt::MouseButton button);
int mouseButtonsOf(Qt::MouseButtons buttons);

class GridView : public QWidget {
    Q_OBJECT

public:
    // rec: the record this view shows; when null the view owns one.
    explicit GridView(GridRec* rec = nullptr, QWidget* parent = nullptr);
    ~GridView() override;

    GridRec& rec() { return *m_rec; }
    const GridRec& rec() const { return *m_rec; }
    platform::Surface& surface() { return m_surface; }
    QScrollBar* scrollBar() const { return m_bar; }

    // Connects the bar: its moves scroll the grid, its focus goes to the grid.
    void attachScrollBar(QScrollBar* bar);
    // Places the control (pixels, border included) and resizes the surface to its inner size.
    void setGeometryPx(const QRect& rect);
    // GridLayout on this view's surface and bar; returns the new control size in twips.
    QSize layoutGrid(int pageRows, int tx = 0, int ty = 0);
    // Clears the surface and repaints every visible row.
    void refresh();
    void setGridFont(const QFont& font);

    // While set, surface changes are not shown (the window is being laid out anew).
    void setNoPaint(bool on);

    // Runs before the grid's own keys; returning true consumes the key (the window's find keys).
    std::function<bool(int key, int shift)> keyPreview;

    // Border width of the sunken frame around the surface, in pixels.
    static constexpr int Border = 2;

signals:
    // After the grid engine handled a key (the console's own keys hook in here).
    void keyHandled(int key, int shift, bool moved, bool changed);
    void keyReleased(int key, int shift);
    // After the grid engine handled a button press on a grid with rows.
    void mousePressed(int button, int shift, int x, int y, bool moved, bool changed);
    void mouseReleased(int button, int shift, int x, int y);
    void doubleClicked(int x, int y);
    void focusEntered();

protected:
    // The key handling after the preview; the base runs GridKeyDown and emits keyHandled.
    virtual void handleKey(int key, int shift);
    // A button press at surface point (x, y); the base beeps on an empty grid, else runs
    // GridMouseDown and emits mousePressed.
    virtual void handleMouseDown(int button, int shift, int x, int y, const QPoint& globalPos);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void scrollBarMoved();

    std::unique_ptr<GridRec> m_own;
    GridRec* m_rec = nullptr;
    platform::Surface m_surface;
    QScrollBar* m_bar = nullptr;
    bool m_noPaint = false;
    bool m_resizing = false;
};

} // namespace grid
