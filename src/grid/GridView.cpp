/*
 * Turns Qt key and mouse events into numeric codes, passes them with the record, surface and
 * scroll bar to the grid functions, and reports the outcome through signals. Drawing runs the
 * other way: a change on the surface reaches the change listener, which schedules an update, and
 * paintEvent copies the surface image inside the border. Widget and surface sizes follow each
 * other in both directions, and m_resizing stops one change from setting off the other again.
 * Surface points are widget points minus Border, so mouse handlers subtract it and the change
 * listener adds it.
 */
#include "grid/GridView.h"

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace grid {

// Letters and main-row digits give their ASCII codes, and function keys count up from 112, so F5
// gives 112 + 4 = 116. The result 0 makes keyPressEvent hand the event to QWidget and
// keyReleaseEvent stay silent.
int virtualKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // Qt uses the same key values for both sets of digits; the keypad modifier tells them apart. A
    // 7 gives Numpad0 + 7 on the keypad and '7' (55) on the main row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? Vk::Numpad0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Clear:
        return Vk::Clear;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Vk::Enter;
    case Qt::Key_Shift:
        return Vk::Shift;
    case Qt::Key_Control:
        return Vk::Control;
    case Qt::Key_Alt:
        return Vk::Alt;
    case Qt::Key_Escape:
        return Vk::Escape;
    case Qt::Key_Space:
        return Vk::Space;
    case Qt::Key_PageUp:
        return Vk::PageUp;
    case Qt::Key_PageDown:
        return Vk::PageDown;
    case Qt::Key_End:
        return Vk::End;
    case Qt::Key_Home:
        return Vk::Home;
    case Qt::Key_Left:
        return Vk::Left;
    case Qt::Key_Up:
        return Vk::Up;
    case Qt::Key_Right:
        return Vk::Right;
    case Qt::Key_Down:
        return Vk::Down;
    case Qt::Key_Delete:
        return Vk::Delete;
    case Qt::Key_Help:
        return Vk::Help;
    case Qt::Key_At:
        return Vk::At;
    default:
        return 0;
    }
}

// Bits are combined, so Ctrl with Shift gives both flags; modifiers other than these three are
// dropped.
int shiftStateOf(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ShiftState::Shift;
    if (modifiers & Qt::ControlModifier)
        shift |= ShiftState::Ctrl;
    if (modifiers & Qt::AltModifier)
        shift |= ShiftState::Alt;
    return shift;
}

int mouseButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return 0;
    }
}

// Takes the set of buttons held down, where mouseButtonOf takes the single button that caused an
// event.
int mouseButtonsOf(Qt::MouseButtons buttons) {
    int result = 0;
    if (buttons & Qt::LeftButton)
        result |= MouseButton::Left;
    if (buttons & Qt::RightButton)
        result |= MouseButton::Right;
    if (buttons & Qt::MiddleButton)
        result |= MouseButton::Middle;
    return result;
}

GridView::GridView(GridRec* rec, QWidget* parent) : QWidget(parent) {
    // A record passed in stays the caller's and must live as long as the view uses it; m_own is
    // then empty.
    if (!rec) {
        m_own = std::make_unique<GridRec>();
        rec = m_own.get();
    }
    m_rec = rec;
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent has to cover every pixel,
    // border included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves with no button held would not arrive, and mouseMoveEvent could not
    // reset the pointer.
    setMouseTracking(true);
    m_surface.setFont(font());
    m_surface.setChangeListener([this](const QRect& rect) {
        if (!m_noPaint)
            update(rect.translated(Border, Border));
    });
    // GridLayout resizes the surface to whole rows: the control follows.
    m_surface.setResizeListener([this](const QSize& size) {
        // The flag is set when the widget started the change itself, in setGeometryPx or
        // resizeEvent; resizing it again here would send the two round in circles.
        if (m_resizing)
            return;
        m_resizing = true;
        resize(size.width() + 2 * Border, size.height() + 2 * Border);
        m_resizing = false;
    });
}

GridView::~GridView() = default;

void GridView::attachScrollBar(QScrollBar* bar) {
    // Dropping the old connections first keeps a replaced bar from scrolling this grid, and
    // attaching the same bar twice from doubling them. A null bar only detaches.
    if (m_bar)
        disconnect(m_bar, nullptr, this, nullptr);
    m_bar = bar;
    if (!bar)
        return;
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QScrollBar::valueChanged, this, &GridView::scrollBarMoved);
    connect(bar, &QScrollBar::sliderMoved, this, &GridView::scrollBarMoved);
}

void GridView::setGeometryPx(const QRect& rect) {
    // The flag covers both steps, so neither resizeEvent nor the resize listener reacts halfway. A
    // rect 100 pixels wide gives a surface of 96; one of 3 would give -1 and is raised to 1.
    m_resizing = true;
    setGeometry(rect);
    m_surface.resize(std::max(rect.width() - 2 * Border, 1), std::max(rect.height() - 2 * Border, 1));
    m_resizing = false;
}

QSize GridView::layoutGrid(int pageRows, int tx, int ty) {
    return GridLayout(*m_rec, m_surface, m_bar, pageRows, tx, ty);
}

void GridView::refresh() {
    GridRefresh(*m_rec, m_surface, m_bar);
}

void GridView::setGridFont(const QFont& font) {
    setFont(font);
    m_surface.setFont(font);
}

