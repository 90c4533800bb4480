/*
 * Builds the main window and ties its controls to the objects that do the work. The constructor
 * makes the controls first, gathers them and the core state in one WindowContext, and hands that
 * to the connector objects, so its order of steps decides what each of them can rely on. After
 * that, user actions arrive as signals, filtered mouse events or window events and are passed on
 * to the refresh, the layout or a connector. Closing goes through queryUnload, which puts the
 * close off while work runs and otherwise stores the settings and ends the event loop.
 */
#include "app/ListForm.h"
#include "app/LoadSequence.h"
#include "app/ProgressStrip.h"
#include "app/WindowPlace.h"
#include "app/WorkRunner.h"
#include "app/commands/CatalogueView.h"
#include "app/commands/ConsoleCommands.h"
#include "app/commands/DisplayConnector.h"
#include "app/commands/FolderCommands.h"
#include "app/commands/GeneratedPagesConnector.h"
#include "app/commands/TextSearchConnector.h"
#include "catalogue/BrowserCacheFolders.h"
#include "catalogue/BrowserFolders.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/Refresh.h"
#include "console/ImageConsole.h"
#include "console/LiveForm.h"
#include "dialogs/DialogOwner.h"
#include "app/commands/DeleteConnector.h"
#include "dialogs/FolderComboBox.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/MainWindowLock.h"
#include "dialogs/PickFolder.h"
#include "app/commands/SaveConnector.h"
#include "grid/GridInput.h"
#include "app/commands/SavePanelConnector.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/LabelFrame.h"
#include "grid/PageListView.h"
#include "grid/Pictures.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/PrivateProfile.h"
#include "platform/SystemTime.h"
#include "presentation/ApplyColours.h"
#include "app/commands/EntryEditConnector.h"
#include "app/commands/FindMarksConnector.h"
#include "app/commands/PresentationControls.h"
#include "presentation/StatusBox.h"
#include "presentation/UrlOrder.h"
#include "settings/FolderRegistry.h"
#include "settings/LevelColourTable.h"
#include "settings/SettingKeys.h"
#include "util/DateStamp.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTimer>

#include <functional>

namespace app {

namespace keys = settings::keys;

namespace {

// The window's designed size in twips.
constexpr int kDesignWidth = 7695;
// The constructor divides both by the twips per pixel: at 15 the first size is 513 by 279 pixels.
constexpr int kDesignHeight = 4185;

// The client area the controls stand on; its paint event draws the top band and the frames
// of the label buttons.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    // Empty until createControls sets it, which is why paintEvent tests it before the call.
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (paint)
            paint(painter);
    }
};

// The object name matters beyond debugging: the layout finds the controls by it. The parent owns
// the label, so callers keep a plain pointer.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QString& tip = QString()) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(tip);
    return label;
}

