// A stand-in main window with the grid pieces wired as the real one wires them: the page list
// with a few thousand generated rows (tree lines, marks, rules, a selection), the console, the
// headers and label buttons placed by MainLayout. Saves screenshots:
//   grid_screenshot <output folder>      (run under xvfb-run or offscreen)

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/LabelFrame.h"
#include "grid/MainLayout.h"
#include "grid/PageListView.h"
#include "grid/Pictures.h"
#include "grid/RowStore.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace grid;

namespace {

// Builds one window with two grids, fills them with generated rows and photographs it in several
// states. DemoForm's constructor makes the controls, names them, hands itself to the layout and
// then configures the grids. fill() must come after that, because it takes the indent step from
// the grid record. From there main() changes the grid records and layout fields directly, runs the
// layout again and saves a picture of each state. The mouse path runs beside this: the form
// filters events of the three header labels and passes presses, moves and releases to the layout.
constexpr int Tw = 15; // twips per pixel used by the demo

// The demo window's controls as it makes them; they carry the names the layout finds them by.
struct DemoControls {
    // All pointers stay null until the DemoForm constructor fills them. They do not own anything:
    // the widgets are made with the form as parent.
    QWidget* CACLST = nullptr;
    QWidget* Label1 = nullptr;
    GridView* GRIDDISP = nullptr;
    QScrollBar* SCRBAR = nullptr;
    std::array<QWidget*, 3> ITMNAM{};
    std::array<QWidget*, 3> SRTBTN{};
    QWidget* TOPBTN = nullptr;
    QWidget* PRVBTN = nullptr;
    std::array<QWidget*, 2> VERDSP{};
    QWidget* LOGIMG = nullptr;
    GridView* CONGRD = nullptr;
    QScrollBar* SCRCON = nullptr;
    QWidget* PICVIW = nullptr;
    QWidget* COPBTN = nullptr;
    QWidget* DELBTN = nullptr;
    QWidget* FNDBTN = nullptr;
    QWidget* REFBTN = nullptr;
    QWidget* DSPBTN = nullptr;
    QWidget* LSTNAM = nullptr;
    QWidget* DIRLST = nullptr;

    // Dereferences every pointer in the table, so it may run only after the last control has been
    // created.
    void name() const {
        const std::pair<QWidget*, const char*> named[] = {
            {CACLST, "CACLST"},     {Label1, "Label1"},     {GRIDDISP, "GRIDDISP"}, {SCRBAR, "SCRBAR"},
            {ITMNAM[0], "ITMNAM0"}, {ITMNAM[1], "ITMNAM1"}, {ITMNAM[2], "ITMNAM2"}, {SRTBTN[0], "SRTBTN0"},
            {SRTBTN[1], "SRTBTN1"}, {SRTBTN[2], "SRTBTN2"}, {TOPBTN, "TOPBTN"},     {PRVBTN, "PRVBTN"},
            {VERDSP[0], "VERDSP0"}, {VERDSP[1], "VERDSP1"}, {LOGIMG, "LOGIMG"},     {CONGRD, "CONGRD"},
            {SCRCON, "SCRCON"},     {PICVIW, "PICVIW"},     {COPBTN, "COPBTN"},     {DELBTN, "DELBTN"},
            {FNDBTN, "FNDBTN"},     {REFBTN, "REFBTN"},     {DSPBTN, "DSPBTN"},     {LSTNAM, "LSTNAM"},
            {DIRLST, "DIRLST"}};
        for (const auto& [widget, objectName] : named)
            widget->setObjectName(QString::fromLatin1(objectName));
    }
};

// The constructor order matters: controls first, then name(), then layout.attach(), then
// configureGrids().
class DemoForm : public QWidget {
public:
    MainLayout layout;
    DemoControls controls;
    bool firstLevel = false;
    // Counted from 1 while SRTBTN is indexed from 0: the value 1 marks SRTBTN[0] in paintEvent.
    int sortMode = 1;