void GridView::setNoPaint(bool on) {
    m_noPaint = on;
    // The change listener dropped updates while the flag was set, so the whole widget is repainted
    // to catch up.
    if (!on)
        update();
}

void GridView::scrollBarMoved() {
    GridScrollBarMoved(*m_rec, m_surface, m_bar);
}

void GridView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    // Sunken border: dark grey and black at the top left, white and light grey at the bottom right.
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // right() is the last pixel inside, 99 for a width of 100. The grey line ends at 98 because
    // the white right edge takes the corner.
    painter.drawLine(outer.left(), outer.top(), outer.right() - 1, outer.top());
    painter.drawLine(outer.left(), outer.top(), outer.left(), outer.bottom() - 1);
    painter.setPen(Qt::black);
    painter.drawLine(outer.left() + 1, outer.top() + 1, outer.right() - 2, outer.top() + 1);
    painter.drawLine(outer.left() + 1, outer.top() + 1, outer.left() + 1, outer.bottom() - 2);
    painter.setPen(Qt::white);
    painter.drawLine(outer.left(), outer.bottom(), outer.right(), outer.bottom());
    painter.drawLine(outer.right(), outer.top(), outer.right(), outer.bottom());
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawLine(outer.left() + 1, outer.bottom() - 1, outer.right() - 1, outer.bottom() - 1);
    painter.drawLine(outer.right() - 1, outer.top() + 1, outer.right() - 1, outer.bottom() - 1);
    const QRect inner = outer.adjusted(Border, Border, -Border, -Border);
    // The fill covers any part of the inner area the image does not reach; the clip keeps a larger
    // image off the border.
    painter.fillRect(inner, platform::colourFromNumber(m_surface.backColour()));
    painter.setClipRect(inner);
    painter.drawImage(QPoint(Border, Border), m_surface.image());
}

void GridView::resizeEvent(QResizeEvent*) {
    if (m_resizing)
        return;
    const QSize inner(std::max(width() - 2 * Border, 1), std::max(height() - 2 * Border, 1));
    // A resize event delivered after m_resizing was cleared finds the sizes already equal and
    // leaves the surface alone.
    if (inner != m_surface.image().size()) {
        m_resizing = true;
        m_surface.resize(inner.width(), inner.height());
        m_resizing = false;
    }
}

void GridView::handleKey(int key, int shift) {
    bool moved = false, changed = false;
    GridKeyDown(*m_rec, m_surface, m_bar, key, shift, moved, changed);
    emit keyHandled(key, shift, moved, changed);
}

void GridView::handleMouseDown(int button, int shift, int x, int y, const QPoint&) {
    if (m_rec->RowCount == 0) {
        platform::beep();
        return;
    }
    bool moved = false, changed = false;
    GridMouseDown(*m_rec, m_surface, m_bar, button, shift, x, y, moved, changed);
    emit mousePressed(button, shift, x, y, moved, changed);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const int key = virtualKeyOf(event);
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int shift = shiftStateOf(event->modifiers());
    // The preview sees only keys that have a code; when it returns true, handleKey does not run
    // and keyHandled is not emitted.
    if (keyPreview && keyPreview(key, shift))
        return;
    handleKey(key, shift);
}

void GridView::keyReleaseEvent(QKeyEvent* event) {
    const int key = virtualKeyOf(event);
    // The preview is not asked here, so a key it consumed on the press still gives keyReleased.
    if (key != 0)
        emit keyReleased(key, shiftStateOf(event->modifiers()));
}

void GridView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // A click at widget point (2, 2) becomes surface point (0, 0); one on the top or left border
    // gives negative coordinates.
    const QPoint p = event->position().toPoint() - QPoint(Border, Border);
    handleMouseDown(mouseButtonOf(event->button()), shiftStateOf(event->modifiers()), p.x(), p.y(),
                    event->globalPosition().toPoint());
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    const int buttons = mouseButtonsOf(event->buttons());
    // Only a left drag goes on to the grid. With another button held, the pointer keeps its shape.
    if (!(buttons & MouseButton::Left)) {
        if (buttons == 0)
            platform::setPointer(platform::Pointer::Default);
        return;
    }
    const QPoint p = event->position().toPoint() - QPoint(Border, Border);
    const GridCellPos cell = GridCellAt(*m_rec, p.x(), p.y());
    // Dragging beyond the top or bottom edge scrolls one row per move.
    const bool atEdge = p.y() < 20 || p.y() > m_surface.height() - 4;
    // Moves within the current row are skipped unless at an edge. With a surface 200 pixels high,
    // y = 197 counts as the edge and 196 does not.
    if (cell.row != m_rec->CurRow || atEdge)
        GridMouseMove(*m_rec, m_surface, m_bar, buttons, shiftStateOf(event->modifiers()), p.x(), p.y());
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    platform::setPointer(platform::Pointer::Default);
    const QPoint p = event->position().toPoint() - QPoint(Border, Border);
    emit mouseReleased(mouseButtonOf(event->button()), shiftStateOf(event->modifiers()), p.x(), p.y());
}

// QWidget's own version would call mousePressEvent; this override replaces it, so the second press
// gives doubleClicked and no second mousePressed.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint() - QPoint(Border, Border);
    emit doubleClicked(p.x(), p.y());
}

void GridView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focusEntered();
}

} // namespace grid
