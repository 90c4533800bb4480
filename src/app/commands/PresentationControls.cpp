/*
 * Turns mouse presses on the label buttons and menu triggers into calls on one ListPresentation,
 * which works on the page list, catalogue and colour state of the window context through pointers.
 * The presentation calls back through the PresentationHost overrides at the end of the code to
 * draw the list, write to the console and set the pointer. Choices that last are kept in the
 * settings store, and the check marks are read back from the store, the grid and the presentation,
 * not from the actions. The console placement and the font dialog are handled here directly, with
 * sizes held in twips and turned into pixels for Qt.
 */
#include "app/commands/PresentationControls.h"

#include "app/ActionState.h"
#include "app/WindowContext.h"

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/MainLayout.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "presentation/ApplyColours.h"
#include "presentation/DisplayOptions.h"
#include "presentation/FontForm.h"
#include "presentation/StatusBox.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/PlaceBeside.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

namespace app {

using namespace presentation;

namespace keys = settings::keys;

namespace {

// The simple toggles: menu item, setting, default.
struct FlagItem {
    const char* item;
    // Held by reference, so building the table does not read the key's text; the key object must
    // outlive the table.
    const QString& key;
    // The toggle and the check mark both use this number, so that they agree on the state of a
    // setting that was never stored.
    qint32 defaultNumber;
};

// runMenuItem toggles from this table and updateOptionsMenu marks from it. A new entry also needs
// its name in kHandledItems, or triggering the item reaches nothing here.
const FlagItem kSimpleToggles[] = {
    {"MENUONURL", keys::ReadNewURL, 0}, {"MENUOJPG", keys::UseJPGonly, 0},   {"MENUOQRY", keys::QueryDelete, -1},
    {"MENUOPFX", keys::FixPreview, 0},  {"MENUODLS", keys::AutoPicList, -1},
};

// The constructor connects these names to runMenuItem. A name without a branch or a toggle entry
// there would only refresh the menus. MENUOPRV is not in the list: it gets a mark and an enabling
// rule here, but no trigger.
const char* const kHandledItems[] = {"MENUSRTT", "MENUDSRT0", "MENUDSRT1", "MENUDSRT2", "MENUDSRT3",
                                     "MENUDTOP", "MENUDTRE",  "MENUDCOL",  "MENUDCSFT", "MENUDKEV",
                                     "MENUDKEH", "MENUDKE3",  "MENUONURL", "MENUOJPG",  "MENUOQRY",
                                     "MENUOCON", "MENUOPFX",  "MENUODLS",  "MENUFONT"};

// Drops only the space character at the front; tabs, full-width spaces and trailing blanks stay. "
// AB " stops at i = 2 and gives "AB ", and a text of spaces alone gives an empty string, which
// fontSampleText relies on to choose its placeholder.
QString withoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

// The layout's factor counts only when it is positive, because callers divide by the result. At 96
// pixels per inch a pixel is 1440 / 96 = 15 twips.
int twipsX(const grid::MainLayout* layout) {
    return layout && layout->tx > 0 ? layout->tx : platform::twipsPerPixelX();
}

int twipsY(const grid::MainLayout* layout) {
    return layout && layout->ty > 0 ? layout->ty : platform::twipsPerPixelY();
}

} // namespace

// The buttons, the actions, the menus and the action state may each be null and are then skipped.
// The catalogue, store and colour state are passed as pointers into the context, which therefore
// has to outlive this object.
PresentationControls::PresentationControls(WindowContext& context, const std::array<QLabel*, 3>& SRTBTN, QLabel* TOPBTN,
                                           QObject* parent)
    : QObject(parent), m_context(context), m_SRTBTN(SRTBTN), m_TOPBTN(TOPBTN) {
    PresentationData data;
    data.list = &m_context.GRIDDISP.rec();
    data.catalogue = &m_context.core.texts.catalogue;
    data.levelColours = &m_context.core.state.levelColours;
    data.levelColouring = &m_context.core.state.levelColouring;
    data.store = &m_context.core.store;
    // The count is taken once here, while runMenuItem asks for it again when it toggles the 3D
    // rules.
    data.displayColourCount = colourCount();
    // PresentationHost is a private base, so this conversion compiles only inside the class.
    m_presentation = std::make_unique<ListPresentation>(data, static_cast<PresentationHost&>(*this));

    for (QLabel* button : m_SRTBTN)
        if (button)
            button->installEventFilter(this);
    if (m_TOPBTN)
        m_TOPBTN->installEventFilter(this);

    for (const char* name : kHandledItems) {
        QAction* a = action(name);
        if (!a)
            continue;
        // MENUFONT opens a dialog and has no on or off state to show.
        if (QString::fromLatin1(name) != u"MENUFONT")
            a->setCheckable(true);
        // The lambda keeps its own copy of the name, since it runs long after the loop has ended.
        const QString item = QString::fromLatin1(name);
        connect(a, &QAction::triggered, this, [this, item] { runMenuItem(item); });
    }
    if (QAction* preview = action("MENUOPRV"))
        preview->setCheckable(true);
    // The rules are evaluated later, whenever the states are updated, and read the current values
    // then. They capture this object, so it must still exist at that time.
    if (ActionState* state = m_context.actions) {
        // The tree lines need the URL order of all levels; the colour shift needs the colours;
        // the internal preview stands beside the console on the right.
        state->setRule(QStringLiteral("MENUDTRE"), [this] { return m_presentation->treeItemEnabled(); });
        state->setRule(QStringLiteral("MENUDCSFT"), [this] { return m_context.core.state.levelColouring; });
        state->setRule(QStringLiteral("MENUOPRV"),
                       [this] { return m_context.core.store.readFlag(keys::ConsoleRight, -1); });
    }
    // The display and sort menus share one update method, because the sort marks are set together
    // with the display marks.
    if (QMenu* display = m_context.menu(QStringLiteral("MENUDISP")))
        connect(display, &QMenu::aboutToShow, this, &PresentationControls::updateDisplayMenu);
    if (QMenu* sort = m_context.menu(QStringLiteral("MENUSORT")))
        connect(sort, &QMenu::aboutToShow, this, &PresentationControls::updateDisplayMenu);
    if (QMenu* options = m_context.menu(QStringLiteral("MENUOPT")))
        connect(options, &QMenu::aboutToShow, this, &PresentationControls::updateOptionsMenu);
}

PresentationControls::~PresentationControls() = default;

// The result can be null when the window lacks the item, so callers test it.
QAction* PresentationControls::action(const char* name) const {
    return m_context.action(QString::fromLatin1(name));
}

qint64 PresentationControls::colourCount() const {
    return m_context.core.state.displayColourCount;
}

// The action is made checkable first because a mark shows only on a checkable action. Setting the
// mark emits toggled, not triggered, so it does not run the menu item again.
void PresentationControls::setChecked(const char* name, bool on) {
    if (QAction* a = action(name)) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

void PresentationControls::updateActionState() const {
    if (m_context.actions)
        m_context.actions->updateActionState();
}

// The old rows must go before showInPresentation fills the list, and the cursor is placed last,
// when the new rows exist.
void PresentationControls::showLoadedCatalogue() {
    grid::GridRec& g = m_context.GRIDDISP.rec();
    grid::GridClear(g, &m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar());
    m_presentation->showInPresentation();
    grid::GridGoRowRefresh(g, m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar(), 0);
}

// Returning true consumes the press, so the label itself does not get it. Sort buttons tell left
// from right, the level button treats both alike, and other mouse buttons pass on. A button that
// is null cannot match, as watched is a real object.
bool PresentationControls::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool left = mouse->button() == Qt::LeftButton;
        const bool right = mouse->button() == Qt::RightButton;
        if (left || right) {
            for (int i = 0; i < 3; ++i) {
                if (watched == m_SRTBTN[size_t(i)]) {
                    m_presentation->pressSortButton(i, right);
                    return true;
                }
            }
            if (watched == m_TOPBTN) {
                m_presentation->pressLevelButton();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Runs one item by name and then refreshes both menus, also for a name it does not know. Calling a
// toggle directly skips that refresh.
void PresentationControls::runMenuItem(const QString& name) {
    ListPresentation& p = *m_presentation;
    grid::GridRec& g = m_context.GRIDDISP.rec();
    settings::SettingsStore& store = m_context.core.store;
    if (name == u"MENUSRTT") {
        p.sortByFirstLevelTitle();
    } else if (name.startsWith(u"MENUDSRT")) {
        // The last character is the sort mode: MENUDSRT2 gives 2.
        p.sortMenu(name.right(1).toInt());
    } else if (name == u"MENUDTOP") {
        p.levelViewMenu();
    } else if (name == u"MENUDTRE") {
        p.toggleTreeDisplay();
    } else if (name == u"MENUDCOL") {
        p.toggleLevelColours();
    } else if (name == u"MENUDCSFT") {
        p.shiftLevelColours();
    } else if (name == u"MENUDKEH" || name == u"MENUDKEV") {
        if (name == u"MENUDKEH")
            toggleHorizontalRules(g, store);
        else
            toggleVerticalRules(g, store);
        m_context.GRIDDISP.refresh();
    } else if (name == u"MENUDKE3") {
        // The background goes through a local variable because the toggle may change it along with
        // the rules; it is put back on the surface before the redraw.
        quint32 back = m_context.GRIDDISP.surface().backColour();
        toggle3DRules(g, store, back, colourCount());
        m_context.GRIDDISP.surface().setBackColour(back);
        m_context.GRIDDISP.refresh();
    } else if (name == u"MENUOCON") {
        toggleConsolePlacement();
    } else if (name == u"MENUFONT") {
        changeListFont();
    } else {
        for (const FlagItem& item : kSimpleToggles)
            if (name == QLatin1String(item.item))
                toggleFlagSetting(store, item.key, item.defaultNumber);
    }
    // A checkable action flips its own mark when triggered; the menus set the true state
    // when they open, and these keep it right in between.
    updateDisplayMenu();
    updateOptionsMenu();
}

void PresentationControls::updateDisplayMenu() {
    const ListPresentation& p = *m_presentation;
    const grid::GridRec& g = m_context.GRIDDISP.rec();
    settings::SettingsStore& store = m_context.core.store;
    // At most one of the four marks is on, since each compares the same sort mode with its own
    // number.
    for (int i = 0; i < 4; ++i)
        setChecked(QStringLiteral("MENUDSRT%1").arg(i).toLatin1().constData(), p.sortMode() == i);
    setChecked("MENUSRTT", p.sortMode() == SortFirstLevelTitle);
    const bool colouring = m_context.core.state.levelColouring;
    setChecked("MENUDCOL", colouring);
    // The colour shift is a one-time command without a state. The constructor made it checkable
    // with the others, and this takes that back.
    if (QAction* shift = action("MENUDCSFT"))
        shift->setCheckable(false);
    setChecked("MENUDTRE", g.TreeLines);
    setChecked("MENUDTOP", p.firstLevelView());
    setChecked("MENUDKEH", store.readFlag(keys::KeiDispH, 0));
    setChecked("MENUDKEV", store.readFlag(keys::KeiDispV, -1));
    setChecked("MENUDKE3", store.readFlag(keys::ListLine3D, 0));
    // Runs after the marks so that the enabled states follow the same tree and colour state.
    updateActionState();
}

void PresentationControls::updateOptionsMenu() {
    settings::SettingsStore& store = m_context.core.store;
    for (const FlagItem& item : kSimpleToggles)
        setChecked(item.item, store.readFlag(item.key, item.defaultNumber));
    const bool right = store.readFlag(keys::ConsoleRight, -1);
    setChecked("MENUOCON", right);
    setChecked("MENUOPRV", store.readFlag(keys::PrevInternal, -1));
    updateActionState();
}

// Flips the stored placement, then fits the console and the window to the new value. Widths are in
// twips until they reach a resize call. It leaves the menu marks alone; runMenuItem updates them
// afterwards.
void PresentationControls::toggleConsolePlacement() {
    settings::SettingsStore& store = m_context.core.store;
    const bool right = toggleFlagSetting(store, keys::ConsoleRight, -1);
    QWidget* window = m_context.window;
    grid::MainLayout* layout = m_context.layout;
    const int tx = twipsX(layout), ty = twipsY(layout);
    int consoleWidth = layout ? layout->state.consoleWidth : store.readNumber(keys::ConsoleWidth, 0);
    if (right) {
        if (m_context.CONGRD)
            m_context.CONGRD->hide();
        const int windowWidth = window ? window->width() * tx : 0;
        // A missing width, or one over half the window, becomes a quarter of it. An 800 pixel
        // window at 15 twips is 12000 twips, so a width of 0 or 7000 becomes 3000. Without a
        // window the result is 0.
        if (consoleWidth <= 0 || consoleWidth > windowWidth / 2)
            consoleWidth = windowWidth / 4;
        if (layout) {
            // Kept in the layout so that moving the console back can take the same width off the
            // window. Both fields are set before the window is resized, so code run by the resize
            // sees the new placement.
            layout->state.consoleWidth = consoleWidth;
            layout->consoleRight = true;
        }
        if (m_context.CONGRD) {
            const int bar =
                m_context.CONGRD && m_context.CONGRD->scrollBar() ? m_context.CONGRD->scrollBar()->width() * tx : 0;
            // The scroll bar's width is taken off, with one pixel as the minimum. With 3000 twips
            // and a bar of 17 pixels, 3000 - 255 = 2745 twips, or 183 pixels.
            m_context.CONGRD->resize(std::max(consoleWidth - bar, tx) / tx, m_context.CONGRD->height());
        }
        // The window grows by the console's width plus 8 pixels: 3000 / 15 + 8 = 208, so 800
        // becomes 1008. The other branch subtracts the same sum.
        if (window)
            window->resize(window->width() + consoleWidth / tx + 8, window->height());
    } else {
        // The internal preview is available only with the console on the right, so it is hidden
        // and switched off in both the layout and the store.
        if (QWidget* preview = layout ? layout->control(QStringLiteral("PICVIW")) : nullptr)
            preview->hide();
        if (layout) {
            layout->prevInternal = false;
            layout->consoleRight = false;
        }
        store.writeFlag(keys::PrevInternal, false);
        // The fixed size is in twips: at 15 per pixel it comes to 238 by 48 pixels.
        if (m_context.CONGRD)
            m_context.CONGRD->resize(3570 / tx, 720 / ty);
        if (window)
            window->resize(std::max(window->width() - (consoleWidth / tx + 8), 1), window->height());
    }
    if (m_context.CONGRD)
        m_context.CONGRD->show();
}

// Takes title and address from columns 0 and 1 of the cursor row and puts a placeholder in for
// whichever is empty. Leading blanks are dropped from the title only, so a title of spaces also
// gets the placeholder.
QString PresentationControls::fontSampleText() const {
    const pageops::PageList& rows = m_context.pages;
    QString title = withoutLeadingBlanks(rows.cell(0, rows.cursorRow()));
    if (title.isEmpty())
        title = QStringLiteral("タイトル Title");
    QString address = rows.cell(1, rows.cursorRow());
    if (address.isEmpty())
        address = QStringLiteral("http://Internet Address");
    const QChar cr(13);
    return title + cr + address + cr + QStringLiteral("Quilb") + cr + QStringLiteral("Windows95");
}

// Applies and stores the font only when the dialog ends with the tag "OK"; otherwise the list and
// the settings stay as they were.
void PresentationControls::changeListFont() {
    processEvents();
    grid::PageListView* list = &m_context.GRIDDISP;
    // The form is created once and reused, so its sample is set anew each time.
    if (!m_fontForm)
        m_fontForm = new FontForm(m_context.window);
    m_fontForm->setSample(list->surface().font(), fontSampleText());
    if (QWidget* window = m_context.window) {
        const int tx = twipsX(m_context.layout), ty = twipsY(m_context.layout);
        const auto toTwips = [tx, ty](const QRect& r) {
            return QRect(r.x() * tx, r.y() * ty, r.width() * tx, r.height() * ty);
        };
        // The form needs its final size before its frame is measured for the placement.
        m_fontForm->adjustSize();
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
        // PlaceBeside gets its rectangles and the screen size in twips, so the place it returns is
        // divided back into pixels.
        const util::Placement place =
            util::PlaceBeside(toTwips(m_fontForm->frameGeometry()), toTwips(window->frameGeometry()),
                              window->isMaximized(), 1, QSize(screenSize.width() * tx, screenSize.height() * ty));
        m_fontForm->move(place.rect.x() / tx, place.rect.y() / ty);
    }
    m_fontForm->exec();
    if (m_fontForm->tag() != u"OK")
        return;
    // Without this the reused form would still carry "OK" the next time it is opened.
    m_fontForm->clearTag();
    if (m_context.layout)
        m_context.layout->layoutFlag = true;
    // Painting stays off while font, indent and rows change together, and is back on before
    // layoutGrid.
    list->setNoPaint(true);

    const QFont font = m_fontForm->sampleFont();
    list->setGridFont(font);
    grid::GridRec& g = list->rec();
    g.TreeStep = indentStep();
    // Remembered because rebuilding the rows can move the cursor.
    const int cursor = g.CurRow;
    m_presentation->showInPresentation();

    if (QScrollBar* bar = list->scrollBar())
        list->setGeometryPx(QRect(list->geometry().topLeft(), QSize(list->width(), bar->height())));
    list->setNoPaint(false);
    if (m_context.layout)
        m_context.layout->layoutFlag = false;
    list->layoutGrid(0, twipsX(m_context.layout), twipsY(m_context.layout));
    // Keeps the old cursor within the rebuilt rows: row 9 of 5 rows becomes 4, and an empty list
    // gives 0.
    grid::GridGoRowRefresh(g, list->surface(), list->scrollBar(), std::clamp(cursor, 0, std::max(g.RowCount - 1, 0)));

    settings::SettingsStore& store = m_context.core.store;
    store.writeText(keys::FontName, font.family());
    // pointSizeF keeps fractions, so a size of 10.5 is stored as "10.5".
    store.writeText(keys::FontSize, QString::number(font.pointSizeF()));
    store.writeFlag(keys::FontBold, font.bold());
}

void PresentationControls::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

void PresentationControls::clearConsole() {
    if (grid::GridView* console = m_context.CONGRD) {
        grid::GridClear(console->rec(), &console->surface(), console->scrollBar());
        console->refresh();
    }
}

// Sets the colour without asking for a redraw; the caller has to cause one.
void PresentationControls::setConsoleBackground(quint32 colour) {
    if (m_context.CONGRD)
        m_context.CONGRD->surface().setBackColour(colour);
}

// The row is added first, so RowCount - 1 is the new line and the console moves to it.
void PresentationControls::appendConsoleLine(const QString& line) {
    if (grid::GridView* console = m_context.CONGRD) {
        grid::GridRec& g = console->rec();
        grid::GridAddRow(g, line, 0);
        grid::GridGoRowRefresh(g, console->surface(), console->scrollBar(), g.RowCount - 1);
    }
}

void PresentationControls::showFreeSpace() {
    if (grid::GridView* console = m_context.CONGRD) {
        grid::GridRec& g = console->rec();
        grid::GridAddRow(g, freeSpaceLine(m_context.core.folders.viewFolder), 2);
        grid::GridGoRowRefresh(g, console->surface(), console->scrollBar(), g.RowCount - 1);
    }
}

void PresentationControls::clearSelection() {
    grid::GridClearSelection(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface());
}

void PresentationControls::goRowRefresh(int row) {
    grid::GridGoRowRefresh(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar(), row);
}

void PresentationControls::redrawList() {
    m_context.GRIDDISP.refresh();
}

void PresentationControls::setListForeColour(quint32 colour) {
    m_context.GRIDDISP.surface().setForeColour(colour);
}

// Qt can remember a focus request made on a hidden widget and grant it when the widget appears;
// the test prevents that.
void PresentationControls::focusList() {
    if (m_context.GRIDDISP.isVisible())
        m_context.GRIDDISP.setFocus();
}

// The pressed look is drawn by the window's paint event, so the parent is updated and not the
// labels. The first button with a parent is enough; TOPBTN is used only when no sort button has
// one.
void PresentationControls::labelButtonsChanged() {
    for (QLabel* button : m_SRTBTN)
        if (button && button->parentWidget()) {
            button->parentWidget()->update();
            return;
        }
    if (m_TOPBTN && m_TOPBTN->parentWidget())
        m_TOPBTN->parentWidget()->update();
}

void PresentationControls::processEvents() {
    platform::processPendingEvents();
}

} // namespace app