    DemoForm() {
        // Turns twips into whole pixels, each value on its own and rounded towards zero. For
        // example px(4900, 90, 1500, 420) gives x 326, y 6, width 100 and height 28.
        auto px = [](int x, int y, int w, int h) { return QRect(x / Tw, y / Tw, w / Tw, h / Tw); };
        auto label = [&](const QString& text, QRect r) {
            auto* l = new QLabel(text, this);
            l->setGeometry(r);
            l->setAlignment(Qt::AlignCenter);
            return l;
        };
        DemoControls& w = controls;
        w.Label1 = label(QStringLiteral("表示フォルダー"), px(60, 150, 1140, 240));
        // label() centres its text, so this one is aligned again afterwards. The cast holds
        // because label() creates a QLabel; the field only keeps it as a QWidget.
        static_cast<QLabel*>(w.Label1)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* caclst = new QComboBox(this);
        caclst->addItem(QStringLiteral("C:\\WINDOWS\\Temporary Internet Files"));
        caclst->setGeometry(px(1200, 120, 3555, 330));
        w.CACLST = caclst;
        auto* logo = new QLabel(this);
        logo->setPixmap(logoPicture());
        logo->setGeometry(px(4900, 90, 1500, 420));
        w.LOGIMG = logo;
        w.VERDSP[1] = label(QStringLiteral("Quilb Ver2.4"), px(6400, 150, 1300, 255));
        // Same text as VERDSP[1], shifted by 15 twips, which is one pixel right and one down, to
        // form a pale edge behind it.
        w.VERDSP[0] = label(QStringLiteral("Quilb Ver2.4"), px(6415, 165, 1300, 255));
        w.VERDSP[0]->setStyleSheet(QStringLiteral("color: #E0E0E0"));
        w.VERDSP[1]->setStyleSheet(QStringLiteral("color: #808000"));
        // A later sibling is stacked on top in Qt, and this one was created after VERDSP[1].
        // Without lower() the pale copy would cover the coloured text.
        w.VERDSP[0]->lower();
        const QStringList sortCaptions = {QStringLiteral("ﾀｲﾄﾙ順"), QStringLiteral("日付順"), QStringLiteral("名前順")};
        for (int i = 0; i < 3; ++i) {
            // All three start at the same place. These positions are only initial values until the
            // layout runs.
            w.SRTBTN[i] = label(sortCaptions[i], px(0, 150, 780, 255));
            w.SRTBTN[i]->setStyleSheet(QStringLiteral("color: #0000FF"));
        }
        w.TOPBTN = label(QStringLiteral("Level 1"), px(0, 150, 780, 255));
        w.PRVBTN = label(QStringLiteral("Prev"), px(0, 150, 600, 255));
        const QStringList heads = {QStringLiteral("Title"), QStringLiteral("URL  ( http:// )"),
                                   QStringLiteral("FileName")};
        for (int i = 0; i < 3; ++i) {
            auto* h = label(heads[i], px(75 + i * 1500, 540, 1515, 255));
            h->setFrameShape(QFrame::Panel);
            h->setFrameShadow(QFrame::Raised);
            h->setAutoFillBackground(true);
            h->setStyleSheet(QStringLiteral("background: #E1F0FB; color: black"));
            // A plain QLabel does nothing with a header drag, so the form watches the label's
            // events in eventFilter.
            h->installEventFilter(this);
            // Without tracking, Qt sends moves only while a button is held. With it, headerMove
            // also hears of the pointer merely passing over the header.
            h->setMouseTracking(true);
            w.ITMNAM[i] = h;
        }
        m_list = new PageListView(nullptr, this);
        m_list->setGeometryPx(px(150, 795, 4500, 2400));
        w.GRIDDISP = m_list;
        w.SCRBAR = new QScrollBar(Qt::Vertical, this);
        w.SCRBAR->setGeometry(px(4650, 795, 255, 2400));
        m_list->attachScrollBar(w.SCRBAR);
        m_console = new GridView(nullptr, this);
        m_console->setGeometryPx(px(5100, 795, 2000, 2400));
        w.CONGRD = m_console;
        w.SCRCON = new QScrollBar(Qt::Vertical, this);
        w.SCRCON->setGeometry(px(7100, 795, 255, 2400));
        m_console->attachScrollBar(w.SCRCON);
        auto* picviw = new QLabel(this);
        picviw->setStyleSheet(QStringLiteral("background: #406080; color: white"));
        picviw->setText(QStringLiteral("PICVIW"));
        picviw->setAlignment(Qt::AlignCenter);
        w.PICVIW = picviw;
        auto button = [&](const QString& text, QRect r) {
            auto* b = new QPushButton(text, this);
            b->setGeometry(r);
            return b;
        };
        w.COPBTN = button(QStringLiteral("保存"), px(120, 3400, 800, 330));
        w.DELBTN = button(QStringLiteral("削除"), px(960, 3400, 800, 330));
        w.FNDBTN = button(QStringLiteral("検索"), px(1800, 3400, 800, 330));
        w.REFBTN = button(QStringLiteral("参照"), px(6200, 3400, 700, 330));
        w.DSPBTN = button(QStringLiteral("表示"), px(7000, 3400, 900, 330));
        w.LSTNAM = label(QStringLiteral("保存先"), px(2400, 3450, 560, 255));
        auto* dirlst = new QComboBox(this);
        dirlst->addItem(QStringLiteral("D:\\保存\\ホームページ"));
        dirlst->setGeometry(px(3210, 3400, 2900, 330));
        w.DIRLST = dirlst;
        // Has to stand after the last control and before attach(), since the layout finds the
        // controls by these names.
        w.name();
        layout.attach(this, this);
        // The same scale as px() uses, so the layout and the initial positions agree on the size
        // of a twip.
        layout.tx = Tw;
        layout.ty = Tw;
        configureGrids();
    }

