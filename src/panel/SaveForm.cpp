/*
 * Shows the destination folders as a column of painted buttons and emits saveRequested with a
 * folder's path when its button is clicked. Reset() builds m_entries from the destination list and
 * m_ini, paintPanel() draws the rows from m_top on into m_surface, and paintEvent() just copies
 * that image to the window. The ButtonSet and the stored sizes are in twips while widgets and the
 * surface are in pixels, so m_tpx and m_tpy convert at each crossing. The labels act as buttons
 * through eventFilter(), and the popup menu changes titles, colours and icons.
 */
#include "panel/SaveForm.h"

#include "dialogs/InputDialog.h"
#include "grid/LabelFrame.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/FreeName.h"
#include "util/Paths.h"
#include "util/PlaceBeside.h"
#include "util/Texts.h"

#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

#include <algorithm>

namespace panel {

namespace keys = settings::keys;

namespace {

constexpr quint32 PanelBack = 0xC0C0C0;
constexpr quint32 TargetLit = 0xC0FFFF;
constexpr quint32 TargetDim = 0xE0E0E0;
// Icons are square and stacked in one column in the strip: icon n takes the rows from (n - 1) * 15
// on, so icon 3 has rows 30 to 44.
constexpr int IconSize = 15;
// The rectangles live in the fixed arrays of ButtonSet, so no more rows than that can be shown,
// however tall the window is.
constexpr int MaxRows = ButtonSet::MaxButtons;

// Designed places and sizes, twips.
constexpr int DesignWidth = 2880;
constexpr int DesignHeight = 5685;
constexpr int MinWidth = 2820;
constexpr int MinHeight = 2115;
constexpr int OriginX = 60;
constexpr int ScrollTop = 570;
constexpr int LabelHeight = 225;
constexpr int SortBottom = 120 + LabelHeight;

struct Scheme {
    quint32 text;
    quint32 shadow;
};
// The index into this table is what is stored under ButtonColNo, so changing the order changes the
// colours a user has chosen.
constexpr Scheme Schemes[SaveForm::SchemeCount] = {
    {0x0060E0FF, 0x00000000}, {0x00A0C0FF, 0x00000000}, {0x00F0B0FF, 0x00000000}, {0x00A0FFFF, 0x00000000},
    {0x00E0F880, 0x00000000}, {0x00FFE880, 0x00000000}, {0x00800000, 0x00FFFFFF}, {0x00008000, 0x00FFFFFF},
    {0x00808000, 0x00FFFFFF}, {0x00800080, 0x00FFFFFF}, {0x00000000, 0x00C0C0C0}};

QImage folderIcon() {
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    image.fill(platform::colourFromNumber(PanelBack));
    QPainter p(&image);
    p.setPen(QColor(0x80, 0x80, 0x00));
    p.setBrush(QColor(0xFF, 0xFF, 0x80));
    // With a one-pixel pen drawRect covers one pixel more than the given width and height: the
    // body reaches column 13 and row 12, and the shadow lies just outside it in column 14 and row
    // 13.
    p.drawRect(1, 2, 5, 2);  // the tab
    p.drawRect(1, 4, 12, 8); // the body
    p.setPen(Qt::black);
    p.drawLine(2, 13, 14, 13); // shadow below and right
    p.drawLine(14, 5, 14, 13);
    return image;
}

QPixmap arrowPicture(bool up, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(platform::colourFromNumber(PanelBack));
    QPainter p(&pixmap);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    const int w = size.width();
    const int h = size.height();
    const int cx = w / 2;
    // At least 2, so the arrow stays visible on a very narrow label. At 17 pixels wide it is 8 - 3
    // = 5, which puts the base corners at columns 3 and 13 around the centre 8.
    const int half = std::max(2, w / 2 - 3);
    QPolygon arrow;
    if (up)
        arrow << QPoint(cx, h / 2 - half) << QPoint(cx - half, h / 2 + half / 2) << QPoint(cx + half, h / 2 + half / 2);
    else
        arrow << QPoint(cx, h / 2 + half) << QPoint(cx - half, h / 2 - half / 2) << QPoint(cx + half, h / 2 - half / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    return pixmap;
}

void setLabelColours(QLabel* label, quint32 text, quint32 back) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::colourFromNumber(text));
    palette.setColor(QPalette::Window, platform::colourFromNumber(back));
    label->setPalette(palette);
    // Without this a child label leaves its background to the parent, and the Window colour set
    // above would not show.
    label->setAutoFillBackground(true);
}

} // namespace

