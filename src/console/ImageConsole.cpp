/*
 * Keeps the text console that lists a page's images and the preview picture that follows its
 * cursor row. Choosing a page clears the console and writes its lines; a key or click on a line
 * then resolves the text to a file path, loads the picture and fits it into the main window or the
 * separate viewer. Rows enter the grid record at once while drawing waits for a timer, so code
 * that needs the drawn state calls flushLines() first. m_sourceFolder, set by a listing, is what
 * lets rows resolve to files, and m_listing lets a running listing notice that a newer one has
 * replaced it.
 */
#include "console/ImageConsole.h"

#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueTexts.h"

#include "catalogue/FolderState.h"
#include "catalogue/ScanData.h"
#include "console/ConsoleRows.h"
#include "console/LiveForm.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/MainLayout.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "pageops/BackupCopy.h"
#include "pageops/FileTests.h"
#include "pageops/PageList.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/FreeName.h"
#include "util/ImageTypes.h"
#include "util/Paths.h"
#include "util/PlaceBeside.h"
#include "util/Texts.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QImageReader>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace console {

namespace keys = settings::keys;
namespace Vk = grid::Vk;

namespace {

constexpr int KeyC = 67;
// Lines added meanwhile are drawn at most this often.
constexpr int FrameMs = 50;
// Holds the marker isImageRow() looks for and the shorter one nextImageRow() looks for. Changing
// it alone would leave the listed rows without a preview and out of reach of F4.
const QString ImagePrefix = QStringLiteral(" ・画像: ");

// The tag is the path of the picture a label shows. A label that never had one gives an empty
// string.
QString tagOf(const QObject* o) {
    return o->property("tag").toString();
}

void setTag(QObject* o, const QString& path) {
    o->setProperty("tag", path);
}

bool holdsPicture(const QLabel* label) {
    return !label->pixmap().isNull();
}

} // namespace

// The widgets are looked up by object name, so the form must already hold them when this runs.
ImageConsole::ImageConsole(QWidget& form, grid::MainLayout& layout, settings::SettingsStore& store,
                           const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts,
                           const pageops::PageList& pages, QObject* parent)
    : QObject(parent), m_form(form), m_layout(layout), m_store(store), m_folders(folders), m_texts(texts),
      m_pages(pages), m_scanner(folders, texts.scan) {
    m_GRIDDISP = form.findChild<grid::PageListView*>(QStringLiteral("GRIDDISP"));
    m_SCRBAR = form.findChild<QScrollBar*>(QStringLiteral("SCRBAR"));
    m_CONGRD = form.findChild<grid::GridView*>(QStringLiteral("CONGRD"));
    m_PICVIW = form.findChild<QLabel*>(QStringLiteral("PICVIW"));
    m_MENUCON = form.findChild<QMenu*>(QStringLiteral("MENUCON"));
    m_MCONNAM = m_MENUCON ? m_MENUCON->findChild<QAction*>(QStringLiteral("MCONNAM")) : nullptr;
    // These three are used without a null test from here on; the menu and its name entry are
    // tested at each use.
    Q_ASSERT(m_CONGRD && m_SCRBAR && m_PICVIW);
    m_client = m_CONGRD->parentWidget();
    m_scanner.setUi(this);
    // One timeout per start: adding or changing a line starts the timer again, so nothing ticks
    // while no drawing is pending.
    m_frame.setSingleShot(true);
    m_frame.setInterval(FrameMs);
    connect(&m_frame, &QTimer::timeout, this, &ImageConsole::flushLines);
    grid::GridView* con = m_CONGRD;
    connect(con, &grid::GridView::keyHandled, this, &ImageConsole::keyHandled);
    connect(con, &grid::GridView::keyReleased, this, &ImageConsole::keyReleased);
    connect(con, &grid::GridView::mousePressed, this,
            [this](int button, int shift, int x, int y, bool, bool) { mousePressed(button, shift, x, y); });
    connect(con, &grid::GridView::mouseReleased, this,
            [](int, int, int, int) { platform::setPointer(platform::Pointer::Default); });
    connect(con, &grid::GridView::doubleClicked, this, [this](int, int) { doubleClicked(); });
    // Whichever of the two grids took the focus last decides the save target: the console gives
    // false, the page list true.
    connect(con, &grid::GridView::focusEntered, this, [this] { setSaveTarget(false); });
    if (m_GRIDDISP) {
        connect(m_GRIDDISP, &grid::GridView::focusEntered, this, [this] { setSaveTarget(true); });
        connect(m_GRIDDISP, &grid::PageListView::selectionAction, this, &ImageConsole::selectionAction);
    }
}