// The places were designed for a narrower screen font than this desktop's: a caption grows to
// show its text whole (with `margin` pixels on each side), never narrower than designed.
void fitCaption(QLabel* label, int margin) {
    // With a margin of 4, a text 40 pixels wide needs 48, so a label designed 40 wide grows to 48.
    // The left edge and the height stay as they were.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * margin;
    if (label->width() < needed)
        label->resize(needed, label->height());
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    // Tab still reaches the button, but a click on it does not take the keyboard focus from the
    // list the user is working in.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The steps depend on each other: the context needs the controls, the connectors need the context,
// and some of them need an earlier connector. The view receives the form before any control
// exists, so it can use the controls only later. When adding a step, place it after everything it
// dereferences or copies a pointer from.
ListForm::ListForm(ProgramState state, QWidget* parent)
    : QMainWindow(parent), m_core(std::move(state)), m_view(std::make_unique<CatalogueView>(*this)) {
    setObjectName(QStringLiteral("ListForm"));
    setWindowTitle(QStringLiteral("Quilb"));
    grid::initPictures();
    setWindowIcon(grid::programIcon());
    createControls();
    // Takes the control pointers as they are now, so createControls has to be done. The fields for
    // the registry, menus, actions, layout, console and work are filled further down as those
    // objects are made; a connector can read them in its own constructor only if it is made after
    // that point.
    m_context = std::make_unique<WindowContext>(WindowContext{.core = m_core,
                                                              .window = this,
                                                              .GRIDDISP = *GRIDDISP,
                                                              .CONGRD = CONGRD,
                                                              .CACLST = CACLST,
                                                              .DIRLST = DIRLST,
                                                              .ui = m_view.get()});
    m_registry = std::make_unique<settings::FolderRegistry>(m_core.store, *DIRLST, *CACLST, *m_view);
    m_context->registry = m_registry.get();
    // The lambda looks m_refresh up when the signal arrives, so it may be connected before
    // m_refresh is made, as long as the registry announces no folder until then.
    connect(m_registry.get(), &settings::FolderRegistry::viewFolderChosen, this,
            [this](const QString& folder) { m_refresh->viewFolderChange(folder); });
    m_refresh =
        std::make_unique<catalogue::Refresh>(m_core.folders, m_core.texts, m_core.store, *m_view, *m_view,
                                             catalogue::BusyFlags{m_core.state.busy, m_core.state.closeRequested});
    dialogs::setDialogOwner(this);
    m_menus = buildMenuBar(menuBar(), this);
    m_context->menus = &m_menus;
    m_context->actions = &m_actionState;
    m_view->addActionRules(m_actionState);
    // Looks the commands up by name, so the menu bar has to be built before it.
    connectMenus();
    connectFolderLists();
    connectLayout();
    m_context->layout = &m_layout;
    m_controls = std::make_unique<PresentationControls>(*m_context, SRTBTN, TOPBTN);
    m_findMarks = std::make_unique<FindMarksConnector>(*m_context, FNDBTN);
    m_findMarks->finder().setReport([this](const QString& line) { m_view->appendConsoleLine(line, 8); });
    m_findMarks->marks().setReport([this](const QString& line) { m_view->appendConsoleLine(line, 8); });
    // Made ahead of the work runner, which takes its pointer.
    m_console = std::make_unique<console::ImageConsole>(*this, m_layout, m_core.store, m_core.folders, m_core.texts,
                                                        m_context->pages);
    m_context->console = m_console.get();
    // Takes the progress strip and the listed controls by pointer, another reason for
    // createControls to come first.
    m_work = std::make_unique<WorkRunner>(WorkRunnerSetup{this,
                                                          &m_core.state,
                                                          m_progress,
                                                          {COPBTN, DELBTN, FNDBTN, LSTNAM, DIRLST, REFBTN},
                                                          m_console.get(),
                                                          &m_actionState});
    m_context->work = m_work.get();
    m_save = std::make_unique<SaveConnector>(*m_context, COPBTN);
    m_consoleCommands = std::make_unique<ConsoleCommands>(*m_context);
    m_display = std::make_unique<DisplayConnector>(*m_context, DSPBTN);
    // Holds a pointer to the state inside m_display, and the text search and generated pages
    // connectors are given m_display itself. It therefore has to be made before all three and stay
    // in place while they are in use. The save panel depends on m_save in the same way.
    m_delete = std::make_unique<DeleteConnector>(*m_context, DELBTN, &m_display->display().state());
    m_textSearch = std::make_unique<TextSearchConnector>(*m_context, *m_display);
    m_pages = std::make_unique<GeneratedPagesConnector>(*m_context, *m_display);
    m_panel = std::make_unique<SavePanelConnector>(*m_context, *m_save);
    if (QAction* a = action(QStringLiteral("MENUDSAV")))
        connect(a, &QAction::triggered, this, [this] { m_panel->show(); });
    m_folderCommands = std::make_unique<FolderCommands>(*m_context, *m_refresh);
    m_entryEdits = std::make_unique<EntryEditConnector>(*m_context, &m_controls->presentation());
    // The resize events that follow from this go to m_layout, so it comes after connectLayout has
    // attached the layout to the window.
    resize(kDesignWidth / m_core.state.twipsPerPixelX, kDesignHeight / m_core.state.twipsPerPixelY);
}

// findChildren goes down through every level, so the controls on the client area are reached as
// well as the direct children. disconnect(this) cuts the connections that have this form as
// receiver or as context, which includes the lambdas connected with `this`; connections to other
// receivers stay.
ListForm::~ListForm() {
    // The child widgets outlive the controllers below them in this object: a focus change while
    // they are torn down must not reach a controller that is already gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// Runs once, before anything that uses the controls. Every widget gets the client area as its
// parent, which deletes it; the members are plain pointers that must not be deleted here.
void ListForm::createControls() {
    auto* client = new ClientArea(this);
    client->setObjectName(QStringLiteral("ListFormClient"));
    // paintClient reads m_controls, which the constructor makes later. Painting waits for the
    // event loop, so nothing may force a repaint before the constructor is through.
    client->paint = [this](QPainter& painter) { paintClient(painter); };
    setCentralWidget(client);
    const int tx = m_core.state.twipsPerPixelX;
    const int ty = m_core.state.twipsPerPixelY;
    // Designed places in twips; the layout moves everything on the first resize.
    auto at = [tx, ty](QWidget* w, int x, int y, int width, int height) {
        // Whole-number division drops the remainder: at 15 twips per pixel 150 becomes 10, at 12
        // it becomes 12 and not 12.5. Neither tx nor ty may be zero.
        w->setGeometry(x / tx, y / ty, width / tx, height / ty);
    };

    Label1 = makeLabel(client, "Label1", QStringLiteral("表示フォルダー"));
    at(Label1, 30, 150, 1170, 240);
    CACLST = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::ViewFolders, client);
    CACLST->setObjectName(QStringLiteral("CACLST"));
    CACLST->setToolTip(QStringLiteral("ﾘｽﾄを表示するﾌｫﾙﾀﾞｰを選択"));
    at(CACLST, 1200, 120, 3555, 330);
    // The box starts right of its caption, which this desktop's font may make wider; the layout
    // keeps the box's left edge.
    fitCaption(Label1, 1);
    // At 15 twips per pixel the caption covers pixels 2 to 79 and the box starts at 80. Since 80
    // is less than 79 + 3, the box moves to 82 even when the caption did not grow, which keeps a
    // small gap. Its width stays, so its right edge moves too.
    if (CACLST->x() < Label1->geometry().right() + 3)
        CACLST->move(Label1->geometry().right() + 3, CACLST->y());
    LOGIMG = makeLabel(client, "LOGIMG", QString());
    LOGIMG->setPixmap(grid::logoPicture());
    LOGIMG->setScaledContents(true);
    at(LOGIMG, 4900, 120, 1050, 300);

    // Two captions, one the shadow of the other: (0) lies 15 twips lower and further right.
    VERDSP[1] = makeLabel(client, "VERDSP1", QStringLiteral("Quilb Ver2.4"));
    VERDSP[0] = makeLabel(client, "VERDSP0", QStringLiteral("Quilb Ver2.4"));
    VERDSP[0]->setStyleSheet(QStringLiteral("color: #E0E0E0; background: transparent;"));
    VERDSP[1]->setStyleSheet(QStringLiteral("color: #808000; background: transparent;"));
    at(VERDSP[1], 6400, 150, 1300, 255);
    at(VERDSP[0], 6415, 165, 1300, 255);
    // A widget made later lies above its earlier siblings, so the shadow would cover the caption;
    // this puts it at the bottom.
    VERDSP[0]->lower();

    const QString sortCaptions[3] = {QStringLiteral("ﾀｲﾄﾙ順"), QStringLiteral("日付順"), QStringLiteral("名前順")};
    const QString sortTips[3] = {QStringLiteral("ﾀｲﾄﾙ順にｿｰﾄ"), QStringLiteral("日付順にｿｰﾄ"),
                                 QStringLiteral("ﾌｧｲﾙ名順にｿｰﾄ")};
    for (int i = 0; i < 3; ++i) {
        // The temporary behind constData() lives until the end of this statement, and makeLabel
        // copies the name into a QString before that, so no pointer to it is left over.
        SRTBTN[i] =
            makeLabel(client, QStringLiteral("SRTBTN%1").arg(i).toLatin1().constData(), sortCaptions[i], sortTips[i]);
        SRTBTN[i]->setAlignment(Qt::AlignCenter);
        // All of these start at x 0 on top of one another; only their widths and heights count
        // until the layout sets them side by side.
        at(SRTBTN[i], 0, 150, 600, 255);
    }
    TOPBTN = makeLabel(client, "TOPBTN", QStringLiteral("Level 1"), QStringLiteral("先頭ﾚﾍﾞﾙのﾘｽﾄだけ表示"));
    TOPBTN->setAlignment(Qt::AlignCenter);
    at(TOPBTN, 0, 150, 600, 255);
    PRVBTN = makeLabel(client, "PRVBTN", QStringLiteral("Prev"), QStringLiteral("画像をｳｨﾝﾄﾞｳ内で表示"));
    PRVBTN->setAlignment(Qt::AlignCenter);
    // A QLabel has no clicked signal, so the press is caught in eventFilter.
    PRVBTN->installEventFilter(this);
    at(PRVBTN, 0, 150, 480, 255);
    // The layout sets these right to left by their widths, so a wider caption moves the rest.
    for (QLabel* label : {SRTBTN[0], SRTBTN[1], SRTBTN[2], TOPBTN, PRVBTN})
        fitCaption(label, 4);

    const QString headers[3] = {QStringLiteral("Title"), QStringLiteral("URL  ( http:// )"),
                                QStringLiteral("FileName")};
    for (int i = 0; i < 3; ++i) {
        ITMNAM[i] = makeLabel(client, QStringLiteral("ITMNAM%1").arg(i).toLatin1().constData(), headers[i]);
        ITMNAM[i]->setAlignment(Qt::AlignCenter);
        ITMNAM[i]->setFrameShape(QFrame::Panel);
        ITMNAM[i]->setFrameShadow(QFrame::Raised);
        ITMNAM[i]->setAutoFillBackground(true);
        // Without tracking, moves would arrive only while a button is held. With it, headerMove
        // also hears of the bare pointer passing over the header.
        ITMNAM[i]->setMouseTracking(true);
        ITMNAM[i]->installEventFilter(this);
        // The step of 1500 is 15 less than the width, so neighbours share an edge: at 15 twips per
        // pixel the first header covers pixels 5 to 105 and the second starts at 105.
        at(ITMNAM[i], 75 + i * 1500, 540, 1515, 255);
    }

    GRIDDISP = new grid::PageListView(nullptr, client);
    GRIDDISP->setObjectName(QStringLiteral("GRIDDISP"));
    at(GRIDDISP, 150, 795, 4500, 2400);
    SCRBAR = new QScrollBar(Qt::Vertical, client);
    SCRBAR->setObjectName(QStringLiteral("SCRBAR"));
    // The scroll bar is a widget of its own beside the list, not part of it: it starts where the
    // list ends (150 + 4500 = 4650) with the same top and height. The console's bar follows the
    // same rule, 5100 + 2000 = 7100.
    at(SCRBAR, 4650, 795, 255, 2400);
    GRIDDISP->attachScrollBar(SCRBAR);

    CONGRD = new grid::GridView(nullptr, client);
    CONGRD->setObjectName(QStringLiteral("CONGRD"));
    at(CONGRD, 5100, 795, 2000, 2400);
    SCRCON = new QScrollBar(Qt::Vertical, client);
    SCRCON->setObjectName(QStringLiteral("SCRCON"));
    at(SCRCON, 7100, 795, 255, 2400);
    CONGRD->attachScrollBar(SCRCON);
    PICVIW = makeLabel(client, "PICVIW", QString());
    PICVIW->setScaledContents(true);
    // Stays hidden and without a place of its own here; togglePreviewInternal hides it again when
    // the preview leaves the window.
    PICVIW->hide();

    COPBTN = makeButton(client, "COPBTN", QStringLiteral("保存"), QStringLiteral("選択されたﾌｧｲﾙをｺﾋﾟｰ"));
    DELBTN = makeButton(client, "DELBTN", QStringLiteral("削除"), QStringLiteral("選択されたﾌｧｲﾙを削除"));
    FNDBTN = makeButton(client, "FNDBTN", QStringLiteral("検索"), QStringLiteral("文字の検索"));
    REFBTN = makeButton(client, "REFBTN", QStringLiteral("参照"), QStringLiteral("新しい保存先を追加"));
    DSPBTN = makeButton(client, "DSPBTN", QStringLiteral("表示"), QStringLiteral("ﾌﾞﾗｳｻﾞで表示"));
    at(COPBTN, 120, 3400, 800, 330);
    at(DELBTN, 960, 3400, 800, 330);
    at(FNDBTN, 1800, 3400, 800, 330);
    at(REFBTN, 6200, 3400, 700, 330);
    at(DSPBTN, 7000, 3400, 900, 330);
    LSTNAM = makeLabel(client, "LSTNAM", QStringLiteral("保存先"));
    at(LSTNAM, 2400, 3450, 560, 255);
    DIRLST = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::Destinations, client);
    DIRLST->setObjectName(QStringLiteral("DIRLST"));
    at(DIRLST, 3210, 3400, 2900, 330);
    m_progress = new ProgressStrip(client);
}

