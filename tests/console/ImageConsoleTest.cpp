/*
 * Checks the image console, the grid that lists a page's pictures, by driving it through a small
 * window built in code. init() makes a new temporary folder, page list, console grid, preview
 * label and popup menu for each test, and then an ImageConsole on top of them; cleanup() takes
 * them down in the reverse dependency order. Most tests pick a page with listRow(), which fills
 * the console, then send keys, clicks or direct calls and compare rows, colours, files on disk,
 * messages and beeps. The catalogue, folder, layout and settings members are shared with the
 * console, so a test steers it by changing them.
 */
#include "HostFiles.h"
#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheView.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueTexts.h"
#include "console/ImageConsole.h"
#include "catalogue/FolderState.h"
#include "catalogue/ScanData.h"
#include "console/ConsoleRows.h"
#include "console/LiveForm.h"
#include "grid/GridInput.h"
#include "grid/GridPageList.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/MainLayout.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "pageops/ImageQuestionView.h"
#include "pageops/ImageQuestions.h"
#include "pageops/SaveUi.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Paths.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <memory>

using namespace grid;
namespace keys = settings::keys;

namespace {

// Encodes as PNG whatever name the bytes are later stored under. The fixture's .gif files are
// therefore PNG data, and the preview tests depend on the loader going by content and not by the
// file extension.
QByteArray pictureBytes(int w, int h, Qt::GlobalColor colour) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// GridAddRow takes a whole row as one string, so the list rows below are built by joining their
// column texts with this separator.
const QString Sep = QString(QChar(CellSep));

// The image confirmation dialog answering with a fixed button.
class AnsweringView : public pageops::ImageQuestionView {
public:
    explicit AnsweringView(int reply) : m_reply(reply) {}
    int ask(const pageops::ImageQuestion& question) override {
        // Recording the name lets a test tell a question that was not put (empty list) from one
        // put about the wrong file.
        asked.append(question.fileName);
        return m_reply;
    }
    // The copy tests compare no size text, so an empty one is enough here.
    QString sizeText(const QString&) override { return QString(); }
    QStringList asked;

private:
    int m_reply;
};

// The save connector's side of the console: its lines go to the image console.
class ConsoleSaveUi : public pageops::SaveUi {
public:
    // Holds a reference, so the object must not outlive the console; the copy tests keep it as a
    // local while m_image lives until cleanup().
    explicit ConsoleSaveUi(console::ImageConsole& console) : m_console(console) {}
    // The result is passed on unchanged because setConsoleLine addresses an existing line by its
    // index.
    int addConsoleLine(const QString& text, int colour, bool scroll) override {
        return m_console.addConsoleLine(text, colour, scroll);
    }
    void setConsoleLine(int index, const QString& text) override { m_console.setConsoleLine(index, text); }

private:
    console::ImageConsole& m_console;
};

} // namespace

// QtTest runs the private slots in declaration order, with init() before and cleanup() after each
// test and each data row. A failing QVERIFY or QCOMPARE returns from the test at once, so state
// that outlives a test has to be put back before the checks or in init().
class ImageConsoleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // One home folder serves the whole run, unlike m_dir, which is new for each test. What a test
    // moves to the Trash therefore stays there for the tests after it.
    QTemporaryDir m_home;
    settings::SettingsStore m_store;
    catalogue::FolderState m_folders;
    catalogue::CatalogueTexts m_texts;
    // These three are references into m_texts, and m_texts is what the console is given. Assigning
    // to them changes the texts the console works with, so no test has to hand them over again.
    // They must stay declared after m_texts.
    catalogue::Catalogue& m_catalogue = m_texts.catalogue;
    catalogue::ScanData& m_scan = m_texts.scan;
    std::shared_ptr<const catalogue::BrowserCacheCatalogue>& m_browserCache = m_texts.browserCache;
    // Owns the widget tree: m_client, the scroll bars, the preview label and the menu hang below
    // it through their Qt parents. The raw pointers that follow are valid from init() until
    // cleanup() resets the form.
    std::unique_ptr<QWidget> m_form;
    QWidget* m_client = nullptr;
    PageListView* m_list = nullptr;
    // Built together with the fixture while m_list is still null. init() then gives m_list a new
    // list for each test, and m_pages is not rebuilt.
    grid::GridPageList m_pages{m_list, m_catalogue};
    QScrollBar* m_listBar = nullptr;
    GridView* m_console = nullptr;
    QLabel* m_picView = nullptr;
    QMenu* m_menu = nullptr;
    // Popup entries by object name, so that a test can read the text the console has put on one of
    // them.
    QHash<QString, QAction*> m_actions;
    // Given to the console at construction and changed by the viewer tests afterwards; the console
    // follows the change without being rebuilt.
    MainLayout m_layout;
    QString m_destination;
    std::unique_ptr<console::ImageConsole> m_image;

    // Takes a path relative to m_dir with forward slashes. The returned path is comparable with
    // the ones the console reports, as copyListingLooksInTheFolderOfItsPage does.
    QString writeFile(const QString& relative, const QByteArray& bytes) {
        return testfiles::writeHostFile(m_dir->path(), relative, bytes);
    }
    // Gives the Windows form with backslashes, which is how the console names files. Checks on the
    // disk itself go through m_dir->path() with forward slashes instead.
    QString view(const QString& name) const { return m_folders.viewFolder + u'\\' + name; }

    QStringList consoleTexts() const {
        QStringList out;
        for (int r = 0; r < m_console->rec().RowCount; ++r)
            out.append(GridCell(m_console->rec(), 0, r));
        return out;
    }
    // RowColor runs parallel to the rows, so entry r here belongs to entry r of consoleTexts().
    QList<int> consoleColours() const {
        QList<int> out;
        for (int r = 0; r < m_console->rec().RowCount; ++r)
            out.append(m_console->rec().RowColor[r]);
        return out;
    }
    // Sets the cursor row directly and emits the list's signal in place of a click. The tests read
    // the console right after this call, so they depend on the listing being made within the emit.
    void listRow(int row) {
        m_list->rec().CurRow = row;
        emit m_list->selectionAction();
    }
    // Previews a row that no listing produced. The new row is the last one, hence RowCount - 1
    // after the row has been added.
    void addRowAndPreview(const QString& text) {
        GridAddRow(m_console->rec(), text, 0);
        m_image->previewRow(m_console->rec().RowCount - 1);
    }
    // Gives the middle of a row in widget pixels. With TopRow 0 and a row height of 16, row 2
    // would lie at 2 * 16 + 8 = 40, plus the border. The row has to be in view: one above TopRow
    // gives a point outside the rows.
    QPoint consolePoint(int row) const {
        const GridRec& g = m_console->rec();
        return QPoint(20, (row - g.TopRow) * g.RowHeight + g.RowHeight / 2 + GridView::Border);
    }