ImageConsole::~ImageConsole() = default;

QString ImageConsole::viewFolder() const {
    return m_folders.viewFolder;
}

// ---- Console lines --------------------------------------------------------------------------

void ImageConsole::clearConsole() {
    grid::GridView* con = m_CONGRD;
    // The pending drawing is dropped together with the rows, because a row number left in
    // m_drawFrom would refer to a line that is gone.
    m_frame.stop();
    m_scrollDue = false;
    m_drawFrom = -1;
    grid::GridClear(con->rec(), &con->surface(), con->scrollBar());
    con->refresh();
    // Until a listing sets the folder again, no row resolves to an image file.
    m_sourceFolder.clear();
}

// The row is in the record when this returns, so its number can go straight to setConsoleLine();
// only the drawing is put off.
int ImageConsole::addConsoleLine(const QString& text, int colour, bool scroll) {
    grid::GridRec& g = m_CONGRD->rec();
    grid::GridAddRow(g, text, quint8(colour));
    const int row = g.RowCount - 1;
    // Drawn with the next frame: a command that writes thousands of lines draws the console a
    // few times a second, not once per line.
    if (scroll)
        m_scrollDue = true;
    else if (m_drawFrom < 0)
        m_drawFrom = row;
    // A running timer is left alone. Starting it again with each line would push the timeout back
    // every time, and a steady stream of lines would not be drawn until it paused.
    if (!m_frame.isActive())
        m_frame.start();
    return row;
}

// Runs from the timer, and directly where the console must be up to date now. A due scroll goes to
// the last row and drops m_drawFrom; without one, only the waiting rows in sight are drawn.
void ImageConsole::flushLines() {
    m_frame.stop();
    grid::GridView* con = m_CONGRD;
    grid::GridRec& g = con->rec();
    if (m_scrollDue) {
        grid::GridGoRowRefresh(g, con->surface(), con->scrollBar(), g.RowCount - 1);
    } else if (m_drawFrom >= 0) {
        // With m_drawFrom 5, TopRow 12, PageRows 10 and RowCount 30, rows 12 to 21 are drawn.
        for (int row = std::max(m_drawFrom, g.TopRow); row < g.RowCount && row < g.TopRow + g.PageRows; ++row)
            grid::GridDrawRow(g, con->surface(), row);
    } else {
        return;
    }
    m_scrollDue = false;
    m_drawFrom = -1;
    con->update();
}

void ImageConsole::setConsoleLine(int index, const QString& text) {
    grid::GridRec& g = m_CONGRD->rec();
    if (index < 0 || index >= g.RowCount)
        return;
    // Drawn with the next frame, like an added line: a save that numbers most of its pages
    // rewrites a line for each of them, and drawing the console for each one cost more than
    // the save itself.
    grid::GridSetCell(g, nullptr, 0, index, text);
    // m_drawFrom keeps the lowest waiting row. With 8 waiting, index 3 lowers it to 3, while index
    // 9 needs nothing because flushLines() draws from row 8 to the end of the view.
    if (!m_scrollDue && (m_drawFrom < 0 || index < m_drawFrom))
        m_drawFrom = index;
    if (!m_frame.isActive())
        m_frame.start();
}

void ImageConsole::replaceLastLine(const QString& text) {
    const int count = m_CONGRD->rec().RowCount;
    if (count == 0)
        addConsoleLine(text, 0);
    else
        setConsoleLine(count - 1, text);
}

void ImageConsole::showConsoleFromTop() {
    // A scroll still due has to run before the jump to row 0; left to the timer, it would take the
    // console back down to the last row.
    flushLines();
    grid::GridView* con = m_CONGRD;
    grid::GridShowFrom(con->rec(), con->surface(), con->scrollBar(), 0);
    con->update();
}

void ImageConsole::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

// ---- The selection action of the page list ---------------------------------------------------