    PageListView* list() { return m_list; }
    GridView* console() { return m_console; }

    // Sets only the look and behaviour of the two grids and adds no rows. TreeStep must be set
    // here before fill() computes indents from it.
    void configureGrids() {
        GridRec& g = m_list->rec();
        g.ColCount = 3;
        g.VLineWidth = 1;
        g.HLineWidth = 0;
        g.VLineColor = 0xB0B0B0;
        g.HLineColor = 0xA0A0A0;
        g.LevelColors = true;
        g.ShowCursor = true;
        g.MultiSelect = true;
        g.CursorFrame = true;
        g.CursorBackColor = 0x80000000u + 13;
        g.SelBackColor = 0x80000000u + 13;
        g.CursorForeColor = 0x80000000u + 14;
        g.SelForeColor = 0x80000000u + 14;
        g.TreeLines = true;
        // Half the strip is the icon and the other half its mask, so half the width is one icon.
        // With a strip 24 pixels wide the step is 12 + 4 = 16.
        g.TreeStep = markIconStrip().width() / 2 + 4;
        // The record holds the address of the strip and not a copy, so that image must outlive the
        // grid's drawing.
        g.IconDC[0] = &markIconStrip();
        // One cell of the strip: 12 pixels is half of its 24, and 14 is a ninth of its 126.
        g.IconWidth[0] = 12;
        g.IconHeight[0] = 14;
        m_list->surface().setBackColour(0xFFFFFF);
        m_list->surface().setForeColour(0);
        GridRec& c = m_console->rec();
        c.ColCount = 1;
        c.LevelColors = true;
        c.ShowCursor = true;
        c.CursorFrame = true;
        c.CursorBackColor = 0x80000000u + 13;
        c.SelBackColor = 0x80000000u + 13;
        c.CursorForeColor = 0x80000000u + 14;
        c.SelForeColor = 0x80000000u + 14;
        c.TreeStep = 16;
        m_console->surface().setBackColour(0x80000000u + 5);
        m_console->surface().setForeColour(0x80000000u + 8);
    }