// A number outside the table gives the nearest scheme instead of reading past the array;
// schemeShadowColour() does the same.
quint32 SaveForm::schemeTextColour(int scheme) {
    return Schemes[std::clamp(scheme, 0, SchemeCount - 1)].text;
}

quint32 SaveForm::schemeShadowColour(int scheme) {
    return Schemes[std::clamp(scheme, 0, SchemeCount - 1)].shadow;
}

// The order of the steps matters: the pixel size comes before any geometry, the controls before
// layoutButtons(), which moves them, and the icon strip and scheme before the first painting.
SaveForm::SaveForm(settings::SettingsStore* store, QString programFolder, std::function<QString()> destinationList,
                   qint64 colourCount, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_store(store),
      m_programFolder(std::move(programFolder)), m_destinationList(std::move(destinationList)),
      m_colourCount(colourCount) {
    setObjectName(QStringLiteral("SaveForm"));
    setWindowTitle(QStringLiteral("保存先"));
    // A count of 0 or less means the caller does not know it, and the display is asked.
    if (m_colourCount <= 0)
        m_colourCount = platform::displayColourCount();
    // These are divisors throughout the class, so they are kept at 1 or more.
    m_tpx = std::max(1, platform::twipsPerPixelX());
    m_tpy = std::max(1, platform::twipsPerPixelY());
    // Filled in here so that the first painting does not read the display again: the frames then
    // follow the same colour count as the rest of the panel.
    m_buttons.pixelX = m_tpx;
    m_buttons.pixelY = m_tpy;
    m_buttons.paletteDisplay = m_colourCount <= 256;
    m_buttons.originX = OriginX;
    m_buttons.originY = SortBottom + 60;
    m_folderIcon = folderIcon();

    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9.75);
    setFont(font);
    QFont bold = font;
    bold.setBold(true);
    m_surface.setFont(bold);
    m_surface.setBackColour(PanelBack);
    // Measured with the bold font the captions are drawn in, so the font must be set on the
    // surface first.
    m_rowHeight = m_surface.textHeight(QStringLiteral("A")) + 10;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::colourFromNumber(PanelBack));
    setPalette(palette);
    setMinimumSize(MinWidth / m_tpx, MinHeight / m_tpy);

    readLabelColours();
    createControls();

    // Creation: the sort toggle, the place, the titles, the colour scheme and the icons.
    m_sort = m_store && m_store->readNumber(keys::SaveSort, 0) != 0;
    placeAtCreation();
    m_ini = ButtonIni::read(iniPath());
    const int defaultScheme = m_colourCount <= 256 ? 5 : 0;
    m_scheme = m_store ? m_store->readNumber(keys::ButtonColNo, defaultScheme) : defaultScheme;
    // A stored number that is not in the table falls back to the default for this display, not to
    // the nearest scheme.
    if (m_scheme < 0 || m_scheme >= SchemeCount)
        m_scheme = defaultScheme;
    m_strip = QImage();
    // A missing file gives no bytes and passes without a message; only a file that exists but does
    // not load as a BMP is set aside.
    if (const auto bytes = platform::readFile(bmpPath())) {
        m_strip.loadFromData(*bytes, "BMP");
        if (m_strip.isNull())
            keepUnreadableStripAside();
    }
    if (m_strip.isNull()) {
        // An empty strip, as a fresh installation has it: the first icon given is number 1.
        m_strip = QImage(IconSize, 3, QImage::Format_RGB32);
        // Three rows are less than one icon, so iconFromClipboard() computes 3 / 15 + 1 = 1 for
        // the first number.
        m_strip.fill(platform::colourFromNumber(PanelBack));
    } else {
        // A BMP may load with a colour table, and QPainter cannot paint on an indexed image, which
        // iconFromClipboard() needs to do.
        m_strip = m_strip.convertToFormat(QImage::Format_RGB32);
    }

    m_repeat.setInterval(60);
    connect(&m_repeat, &QTimer::timeout, this, &SaveForm::scrollRepeat);
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown,
    // and the rows are needed before that.
    layoutButtons();
}