void ImageConsole::selectionAction() {
    if (!m_store.readFlag(keys::AutoPicList, -1))
        return;
    // A listImageListPage() still active further up the call stack, waiting in its event
    // processing, sees the new number and stops.
    ++m_listing;
    m_unreadableReported.clear(); // a new listing may say it again
    clearConsole();
    listPageImages();
    GridSyncScroll(m_CONGRD->rec(), m_CONGRD->scrollBar());
}

void ImageConsole::listPageImages() {
    const pageops::PageList& list = m_pages;
    const int row = list.cursorRow();
    if (row < 0 || row >= list.rowCount())
        return;
    const QString address = list.cell(1, row);
    const QString file = list.cell(2, row);
    if (file.isEmpty()) {
        if (list.markOf(row) == 11)
            return;
        // The last part of the address stands for the page: a/b.htm is shown as b.htm. An address
        // without a slash is shown whole, since lastIndexOf() gives -1 and mid() then starts at 0.
        addConsoleLine(address.mid(address.lastIndexOf(u'/') + 1) + QStringLiteral("… ファイル無し"), 5);
        return;
    }
    if (m_texts.browserCache) {
        listCachedPageImages(*m_texts.browserCache, file);
        return;
    }
    // The row shows only the file name; in a cache view the file lies in a cache subfolder, so
    // the page is found through the row's file serial.
    QString relative = file;
    const catalogue::Catalogue& cat = m_texts.catalogue;
    const int entry = list.catalogueRowOf(row);
    // A row without a catalogue entry, or an entry without a serial or a known path, falls back to
    // the file name in the row.
    if (entry >= 0 && entry < cat.fileSerials.size()) {
        const QString path = m_texts.scan.scanList.relativePathOfSerial(cat.fileSerials.at(entry));
        if (!path.isEmpty())
            relative = path;
    }
    const QString page = util::JoinPath(viewFolder(), relative);
    // For a page file that is gone the console stays as selectionAction() left it: empty and
    // without a source folder.
    if (!util::FileExists(page))
        return;
    pageops::ScanModes& modes = m_scanner.modes();
    // modes refers to the scanner's own object, so this wipes whatever an earlier use of the
    // scanner had set before the one mode needed here is switched on.
    modes = pageops::ScanModes{};
    modes.displayMode = true; // a listing asks no questions
    m_scanner.resetBatch();
    m_scanner.readPage(page, page);
    m_scanner.setPageAddress(address);
    // Set before the lines are written: listImageListPage() lets events run midway, and a row
    // clicked then must already resolve to its file.
    m_sourceFolder = viewFolder();
    if (!util::FileNameOf(file).startsWith(QStringLiteral("画像リスト"))) {
        m_scanner.listImages();
        return;
    }
    listImageListPage();
}

void ImageConsole::listCachedPageImages(const catalogue::BrowserCacheCatalogue& view, const QString& fileName) {
    // The page's pictures go into a folder of the temporary folder that holds only them, where
    // the console's rows then find them for the preview and the copy: each has the name a save
    // gives it, so its copy into a destination is named and asked about as a save's would be.
    const QString temp = m_folders.tempFolder;
    const int page = catalogue::browserCachePageOfRow(view, fileName);
    if (page < 0 || temp.isEmpty())
        return;
    const QString folder = catalogue::listedPicturesFolder(temp);
    // The temporary folder comes first because the folder for the pictures lies inside it.
    if (!util::FolderExists(temp))
        platform::createFolder(temp);
    if (util::FolderExists(folder))
        util::RemoveMatchingFiles(util::JoinPath(folder, QStringLiteral("*.*")));
    else
        platform::createFolder(folder);
    const catalogue::PageCopy copy =
        catalogue::writeCachedPage(view, page, folder, QString(), QStringLiteral("_"), true);
    if (!copy.ok)
        return;
    // Set only after the copy succeeded. imagePathOfRow() uses this folder for both of its lookups
    // while a browser cache view is open.
    m_sourceFolder = folder;
    addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + fileName + u']', 1);
    for (const catalogue::CopiedFile& picture : copy.pictures) {
        // Copied files that are not images stay in the folder but get no line.
        if (util::IsImageFileName(util::FileNameOf(picture.path)))
            addConsoleLine(QStringLiteral(" ・画像: ") + util::FileNameOf(picture.path), 0, false);
    }
}

