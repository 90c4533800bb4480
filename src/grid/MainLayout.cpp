#include "grid/MainLayout.h"

#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "platform/Desktop.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QWidget>
#include <tuple>

namespace grid {

LayoutWidgets LayoutWidgets::find(const QWidget& client) {
    const auto named = [&client](const QString& name) { return client.findChild<QWidget*>(name); };
    LayoutWidgets w;
    w.CACLST = named(QStringLiteral("CACLST"));
    w.Label1 = named(QStringLiteral("Label1"));
    w.GRIDDISP = client.findChild<GridView*>(QStringLiteral("GRIDDISP"));
    w.SCRBAR = client.findChild<QScrollBar*>(QStringLiteral("SCRBAR"));
    for (int i = 0; i < 3; ++i) {
        w.ITMNAM[size_t(i)] = named(QStringLiteral("ITMNAM%1").arg(i));
        w.SRTBTN[size_t(i)] = named(QStringLiteral("SRTBTN%1").arg(i));
    }
    w.TOPBTN = named(QStringLiteral("TOPBTN"));
    w.PRVBTN = named(QStringLiteral("PRVBTN"));
    w.VERDSP = {named(QStringLiteral("VERDSP0")), named(QStringLiteral("VERDSP1"))};
    w.LOGIMG = named(QStringLiteral("LOGIMG"));
    w.CONGRD = client.findChild<GridView*>(QStringLiteral("CONGRD"));
    w.SCRCON = client.findChild<QScrollBar*>(QStringLiteral("SCRCON"));
    w.PICVIW = named(QStringLiteral("PICVIW"));
    w.COPBTN = named(QStringLiteral("COPBTN"));
    w.DELBTN = named(QStringLiteral("DELBTN"));
    w.FNDBTN = named(QStringLiteral("FNDBTN"));
    w.REFBTN = named(QStringLiteral("REFBTN"));
    w.DSPBTN = named(QStringLiteral("DSPBTN"));
    w.LSTNAM = named(QStringLiteral("LSTNAM"));
    w.DIRLST = named(QStringLiteral("DIRLST"));
    return w;
}

namespace {

QRect toTwips(const QWidget* w, int tx, int ty) {
    if (!w)
        return QRect();
    const QRect g = w->geometry();
    return QRect(g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty);
}

QRect toPixels(const QRect& r, int tx, int ty) {
    return QRect(r.x() / tx, r.y() / ty, r.width() / tx, r.height() / ty);
}

void place(QWidget* w, const QRect& twips, int tx, int ty) {
    if (w && twips.isValid())
        w->setGeometry(toPixels(twips, tx, ty));
}

void setShown(QWidget* w, bool shown) {
    if (w)
        w->setVisible(shown);
}

} // namespace

LayoutInput MainLayout::input(QWidget* form, QWidget* client) const {
    LayoutInput in;
    in.tx = tx > 0 ? tx : platform::twipsPerPixelX();
    in.ty = ty > 0 ? ty : platform::twipsPerPixelY();
    const QSize outer = form->frameGeometry().size();
    in.window = QSize(outer.width() * in.tx, outer.height() * in.ty);
    in.inner = QSize(client->width() * in.tx, client->height() * in.ty);
    in.minimized = form->isMinimized();
    in.maximized = form->isMaximized();
    in.consoleRight = consoleRight;
    in.prevInternal = prevInternal;
    if (widgets.GRIDDISP)
        in.listTextHeight = widgets.GRIDDISP->surface().textHeight();
    if (widgets.CONGRD)
        in.consoleTextHeight = widgets.CONGRD->surface().textHeight();
    return in;
}

LayoutRects MainLayout::readRects() const {
    const int x = tx > 0 ? tx : platform::twipsPerPixelX(), y = ty > 0 ? ty : platform::twipsPerPixelY();
    const LayoutWidgets& w = widgets;
    LayoutRects r;
    r.CACLST = toTwips(w.CACLST, x, y);
    r.Label1 = toTwips(w.Label1, x, y);
    r.GRIDDISP = toTwips(w.GRIDDISP, x, y);
    r.SCRBAR = toTwips(w.SCRBAR, x, y);
    for (int i = 0; i < 3; ++i) {
        r.ITMNAM[i] = toTwips(w.ITMNAM[i], x, y);
        r.SRTBTN[i] = toTwips(w.SRTBTN[i], x, y);
    }
    r.TOPBTN = toTwips(w.TOPBTN, x, y);
    r.PRVBTN = toTwips(w.PRVBTN, x, y);
    r.VERDSP[0] = toTwips(w.VERDSP[0], x, y);
    r.VERDSP[1] = toTwips(w.VERDSP[1], x, y);
    r.LOGIMG = toTwips(w.LOGIMG, x, y);
    r.CONGRD = toTwips(w.CONGRD, x, y);
    r.SCRCON = toTwips(w.SCRCON, x, y);
    r.PICVIW = toTwips(w.PICVIW, x, y);
    r.PICVIWVisible = w.PICVIW && w.PICVIW->isVisible();
    r.COPBTN = toTwips(w.COPBTN, x, y);
    r.DELBTN = toTwips(w.DELBTN, x, y);
    r.FNDBTN = toTwips(w.FNDBTN, x, y);
    r.REFBTN = toTwips(w.REFBTN, x, y);
    r.DSPBTN = toTwips(w.DSPBTN, x, y);
    r.LSTNAM = toTwips(w.LSTNAM, x, y);
    r.DIRLST = toTwips(w.DIRLST, x, y);
    return r;
}

void MainLayout::applyRects(const LayoutRects& r) {
    const int x = tx > 0 ? tx : platform::twipsPerPixelX(), y = ty > 0 ? ty : platform::twipsPerPixelY();
    LayoutWidgets& w = widgets;
    place(w.CACLST, r.CACLST, x, y);
    place(w.Label1, r.Label1, x, y);
    for (int i = 0; i < 3; ++i) {
        place(w.ITMNAM[i], r.ITMNAM[i], x, y);
        place(w.SRTBTN[i], r.SRTBTN[i], x, y);
    }
    place(w.TOPBTN, r.TOPBTN, x, y);
    place(w.PRVBTN, r.PRVBTN, x, y);
    place(w.VERDSP[0], r.VERDSP[0], x, y);
    place(w.VERDSP[1], r.VERDSP[1], x, y);
    place(w.LOGIMG, r.LOGIMG, x, y);
    place(w.COPBTN, r.COPBTN, x, y);
    place(w.DELBTN, r.DELBTN, x, y);
    place(w.FNDBTN, r.FNDBTN, x, y);
    place(w.REFBTN, r.REFBTN, x, y);
    place(w.DSPBTN, r.DSPBTN, x, y);
    place(w.LSTNAM, r.LSTNAM, x, y);
    place(w.DIRLST, r.DIRLST, x, y);
    if (w.PICVIW) {
        if (r.PICVIWVisible)
            place(w.PICVIW, r.PICVIW, x, y);
        w.PICVIW->setVisible(r.PICVIWVisible);
    }
    // The grids: placed, laid out to whole rows (their records already hold the geometry) and
    // their bars attached.
    for (auto [view, bar, rect] :
         {std::tuple{w.GRIDDISP, w.SCRBAR, r.GRIDDISP}, std::tuple{w.CONGRD, w.SCRCON, r.CONGRD}}) {
        if (!view || !rect.isValid())
            continue;
        view->setGeometryPx(toPixels(rect, x, y));
        view->layoutGrid(0, x, y);
        GridAttachScroll(view->rec(), bar, view);
    }
}

void MainLayout::onResize(QWidget* form, QWidget* client) {
    if (!form || !client)
        return;
    m_form = form;
    m_client = client;
    LayoutInput in = input(form, client);
    LayoutRects rects = readRects();
    GridRec scratch;
    GridRec& list = widgets.GRIDDISP ? widgets.GRIDDISP->rec() : scratch;
    GridRec scratchConsole;
    GridRec& console = widgets.CONGRD ? widgets.CONGRD->rec() : scratchConsole;
    const int minimizedBefore = state.minimizedFlag;
    if (in.minimized || minimizedBefore == 1) {
        layoutWindow(in, state, rects, list, console);
        return;
    }
    // Probe the minimum size first, without changing anything.
    if (in.window.height() < 2800 || in.window.width() < 6800) {
        LayoutState probe = state;
        const LayoutResult result = layoutWindow(in, probe, rects, list, console);
        // Rounded up to whole pixels: rounded down, 6800 twips at 15 twips per pixel would ask
        // for the 453 pixels the window already has, and the window would never be laid out.
        const QSize frame = form->frameGeometry().size() - form->size();
        form->resize((result.resizeTo.width() + in.tx - 1) / in.tx - frame.width(),
                     (result.resizeTo.height() + in.ty - 1) / in.ty - frame.height());
        return;
    }
    layoutFlag = true;
    if (widgets.GRIDDISP)
        widgets.GRIDDISP->setNoPaint(true);
    for (QWidget* w : {widgets.LOGIMG, static_cast<QWidget*>(widgets.CONGRD), widgets.VERDSP[0], widgets.VERDSP[1],
                       widgets.ITMNAM[0], widgets.ITMNAM[1], widgets.ITMNAM[2]})
        setShown(w, false);
    const LayoutResult result = layoutWindow(in, state, rects, list, console);
    layoutFlag = false;
    applyRects(rects);
    for (QWidget* w : {widgets.ITMNAM[0], widgets.ITMNAM[1], widgets.ITMNAM[2], widgets.LOGIMG,
                       static_cast<QWidget*>(widgets.CONGRD), widgets.VERDSP[0], widgets.VERDSP[1]})
        setShown(w, true);
    form->update();
    if (widgets.GRIDDISP)
        widgets.GRIDDISP->setNoPaint(false);
    if (result.storeSize && store)
        storeWindowSize(*store, in.window, rects);
}

void MainLayout::consoleRightLayout(QWidget* form, QWidget* client) {
    if (!form || !client || !widgets.CONGRD)
        return;
    const LayoutInput in = input(form, client);
    LayoutRects rects = readRects();
    ConsoleRightLayout(in, rects, widgets.CONGRD->rec());
    const int x = in.tx, y = in.ty;
    if (widgets.PICVIW) {
        if (rects.PICVIWVisible)
            place(widgets.PICVIW, rects.PICVIW, x, y);
        widgets.PICVIW->setVisible(rects.PICVIWVisible);
    }
    widgets.CONGRD->setGeometryPx(toPixels(rects.CONGRD, x, y));
    widgets.CONGRD->layoutGrid(0, x, y);
    GridAttachScroll(widgets.CONGRD->rec(), widgets.SCRCON, widgets.CONGRD);
}

void MainLayout::toggleDragLine() {
    if (!widgets.GRIDDISP)
        return;
    platform::Surface& s = widgets.GRIDDISP->surface();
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
    m_lineShown = false;
    toggleDragLine();
    platform::setPointer(platform::Pointer::Splitter);
}

void MainLayout::headerMove(int header, int xPixels, bool buttonHeld) {
    if (!m_form || !m_client)
        return;
    const LayoutInput in = input(m_form, m_client);
    const LayoutRects rects = readRects();
    if (!buttonHeld) {
        const bool edge = ColumnDrag::edgeAt(in, rects, header, xPixels * in.tx) != ColumnDrag::None;
        platform::setPointer(edge ? platform::Pointer::Splitter : platform::Pointer::Default);
        return;
    }
    if (m_drag.mode() == ColumnDrag::None)
        return;
    ColumnDrag probe = m_drag;
    if (!probe.move(in, rects, xPixels * in.tx))
        return;
    if (m_lineShown)
        toggleDragLine();
    m_drag = probe;
    toggleDragLine();
}

void MainLayout::headerRelease(int) {
    if (!m_form || !m_client || m_drag.mode() == ColumnDrag::None)
        return;
    if (m_lineShown)
        toggleDragLine();
    platform::setPointer(platform::Pointer::Default);
    const LayoutInput in = input(m_form, m_client);
    LayoutRects rects = readRects();
    const bool lastHeader = m_drag.header() == 2 && m_drag.mode() == ColumnDrag::RightEdge;
    m_drag.release(in, rects);
    const int x = in.tx, y = in.ty;
    for (int i = 0; i < 3; ++i)
        place(widgets.ITMNAM[i], rects.ITMNAM[i], x, y);
    if (widgets.GRIDDISP) {
        GridRec& list = widgets.GRIDDISP->rec();
        columnWidthsFromHeaders(in, rects, list);
        if (lastHeader) {
            widgets.GRIDDISP->setGeometryPx(toPixels(rects.GRIDDISP, x, y));
            GridAttachScroll(list, widgets.SCRBAR, widgets.GRIDDISP);
        }
        widgets.GRIDDISP->layoutGrid(0, x, y);
        GridAttachScroll(list, widgets.SCRBAR, widgets.GRIDDISP);
    }
    if (lastHeader && widgets.CONGRD) {
        widgets.CONGRD->setGeometryPx(toPixels(rects.CONGRD, x, y));
        consoleRightLayout(m_form, m_client);
    }
    const LayoutRects now = readRects();
    if (store)
        storeColumnWidths(*store, now);
    state.consoleWidth = now.SCRBAR.width() + now.CONGRD.width();
    if (store)
        storeConsoleWidth(*store, state.consoleWidth);
}

} // namespace grid