SaveForm::~SaveForm() = default;

void SaveForm::createControls() {
    auto label = [this](const QString& name, const QString& text, const QString& tip, int x, int width) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setToolTip(tip);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(x / m_tpx, 120 / m_tpy, width / m_tpx, LabelHeight / m_tpy);
        // A QLabel has no click signal; the filter brings its mouse events to eventFilter().
        l->installEventFilter(this);
        return l;
    };
    SRTBTN = label(QStringLiteral("SRTBTN"), QStringLiteral("Sort"), QStringLiteral("ｿｰﾄ表示切替"), 120, 510);
    FLDBTN = label(QStringLiteral("FLDBTN"), QStringLiteral("Folder名"), QStringLiteral("ﾌｫﾙﾀﾞｰ名を表示"), 750, 900);
    LOCBTN = label(QStringLiteral("LOCBTN"), QStringLiteral("Lock"), QStringLiteral("ボタンの動作ロック"), 2010, 510);
    for (QLabel* l : {SRTBTN, FLDBTN, LOCBTN})
        setLabelColours(l, m_labelColour, PanelBack);

    auto arrow = [this](const QString& name, const QString& tip, bool up) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setToolTip(tip);
        const QSize size(255 / m_tpx, 435 / m_tpy);
        l->resize(size);
        l->setPixmap(arrowPicture(up, size));
        l->installEventFilter(this);
        return l;
    };
    AUPBTN = arrow(QStringLiteral("AUPBTN"), QStringLiteral("上へｽｸﾛｰﾙ"), true);
    ADWBTN = arrow(QStringLiteral("ADWBTN"), QStringLiteral("下へｽｸﾛｰﾙ"), false);

    HTMDSP = new QLabel(QStringLiteral("HTMLと画像"), this);
    HTMDSP->setObjectName(QStringLiteral("HTMDSP"));
    HTMDSP->setAlignment(Qt::AlignCenter);
    HTMDSP->resize(1245 / m_tpx, LabelHeight / m_tpy);
    PICDSP = new QLabel(QStringLiteral("画像ﾌｧｲﾙ"), this);
    PICDSP->setObjectName(QStringLiteral("PICDSP"));
    PICDSP->setAlignment(Qt::AlignCenter);
    PICDSP->resize(1020 / m_tpx, LabelHeight / m_tpy);
    // Needs both labels to exist. "HTML and pictures" is the lit one until Reset() says otherwise.
    setSaveTarget(true);

    POPBTN = new QMenu(QStringLiteral("Popup"), this);
    POPBTN->setObjectName(QStringLiteral("POPBTN"));
    // Empty for now: mouseReleaseEvent() puts the folder's path here before the menu opens.
    MENUNAME = POPBTN->addAction(QString());
    MENUNAME->setObjectName(QStringLiteral("MENUNAME"));
    POPBTN->addSeparator();
    POPREN = POPBTN->addAction(QStringLiteral("表示名称を変更 (&R)"));
    POPREN->setObjectName(QStringLiteral("POPREN"));
    POPCOL = POPBTN->addAction(QStringLiteral("表示色を変更 (&C)"));
    POPCOL->setObjectName(QStringLiteral("POPCOL"));
    POPICON = POPBTN->addAction(QStringLiteral("ｱｲｺﾝを変更 (&I)"));
    POPICON->setObjectName(QStringLiteral("POPICON"));
    connect(POPREN, &QAction::triggered, this, &SaveForm::renameButton);
    connect(POPCOL, &QAction::triggered, this, &SaveForm::nextColourScheme);
    connect(POPICON, &QAction::triggered, this, &SaveForm::iconFromClipboard);
}