// Turns each href= of an image list page into a console line, marking those whose file is missing
// from the view folder. It lets events run while it works, so another listing may start inside it.
void ImageConsole::listImageListPage() {
    const int serial = m_listing;
    const QString& text = m_scanner.page().scanText();
    // Positions found in the search copy are applied to the text itself, so both must match
    // character for character. Searching ends at the first NUL character, or at the end of the
    // text when there is none.
    const QString& lower = m_scanner.page().searchCopy();
    qsizetype end = text.indexOf(QChar(0));
    if (end < 0)
        end = text.size();
    int lines = 0;
    for (qsizetype at = lower.indexOf(QStringLiteral("href=")); at >= 0 && at < end;
         at = lower.indexOf(QStringLiteral("href="), at + 5)) {
        // The link starts right after the 5 characters of href= and runs to the next closing
        // bracket. Found at 100 with the link pics\a.jpg, from is 105 and close 115. Quotes around
        // a link would stay part of it.
        const qsizetype from = at + 5;
        qsizetype close = text.indexOf(u'>', from);
        if (close < 0 || close > end)
            close = end;
        const QString link = text.mid(from, close - from);
        if (util::FileExists(util::JoinPath(viewFolder(), link)))
            addConsoleLine(ImagePrefix + link, 0, false);
        else
            addConsoleLine(ImagePrefix + link + u'\t' + QStringLiteral("(ﾌｧｲﾙ無し)"), 8, false);
        if (++lines % 10 == 0) {
            grid::GridView* con = m_CONGRD;
            // The loop does not return to the event loop between lines, so the timer cannot draw
            // them; this shows progress before clicks and keys are let in.
            flushLines();
            platform::processPendingEvents();
            if (serial != m_listing)
                return; // another page was chosen meanwhile; its listing owns the console now
            // Checked only after every tenth link. With no other rows in the console, the listing
            // stops at 100 links and the note about the omitted rest becomes row 101.
            if (con->rec().RowCount >= 100) {
                addConsoleLine(QStringLiteral("これ以降の画像リストは省略"), 2);
                return;
            }
        }
    }
}

// ---- Image rows and the preview -------------------------------------------------------------

QString ImageConsole::imagePathOfRow(int row) const {
    // The pictures of a browser cache view's page are its copies in the temporary folder.
    const bool cached = m_texts.browserCache != nullptr;
    return console::imagePathOfRow(m_CONGRD->rec(), row, m_sourceFolder, cached ? m_sourceFolder : viewFolder());
}

QString ImageConsole::cursorImagePath() {
    flushLines(); // the cursor follows the lines drawn
    return imagePathOfRow(m_CONGRD->rec().CurRow);
}

// Both layout flags must be set for the picture to go into PICVIW; otherwise it goes to the
// separate LiveForm window.
bool ImageConsole::internalPreview() const {
    return m_layout.prevInternal && m_layout.consoleRight;
}

void ImageConsole::previewRow(int row) {
    const QString path = imagePathOfRow(row);
    const bool internal = internalPreview();
    QLabel* view = m_PICVIW;
    if (internal) {
        // A picture the layout or a switch of the preview mode has hidden is shown again.
        if (holdsPicture(view) && tagOf(view) == path && !view->isHidden())
            return;
        // The tag is emptied before loading. If the file cannot be read it stays empty, so the
        // label does not claim this path and the next call tries again.
        setTag(view, QString());
    } else if (LiveForm* viewer = LiveForm::current()) {
        if (holdsPicture(viewer->picture()) && tagOf(viewer->picture()) == path)
            return;
        setTag(viewer->picture(), QString());
    }
    // The old picture goes before the path is tested, so a row without an image leaves no preview
    // behind, nor an m_picture that copyToClipboard() might hand out.
    view->hide();
    view->clear();
    m_picture = QImage();
    if (LiveForm* viewer = LiveForm::current()) {
        viewer->picture()->clear();
    } else if (!internal) {
        // The viewer is made hidden at its stored place; it shows once a picture is fitted in.
        settings::SettingsStore& store = m_store;
        // Stored places are in twips, hence the factors. Without stored values the viewer starts
        // at the main window's right edge, a quarter as wide and two thirds as high. At 15 twips
        // per pixel, a main window 800 pixels wide gives 800 * 15 / 4 = 3000 twips, which is 200
        // pixels.
        const int tx = platform::twipsPerPixelX(), ty = platform::twipsPerPixelY();
        const QRect main = m_form.frameGeometry();
        const int x = store.readNumber(keys::PicViewX, (main.x() + main.width()) * tx);
        const int y = store.readNumber(keys::PicViewY, main.y() * ty);
        const int w = store.readNumber(keys::PicViewWidth, main.width() * tx / 4);
        const int h = store.readNumber(keys::PicViewHeight, (main.height() * ty / 3) * 2);
        LiveForm* created = LiveForm::open(&m_form, store);
        created->move(x / tx, y / ty);
        created->resize(qMax(w / tx, 1), qMax(h / ty, 1));
    }
    if (path.isEmpty())
        return;
    // Every path from here must reach the reset at the end, or the hourglass would stay; that is
    // why an unreadable picture does not return early.
    platform::setPointer(platform::Pointer::Hourglass);
    const QImage picture(platform::hostPath(path));
    if (picture.isNull())
        reportUnreadable(path);
    if (!picture.isNull()) {
        // Counts pictures really loaded; calls that found the picture already shown or could not
        // read it are left out.
        ++m_loads;
        m_picture = picture;
        if (internal) {
            view->setPixmap(QPixmap::fromImage(picture));
            fitInternal(picture.size());
            setTag(view, path);
        } else {
            fitViewer(picture.size(), path);
        }
    }
    // The label was hidden above and is still hidden when the picture could not be read or when
    // fitInternal() returned early for a fixed frame. The layout is then run again.
    if (internal && view->isHidden())
        m_layout.consoleRightLayout(&m_form, m_client);
    platform::setPointer(platform::Pointer::Default);
}