private slots:
    void initTestCase() {
        // Message boxes are then answered from setNextAnswers() and collected for shownMessages(),
        // so a test does not block on a dialog waiting for a user.
        platform::setMessageBoxTestMode(true);
        qputenv("QUILB_SHELL_LOG", QByteArray());
        // Deletes without a backup folder go to the Trash: the test's own, never the user's.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // The Trash lies below XDG_DATA_HOME when that is set, so a value inherited from the
        // caller's environment would win over the HOME set above.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.local/share")));
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir(m_dir->path()).mkpath(QStringLiteral("view"));
        QDir(m_dir->path()).mkpath(QStringLiteral("dest"));
        QDir(m_dir->path()).mkpath(QStringLiteral("backup"));
        // The settings file lies in the test's own folder, so a QueryDelete or FixPreview written
        // by one test does not carry over to the next.
        m_store.setFile(platform::windowsPath(m_dir->path() + QStringLiteral("/Quilb.INI")));
        // Also drops the backup and temporary folders that earlier tests have set. Whether a
        // backup folder is set decides between a backup copy and the Trash on deletion.
        m_folders = catalogue::FolderState{};
        m_browserCache.reset();
        m_folders.viewFolder = platform::windowsPath(m_dir->path() + QStringLiteral("/view"));
        m_destination = platform::windowsPath(m_dir->path() + QStringLiteral("/dest"));
        m_scan.clear();
        // The fixture page shows two pictures and names one that is not there.
        writeFile(QStringLiteral("view/page.htm"),
                  "<html><head><title>t</title></head><body><img src=\"a.gif\"><img src=\"b.gif\">"
                  "<img src=\"gone.gif\"></body></html>");
        // The two sizes are picked for the preview tests: 800 x 200 is wider than the preview box
        // and has to shrink, while 40 x 30 fits and keeps its size.
        writeFile(QStringLiteral("view/a.gif"), pictureBytes(800, 200, Qt::red));
        writeFile(QStringLiteral("view/b.gif"), pictureBytes(40, 30, Qt::blue));
        // Entries are relative to the view folder and begin with a backslash. gone.gif is left
        // out, which is why its row in the listing carries the missing mark.
        m_scan.imageList.append(QStringLiteral("\\a.gif"));
        m_scan.imageList.append(QStringLiteral("\\b.gif"));

        m_form = std::make_unique<QWidget>();
        m_form->resize(800, 600);
        m_client = new QWidget(m_form.get());
        m_client->setGeometry(0, 0, 800, 600);
        m_list = new PageListView(nullptr, m_client);
        m_listBar = new QScrollBar(Qt::Vertical, m_client);
        // ImageConsole is handed the form and none of the single widgets, so these object names
        // are what tells the children apart. They must be set before m_image is built.
        m_list->setObjectName(QStringLiteral("GRIDDISP"));
        m_listBar->setObjectName(QStringLiteral("SCRBAR"));
        m_list->attachScrollBar(m_listBar);
        GridRec& list = m_list->rec();
        // The columns are title, address and file name. The Lost and Group rows added below leave
        // the file name empty.
        list.ColCount = 3;
        list.ColWidthTw = {1500, 1500, 1500};
        GridClear(list);
        GridAddRow(list, QStringLiteral("Page") + Sep + QStringLiteral("www.example.com/page.htm") + Sep +
                             QStringLiteral("page.htm"));
        GridAddRow(list, QStringLiteral("Lost") + Sep + QStringLiteral("www.example.com/lost.htm") + Sep);
        GridAddRow(list, QStringLiteral("Group") + Sep + QStringLiteral("www.example.com/") + Sep);
        // One mark per row, in the order the rows were added: a page with its file, a page whose
        // file is missing, and a group heading. Tests that add a fourth row reach it as row 3.
        list.Marks[0] = QChar(10);
        list.Marks[1] = QChar(18);
        list.Marks[2] = QChar(11);
        m_list->setGeometryPx(QRect(0, 30, 300, 404));
        m_listBar->setGeometry(300, 30, 16, 404);
        m_list->layoutGrid(25, 15, 15);

        m_console = new GridView(nullptr, m_client);
        m_console->setObjectName(QStringLiteral("CONGRD"));
        auto* conBar = new QScrollBar(Qt::Vertical, m_client);
        conBar->setObjectName(QStringLiteral("SCRCON"));
        m_console->attachScrollBar(conBar);
        GridRec& con = m_console->rec();
        con.ColCount = 1;
        con.ColWidthTw = {4000};
        con.LevelColors = true;
        GridClear(con);
        m_console->setGeometryPx(QRect(322, 30, 300, 164));
        m_console->layoutGrid(10, 15, 15);
        m_picView = new QLabel(m_client);
        m_picView->setObjectName(QStringLiteral("PICVIW"));
        // Hidden at the start, so a visible label in a test means that a preview has shown it.
        m_picView->hide();

        m_menu = new QMenu(m_form.get());
        m_menu->setObjectName(QStringLiteral("MENUCON"));
        m_actions.clear();
        // Each entry starts with its object name as text. popupOnImageRowsOnly relies on this when
        // it finds the picture's path in MCONNAM: the console must have written it.
        for (const char* name : {"MCONNAM", "MCONCOPY", "MCONCLIP", "MCONDEL"}) {
            QAction* item = m_menu->addAction(QString::fromLatin1(name));
            item->setObjectName(QString::fromLatin1(name));
            m_actions.insert(item->objectName(), item);
        }

        m_layout = MainLayout{};
        // Both flags on is the state in which pictures are previewed inside the window. Turning
        // either one off sends the preview to the separate viewer, as
        // viewerPreviewIsSizedAndCaptioned checks.
        m_layout.consoleRight = true;
        m_layout.prevInternal = true;
        m_layout.store = &m_store;
        // Built last, because the form must already hold the named widgets and menu entries, and
        // the layout its store.
        m_image = std::make_unique<console::ImageConsole>(*m_form, m_layout, m_store, m_folders, m_texts, m_pages);
        m_form->show();
        // Reading the messages also empties the collection. This call discards what earlier tests
        // left, so a test can count from zero.
        platform::shownMessages();
    }

    void cleanup() {
        console::LiveForm::closeViewer();
        // Runs deletions that were only scheduled with deleteLater(). Otherwise a closed viewer
        // could still be around when the next test asks for LiveForm::current().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The console goes before the form, since it works on the form's widgets. The folder goes
        // last, when nothing is left that uses its files.
        m_image.reset();
        m_form.reset();
        m_dir.reset();
    }

    // ---- The rows ----------------------------------------------------------------------------

    void imageRowsAndTheirNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral(" ・画像: cache2\\x.gif") << true << QStringLiteral("cache2\\x.gif");
        // The marks after the name differ in form: the shared one follows a space, the deleted one
        // follows the name directly, and both must be cut off. The missing mark follows a tab and
        // makes the row no image row at all, so no name is expected there.
        QTest::newRow("shared") << QStringLiteral(" ・画像: a.gif （共用）") << true << QStringLiteral("a.gif");
        QTest::newRow("deleted") << QStringLiteral(" ・画像: a.gif（削除）") << true << QStringLiteral("a.gif");
        QTest::newRow("missing") << QStringLiteral(" ・画像: a.gif\t(ﾌｧｲﾙ無し)") << false << QString();
        QTest::newRow("progress") << QStringLiteral("コピー中：C:\\x.htm") << false << QString();
    }
    void imageRowsAndTheirNames() {
        QFETCH(QString, text);
        QFETCH(bool, image);
        QFETCH(QString, name);
        QCOMPARE(console::isImageRow(text), image);
        if (image)
            QCOMPARE(console::imageNameOf(text), name);
    }

    void copyListingLooksInTheFolderOfItsPage() {
        // The picture lies directly beside the page in the destination, although its row below
        // says cache1\a.gif. The lookup has to find it in the folder of its page all the same.
        const QString copied = writeFile(QStringLiteral("dest/a.gif"), "GIF89a");
        GridRec& g = m_console->rec();
        GridAddRow(g, QStringLiteral("コピー中：") + m_destination, 2);
        GridAddRow(g, QStringLiteral("HTMﾌｧｲﾙ [") + m_destination + QStringLiteral("\\page.htm]"), 1);
        GridAddRow(g, QStringLiteral(" ・画像: cache1\\a.gif"), 0);
        GridAddRow(g, QStringLiteral(" ・画像: b.gif"), 0); // in the view folder only
        QVERIFY(console::isCopyListing(g));
        QCOMPARE(console::imagePathOfRow(g, 2, m_destination, m_folders.viewFolder), copied);
        // b.gif does exist in the view folder, yet a copy listing speaks of the destination, so
        // the result must be empty and not the view folder's file.
        QCOMPARE(console::imagePathOfRow(g, 3, m_destination, m_folders.viewFolder), QString());
        // Without a source folder no row is an image row.
        QCOMPARE(console::imagePathOfRow(g, 2, QString(), m_folders.viewFolder), QString());
    }

    void fittingShrinksKeepingTheRatioAndCentres() {
        // The width limits: 300 / 800 = 0.375, so the height is 200 * 0.375 = 75. The 120 pixels
        // left over are halved, which puts the top at 20 + 60.
        const console::PictureFit wide = console::fitPicture(QSize(800, 200), QRect(10, 20, 300, 195));
        QCOMPARE(wide.rect, QRect(10, 20 + 60, 300, 75));
        QVERIFY(wide.stretched);
        // Here the height limits: 200 / 400 = 0.5 gives 50 x 200, and (300 - 50) / 2 = 125 is the
        // left edge.
        const console::PictureFit tall = console::fitPicture(QSize(100, 400), QRect(0, 0, 300, 200));
        QCOMPARE(tall.rect, QRect(125, 0, 50, 200));
        // A picture that fits is not enlarged, only centred: (300 - 40) / 2 = 130 and (200 - 30) /
        // 2 = 85.
        const console::PictureFit small = console::fitPicture(QSize(40, 30), QRect(0, 0, 300, 200));
        QCOMPARE(small.rect, QRect(130, 85, 40, 30));
        QVERIFY(!small.stretched);
        // The viewer's frame width comes off when the width limits.
        QCOMPARE(console::fitPicture(QSize(800, 200), QRect(0, 0, 300, 195), 8).rect.width(), 292);
        // A height of 0 is left out of the caption, which then reads "40x" with nothing behind it.
        // The folder follows the size and keeps its trailing backslash.
        QCOMPARE(console::viewerCaption(QStringLiteral("C:\\v\\a.gif"), QSize(40, 0)),
                 QStringLiteral("a.gif (40x) C:\\v\\"));
    }

    // ---- The selection listing ---------------------------------------------------------------

    void listingShowsThePageAndItsImagesInTheirColours() {
        listRow(0);
        const QString page = view(QStringLiteral("page.htm"));
        QCOMPARE(consoleTexts(),
                 (QStringList{QStringLiteral("HTMﾌｧｲﾙ [") + page + u']', QStringLiteral(" ・画像: a.gif"),
                              QStringLiteral(" ・画像: b.gif"), QStringLiteral(" ・画像: gone.gif\t(ﾌｧｲﾙ無し)")}));
        // The colour tells the kinds of row apart: 1 for the file line, 0 for a picture that is
        // there, 8 for a missing one.
        QCOMPARE(consoleColours(), (QList<int>{1, 0, 0, 8}));
        QCOMPARE(m_image->sourceFolder(), m_folders.viewFolder);
        QCOMPARE(m_image->imagePathOfRow(1), view(QStringLiteral("a.gif")));
        // Neither the missing picture nor the file line yields a path, so commands working on a
        // row can take an empty path as "no image here".
        QCOMPARE(m_image->imagePathOfRow(3), QString());
        QCOMPARE(m_image->imagePathOfRow(0), QString());
    }

    void listingOfABrowserCachePageShowsThePicturesItsCacheHolds() {
        QStringList warnings;
        const std::optional<catalogue::BrowserCacheCatalogue> view = catalogue::openBrowserCacheView(
            platform::windowsPath(QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/firefox/profile/cache2")),
            warnings);
        QVERIFY(view.has_value());
        // The console is already built at this point. The catalogue reaches it through m_texts,
        // whose browserCache this reference names.
        m_browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>(*view);
        QDir(m_dir->path()).mkpath(QStringLiteral("temp"));
        m_folders.tempFolder = platform::windowsPath(m_dir->path() + QStringLiteral("/temp"));
        // The address has to be that of a page held in the test cache, since the row has no file
        // in the view folder behind it.
        GridAddRow(m_list->rec(), QStringLiteral("Index") + Sep + QStringLiteral("127.0.0.1:8765/own/index.html") +
                                      Sep + QStringLiteral("index.html"));
        listRow(m_list->rec().RowCount - 1);
        // The file line shows the bare name here, not a full path as for a page of the view
        // folder.
        QCOMPARE(consoleTexts(),
                 (QStringList{QStringLiteral("HTMﾌｧｲﾙ [index.html]"), QStringLiteral(" ・画像: red.png"),
                              QStringLiteral(" ・画像: blue.png")}));
        // The pictures are inside cache entries, so listing the page puts them as ordinary files
        // into a folder below tempFolder. The existence check further down shows that the reported
        // path can really be opened.
        const QString pictures = catalogue::listedPicturesFolder(m_folders.tempFolder);
        QCOMPARE(m_image->imagePathOfRow(1), util::JoinPath(pictures, QStringLiteral("red.png")));
        QCOMPARE(m_image->imagePathOfRow(2), util::JoinPath(pictures, QStringLiteral("blue.png")));
        QVERIFY(QFile::exists(platform::hostPath(m_image->imagePathOfRow(1))));
    }

    void listingFindsAPageInACacheSubfolderThroughItsSerial() {
        // A row shows only the file name; the page itself lies in cache1 of the view folder.
        writeFile(QStringLiteral("view/cache1/deep.htm"), "<html><body><img src=\"a.gif\"></body></html>");
        // The chain the test sets up: list row 3 has serial 7 in fileSerials, and 7 is the number
        // under which scanList holds cache1\deep.htm. The row text alone would point to deep.htm
        // in the view folder itself, where there is no such file.
        m_scan.scanList.append(QStringLiteral("cache1\\deep.htm"), 7);
        GridAddRow(m_list->rec(), QStringLiteral("Deep") + Sep + QStringLiteral("www.example.com/deep.htm") + Sep +
                                      QStringLiteral("deep.htm"));
        m_list->rec().Marks[3] = QChar(10);
        m_catalogue = catalogue::Catalogue{};
        m_catalogue.order = {0, 1, 2, 3};
        // One entry per list row; -1 stands for the three fixture rows, which have no serial.
        m_catalogue.fileSerials = {-1, -1, -1, 7};
        listRow(3);
        QVERIFY(!consoleTexts().isEmpty());
        QCOMPARE(consoleTexts().first(), QStringLiteral("HTMﾌｧｲﾙ [") + view(QStringLiteral("cache1\\deep.htm")) + u']');
    }

    void listingFollowsARescanOfTheFolder() {
        // Lets the console take in the first image list. Both lists hold two entries, so a console
        // that noticed a rescan by the count alone would answer the second listing from the old
        // names.
        listRow(0);
        // A rescan finds gone.gif instead of b.gif: the lists keep their sizes.
        writeFile(QStringLiteral("view/gone.gif"), pictureBytes(10, 10, Qt::green));
        // b.gif is still on disk. It counts as missing below because the new list does not name
        // it, so the listing goes by the scan and not by the folder.
        catalogue::ImageList images;
        images.append(QStringLiteral("\\a.gif"));
        images.append(QStringLiteral("\\gone.gif"));
        m_scan.imageList = images;
        listRow(0);
        QCOMPARE(consoleTexts().mid(1),
                 (QStringList{QStringLiteral(" ・画像: a.gif"), QStringLiteral(" ・画像: b.gif\t(ﾌｧｲﾙ無し)"),
                              QStringLiteral(" ・画像: gone.gif")}));
    }

    void listingOfRowsWithoutAFile() {
        // Lists a real page first, so that the next rows have something to clear: leftover lines
        // or an old source folder would show up in the checks.
        listRow(0);
        listRow(1); // an HTML address without a file
        QCOMPARE(consoleTexts(), QStringList{QStringLiteral("lost.htm… ファイル無し")});
        QCOMPARE(consoleColours(), QList<int>{5});
        QCOMPARE(m_image->sourceFolder(), QString());
        listRow(2); // a group row: the console is only cleared
        QCOMPARE(m_console->rec().RowCount, 0);
        // With AutoPicList at 0, choosing a page no longer fills the console, so even row 0,
        // listed with four lines before, leaves it empty.
        m_store.writeNumber(keys::AutoPicList, 0);
        listRow(0);
        QCOMPARE(m_console->rec().RowCount, 0);
    }

    void listingOfAnImageListPage() {
        // a.gif is named by both the link and the picture inside it but must give one row.
        // none.gif is named by a link alone and is listed all the same, as missing.
        writeFile(QStringLiteral("view/画像リスト1.htm"), QStringLiteral("<a href=a.gif><img src=a.gif></a>"
                                                                         "<a href=none.gif>x</a>")
                                                              .toUtf8());
        GridAddRow(m_list->rec(), QStringLiteral("List") + Sep + Sep + QStringLiteral("画像リスト1.htm"));
        listRow(3);
        QCOMPARE(consoleTexts().mid(1),
                 (QStringList{QStringLiteral(" ・画像: a.gif"), QStringLiteral(" ・画像: none.gif\t(ﾌｧｲﾙ無し)")}));
        QCOMPARE(consoleColours().mid(1), (QList<int>{0, 8}));
    }

    // ---- Preview -----------------------------------------------------------------------------

    void cursorMovesPreviewInsideTheWindow() {
        listRow(0);
        m_console->setFocus();
        // Starts on the file line, so that one Down key lands on row 1, the first image row.
        GridGoRow(m_console->rec(), m_console->surface(), m_console->scrollBar(), 0);
        QTest::keyClick(m_console, Qt::Key_Down);
        QCOMPARE(m_console->rec().CurRow, 1);
        QVERIFY(m_picView->isVisible());
        QCOMPARE(m_picView->property("tag").toString(), view(QStringLiteral("a.gif")));
        QCOMPARE(m_image->pictureLoads(), 1);
        // The 800 x 200 picture is shrunk into the box beside the list, keeping its ratio.
        const int boxWidth = m_client->width() - m_listBar->geometry().right() - 1 - 10;
        // The scroll bar starts at x 300 and is 16 wide, and QRect::right() is left + width - 1,
        // so it ends at 315. The box is 800 - 315 - 1 - 10 = 474 wide, and the 4:1 picture becomes
        // 474 x 118, with the height cut to a whole number.
        QCOMPARE(m_picView->width(), boxWidth);
        QCOMPARE(m_picView->height(), int(boxWidth / 4.0));
        // A click on the same row loads nothing again; Shift+click moves without previewing.
        QTest::mouseClick(m_console, Qt::LeftButton, Qt::NoModifier, consolePoint(1));
        QCOMPARE(m_image->pictureLoads(), 1);
        // Hidden by a switch of the preview mode, the same picture is shown again.
        m_picView->hide();
        m_image->previewRow(1);
        QVERIFY(m_picView->isVisible());
        QCOMPARE(m_image->pictureLoads(), 2);
        QTest::mouseClick(m_console, Qt::LeftButton, Qt::ShiftModifier, consolePoint(2));
        QCOMPARE(m_console->rec().CurRow, 2);
        QCOMPARE(m_image->pictureLoads(), 2);
        QTest::keyClick(m_console, Qt::Key_Down); // the missing image: the preview clears
        QVERIFY(m_picView->isHidden());
        QVERIFY(m_picView->pixmap().isNull());
        QTest::keyClick(m_console, Qt::Key_Up);
        // The row of the missing image in between did not count, so going back up to b.gif is the
        // third load.
        QCOMPARE(m_image->pictureLoads(), 3);
        QCOMPARE(m_picView->size(), QSize(40, 30)); // a small picture keeps its size
        // A file the loader cannot decode leaves the preview empty.
        writeFile(QStringLiteral("view/bad.gif"), "GIF89a-not-really");
        addRowAndPreview(QStringLiteral(" ・画像: bad.gif"));
        QVERIFY(m_picView->pixmap().isNull());
        QVERIFY(m_image->previewPicture().isNull());
        // The counter stands for pictures that were decoded; the failed attempt leaves it
        // unchanged.
        QCOMPARE(m_image->pictureLoads(), 3);
        // Esc hands the keyboard back to the page list.
        QTest::keyClick(m_console, Qt::Key_Escape);
        // The focus change may arrive through the event loop, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(m_list->hasFocus());
    }

    void fixedFrameFillsWhatTheLayoutGives() {
        m_store.writeNumber(keys::FixPreview, -1);
        listRow(0);
        // Puts the frame where the layout would not, so that the later comparison shows whether
        // the layout has moved it.
        m_picView->setGeometry(400, 300, 200, 150);
        // The layout puts the hidden frame back under the console once the picture is loaded.
        m_image->previewRow(2);
        QVERIFY(m_picView->isVisible());
        QVERIFY(m_picView->geometry() != QRect(400, 300, 200, 150));
        // With scaled contents the label stretches its pixmap to its own size, so the picture
        // takes the frame's shape and not the other way round.
        QVERIFY(m_picView->hasScaledContents());
        QVERIFY(!m_picView->pixmap().isNull());
        // A picture of another shape fills the same frame: the console does not fit it.
        const QRect frame = m_picView->geometry();
        // Goes from a 4:3 picture to a 4:1 one; only the tag changes, while the frame keeps its
        // geometry.
        m_image->previewRow(1);
        QCOMPARE(m_picView->geometry(), frame);
        QCOMPARE(m_picView->property("tag").toString(), view(QStringLiteral("a.gif")));
    }

    void viewerPreviewIsSizedAndCaptioned() {
        m_layout.prevInternal = false;
        listRow(0);
        m_image->previewRow(2);
        console::LiveForm* viewer = console::LiveForm::current();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("b.gif (40x30) ") + m_folders.viewFolder + u'\\');
        // The picture is small enough to be shown unscaled, so the window's inner size equals the
        // picture's size and the picture starts at 0,0.
        QCOMPARE(viewer->size(), QSize(40, 30));
        QCOMPARE(viewer->picture()->geometry(), QRect(0, 0, 40, 30));
        QVERIFY(viewer->isVisible());
        QVERIFY(m_picView->isHidden());
        // The console below the list previews in the viewer even with PrevInternal on.
        m_layout.prevInternal = true;
        m_layout.consoleRight = false;
        m_image->previewRow(1);
        // Read through the pointer taken before the second preview: the open viewer is reused for
        // the next picture.
        QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("a.gif (800x200) ")));
        QVERIFY(m_picView->isHidden());
    }

    void aPictureThatCannotBePreviewedSaysSo() {
        const struct {
            QByteArray bytes;
            QString reason;
        } cases[] = {
            {QByteArray(), QStringLiteral("空のファイル")},
            {QByteArray("GIF89a broken"), QStringLiteral("壊れているか、画像ではないファイル")},
        };
        for (const auto& c : cases) {
            // Overwrites b.gif under its old name, so its row still counts as an image row and the
            // failure comes from the content.
            writeFile(QStringLiteral("view/b.gif"), c.bytes);
            platform::clearPathCache();
            // Lists the page again, which removes the line the previous case added and gives both
            // cases the same starting count.
            listRow(0);
            const int before = m_console->rec().RowCount;
            m_image->previewRow(2);
            m_image->previewRow(2); // pointing again does not repeat the line
            QCOMPARE(m_console->rec().RowCount, before + 1);
            // The index of the added line equals the old row count: with the file line and three
            // pictures, rows 0 to 3, the message stands in row 4.
            QCOMPARE(GridCell(m_console->rec(), 0, before),
                     QStringLiteral("プレビューできません（") + c.reason + QStringLiteral("）: b.gif"));
        }
    }

    void viewerOfALargePictureStaysOnTheScreen() {
        // A picture larger than the screen opens shrunk to it, keeping its ratio, and the window
        // lies within the screen even when the main window leaves no room beside it.
        writeFile(QStringLiteral("view/a.gif"), pictureBytes(1600, 1200, Qt::red));
        m_layout.prevInternal = false;
        m_form->move(0, 0);
        listRow(0);
        m_image->previewRow(1);
        console::LiveForm* viewer = console::LiveForm::current();
        QVERIFY(viewer);
        QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("a.gif (1600x1200) ")));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame geometry includes the title bar and borders, so the whole window has to lie on
        // the screen and not just the picture. The position and size are printed on failure
        // because they depend on the screen in use.
        QVERIFY2(
            screen.contains(viewer->frameGeometry()),
            qPrintable(
                QString("%1,%2 %3x%4").arg(viewer->x()).arg(viewer->y()).arg(viewer->width()).arg(viewer->height())));
        const QSize shown = viewer->picture()->size();
        // The picture may take up to four fifths of the screen each way. The 2 pixels allow for
        // rounding.
        QVERIFY2(shown.width() <= screen.width() * 4 / 5 + 2 && shown.height() <= screen.height() * 4 / 5 + 2,
                 qPrintable(QString("%1x%2 on %3x%4")
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        // 1600 x 1200 is 4:3, so width * 3 equals height * 4; 640 x 480, for instance, gives 1920
        // on both sides. One pixel lost to rounding in the height shifts the difference by 4,
        // which is the tolerance.
        QVERIFY(qAbs(shown.width() * 3 - shown.height() * 4) <= 4);
    }

    // ---- Keys, popup and commands ------------------------------------------------------------

    void f4JumpsBetweenImageRows() {
        listRow(0);
        m_console->setFocus();
        GridGoRow(m_console->rec(), m_console->surface(), m_console->scrollBar(), 0);
        QTest::keyClick(m_console, Qt::Key_F4);
        QCOMPARE(m_console->rec().CurRow, 1);
        QCOMPARE(m_image->cursorImagePath(), view(QStringLiteral("a.gif")));
        QTest::keyClick(m_console, Qt::Key_F4);
        QCOMPARE(m_console->rec().CurRow, 2);
        // The counter runs on through all tests, so only the difference from here means anything.
        const int beeps = platform::beepCount();
        QTest::keyClick(m_console, Qt::Key_F4); // the missing image does not count
        QCOMPARE(m_console->rec().CurRow, 2);
        QCOMPARE(platform::beepCount(), beeps + 1);
        // Shift reverses the search, from row 2 back to row 1.
        QTest::keyClick(m_console, Qt::Key_F4, Qt::ShiftModifier);
        QCOMPARE(m_console->rec().CurRow, 1);
        // Ctrl+C takes the text of the row as shown, not the path of the picture.
        QTest::keyClick(m_console, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(platform::clipboardText(), QStringLiteral(" ・画像: a.gif"));
    }

    void popupOnImageRowsOnly() {
        listRow(0);
        QTest::mouseClick(m_console, Qt::RightButton, Qt::NoModifier, consolePoint(2));
        QCOMPARE(m_actions.value(QStringLiteral("MCONNAM"))->text(), view(QStringLiteral("b.gif")));
        QVERIFY(m_menu->isVisible());
        // Closed again so that the later check can only see a popup opened by the second click.
        m_menu->hide();
        const int beeps = platform::beepCount();
        QTest::mouseClick(m_console, Qt::RightButton, Qt::NoModifier, consolePoint(0)); // the file line
        QCOMPARE(platform::beepCount(), beeps + 1);
        QVERIFY(!m_menu->isVisible());
        // The clipboard takes the previewed picture; without one it beeps.
        m_image->copyToClipboard();
        // The right clicks above have left no previewed picture behind, so this is the second
        // beep.
        QCOMPARE(platform::beepCount(), beeps + 2);
        m_image->previewRow(2);
        m_image->copyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
    }

    void deleteAsksBacksUpAndForgetsTheImage() {
        // With a backup folder set, the question below stays short; without one it gains the note
        // about the Trash.
        m_folders.backupFolder = platform::windowsPath(m_dir->path() + QStringLiteral("/backup"));
        listRow(0);
        const QString a = view(QStringLiteral("a.gif"));
        platform::setNextAnswers({platform::Answer::No});
        m_image->deleteImage(a);
        QCOMPARE(platform::shownMessages(),
                 QStringList{QStringLiteral("画像ファイル『") + a + QStringLiteral("』 を削除していいですか？")});
        QVERIFY(QFile::exists(m_dir->path() + QStringLiteral("/view/a.gif")));
        // The Delete key on the row runs the same command.
        m_console->setFocus();
        GridGoRow(m_console->rec(), m_console->surface(), m_console->scrollBar(), 1);
        platform::setNextAnswers({platform::Answer::Yes});
        QTest::keyClick(m_console, Qt::Key_Delete);
        // The first question was already taken out by the shownMessages() call above, so one
        // message means that the key asked exactly once.
        QCOMPARE(platform::shownMessages().size(), 1);
        // The Delete key passes through the same menu entry as the popup, which leaves the path of
        // the row on it.
        QCOMPARE(m_actions.value(QStringLiteral("MCONNAM"))->text(), a);
        QVERIFY(!QFile::exists(m_dir->path() + QStringLiteral("/view/a.gif")));
        QVERIFY(QFile::exists(m_dir->path() + QStringLiteral("/backup/a.gif")));
        // The entry goes from the scan's list as well as from the disk, and the changed flag
        // records that the list differs from before. A later listing would otherwise still show
        // the picture as present.
        QCOMPARE(m_scan.imageList.paths(), QStringList{QStringLiteral("\\b.gif")});
        QVERIFY(m_scan.changed);
    }

    void deleteKeepsTheImageWhenItsBackupFails() {
        m_folders.backupFolder = platform::windowsPath(m_dir->path() + QStringLiteral("/backup"));
        // A file where the backup copy needs its subfolder makes the copy fail.
        QDir(m_dir->path()).mkpath(QStringLiteral("view/sub"));
        QFile image(m_dir->path() + QStringLiteral("/view/sub/c.gif"));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();
        // An ordinary file named sub in the backup folder. The copy wants sub as a folder for
        // sub\c.gif, which the system refuses with ENOTDIR.
        QFile blocker(m_dir->path() + QStringLiteral("/backup/sub"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The files above were made with QFile directly, so path lookups remembered from before
        // are dropped.
        platform::clearPathCache();
        // Without the question, the failure is the one message the deletion can show, and the
        // count below proves that it was reported.
        m_store.writeNumber(keys::QueryDelete, 0);
        listRow(0);
        m_image->deleteImage(view(QStringLiteral("sub\\c.gif")));
        const QStringList shown = platform::shownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().contains(QString::fromLocal8Bit(strerror(ENOTDIR))));
        // The order matters for the user's data: the backup is made first, and the original stays
        // when that fails.
        QVERIFY(QFile::exists(m_dir->path() + QStringLiteral("/view/sub/c.gif")));
        QCOMPARE(m_scan.imageList.size(), 2);
    }

    void deleteWithoutBackupFolderMovesTheImageToTheTrash() {
        listRow(0);
        const QString a = view(QStringLiteral("a.gif"));
        platform::setNextAnswers({platform::Answer::Yes});
        m_image->deleteImage(a);
        QCOMPARE(platform::shownMessages(),
                 QStringList{QStringLiteral("画像ファイル『") + a + QStringLiteral("』 を削除していいですか？") +
                             QStringLiteral("\n\n※ バックアップ用フォルダーが設定されていないので、削除するファイル"
                                            "は「ごみ箱」に移します。")});
        QVERIFY(!QFile::exists(m_dir->path() + QStringLiteral("/view/a.gif")));
        // The Trash is shared by the whole run. This is the one test that sends a.gif there, so
        // the name arrives unnumbered.
        QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/.local/share/Trash/files/a.gif")));
        QCOMPARE(m_scan.imageList.paths(), QStringList{QStringLiteral("\\b.gif")});
    }

    // Three different images of one name deleted one after the other leave three backups, each
    // under the image's own subfolder or numbered beside the one already there.
    void deletedImagesOfOneNameKeepTheirOwnBackups() {
        m_folders.backupFolder = platform::windowsPath(m_dir->path() + QStringLiteral("/backup"));
        m_store.writeNumber(keys::QueryDelete, 0);
        // The third image has the path of the first, which is gone by then; its backup meets the
        // first one's and must not replace it.
        const QList<QPair<QString, QByteArray>> images{{QStringLiteral("cache1/banner.png"), "one"},
                                                       {QStringLiteral("cache2/banner.png"), "two"},
                                                       {QStringLiteral("cache1/banner.png"), "three"}};
        for (const auto& [relative, bytes] : images) {
            QDir(m_dir->path()).mkpath(QStringLiteral("view/") + relative.section(u'/', 0, 0));
            QFile f(m_dir->path() + QStringLiteral("/view/") + relative);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            // The path cache may remember the first cache1\banner.png as deleted, so it is emptied
            // before the same path is used again.
            platform::clearPathCache();
            m_image->deleteImage(view(QString(relative).replace(u'/', u'\\')));
            QVERIFY(!f.exists());
        }
        const QString backup = m_dir->path() + QStringLiteral("/backup/");
        // Each backup keeps its subfolder, so cache1 and cache2 do not collide. The third finds
        // cache1\banner.png taken and becomes banner～01.png beside it.
        const QList<QPair<QString, QByteArray>> kept{{QStringLiteral("cache1/banner.png"), "one"},
                                                     {QStringLiteral("cache2/banner.png"), "two"},
                                                     {QStringLiteral("cache1/banner～01.png"), "three"}};
        for (const auto& [relative, bytes] : kept) {
            QFile f(backup + relative);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(relative));
            QCOMPARE(f.readAll(), bytes);
        }
        QVERIFY(platform::shownMessages().isEmpty());
    }

    void copyAsksForTheDestination() {
        listRow(0);
        const QString b = view(QStringLiteral("b.gif"));
        QSignalSpy requested(m_image.get(), &console::ImageConsole::copyRequested);
        // The view folder in another case. Windows paths are compared without regard to case, so
        // this counts as copying a picture onto itself, and the console asks for a destination
        // instead of emitting copyRequested.
        m_destination = m_folders.viewFolder.toLower();
        m_image->copyToDestination(b, m_destination);
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("保存先を設定して下さい")});
        QCOMPARE(requested.size(), 0);
        m_destination = platform::windowsPath(m_dir->path() + QStringLiteral("/dest"));
        m_image->copyToDestination(b, m_destination);
        // The console only announces the copy: it joins the picture's file name to the destination
        // and leaves the writing to whoever is connected.
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), b);
        QCOMPARE(requested.at(0).at(1).toString(), m_destination + QStringLiteral("\\b.gif"));
    }

    // The copy as the window makes it: the console asks, the image questions copy.
    void copyWithTheOverwriteQuestion_data() {
        QTest::addColumn<QByteArray>("there"); // in the destination before; empty: no file
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("line");     // the console's last line after " ・画像: " + destination
        QTest::addColumn<QByteArray>("after"); // b.gif in the destination afterwards
        QTest::addColumn<bool>("numbered");    // b～01.gif written with the image
        const QByteArray blue = pictureBytes(40, 30, Qt::blue);
        // The answer in this row and the next is a filler: no question is expected, so the dialog
        // does not get to give it.
        QTest::newRow("no file there") << QByteArray() << int(pageops::answer::Yes) << false << "\\b.gif" << blue
                                       << false;
        QTest::newRow("same content") << blue << int(pageops::answer::Yes) << false << "\\b.gif（同一内容が既に存在）"
                                      << blue << false;
        QTest::newRow("other file, overwrite")
            << QByteArray("other") << int(pageops::answer::Yes) << true << "\\b.gif" << blue << false;
        // Here All means keeping both: the old file stays and the picture is written under the
        // next free number.
        QTest::newRow("other file, add") << QByteArray("other") << int(pageops::answer::All) << true << "\\b～01.gif"
                                         << QByteArray("other") << true;
        QTest::newRow("other file, cancel")
            << QByteArray("other") << int(pageops::answer::No) << true << "\\b.gif" << QByteArray("other") << false;
    }
    void copyWithTheOverwriteQuestion() {
        QFETCH(QByteArray, there);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, line);
        QFETCH(QByteArray, after);
        QFETCH(bool, numbered);
        listRow(0);
        if (!there.isEmpty())
            writeFile(QStringLiteral("dest/b.gif"), there);
        AnsweringView dialog(answer);
        pageops::ImageQuestions questions(m_image->scanner().resolver(), m_folders.viewFolder, dialog);
        ConsoleSaveUi ui(*m_image);
        // The lambda refers to locals of this test, so copyRequested must not be emitted after it
        // returns. cleanup() destroys m_image, and the connection with it.
        connect(m_image.get(), &console::ImageConsole::copyRequested, this,
                [&](const QString& source, const QString& target) { questions.copyOneImage(source, target, ui); });
        m_image->copyToDestination(view(QStringLiteral("b.gif")), m_destination);
        // Asked once at most, and about the target path, not the source.
        QCOMPARE(dialog.asked, asked ? QStringList{m_destination + QStringLiteral("\\b.gif")} : QStringList());
        QFile kept(m_dir->path() + QStringLiteral("/dest/b.gif"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), after);
        QCOMPARE(QFile::exists(m_dir->path() + QStringLiteral("/dest/b～01.gif")), numbered);
        // On a refusal the line is not compared; the unchanged file checked above is what counts.
        if (answer != pageops::answer::No)
            QCOMPARE(consoleTexts().last(), QStringLiteral(" ・画像: ") + m_destination + line);
    }

    // The console's copy of a browser cache page's picture asks as the copy of a view folder's
    // picture does, under the picture's own name, whatever the temporary folder held before.
    void copyOfABrowserCachePictureWithTheOverwriteQuestion_data() {
        QTest::addColumn<QByteArray>("there"); // red.png in the destination before; "=": the picture
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("line");    // the console's last line after " ・画像: " + destination
        QTest::addColumn<QString>("written"); // the name the picture is in the destination under
        QTest::newRow("no file there") << QByteArray() << int(pageops::answer::Yes) << false << "\\red.png"
                                       << "red.png";
        // The bytes of the cached picture are known only after the page has been listed, so the
        // row names them by a sign that the test replaces.
        QTest::newRow("same content") << QByteArray("=") << int(pageops::answer::Yes) << false
                                      << "\\red.png（同一内容が既に存在）"
                                      << "red.png";
        QTest::newRow("other file, overwrite")
            << QByteArray("other") << int(pageops::answer::Yes) << true << "\\red.png"
            << "red.png";
        QTest::newRow("other file, add") << QByteArray("other") << int(pageops::answer::All) << true << "\\red～01.png"
                                         << "red～01.png";
    }
    void copyOfABrowserCachePictureWithTheOverwriteQuestion() {
        QFETCH(QByteArray, there);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, line);
        QFETCH(QString, written);
        QStringList warnings;
        const std::optional<catalogue::BrowserCacheCatalogue> view = catalogue::openBrowserCacheView(
            platform::windowsPath(QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/firefox/profile/cache2")),
            warnings);
        QVERIFY(view.has_value());
        m_browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>(*view);
        // The file written below also creates this folder.
        m_folders.tempFolder = platform::windowsPath(m_dir->path() + QStringLiteral("/temp"));
        // A shown page of another site left a picture of that name in the temporary folder.
        writeFile(QStringLiteral("temp/red.png"), pictureBytes(5, 5, Qt::green));
        GridAddRow(m_list->rec(), QStringLiteral("Index") + Sep + QStringLiteral("127.0.0.1:8765/own/index.html") +
                                      Sep + QStringLiteral("index.html"));
        listRow(m_list->rec().RowCount - 1);
        // value(1) gives an empty string when the listing is too short, so the comparison fails
        // cleanly instead of reading past the end.
        QCOMPARE(consoleTexts().value(1), QStringLiteral(" ・画像: red.png"));
        const QString picture = m_image->imagePathOfRow(1);
        // Read before the copy, as the measure for the file in the destination. The path is in
        // Windows form and has to be turned into the host's before QFile can open it.
        QFile shown(platform::hostPath(picture));
        QVERIFY(shown.open(QIODevice::ReadOnly));
        const QByteArray red = shown.readAll();
        QVERIFY(red.startsWith("\x89PNG"));
        if (!there.isEmpty())
            writeFile(QStringLiteral("dest/red.png"), there == "=" ? red : there);

        AnsweringView dialog(answer);
        pageops::ImageQuestions questions(m_image->scanner().resolver(), m_folders.viewFolder, dialog);
        ConsoleSaveUi ui(*m_image);
        connect(m_image.get(), &console::ImageConsole::copyRequested, this,
                [&](const QString& source, const QString& target) { questions.copyOneImage(source, target, ui); });
        m_image->copyToDestination(picture, m_destination);
        QCOMPARE(dialog.asked, asked ? QStringList{m_destination + QStringLiteral("\\red.png")} : QStringList());
        QCOMPARE(consoleTexts().last(), QStringLiteral(" ・画像: ") + m_destination + line);
        QFile copy(m_dir->path() + QStringLiteral("/dest/") + written);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Compared with the picture the listing showed, so neither the old "other" content nor the
        // green leftover from the temporary folder can pass.
        QCOMPARE(copy.readAll(), red);
    }

    void focusSetsTheSaveTarget() {
        QSignalSpy spy(m_image.get(), &console::ImageConsole::saveTargetChanged);
        // Before any focus change the target is the page list, reported as true.
        QVERIFY(m_image->saveTarget());
        m_console->setFocus();
        QTRY_VERIFY(!m_image->saveTarget());
        m_list->setFocus();
        QTRY_VERIFY(m_image->saveTarget());
        // One signal per change of side: false when the console takes the focus, true when the
        // list gets it back.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
    }

    void doubleClickOpensTheImage() {
        const QString log = m_dir->path() + QStringLiteral("/shell.log");
        // While this names a file, an opened path is written to it as a line, which gives the test
        // something to count.
        qputenv("QUILB_SHELL_LOG", log.toLocal8Bit());
        listRow(0);
        // The first press of a double click puts the cursor on the row.
        QTest::mouseClick(m_console, Qt::LeftButton, Qt::NoModifier, consolePoint(2));
        QTest::mouseDClick(m_console, Qt::LeftButton, Qt::NoModifier, consolePoint(2));
        QTest::mouseClick(m_console, Qt::LeftButton, Qt::NoModifier, consolePoint(3));
        QTest::mouseDClick(m_console, Qt::LeftButton, Qt::NoModifier, consolePoint(3)); // missing: nothing
        // Put back before the checks, because a failing one returns at once and would leave later
        // tests writing to this log.
        qputenv("QUILB_SHELL_LOG", QByteArray());
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // One line for two double clicks: the missing picture in row 3 must not reach the shell.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first(), view(QStringLiteral("b.gif")));
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ImageConsoleTest)
#include "ImageConsoleTest.moc"