void SaveForm::placeAtCreation() {
    settings::SettingsStore* store = m_store;
    const int sizeX = store ? store->readNumber(keys::SaveSizeX, 0) : 0;
    // A width of 0 stands for no stored size. The other three values fall back to the widget's
    // present geometry when they are missing.
    if (sizeX != 0) {
        const int sizeY = store->readNumber(keys::SaveSizeY, height() * m_tpy);
        const int posX = store->readNumber(keys::SavePosX, x() * m_tpx);
        const int posY = store->readNumber(keys::SavePosY, y() * m_tpy);
        resize(sizeX / m_tpx, sizeY / m_tpy);
        move(posX / m_tpx, posY / m_tpy);
        return;
    }
    resize(DesignWidth / m_tpx, DesignHeight / m_tpy);
    const QWidget* mainWindow = parentWidget();
    if (!mainWindow)
        return;
    // PlaceBeside() gets the window, the main window and the screen in one unit, twips, and its
    // result is turned back into pixels below.
    const auto twips = [this](const QRect& r) {
        return QRect(r.x() * m_tpx, r.y() * m_tpy, r.width() * m_tpx, r.height() * m_tpy);
    };
    // This size is used only when Qt reports no primary screen.
    QSize screen(1024 * m_tpx, 768 * m_tpy);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = QSize(s->size().width() * m_tpx, s->size().height() * m_tpy);
    const QRect window = twips(QRect(pos(), size()));
    const util::Placement placement =
        util::PlaceBeside(window, twips(mainWindow->frameGeometry()), mainWindow->isMaximized(), -1, screen);
    move(placement.rect.x() / m_tpx, placement.rect.y() / m_tpy);
    // The designed size set above stays unless the placement asks for another one.
    if (placement.sized)
        resize(placement.rect.width() / m_tpx, placement.rect.height() / m_tpy);
}

QString SaveForm::iniPath() const {
    return util::JoinPath(m_programFolder, QStringLiteral("Button.INI"));
}

QString SaveForm::bmpPath() const {
    return util::JoinPath(m_programFolder, QStringLiteral("Button.BMP"));
}

// closeEvent() only hides the panel, so the same widget comes back here. The entries are built
// anew each time, which picks up folders added or deleted since, and raise() brings forward a
// panel that was already open.
void SaveForm::Reset(bool HTMLcopy) {
    buildEntries();
    setSaveTarget(HTMLcopy);
    paintPanel();
    show();
    raise();
}

void SaveForm::setSaveTarget(bool HTMLcopy) {
    setLabelColours(HTMDSP, 0, HTMLcopy ? TargetLit : TargetDim);
    setLabelColours(PICDSP, 0, HTMLcopy ? TargetDim : TargetLit);
}

void SaveForm::buildEntries() {
    // The old offset could lie past the end of a shorter list, so a rebuilt list starts at its
    // top.
    m_top = 0;
    const QString list = m_destinationList ? m_destinationList() : QString();
    m_entries = buildButtonEntries(list, m_ini, m_sort, [](const QString& path) { return util::FolderExists(path); });
    if (m_entries.isEmpty())
        platform::messageBox(this, QStringLiteral("保存先フォルダーにフォルダー名を追加して下さい"));
}

void SaveForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutButtons();
}