void ListForm::connectLayout() {
    // The layout finds the controls createControls made by their names.
    m_layout.attach(this, centralWidget());
    // The layout keeps a pointer into m_core, so the store must not be moved or replaced while the
    // window lives.
    m_layout.store = &m_core.store;
    m_layout.tx = m_core.state.twipsPerPixelX;
    m_layout.ty = m_core.state.twipsPerPixelY;

    connect(GRIDDISP, &grid::PageListView::popupRequested, this,
            [this](const QPoint& pos) { m_menus.menus.value(QStringLiteral("MENUPOP"))->popup(pos); });
}

void ListForm::paintClient(QPainter& painter) {
    // While the flag is set neither the band nor the frames are drawn, so a later update has to
    // bring them back.
    if (m_layout.layoutFlag)
        return;
    grid::paintTopBand(painter, centralWidget()->width());
    // The frames are painted on the client area around the labels, not by the labels. Whoever
    // changes one of the states read here has to call update() on the central widget, or the old
    // frame stays visible.
    grid::LabelFrame(painter, PRVBTN, m_layout.prevInternal, m_pushedLight);
    grid::LabelFrame(painter, TOPBTN, m_controls->firstLevelView(), m_pushedLight);
    for (int i = 0; i < 3; ++i)
        grid::LabelFrame(painter, SRTBTN[i], m_controls->sortButtonPressed(i), m_pushedLight);
}