    // Replaces the contents of both grids. The page list gets exactly the given number of rows,
    // the console a fixed set of six lines.
    void fill(int rows) {
        GridRec& g = m_list->rec();
        GridClear(g, &m_list->surface(), m_list->scrollBar());
        static const char* const titles[] = {"京都の寺社めぐり",        "Linux カーネル読書会", "今日の天気",
                                             "Recipes & cooking notes", "写真館 2024",          "リンク集",
                                             "Photo gallery\tspring",   "日本語入力のコツ"};
        static const int colourTable[10] = {1, 2, 5, 0, 3, 6, 0, 1, 2, 5};
        int site = 0;
        // The header has no step: i advances in the inner loop, once per row added. A group always
        // holds at least four rows, so every pass makes progress.
        for (int i = 0; i < rows;) {
            const QString host = QStringLiteral("www.example%1.co.jp").arg(site);
            // A group row for the site, pages below it, some of them one level deeper again.
            const int pages = 3 + site % 5;
            struct Item {
                int level;
                QString text;
                int mark;
            };
            std::vector<Item> items;
            // Character 2 separates the cells. A group row ends with that separator, which leaves
            // its third cell, the file name, empty.
            items.push_back({1, QStringLiteral("%1").arg(host) + QChar(2) + host + QStringLiteral("/") + QChar(2), 11});
            for (int p = 0; p < pages; ++p) {
                // In every third site the pages from the third on go one level deeper. Site 0 has
                // three pages, at levels 2, 2 and 3.
                const int level = (p >= 2 && site % 3 == 0) ? 3 : 2;
                const QString title = QString::fromUtf8(titles[(site + p) % 8]);
                const QString path = host + QStringLiteral("/dir%1/page%2.htm").arg(level).arg(p);
                // Spreads the marks over the sites. The second page of sites 1, 5, 9 and so on
                // gets 13 to 17, for example 14 for site 1 and 13 for site 5. The first page of
                // sites 2, 8, 14 gets 18, a fourth page 12, and the rest 10.
                const int mark =
                    p == 1 && site % 4 == 1 ? 13 + site % 5 : (p == 0 && site % 6 == 2 ? 18 : (p == 3 ? 12 : 10));
                // Here i is still the index of the group row, so i + p gives each page a number of
                // its own: below a group at row 0 come PAGE0, PAGE1 and PAGE2. A page with mark 18
                // gets an empty file cell.
                items.push_back({level,
                                 title + QChar(2) + path + QChar(2) +
                                     (mark == 18 ? QString() : QStringLiteral("PAGE%1.HTM").arg(i + p)),
                                 mark});
            }
            // The second condition cuts the last group short, so the total never passes the
            // requested number of rows.
            for (size_t k = 0; k < items.size() && i < rows; ++k, ++i) {
                const Item& it = items[k];
                // Levels 1, 2 and 3 pick the table entries 1, 2 and 5.
                GridAddRow(g, it.text, quint8(colourTable[(it.level - 1) % 8]));
                // Marks and Indent are indexed by row, so i must equal the index of the row just
                // added. That holds because the grid was cleared and i started at 0.
                g.Marks[i] = QChar(it.mark);
                // With a step of 16 the levels 1, 2 and 3 give indents of 2, 18 and 34. The loop
                // below compares these values in place of the levels.
                g.Indent[i] = qint16((it.level - 1) * g.TreeStep + 2);
            }
            ++site;
        }
        // Last-of-group flags: a row is the last of its group when no later row of the same
        // level follows before a shallower one.
        for (int r = 0; r < g.RowCount; ++r) {
            bool last = true;
            // The search stops at the first equal or shallower row, so it usually looks at a few
            // rows only. Running off the end leaves the row as last of its group.
            for (int j = r + 1; j < g.RowCount; ++j) {
                if (g.Indent[j] < g.Indent[r])
                    break;
                if (g.Indent[j] == g.Indent[r]) {
                    last = false;
                    break;
                }
            }
            g.TreeFlags[r] = QChar(last ? TreeLastOfGroup : 0);
        }
        GridRec& c = m_console->rec();
        GridClear(c, &m_console->surface(), m_console->scrollBar());
        GridAddRow(c, QStringLiteral("HTMﾌｧｲﾙ [C:\\WINDOWS\\Temporary Internet Files\\cache1\\PAGE2.HTM]"), 1);
        GridAddRow(c, QStringLiteral(" ・画像: cache1\\logo.gif"), 0);
        GridAddRow(c, QStringLiteral(" ・画像: cache2\\photo1.jpg（共用）"), 5);
        GridAddRow(c, QStringLiteral(" ・画像: cache3\\banner.gif\t(ﾌｧｲﾙ無し)"), 8);
        GridAddRow(c, QStringLiteral("コピー中：D:\\保存\\PAGE2.HTM"), 2);
        GridAddRow(c, QStringLiteral("空き容量 1,234 MB"), 3);
    }

protected:
    // Qt calls this only when the size really changes. After changing a layout or grid field at
    // the same size, main() has to call onResize itself.
    void resizeEvent(QResizeEvent*) override { layout.onResize(this, this); }

    // Draws on the form's own surface, and Qt paints the child widgets over it. The frames
    // therefore show only where no opaque child covers them.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
        // While the flag is set only the grey background is drawn, and the frames around the
        // controls are left out.
        if (layout.layoutFlag)
            return;
        paintTopBand(painter, width());
        const quint32 pushed = 0xC0FFFF;
        LabelFrame(painter, controls.PRVBTN, true, pushed);
        LabelFrame(painter, controls.TOPBTN, firstLevel, pushed);
        for (int i = 0; i < 3; ++i)
            LabelFrame(painter, controls.SRTBTN[i], sortMode == i + 1, pushed);
    }

    // Handles the header labels alone; events of other objects fall through the loop. The
    // positions are relative to the label and not to the form.
    bool eventFilter(QObject* watched, QEvent* event) override {
        for (int i = 0; i < 3; ++i) {
            if (watched != controls.ITMNAM[i])
                continue;
            // The pointer is used only inside the branches below, after the type has shown that
            // the event is a mouse event.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (event->type() == QEvent::MouseButtonPress)
                layout.headerPress(i, int(mouse->position().x()));
            else if (event->type() == QEvent::MouseMove)
                layout.headerMove(i, int(mouse->position().x()), mouse->buttons() & Qt::LeftButton);
            else if (event->type() == QEvent::MouseButtonRelease)
                layout.headerRelease(i);
        }
        // False lets the label go on to process the event itself, including paint and resize
        // events that pass through here.
        return false;
    }

private:
    // The same object as controls.GRIDDISP, kept here under its full type because list() returns a
    // PageListView. m_console likewise equals controls.CONGRD.
    PageListView* m_list = nullptr;
    GridView* m_console = nullptr;
};