// Fits the controls and the rows to the window size. At 15 twips per pixel the designed height is
// 379 pixels: the bottom labels start at 379 - 15 - 2 = 362 and the sort labels end at 23. With
// rows of 22 pixels, (362 - 4 - 23) / 22 gives 15 rows.
void SaveForm::layoutButtons() {
    const int innerW = width();
    const int innerH = height();
    const int htmTop = innerH - HTMDSP->height() - 2;
    HTMDSP->move(120 / m_tpx, htmTop);
    PICDSP->move((120 + 1245 + 120) / m_tpx, htmTop);
    // A width in pixels counted from the button origin. At the designed 192 pixels and a 17 pixel
    // arrow it is 192 - 17 - 8 = 167.
    m_buttonRight = innerW - AUPBTN->width() - 8;
    const int sortBottom = SRTBTN->geometry().bottom() + 1;
    // A window too low for one row gives 0 rather than a negative count.
    m_visible = std::clamp((htmTop - 4 - sortBottom) / std::max(1, m_rowHeight), 0, MaxRows);
    // Set directly because DefineButton() never lowers the count; after the window shrinks, the
    // old lower rows would otherwise still be painted and hit.
    m_buttons.count = m_visible;
    for (int i = 0; i < m_visible; ++i)
        DefineButton(m_buttons, i, 0, i * m_rowHeight * m_tpy, m_buttonRight * m_tpx,
                     ((i + 1) * m_rowHeight - 2) * m_tpy);
    AUPBTN->move(innerW - AUPBTN->width(), ScrollTop / m_tpy);
    ADWBTN->move(innerW - ADWBTN->width(), htmTop - 6 - ADWBTN->height());
    m_surface.resize(std::max(1, innerW), std::max(1, innerH));
    // The rows were just redefined as raised, so a press in progress is dropped and its release is
    // ignored.
    m_pressed = -1;
    paintPanel();
    if (m_store) {
        const int w = innerW * m_tpx;
        const int h = innerH * m_tpy;
        // Compared first, so a layout at an unchanged size writes nothing to the store.
        if (w != m_store->readNumber(keys::SaveSizeX, 0) || h != m_store->readNumber(keys::SaveSizeY, 0)) {
            m_store->writeNumber(keys::SaveSizeX, w);
            m_store->writeNumber(keys::SaveSizeY, h);
        }
    }
}

// The pixel counterpart of the rectangle layoutButtons() gives to DefineButton(); the two must
// change together, or captions and frames drift apart. QRect corners are inclusive, so the - 3
// leaves a height of m_rowHeight - 2.
QRect SaveForm::buttonRect(int j) const {
    const int left = m_buttons.originX / m_tpx;
    const int top = m_buttons.originY / m_tpy + j * m_rowHeight;
    return QRect(QPoint(left, top), QPoint(left + m_buttonRight - 1, top + m_rowHeight - 3));
}

void SaveForm::paintIcon(int x, int y, int icon) {
    // The picture goes on a white square and is ANDed onto it, which leaves its own pixels.
    const QImage* source = &m_folderIcon;
    int sy = 0;
    // A number beyond the strip falls back to the folder icon: a strip of 45 rows holds icons 1 to
    // 3, and icon 4 would need 60.
    if (icon > 0 && icon * IconSize <= m_strip.height()) {
        source = &m_strip;
        sy = (icon - 1) * IconSize;
        y += 1;
    }
    m_surface.fillRect(x, y, x + IconSize - 1, y + IconSize - 1, 0xFFFFFF);
    m_surface.andCopy(x, y, IconSize, IconSize, *source, 0, sy);
}

void SaveForm::readLabelColours() {
    const auto defaults = keys::colourDefaults(m_colourCount);
    if (m_store) {
        m_labelColour = m_store->readColour(keys::SortButtonCol, defaults.sortButton);
        m_pushedLight = m_store->readColour(keys::PushedLightCol, defaults.pushedLight);
    } else {
        m_labelColour = defaults.sortButton;
        m_pushedLight = defaults.pushedLight;
    }
}

// Takes over changed colour settings without rebuilding the panel: only the three label frames are
// redrawn on the surface, and the buttons stay as painted.
void SaveForm::applyLabelColours() {
    readLabelColours();
    for (QLabel* l : {SRTBTN, FLDBTN, LOCBTN})
        setLabelColours(l, m_labelColour, PanelBack);
    paintLabels();
    update();
}