void ListForm::showOptions() {
    platform::processPendingEvents();
    // What the dialog returns is not tested for a cancel: the colours are applied again either
    // way, and the returned folders go to the refresh.
    const dialogs::OptionsResult result =
        dialogs::showOptions(this, m_core.folders.viewFolder, m_core.folders.historyFolder, m_core.folders.backupFolder,
                             m_core.store, m_core.state.commonDialogAvailable);
    // Comes before the panel and the list are told, so that they redraw with the new colours. The
    // folders come last, when the window already shows its new look.
    applyColours();
    m_panel->coloursChanged();
    GRIDDISP->refresh();
    m_refresh->OptionsChanged(result.values.viewFolder, result.values.historyFolder, result.values.backupFolder);
}

void ListForm::togglePreviewInternal() {
    bool changed = false;
    // When `changed` stays false the stored choice did not change, and the function leaves the
    // layout and the picture alone.
    const bool internal = console::TogglePreviewInternal(m_core.store, m_layout.consoleRight, changed);
    if (!changed)
        return;
    // Set before the update, because paintClient reads it to decide whether the button's frame
    // looks pressed.
    m_layout.prevInternal = internal;
    centralWidget()->update(); // PRVBTN's frame shows the new state
    m_layout.consoleRightLayout(this, centralWidget());
    if (!internal)
        PICVIW->hide();
}