// Renders the widget and its children into a pixmap; the file ending selects the format. The
// folder is not created, so a missing one gives FAILED and false.
bool save(QWidget* w, const QString& path) {
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before QApplication exists, so the help text needs no display.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: grid_screenshot [OUTPUT FOLDER]\n  screenshots of a stand-in main window with the grid "
                    "pieces (default folder: .)\n");
        return 0;
    }
    QApplication app(argc, argv);
    // Read after QApplication has taken its own options out of argv, so an option such as
    // -platform does not end up as the folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Must come after QApplication and before DemoForm, whose constructor already asks for the
    // logo and the mark strip.
    initPictures();
    DemoForm form;
    form.layout.state.consoleWidth = 0;
    form.resize(1180, 720);
    form.show();
    form.fill(3000);
    // The earlier layout ran when the window was shown, with the grids still empty. This one runs
    // with the rows in place.
    form.layout.onResize(&form, &form);
    QApplication::processEvents();

    // These references stay valid to the end of main(), as the form lives on its stack. The scenes
    // below build on each other, so each must undo the settings it does not want to inherit.
    GridRec& g = form.list()->rec();
    platform::Surface& s = form.list()->surface();
    QScrollBar* bar = form.list()->scrollBar();
    // A selection: one range made with Shift+Down and one row added with Ctrl.
    GridGoRow(g, s, bar, 5);
    bool moved = false, changed = false;
    // The Shift key itself is sent first, as a keyboard would do, and then the arrow keys with
    // Shift held.
    GridKeyDown(g, s, bar, Vk::Shift, ShiftState::Shift, moved, changed);
    for (int i = 0; i < 3; ++i)
        GridKeyDown(g, s, bar, Vk::Down, ShiftState::Shift, moved, changed);
    GridSelectRow(g, s, 12, true);
    GridGoRow(g, s, bar, 14);
    GridDrawCursor(g, s);
    QApplication::processEvents();
    bool ok = save(&form, out + QStringLiteral("/grid-main.png"));

    // Rules across and down with the 3D look, a page further down, no tree.
    g.HLineWidth = 1;
    g.Line3D = true;
    g.TreeLines = false;
    // Reset wherever the rule width changes, and before the layout runs again.
    g.RowHeight = 0;
    form.layout.onResize(&form, &form);
    // The rows selected next, 1203 and 1204, and the cursor row 1206 lie just below this first
    // row, so that they fall within the picture.
    GridShowFrom(g, s, bar, 1200);
    GridSelectRow(g, s, 1203, true);
    GridSelectRow(g, s, 1204, true);
    GridGoRow(g, s, bar, 1206);
    QApplication::processEvents();
    // save() stands on the left of && so that it still runs after an earlier failure; one failed
    // picture does not suppress the others.
    ok = save(&form, out + QStringLiteral("/grid-rules3d.png")) && ok;

    // The console below the list, a narrower window, and a column drag line being shown.
    g.HLineWidth = 0;
    g.Line3D = false;
    g.TreeLines = true;
    g.RowHeight = 0;
    // Set before resize(), because resizing the visible window already runs the layout.
    form.layout.consoleRight = false;
    form.resize(900, 600);
    form.layout.onResize(&form, &form);
    GridGoRowRefresh(g, s, bar, 40);
    QWidget* header = form.controls.ITMNAM[1];
    // Calls the layout directly with label coordinates, as eventFilter would. The press is 2
    // pixels inside the right edge and the move goes 60 further: for a width of 100, from 98 to
    // 158.
    form.layout.headerPress(1, header->width() - 2);
    form.layout.headerMove(1, header->width() - 2 + 60, true);
    QApplication::processEvents();
    ok = save(&form, out + QStringLiteral("/grid-console-below.png")) && ok;
    // Released only after the picture above, which needs the drag still in progress. The next
    // picture shows the state after it.
    form.layout.headerRelease(1);
    QApplication::processEvents();
    ok = save(&form, out + QStringLiteral("/grid-after-drag.png")) && ok;

    // The mark icons close up.
    QImage strip = markIconStrip().scaled(24 * 6, 126 * 6);
    ok = strip.save(out + QStringLiteral("/grid-mark-icons.png")) && ok;
    // The exit code is 0 only if all five pictures were saved.
    return ok ? 0 : 1;
}