void ImageConsole::reportUnreadable(const QString& path) {
    // Said once per picture: pointing at the row again does not repeat the line.
    if (path == m_unreadableReported)
        return;
    m_unreadableReported = path;
    QImageReader reader(platform::hostPath(path));
    // The format is judged by the content and not by the file extension, so a picture with the
    // wrong extension can still report its size.
    reader.setDecideFormatFromContent(true);
    // The size comes without decoding the picture and is invalid when it cannot be told. Four
    // bytes per pixel are compared with Qt's limit in megabytes: at a limit of 256, a picture of
    // 10000 x 10000 needs 400,000,000 bytes against 268,435,456 and counts as too large. The
    // qint64 keeps the product from overflowing.
    const QSize size = reader.size();
    QString reason;
    if (platform::fileLength(path) == 0)
        reason = QStringLiteral("空のファイル");
    else if (size.isValid() &&
             qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        reason = QStringLiteral("大きすぎる画像");
    else
        reason = QStringLiteral("壊れているか、画像ではないファイル");
    // Added without scrolling, so the row just pointed at stays in sight.
    addConsoleLine(QStringLiteral("プレビューできません（") + reason + QStringLiteral("）: ") + util::FileNameOf(path),
                   8, false);
}

void ImageConsole::fitInternal(const QSize& natural) {
    QLabel* view = m_PICVIW;
    // The pixmap keeps its natural size and the label scales it to its own geometry, so fitting
    // the picture only means setting the label's rectangle.
    view->setScaledContents(true);
    if (m_store.readFlag(keys::FixPreview, 0))
        return; // the picture fills the frame the layout put in place
    // QRect::right() is the last pixel inside, so 1 is added to get the edge. With the edge at
    // 600, a client width of 1000 and the page list ending at 500, the box is 390 wide and
    // int(253.5) = 253 high, and its top is 500 - 253 + 2 = 249.
    const int edge = m_SCRBAR->geometry().right() + 1;
    const int width = m_client->width() - edge - 10;
    const int height = int(0.65 * width);
    const int top = m_GRIDDISP->geometry().bottom() + 1 - height + 2;
    const PictureFit fit = fitPicture(natural, QRect(edge + 6, top, width, height));
    view->setGeometry(fit.rect);
    view->show();
}

void ImageConsole::fitViewer(const QSize& natural, const QString& path) {
    LiveForm* viewer = LiveForm::current();
    if (!viewer)
        return;
    // The viewer must not take the focus, or the arrow keys would stop moving through the console
    // rows.
    viewer->setAttribute(Qt::WA_ShowWithoutActivating);
    viewer->setPicture(m_picture, viewerCaption(path, natural));
    QLabel* image = viewer->picture();
    setTag(image, path);
    // Without FixPreview the window takes the size of the picture; with it the window keeps its
    // size and the picture is fitted inside.
    if (!m_store.readFlag(keys::FixPreview, 0)) {
        placeViewer(natural);
    } else {
        const int frameWidth = viewer->frameGeometry().width() - viewer->width();
        const PictureFit fit = fitPicture(natural, viewer->rect(), frameWidth);
        image->setGeometry(fit.rect);
    }
    image->show();
    viewer->show();
    // The window's frame is known only once it shows: a frame that does not fit is fitted again.
    if (!m_store.readFlag(keys::FixPreview, 0) && !availableArea().contains(viewer->frameGeometry()))
        placeViewer(natural);
}

// The usable part of the screen the main window is on. On a second screen it may not start at 0,
// so positions are measured from its x and y. The fixed size serves only when there is no screen
// at all.
QRect ImageConsole::availableArea() const {
    const QScreen* screen = m_form.screen() ? m_form.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Needs an open viewer, which fitViewer() has checked before calling.
void ImageConsole::placeViewer(const QSize& natural) {
    LiveForm* viewer = LiveForm::current();
    QLabel* image = viewer->picture();
    // The picture at its natural size, or shrunk (keeping its ratio) to four fifths of the screen
    // when it is larger, so that the main window stays in sight; the zoom keys start from there.
    const QRect available = availableArea();
    const QSize frameExtra = viewer->isVisible() ? viewer->frameGeometry().size() - viewer->size() : QSize();
    // With 1920 x 1040 available and a visible frame adding 16 x 39, the room is 1536 x 832 less
    // the frame, or 1520 x 793. A picture of 3040 x 1000 is then shown at 1520 x 500.
    const QSize room = available.size() * 4 / 5 - frameExtra;
    QSize shown = natural;
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = natural.scaled(room, Qt::KeepAspectRatio);
    image->setGeometry(0, 0, shown.width(), shown.height());
    viewer->resize(shown);
    // PlaceBeside() is given twips, so pixel values are multiplied on the way in and its answer is
    // divided on the way out.
    const int tx = platform::twipsPerPixelX(), ty = platform::twipsPerPixelY();
    // Read after the resize, so the placement reckons with the new size.
    const QRect frame = viewer->frameGeometry();
    const QRect main = m_form.frameGeometry();
    const util::Placement place =
        util::PlaceBeside(QRect(frame.x() * tx, frame.y() * ty, frame.width() * tx, frame.height() * ty),
                          QRect(main.x() * tx, main.y() * ty, main.width() * tx, main.height() * ty),
                          m_form.isMaximized(), 1, QSize(available.width() * tx, available.height() * ty));
    // Beside the main window as far as the screen allows, but never off it.
    const int x = std::clamp(place.rect.x() / tx, available.x(),
                             std::max(available.x(), available.x() + available.width() - frame.width()));
    // std::clamp requires an upper bound that is not below the lower one. For a frame 1200 high on
    // an area of 1000 starting at 0, the bound of -200 is raised to 0 and the window stays at the
    // top edge. The same holds for x.
    const int y = std::clamp(place.rect.y() / ty, available.y(),
                             std::max(available.y(), available.y() + available.height() - frame.height()));
    viewer->move(x, y);
}

// ---- Keys and mouse --------------------------------------------------------------------------

void ImageConsole::keyHandled(int key, int shift, bool moved, bool) {
    grid::GridView* con = m_CONGRD;
    grid::GridRec& g = con->rec();
    // A cursor move that left nothing selected gets its new row selected, so the selection does
    // not stay empty in a multi-select grid.
    if (moved && g.MultiSelect && g.SelCount == 0)
        grid::GridSelectRow(g, con->surface(), g.CurRow, true);
    switch (key) {
    case Vk::Escape:
        if (m_GRIDDISP)
            m_GRIDDISP->setFocus();
        break;
    case Vk::F4:
        // F4 alone searches downwards; with a modifier key held it searches upwards.
        nextImageRow(shift == 0);
        break;
    case Vk::Delete: {
        const QString path = imagePathOfRow(g.CurRow);
        if (!path.isEmpty()) {
            if (QAction* name = m_MCONNAM)
                name->setText(path);
            deleteImage(path);
        }
        break;
    }
    case KeyC:
        // The comparison is exact, so Ctrl together with another modifier does not copy. The
        // bounds matter because the cursor may lie outside the rows, as on an empty console.
        if (shift == grid::ShiftState::Ctrl && g.CurRow >= 0 && g.CurRow < g.RowCount)
            platform::setClipboardText(grid::GridCell(g, 0, g.CurRow));
        break;
    default:
        break;
    }
}

void ImageConsole::keyReleased(int key, int) {
    switch (key) {
    case Vk::Clear:
    case Vk::PageUp:
    case Vk::PageDown:
    case Vk::End:
    case Vk::Home:
    case Vk::Up:
    case Vk::Down:
        previewRow(m_CONGRD->rec().CurRow);
        break;
    default:
        break;
    }
}

void ImageConsole::nextImageRow(bool down) {
    grid::GridView* con = m_CONGRD;
    grid::GridRec& g = con->rec();
    // Lines marked as having no file are passed over, since there would be nothing to show for
    // them.
    const auto fits = [&g](int r) {
        const QString text = grid::GridCell(g, 0, r);
        return text.contains(QStringLiteral("・画像")) && !text.contains(QStringLiteral("ﾌｧｲﾙ無し"));
    };
    const int step = down ? 1 : -1;
    // A cursor outside the grid is first pulled to just before the first or just after the last
    // row. With 20 rows, CurRow -1 starts a downward search at row 0, and CurRow 25 starts an
    // upward one at row 19. The search does not wrap round; it beeps at the end.
    for (int r = qBound(-1, g.CurRow, g.RowCount) + step; r >= 0 && r < g.RowCount; r += step) {
        if (fits(r)) {
            grid::GridGoRowRefresh(g, con->surface(), con->scrollBar(), r);
            con->update();
            return;
        }
    }
    platform::beep();
}

void ImageConsole::mousePressed(int button, int shift, int x, int y) {
    grid::GridView* con = m_CONGRD;
    const grid::GridRec& g = con->rec();
    // Any button previews the cursor row as long as no modifier is held, so extending a selection
    // with Shift or Ctrl leaves the picture alone.
    if (shift == 0)
        previewRow(g.CurRow);
    if (button != grid::MouseButton::Right)
        return;
    // The popup belongs to the row under the pointer, which need not be the cursor row.
    const int row = grid::GridCellAt(g, x, y).row;
    const QString path = row < g.RowCount ? imagePathOfRow(row) : QString();
    if (path.isEmpty()) {
        platform::beep();
        return;
    }
    // The grid reports positions from inside its border, so the border is added back before
    // mapping to the screen.
    showPopup(path, con->mapToGlobal(QPoint(x + grid::GridView::Border, y + grid::GridView::Border)));
}

void ImageConsole::showPopup(const QString& path, const QPoint& globalPos) {
    if (QAction* name = m_MCONNAM)
        name->setText(path);
    if (m_MENUCON)
        m_MENUCON->popup(globalPos);
}

void ImageConsole::doubleClicked() {
    const QString path = imagePathOfRow(m_CONGRD->rec().CurRow);
    if (!path.isEmpty())
        platform::shellOpen(path);
}

void ImageConsole::setSaveTarget(bool pagesWithImages) {
    // Focus returning to the same grid emits nothing; listeners hear only real changes.
    if (m_saveTarget == pagesWithImages)
        return;
    m_saveTarget = pagesWithImages;
    emit saveTargetChanged(pagesWithImages);
}

// ---- Popup commands --------------------------------------------------------------------------

void ImageConsole::copyToClipboard() {
    platform::processPendingEvents();
    // m_picture may also belong to the separate viewer, so the inner label must hold a picture and
    // a path as well. What is copied is the full-size image, not the scaled one on the label.
    if (holdsPicture(m_PICVIW) && !m_picture.isNull() && !tagOf(m_PICVIW).isEmpty())
        platform::setClipboardImage(m_picture);
    else
        platform::beep();
}

// Asks, checks the folders, makes the backup and only then removes the file; a refusal or failure
// on the way returns with the file still in place. The image list is touched last, once the file
// is known to be gone.
void ImageConsole::deleteImage(const QString& path) {
    if (path.isEmpty())
        return;
    const QString view = viewFolder();
    const QString backup = m_folders.backupFolder;
    // Without a backup folder of its own the image goes to the desktop Trash.
    const bool toTrash = backup.isEmpty() || util::UpperAscii(backup) == util::UpperAscii(view);
    settings::SettingsStore& store = m_store;
    if (store.readFlag(keys::QueryDelete, -1)) {
        const platform::Answer answer =
            platform::messageBox(&m_form,
                                 QStringLiteral("画像ファイル『") + path + QStringLiteral("』 を削除していいですか？") +
                                     (toTrash ? pageops::trashNote() : QString()),
                                 platform::Buttons::YesNo, platform::Icon::Question);
        if (answer != platform::Answer::Yes)
            return;
    }
    if (!toTrash && !util::FolderExists(backup)) {
        // A backup folder that is gone keeps no copy: the image stays.
        platform::messageBox(&m_form,
                             QStringLiteral("バックアップ用フォルダー「") + backup +
                                 QStringLiteral("」が見つかりません。\nオプション設定で正しく設定し直して下さい。"));
        return;
    }
    // Tested before the backup, so no copy is made of an image that cannot be removed. Attributes
    // that cannot be read do not stop the deletion.
    const auto folderAttributes = platform::fileAttributes(util::ParentFolder(path));
    if (folderAttributes && (*folderAttributes & platform::AttrReadOnly)) {
        platform::messageBox(&m_form, QStringLiteral("画像ファイル『") + path +
                                          QStringLiteral("』 を削除できませんでした。\nフォルダー「") +
                                          util::ParentFolder(path) + QStringLiteral("」は読み取り専用です。"));
        return;
    }
    const QString viewPrefix = view.endsWith(u'\\') ? view : view + u'\\';
    const bool inView = !view.isEmpty() && path.toLower().startsWith(viewPrefix.toLower());
    if (!toTrash) {
        // Images of the view folder keep their subfolder in the backup folder (cache2\banner.png),
        // and a different image of the same name already there is kept.
        const pageops::BackupResult copy =
            pageops::backupFile(path, backup, inView ? path.mid(viewPrefix.size()) : util::FileNameOf(path));
        // Without a backup copy there is no deletion.
        if (!copy.ok) {
            platform::messageBox(&m_form, pageops::backupFailedText(path, copy));
            return;
        }
    }
    // The preview lets go of the picture before its file goes.
    if (tagOf(m_PICVIW) == path) {
        m_PICVIW->clear();
        setTag(m_PICVIW, QString());
        m_picture = QImage();
    }
    // When the Trash refuses the file, the user is asked again before it is deleted for good. With
    // a backup made, gone stays false and the file is removed directly.
    bool gone = toTrash && platform::moveToTrash(path);
    if (!gone && toTrash &&
        platform::messageBox(&m_form, pageops::trashRefusedQuestion(path, platform::lastErrorText()),
                             platform::Buttons::YesNo, platform::Icon::Question, 1) != platform::Answer::Yes)
        return;
    if (!gone)
        util::RemoveFile(path);
    // The file itself is looked up again, which covers both the Trash and the direct removal
    // whatever they reported.
    if (util::FileExists(path)) {
        // Still there: the image list keeps its entry.
        platform::messageBox(&m_form,
                             QStringLiteral("画像ファイル『") + path + QStringLiteral("』 を削除できませんでした。"));
        return;
    }
    if (!inView)
        return;
    QString relative = path.mid(view.size());
    if (!relative.startsWith(u'\\'))
        relative.prepend(u'\\');
    catalogue::ImageList& images = m_texts.scan.imageList;
    if (images.indexOf(relative) < 0) {
        // Subfolder entries are stored without the leading backslash.
        relative = relative.mid(1);
        if (images.indexOf(relative) < 0)
            return;
    }
    // Takes out repeated entries too. The changed flag is set only when an entry was found and
    // removed.
    images.removeAll(relative);
    m_texts.scan.changed = true;
}

void ImageConsole::copyToDestination(const QString& path, const QString& destination) {
    if (path.isEmpty())
        return;
    if (destination.isEmpty() || util::UpperAscii(destination) == util::UpperAscii(viewFolder())) {
        platform::messageBox(&m_form, QStringLiteral("保存先を設定して下さい"));
        return;
    }
    // Nothing is copied here: the signal passes on the source and the full target path. Only the
    // file name is kept, so cache2\banner.png arrives as banner.png directly in the destination.
    emit copyRequested(path, util::JoinPath(destination, util::FileNameOf(path)));
}

} // namespace console