bool ListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PRVBTN && event->type() == QEvent::MouseButtonPress) {
        togglePreviewInternal();
        // The press ends here. The second click of a double click arrives as another event type,
        // so a double click toggles once.
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched != ITMNAM[i])
            continue;
        // Only the mouse events are QMouseEvents: the cast is made for them alone.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The position is relative to the header label, not to the window, and its fraction is
            // cut off. Any mouse button counts as a press.
            m_layout.headerPress(i, int(static_cast<QMouseEvent*>(event)->position().x()));
            break;
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The last argument is false for a move without the left button, so the layout can
            // tell a drag from a pointer that only passes over.
            m_layout.headerMove(i, int(mouse->position().x()), mouse->buttons() & Qt::LeftButton);
            break;
        }
        case QEvent::MouseButtonRelease:
            m_layout.headerRelease(i);
            break;
        default:
            break;
        }
    }
    // Header events come here too after the layout has seen them, so the labels still get them.
    return QMainWindow::eventFilter(watched, event);
}

void ListForm::connectMenus() {
    // The action is used at once, so the menu bar must contain this name. The lookups below test
    // for null and pass over a missing one.
    action(QStringLiteral("MENUOURL"))->setCheckable(true);
    // What a command freed (sort keys, read pages, the rows it rebuilt) goes back to the system
    // once the command is done, so the memory held stays what the lists need while the user
    // works through a large catalogue. The menus announce every command of theirs, whether
    // chosen or reached by its shortcut.
    const auto returnMemory = [this] { returnMemoryWhenIdle(); };
    connect(menuBar(), &QMenuBar::triggered, this, returnMemory);
    for (const char* popup : {"MENUPOP", "MENUCON"})
        if (QMenu* menu = m_menus.menus.value(QString::fromLatin1(popup)))
            connect(menu, &QMenu::triggered, this, returnMemory);
    // With `this` as the context, a slot connected here is dropped when the form is destroyed.
    const auto on = [this](const char* name, auto slot) {
        if (QAction* a = action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
    };
    on("MENUOPRV", [this] { togglePreviewInternal(); });
    on("MENUOSET", [this] { showOptions(); });
}

void ListForm::returnMemoryWhenIdle() {
    // A long command (a refresh, a save) lets the window's events run while it works: the memory
    // would go back in its middle, and what the rest of it freed would stay with the process (a
    // refresh of 200,000 pages left 65 MB more than the lists need). It goes back once the
    // command has ended.
    QTimer::singleShot(0, this, [this] {
        // m_work is tested since it is made late in the constructor. While work runs, the check
        // repeats about every 100 ms: after a command of 350 ms the memory goes back at roughly
        // 400 ms. Each triggered command starts its own chain of timers, which ends with one
        // return of memory, and the timers die with the form.
        if (m_work && m_work->running()) {
            QTimer::singleShot(100, this, [this] { returnMemoryWhenIdle(); });
            return;
        }
        platform::returnFreeMemory();
    });
}

void ListForm::connectFolderLists() {
    connect(CACLST, &dialogs::FolderComboBox::chosen, this, &ListForm::onViewFolderChosen);
    connect(CACLST, &dialogs::FolderComboBox::leaveRequested, this, [this] { GRIDDISP->setFocus(); });
    connect(DIRLST, &dialogs::FolderComboBox::leaveRequested, this, [this] { GRIDDISP->setFocus(); });
    // The registry gets the folder shown now, not the text in the box, so it can compare the two
    // or go back.
    connect(CACLST, &dialogs::FolderComboBox::focusLost, this,
            [this] { m_registry->viewListFocusLost(m_core.folders.viewFolder); });
    connect(REFBTN, &QPushButton::clicked, this, [this] { m_registry->AddDestination(); });
}

// Lends the view under its interface; the form stays the owner, so the reference is good only
// while the form exists.
catalogue::AssemblyUi& ListForm::catalogueView() {
    return *m_view;
}

void ListForm::onViewFolderChosen() {
    // The box's suppression flag goes along with its text. A folder chosen through the registry's
    // signal takes the same route but without that flag.
    m_refresh->viewFolderChange(CACLST->currentText(), CACLST->isLoadSuppressed());
}

void ListForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_layout.onResize(this, centralWidget());
}

void ListForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Maximizing, minimizing and restoring arrive as state changes, so the layout is run for them
    // as well as for plain resizes.
    if (event->type() == QEvent::WindowStateChange)
        m_layout.onResize(this, centralWidget());
}

void ListForm::applyColours() {
    // The returned value is kept because paintClient needs it for the frames; colours applied by
    // another route would leave the frames with the old one.
    m_pushedLight = presentation::ApplyColours({PRVBTN, SRTBTN, TOPBTN, ITMNAM, GRIDDISP}, m_core.store,
                                               m_core.state.displayColourCount, m_core.state.levelColouring);
}

void ListForm::load() {
    // The sequence object exists only for this call. It works on the finished form, so the
    // constructor has to be complete.
    LoadSequence(*this).run();
}

void ListForm::closeEvent(QCloseEvent* event) {
    // An ignored event leaves the window object alive, which the work still running needs.
    if (queryUnload())
        event->accept();
    else
        event->ignore();
}

// Returns true when the window may close. The first successful pass stores everything and ends the
// program; a refusal stores nothing.
bool ListForm::queryUnload() {
    // Leaving the event loop takes effect after this call, so another close can still arrive; this
    // keeps the lists and settings from being written twice.
    if (m_ended)
        return true;
    if (m_core.state.busy || m_core.state.loading) {
        hide();
        // The refresh was given this flag with the busy flag when it was made, so it can learn of
        // the wish to close. The window is hidden meanwhile, and the user sees it close at once.
        m_core.state.closeRequested = true;
        return false;
    }
    m_refresh->saveListsAtClose();
    m_view->removeShowFiles();
    // With no destination selected the index is -1, and the stored one is kept.
    if (DIRLST->currentIndex() >= 0)
        m_core.store.writeText(keys::DestDir, DIRLST->currentText());
    // An empty search text does not erase the one stored earlier.
    if (!m_core.findString.isEmpty())
        m_core.store.writeText(keys::FindString, m_core.findString);
    const QRect frame = frameGeometry();
    // Stored in twips, with the window's frame included: at 15 twips per pixel, x 100 is written
    // as 1500.
    m_core.store.writeNumber(keys::PositionX, frame.x() * m_core.state.twipsPerPixelX);
    m_core.store.writeNumber(keys::PositionY, frame.y() * m_core.state.twipsPerPixelY);
    if (m_core.store.readFlag(keys::FixPreview, 0)) {
        // There may be no viewer open; its last stored place then stays.
        if (const console::LiveForm* viewer = console::LiveForm::current()) {
            m_core.store.writeNumber(keys::PicViewX, viewer->frameGeometry().x() * m_core.state.twipsPerPixelX);
            m_core.store.writeNumber(keys::PicViewY, viewer->frameGeometry().y() * m_core.state.twipsPerPixelY);
        }
    }
    m_panel->writePlace();
    endProgram();
    return true;
}

void ListForm::endProgram() {
    // Set before the exit, so that a further close request goes straight through queryUnload.
    m_ended = true;
    // Returns at once and only tells the running event loop to stop, so queryUnload still gets to
    // return true and the close event is accepted.
    QCoreApplication::exit(0);
}

} // namespace app