// The state of a toggle shows in two places, the frame on m_surface around the label and the
// background of the label widget itself, so both are set together.
void SaveForm::paintLabels() {
    grid::LabelFrame(m_surface, SRTBTN->geometry(), m_sort);
    grid::LabelFrame(m_surface, FLDBTN->geometry(), m_showPaths);
    grid::LabelFrame(m_surface, LOCBTN->geometry(), m_lock);
    grid::setLabelBackground(SRTBTN, m_sort, m_pushedLight);
    grid::setLabelBackground(FLDBTN, m_showPaths, m_pushedLight);
    grid::setLabelBackground(LOCBTN, m_lock, m_pushedLight);
}

void SaveForm::paintPanel() {
    if (m_surface.width() <= 1 && m_surface.height() <= 1)
        return;
    m_surface.clear();
    paintLabels();
    const quint32 text = schemeTextColour(m_scheme);
    const quint32 shadow = schemeShadowColour(m_scheme);
    for (int j = 0; j < m_visible; ++j) {
        const int index = m_top + j;
        // Rows past the last entry get no icon or caption, but PaintAll() below still draws their
        // frames.
        if (index >= m_entries.size())
            break;
        const ButtonEntry& entry = m_entries.at(index);
        const QRect button = buttonRect(j);
        paintIcon(button.left() + 6, button.top() + (button.height() - IconSize) / 2, entry.icon);
        // The icon ends 6 + 15 = 21 pixels from the button's left edge, so the caption starts 4
        // pixels after it.
        const QRect area(QPoint(button.left() + 25, button.top() + 1), QPoint(button.right() - 2, button.bottom() - 1));
        const QString caption = m_showPaths ? entry.path : entry.title;
        // The shadow goes first, one pixel right and two down, so that the caption lies over it.
        m_surface.drawText(area.translated(1, 2), caption, shadow, area);
        m_surface.drawText(area, caption, text, area);
    }
    // The frames come after the contents, which puts their edges on top.
    PaintAll(m_buttons, m_surface);
    update();
}

void SaveForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.image());
}

// Any mouse button sinks the row; which one it was counts only at the release.
void SaveForm::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const int row = HitTest(m_buttons, p.x() * m_tpx, p.y() * m_tpy);
    if (row < 0)
        return;
    PressAt(m_buttons, m_surface, p.x() * m_tpx, p.y() * m_tpy);
    // Kept apart from the set's lastPressed, which starts at 0 and survives a release and so
    // cannot tell whether a press is in progress.
    m_pressed = row;
    update();
}

void SaveForm::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pressed < 0)
        return;
    const int began = m_pressed;
    // The press is ended and the button raised before anything is emitted or opened, so a slot
    // that repaints the panel or lets events run finds no press pending.
    m_pressed = -1;
    Release(m_buttons, m_surface);
    update();
    const QPoint p = event->position().toPoint();
    // Moving off the button before letting go cancels the click, with a beep.
    if (HitTest(m_buttons, p.x() * m_tpx, p.y() * m_tpy) != began || m_entries.isEmpty()) {
        platform::beep();
        return;
    }
    const int index = m_top + began;
    // An empty row below the last entry was clicked.
    if (index >= m_entries.size())
        return;
    // A copy, not a reference: a slot of saveRequested may cause the entries to be rebuilt while
    // the path is still in use.
    const QString folder = m_entries.at(index).path;
    if (event->button() == Qt::LeftButton) {
        if (m_lock)
            platform::beep();
        else
            emit saveRequested(folder);
        return;
    }
    // Another mouse button: the menu of the button, with the buttons locked against a slip.
    m_lock = true;
    // Shows the Lock label as set. The menu's actions do not lift the lock; a click on LOCBTN
    // does.
    paintPanel();
    MENUNAME->setText(folder);
    // Both the index and the path are kept, because popup() returns at once and the list may
    // change before an action is chosen; menuEntry() compares them.
    m_menuIndex = index;
    m_menuPath = folder;
    POPBTN->popup(event->globalPosition().toPoint());
}

// Ignoring the event keeps the widget with its toggles and entries alive for the next Reset().
void SaveForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

