/*
 * Moves geometry between the window's widgets, in pixels, and the layout rules, which work in
 * twips. Controls are found by object name below the client widget; their positions are read into
 * LayoutRects, the layout functions change those, and the result is written back to the widgets. A
 * resize runs this whole cycle, while a column drag goes through press, move and release and keeps
 * its state in m_drag and m_lineShown. The header handlers do nothing until attach() has set the
 * form and client, which the resize and console layouts do themselves.
 */
#include "grid/MainLayout.h"

#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "platform/Desktop.h"

#include <QFontMetrics>
#include <QList>
#include <QScrollBar>
#include <QWidget>
#include <tuple>
#include <utility>

namespace grid {

namespace {

// A missing control gives a null rectangle, which place() skips as long as the layout leaves it
// invalid.
QRect toTwips(const QWidget* w, int tx, int ty) {
    if (!w)
        return QRect();
    const QRect g = w->geometry();
    return QRect(g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty);
}

// Each value is divided on its own and loses its remainder: at 15 twips per pixel, 100 twips
// become 6 pixels.
QRect toPixels(const QRect& r, int tx, int ty) {
    return QRect(r.x() / tx, r.y() / ty, r.width() / tx, r.height() / ty);
}

// A rectangle with a width or height below 1 leaves the control where it is.
void place(QWidget* w, const QRect& twips, int tx, int ty) {
    if (w && twips.isValid())
        w->setGeometry(toPixels(twips, tx, ty));
}

void setShown(QWidget* w, bool shown) {
    if (w)
        w->setVisible(shown);
}

// The controls placed by their rectangle alone, in the order they are placed, each with its
// rectangle in `r`. The grids, their bars and the preview are placed on their own.
QList<std::pair<QString, QRect*>> placedControls(LayoutRects& r) {
    // The pointers lead into `r`, so `r` must outlive the list. readRects() writes through them
    // and applyRects() reads through them, which keeps names and rectangles paired in one place.
    QList<std::pair<QString, QRect*>> out = {{QStringLiteral("CACLST"), &r.CACLST},
                                             {QStringLiteral("Label1"), &r.Label1}};
    for (int i = 0; i < 3; ++i) {
        out.append({QStringLiteral("ITMNAM%1").arg(i), &r.ITMNAM[size_t(i)]});
        out.append({QStringLiteral("SRTBTN%1").arg(i), &r.SRTBTN[size_t(i)]});
    }
    out.append({{QStringLiteral("TOPBTN"), &r.TOPBTN},
                {QStringLiteral("PRVBTN"), &r.PRVBTN},
                {QStringLiteral("VERDSP0"), &r.VERDSP[0]},
                {QStringLiteral("VERDSP1"), &r.VERDSP[1]},
                {QStringLiteral("LOGIMG"), &r.LOGIMG},
                {QStringLiteral("COPBTN"), &r.COPBTN},
                {QStringLiteral("DELBTN"), &r.DELBTN},
                {QStringLiteral("FNDBTN"), &r.FNDBTN},
                {QStringLiteral("REFBTN"), &r.REFBTN},
                {QStringLiteral("DSPBTN"), &r.DSPBTN},
                {QStringLiteral("LSTNAM"), &r.LSTNAM},
                {QStringLiteral("DIRLST"), &r.DIRLST}});
    return out;
}

} // namespace

void MainLayout::attach(QWidget* form, QWidget* client) {
    m_form = form;
    m_client = client;
}

QWidget* MainLayout::control(const QString& name) const {
    return m_client ? m_client->findChild<QWidget*>(name) : nullptr;
}

// Also null when a widget of that name exists but is not a GridView, so callers test the result
// before using it.
GridView* MainLayout::grid(const QString& name) const {
    return m_client ? m_client->findChild<GridView*>(name) : nullptr;
}

QScrollBar* MainLayout::scrollBar(const QString& name) const {
    return m_client ? m_client->findChild<QScrollBar*>(name) : nullptr;
}

// Needs attach() first, because the grids are looked up through m_client and not through the
// `client` argument. A positive tx or ty member overrides the screen's value.
LayoutInput MainLayout::input(QWidget* form, QWidget* client) const {
    LayoutInput in;
    in.tx = tx > 0 ? tx : platform::twipsPerPixelX();
    in.ty = ty > 0 ? ty : platform::twipsPerPixelY();
    // The frame size includes the title bar and borders; the minimum size check and the stored
    // window size both use this outer size.
    const QSize outer = form->frameGeometry().size();
    in.window = QSize(outer.width() * in.tx, outer.height() * in.ty);
    in.inner = QSize(client->width() * in.tx, client->height() * in.ty);
    in.minimized = form->isMinimized();
    in.maximized = form->isMaximized();
    in.consoleRight = consoleRight;
    in.prevInternal = prevInternal;
    if (GridView* list = grid(QStringLiteral("GRIDDISP")))
        in.listTextHeight = list->surface().textHeight();
    if (GridView* console = grid(QStringLiteral("CONGRD")))
        in.consoleTextHeight = console->surface().textHeight();
    return in;
}

LayoutRects MainLayout::readRects() const {
    const int x = tx > 0 ? tx : platform::twipsPerPixelX(), y = ty > 0 ? ty : platform::twipsPerPixelY();
    LayoutRects r;
    for (const auto& [name, rect] : placedControls(r))
        *rect = toTwips(control(name), x, y);
    r.GRIDDISP = toTwips(control(QStringLiteral("GRIDDISP")), x, y);
    r.SCRBAR = toTwips(control(QStringLiteral("SCRBAR")), x, y);
    r.CONGRD = toTwips(control(QStringLiteral("CONGRD")), x, y);
    r.SCRCON = toTwips(control(QStringLiteral("SCRCON")), x, y);
    const QWidget* preview = control(QStringLiteral("PICVIW"));
    r.PICVIW = toTwips(preview, x, y);
    // isVisible() is also false while a parent of the preview is hidden.
    r.PICVIWVisible = preview && preview->isVisible();
    return r;
}

void MainLayout::applyRects(const LayoutRects& r) {
    const int x = tx > 0 ? tx : platform::twipsPerPixelX(), y = ty > 0 ? ty : platform::twipsPerPixelY();
    // placedControls() hands out writable pointers, so it gets a copy of the const argument.
    LayoutRects placed = r;
    for (const auto& [name, rect] : placedControls(placed))
        place(control(name), *rect, x, y);
    if (QWidget* preview = control(QStringLiteral("PICVIW"))) {
        // A hidden preview keeps its last geometry.
        if (r.PICVIWVisible)
            place(preview, r.PICVIW, x, y);
        preview->setVisible(r.PICVIWVisible);
    }
    // The grids: placed, laid out to whole rows (their records already hold the geometry) and
    // their bars attached.
    for (auto [view, bar, rect] :
         {std::tuple{grid(QStringLiteral("GRIDDISP")), scrollBar(QStringLiteral("SCRBAR")), r.GRIDDISP},
          std::tuple{grid(QStringLiteral("CONGRD")), scrollBar(QStringLiteral("SCRCON")), r.CONGRD}}) {
        if (!view || !rect.isValid())
            continue;
        // The order matters: the bar is placed beside the view from the view's own geometry, so it
        // comes after the view has been sized and laid out.
        view->setGeometryPx(toPixels(rect, x, y));
        view->layoutGrid(0, x, y);
        GridAttachScroll(view->rec(), bar, view);
    }
}

void MainLayout::onResize(QWidget* form, QWidget* client) {
    if (!form || !client)
        return;
    attach(form, client);
    GridView* listView = grid(QStringLiteral("GRIDDISP"));
    GridView* consoleView = grid(QStringLiteral("CONGRD"));
    LayoutInput in = input(form, client);
    LayoutRects rects = readRects();
    GridRec scratch;
    GridRec& list = listView ? listView->rec() : scratch;
    GridRec scratchConsole;
    GridRec& console = consoleView ? consoleView->rec() : scratchConsole;
    const int minimizedBefore = state.minimizedFlag;
    // When the window is minimized, or the flag is still 1 from before, the real state goes
    // through layoutWindow() but no widget is moved.
    if (in.minimized || minimizedBefore == 1) {
        layoutWindow(in, state, rects, list, console);
        return;
    }
    // Probe the minimum size first, without changing anything.
    if (in.window.height() < 2800 || in.window.width() < 6800) {
        // The trial runs on a copy of the state, and only its resizeTo is used.
        LayoutState probe = state;
        const LayoutResult result = layoutWindow(in, probe, rects, list, console);
        // Rounded up to whole pixels: rounded down, 6800 twips at 15 twips per pixel would ask
        // for the 453 pixels the window already has, and the window would never be laid out.
        const QSize frame = form->frameGeometry().size() - form->size();
        // resizeTo is an outer size, while resize() takes the size without the frame, so the frame
        // is subtracted. For 6800 twips at 15 per pixel, 6814 / 15 gives 454 pixels, or 6810
        // twips, which passes the width check on a later call.
        form->resize((result.resizeTo.width() + in.tx - 1) / in.tx - frame.width(),
                     (result.resizeTo.height() + in.ty - 1) / in.ty - frame.height());
        return;
    }
    layoutFlag = true;
    // Stays set until the widgets are in place; a return added before the matching reset would
    // leave the list without updates.
    if (listView)
        listView->setNoPaint(true);
    const auto named = [this](const char* name) { return control(QString::fromLatin1(name)); };
    // These controls are hidden while they move. The loop after applyRects() must name the same
    // ones, or a control would stay hidden.
    for (QWidget* w : {named("LOGIMG"), static_cast<QWidget*>(consoleView), named("VERDSP0"), named("VERDSP1"),
                       named("ITMNAM0"), named("ITMNAM1"), named("ITMNAM2")})
        setShown(w, false);
    const LayoutResult result = layoutWindow(in, state, rects, list, console);
    layoutFlag = false;
    applyRects(rects);
    for (QWidget* w : {named("ITMNAM0"), named("ITMNAM1"), named("ITMNAM2"), named("LOGIMG"),
                       static_cast<QWidget*>(consoleView), named("VERDSP0"), named("VERDSP1")})
        setShown(w, true);
    form->update();
    if (listView)
        listView->setNoPaint(false);
    if (result.storeSize && store)
        storeWindowSize(*store, in.window, rects);
}

// Lays out only the console, its bar and the preview; the other controls, the layout state and the
// stored sizes are left alone.
void MainLayout::consoleRightLayout(QWidget* form, QWidget* client) {
    if (!form || !client)
        return;
    attach(form, client);
    GridView* consoleView = grid(QStringLiteral("CONGRD"));
    if (!consoleView)
        return;
    const LayoutInput in = input(form, client);
    LayoutRects rects = readRects();
    ConsoleRightLayout(in, rects, consoleView->rec());
    const int x = in.tx, y = in.ty;
    if (QWidget* preview = control(QStringLiteral("PICVIW"))) {
        if (rects.PICVIWVisible)
            place(preview, rects.PICVIW, x, y);
        preview->setVisible(rects.PICVIWVisible);
    }
    consoleView->setGeometryPx(toPixels(rects.CONGRD, x, y));
    consoleView->layoutGrid(0, x, y);
    GridAttachScroll(consoleView->rec(), scrollBar(QStringLiteral("SCRCON")), consoleView);
}

// Drawing the same XOR line twice restores the pixels, so one call shows the line and the next
// removes it. Removal works only while m_drag still holds the x at which the line was drawn.
void MainLayout::toggleDragLine() {
    GridView* listView = grid(QStringLiteral("GRIDDISP"));
    if (!listView)
        return;
    platform::Surface& s = listView->surface();
    s.xorLine(m_drag.lineX(), 0, m_drag.lineX(), s.height(), 0x00FF00);
    m_lineShown = !m_lineShown;
}

void MainLayout::headerPress(int header, int xPixels) {
    if (!m_form || !m_client)
        return;
    const LayoutInput in = input(m_form, m_client);
    const LayoutRects rects = readRects();
    if (!m_drag.press(in, rects, header, xPixels * in.tx))
        return;
    // Starts from "not shown" so that the toggle below leaves the flag true.
    m_lineShown = false;
    toggleDragLine();
    platform::setPointer(platform::Pointer::Splitter);
}

void MainLayout::headerMove(int header, int xPixels, bool buttonHeld) {
    if (!m_form || !m_client)
        return;
    const LayoutInput in = input(m_form, m_client);
    const LayoutRects rects = readRects();
    // Without a button the pointer shape alone changes, to show whether a press here would take an
    // edge.
    if (!buttonHeld) {
        const bool edge = ColumnDrag::edgeAt(in, rects, header, xPixels * in.tx) != ColumnDrag::None;
        platform::setPointer(edge ? platform::Pointer::Splitter : platform::Pointer::Default);
        return;
    }
    if (m_drag.mode() == ColumnDrag::None)
        return;
    // The move is tried on a copy because m_drag must keep the old x until the old line is gone.
    // Going from 120 to 130, the first toggle clears 120, the assignment takes over 130 and the
    // second toggle draws there.
    ColumnDrag probe = m_drag;
    if (!probe.move(in, rects, xPixels * in.tx))
        return;
    if (m_lineShown)
        toggleDragLine();
    m_drag = probe;
    toggleDragLine();
}

// The header comes from m_drag, not from the argument, so the release applies to the header where
// the drag began.
void MainLayout::headerRelease(int) {
    if (!m_form || !m_client || m_drag.mode() == ColumnDrag::None)
        return;
    // The line has to go before release() and the new layout change the drag or the surface
    // beneath it.
    if (m_lineShown)
        toggleDragLine();
    platform::setPointer(platform::Pointer::Default);
    const LayoutInput in = input(m_form, m_client);
    LayoutRects rects = readRects();
    // Read before release(), which ends the drag. Only this edge also changes the width of the
    // list and the place of the console.
    const bool lastHeader = m_drag.header() == 2 && m_drag.mode() == ColumnDrag::RightEdge;
    m_drag.release(in, rects);
    const int x = in.tx, y = in.ty;
    for (int i = 0; i < 3; ++i)
        place(control(QStringLiteral("ITMNAM%1").arg(i)), rects.ITMNAM[size_t(i)], x, y);
    if (GridView* listView = grid(QStringLiteral("GRIDDISP"))) {
        QScrollBar* bar = scrollBar(QStringLiteral("SCRBAR"));
        GridRec& list = listView->rec();
        // The record needs the new column widths before layoutGrid() computes the column edges
        // from them.
        columnWidthsFromHeaders(in, rects, list);
        if (lastHeader) {
            listView->setGeometryPx(toPixels(rects.GRIDDISP, x, y));
            GridAttachScroll(list, bar, listView);
        }
        listView->layoutGrid(0, x, y);
        GridAttachScroll(list, bar, listView);
    }
    GridView* consoleView = grid(QStringLiteral("CONGRD"));
    if (lastHeader && consoleView) {
        // consoleRightLayout() reads its starting rectangles back from the widgets, so the console
        // must already stand at its new place.
        consoleView->setGeometryPx(toPixels(rects.CONGRD, x, y));
        consoleRightLayout(m_form, m_client);
    }
    // Read again because the layouts above may have changed the widgets since `rects` was
    // computed; the stored widths then match what is on screen.
    const LayoutRects now = readRects();
    if (store)
        storeColumnWidths(*store, now);
    // The list's scroll bar counts towards the console width: a bar of 255 and a console of 6000
    // twips give 6255. The state is updated even without a store.
    state.consoleWidth = now.SCRBAR.width() + now.CONGRD.width();
    if (store)
        storeConsoleWidth(*store, state.consoleWidth);
}

} // namespace grid