// Returning true ends the event here, so the label does not see it. On the arrows the left button
// scrolls one row and any other button a page.
bool SaveForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool page = mouse->button() != Qt::LeftButton;
        if (watched == SRTBTN) {
            m_sort = !m_sort;
            // A new order needs a full rebuild, which also reads the destination list again and
            // returns to the top.
            buildEntries();
            paintPanel();
            if (m_store)
                m_store->writeNumber(keys::SaveSort, m_sort ? -1 : 0);
            return true;
        }
        if (watched == FLDBTN) {
            m_showPaths = !m_showPaths;
            paintPanel();
            return true;
        }
        if (watched == LOCBTN) {
            m_lock = !m_lock;
            paintPanel();
            return true;
        }
        if (watched == ADWBTN || watched == AUPBTN) {
            const bool down = watched == ADWBTN;
            m_repeat.stop();
            // At the end of the list the scroll method has beeped already, and no repeat is
            // started.
            if (!(down ? scrollDown(page) : scrollUp(page)))
                return true;
            if (!page) {
                // Held down: after a short wait the single steps repeat until the release.
                m_repeatDown = down;
                // start() also sets the interval, so the first repeat comes after 400 ms;
                // scrollRepeat() then puts it back to 60.
                m_repeat.start(400);
            }
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && (watched == ADWBTN || watched == AUPBTN)) {
        // Qt sends the release to the widget that took the press, so this also runs when the
        // pointer has left the arrow.
        m_repeat.stop();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SaveForm::scrollRepeat() {
    m_repeat.setInterval(60);
    // The repeat ends by itself at the end of the list, so holding the button beeps once there and
    // not on each tick.
    if (!(m_repeatDown ? scrollDown(false) : scrollUp(false)))
        m_repeat.stop();
}

bool SaveForm::scrollDown(bool page) {
    const int step = page ? std::max(1, m_visible) : 1;
    // The step must leave every visible row filled. With 20 entries and 15 rows, m_top can go up
    // to 5: from 4, 4 + 1 + 15 - 1 = 19 is below 20, from 5 it is not. A page step that does not
    // fit is refused whole, not shortened.
    if (!(m_top + step + m_visible - 1 < m_entries.size())) {
        platform::beep();
        return false;
    }
    m_top += step;
    paintPanel();
    return true;
}

bool SaveForm::scrollUp(bool page) {
    const int step = page ? std::max(1, m_visible) : 1;
    // As in scrollDown(), a page that does not fit is refused: with 15 rows and m_top at 10
    // nothing moves, and single steps reach the top.
    if (m_top - step < 0) {
        platform::beep();
        return false;
    }
    m_top -= step;
    paintPanel();
    return true;
}

// Finds the entry the menu was opened for, or -1 when a rebuild or sort has put another folder at
// that index. The menu action then does nothing rather than change the wrong button.
int SaveForm::menuEntry() const {
    if (m_menuIndex < 0 || m_menuIndex >= m_entries.size() || m_entries.at(m_menuIndex).path != m_menuPath)
        return -1;
    return m_menuIndex;
}

void SaveForm::nextColourScheme() {
    // Wraps from the last scheme to the first. The scheme applies to all buttons, not just the one
    // whose menu was opened.
    m_scheme = (m_scheme + 1) % SchemeCount;
    paintPanel();
    if (m_store)
        m_store->writeNumber(keys::ButtonColNo, m_scheme);
}

void SaveForm::renameButton() {
    const int index = menuEntry();
    if (index < 0)
        return;
    // The input dialog lets window messages run, and the panel stays usable meanwhile: it may be
    // sorted or rebuilt before the answer comes. The folder is held by its path, and its entry
    // is looked up again afterwards.
    const QString path = m_entries.at(index).path;
    const QString prompt = QStringLiteral("このボタンに表示するタイトルを入力して下さい") + u'\n' +
                           QStringLiteral("　　保存先：") + path + u'\n' +
                           QStringLiteral("表示が変更されるだけですので、タイトルを変えても、保存先は変更されません");
    // The separators of "Button.INI" cannot stand in a title.
    const QString title = util::blankControlCharacters(
        dialogs::InputDialog(prompt, QStringLiteral("ボタン名称の変更"), m_entries.at(index).title));
    // An empty answer changes nothing, so a title cannot be removed this way.
    if (title.isEmpty())
        return;
    m_ini.setTitle(path, title);
    // Searched by path because the index may be out of date after the dialog. If the folder has
    // left the list meanwhile, its title is still kept in m_ini.
    for (ButtonEntry& entry : m_entries) {
        if (entry.path == path)
            entry.title = title;
    }
    paintPanel();
    m_ini.write(iniPath());
}

// Saves a strip file that does not load from being overwritten by the next icon change: it is
// renamed, or, if that fails, m_stripKept makes iconFromClipboard() refuse.
void SaveForm::keepUnreadableStripAside() {
    const QString unreadable = QStringLiteral("アイコン・ファイル「Button.BMP」が画像として読めません。");
    // The first free numbered name beside it: Button_01.BMP, Button_02.BMP, ...
    const auto taken = [&](const QString& name) {
        return platform::findEntry(util::JoinPath(m_programFolder, name)).has_value();
    };
    const QString aside =
        util::firstFreeName(QStringLiteral("Button.BMP"), QStringLiteral("_"), taken).value_or(QString());
    // An empty name means no free one was found. After a successful rename the path of
    // "Button.BMP" is free for a new strip.
    if (!aside.isEmpty() && platform::renameFile(bmpPath(), util::JoinPath(m_programFolder, aside))) {
        platform::messageBox(this, unreadable + u'\n' + QStringLiteral("「") + aside +
                                       QStringLiteral("」に名前を変えて残しました。"));
        return;
    }
    // It cannot be moved: it stays as it is, and no new strip is written over it.
    m_stripKept = true;
    platform::messageBox(this,
                         unreadable + u'\n' + QStringLiteral("このファイルを残すため、アイコンは変更できません。"));
}

void SaveForm::iconFromClipboard() {
    // Pending events may rebuild the entries, so they run before the entry is looked up.
    platform::processPendingEvents();
    const int index = menuEntry();
    if (index < 0)
        return;
    if (m_stripKept) {
        platform::beep();
        return;
    }
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage picture = clipboard ? clipboard->image() : QImage();
    if (picture.isNull()) {
        platform::messageBox(
            this,
            QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞに画像データが入っていません") + u'\n' + u'\n' +
                QStringLiteral("「ペイント」などの画像処理プログラムを使って、ｸﾘｯﾌﾟﾎﾞｰﾄﾞに画像をコピーして下さい"));
        platform::beep();
        return;
    }
    ButtonEntry& entry = m_entries[index];
    // A button with its own icon keeps its number and has the picture replaced; otherwise the next
    // number is used: a strip of 45 rows gives 45 / 15 + 1 = 4.
    const int number = entry.icon > 0 ? entry.icon : m_strip.height() / IconSize + 1;
    // This also covers a number from "Button.INI" beyond the strip: icon 6 with a strip of 45 rows
    // grows it to 90, and the rows between are filled with the panel colour.
    if (m_strip.height() < number * IconSize) {
        QImage grown(IconSize, number * IconSize, QImage::Format_RGB32);
        grown.fill(platform::colourFromNumber(PanelBack));
        QPainter p(&grown);
        p.drawImage(0, 0, m_strip);
        p.end();
        m_strip = grown;
    }
    {
        QPainter p(&m_strip);
        // Source mode replaces the old pixels; with the default mode the previous icon would show
        // through transparent parts of the new picture.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole picture is squeezed into the 15 by 15 square, whatever its proportions.
        p.drawImage(QRect(0, (number - 1) * IconSize, IconSize, IconSize), picture);
    }
    m_ini.setIcon(entry.path, number);
    entry.icon = number;
    paintPanel();
    m_ini.write(iniPath());
    // The strip is encoded in memory first, so a failed encoding leaves the existing file
    // untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (m_strip.save(&buffer, "BMP"))
        platform::writeFile(bmpPath(), bytes);
}

} // namespace panel
