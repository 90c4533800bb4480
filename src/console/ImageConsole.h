#pragma once

// The image console CONGRD: the one-column grid beside the page list that shows the images of
// the cursor page and doubles as the status box. It lists a page's images when the page list's
// selection action runs (with AutoPicList on), previews the image of the cursor row (inside the
// main window in PICVIW, or in the picture viewer LiveForm), handles its own keys and mouse and
// the popup menu MENUCON, and keeps the save target and the console source folder.
//
// Clearing the console through clearConsole also forgets the source folder.

#include "pageops/PageOpsUi.h"
#include "pageops/ReferenceScanner.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QWidget;

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
struct ScanData;
} // namespace catalogue
namespace grid {
class GridView;
class MainLayout;
class PageListView;
} // namespace grid
namespace pageops {
class PageList;
}
namespace settings {
class SettingsStore;
}

namespace catalogue {
struct BrowserCacheCatalogue;
}

namespace console {

class ImageConsole : public QObject, public pageops::PageOpsUi {
    Q_OBJECT

public:
    // The console works on the controls of `form`, the main window, found by their names:
    // the page list GRIDDISP with its scroll bar SCRBAR, the console grid CONGRD, the preview
    // PICVIW, the popup MENUCON and its first item MCONNAM (which shows the image it was opened
    // on); the widget CONGRD stands on is the one the controls are laid out on. `layout` gives
    // consoleRight and prevInternal and lays the window out again; `store` holds the viewer's
    // place; `texts` gives the scan lists (whose image list loses the entries of deleted
    // images), the catalogue and, for a browser cache view folder, the cache's answers, from
    // which its pages' pictures are listed; `pages` is the page list as the commands read it.
    ImageConsole(QWidget& form, grid::MainLayout& layout, settings::SettingsStore& store,
                 const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts,
                 const pageops::PageList& pages, QObject* parent = nullptr);
    ~ImageConsole() override;

    // The page list's selection action: lists the images of the cursor page (AutoPicList on).
    void selectionAction();
    // The scan lists of the view folder were replaced: the image lookup is rebuilt at the next
    // listing. A change of the view folder is noticed by itself.

    // Console lines.
    void clearConsole(); // also empties the source folder
    int addConsoleLine(const QString& text, int colour, bool scroll = true) override;
    void setConsoleLine(int index, const QString& text) override;
    void replaceLastLine(const QString& text);
    void showConsoleFromTop() override;
    void setBusyPointer(bool busy) override;
    // Draws the lines added since the last frame now (the frame timer does it within 50 ms, and
    // a long command when it lets the window's events run and at its end).
    void flushLines();

    // The folder the image rows are looked up in; empty while the console holds only progress lines.
    const QString& sourceFolder() const { return m_sourceFolder; }
    void setSourceFolder(const QString& folder) { m_sourceFolder = folder; }

    // True: a save takes HTML pages with their images (the page list had the focus last);
    // false: image files only (the console had it).
    bool saveTarget() const { return m_saveTarget; }

    QString imagePathOfRow(int row) const;
    QString cursorImagePath(); // the image path of the cursor row, empty when none
    void previewRow(int row);
    // Whether the preview shows inside the main window (PrevInternal on, console at the right).
    bool internalPreview() const;
    const QImage& previewPicture() const { return m_picture; }
    int pictureLoads() const { return m_loads; } // pictures loaded from files so far

    // The popup commands (connected by app::ConsoleCommands); the path is the one MCONNAM shows.
    void copyToClipboard();
    void deleteImage(const QString& path);
    // MCONCOPY: asks for the copy of the image into the destination folder (copyRequested), or
    // says that no destination is set.
    void copyToDestination(const QString& path, const QString& destination);

    pageops::ReferenceScanner& scanner() { return m_scanner; }

signals:
    void saveTargetChanged(bool pagesWithImages);
    // The image `source` is to be copied to `target`, a file of the destination folder; the save
    // controller copies it with its overwrite question.
    void copyRequested(const QString& source, const QString& target);

private:
    void listPageImages();
    void listImageListPage();
    // The pictures the cache holds for the page of a browser cache view's row `fileName`.
    void listCachedPageImages(const catalogue::BrowserCacheCatalogue& view, const QString& fileName);
    void keyHandled(int key, int shift, bool moved, bool changed);
    void keyReleased(int key, int shift);
    void mousePressed(int button, int shift, int x, int y);
    void doubleClicked();
    void setSaveTarget(bool pagesWithImages);
    void showPopup(const QString& path, const QPoint& globalPos);
    void nextImageRow(bool down);
    void fitInternal(const QSize& natural);
    void fitViewer(const QSize& natural, const QString& path);
    void placeViewer(const QSize& natural);
    void reportUnreadable(const QString& path);
    QRect availableArea() const;
    QString viewFolder() const;

    QWidget& m_form;
    grid::MainLayout& m_layout;
    settings::SettingsStore& m_store;
    const catalogue::FolderState& m_folders;
    catalogue::CatalogueTexts& m_texts;
    const pageops::PageList& m_pages;
    QWidget* m_client = nullptr;
    grid::PageListView* m_GRIDDISP = nullptr;
    QScrollBar* m_SCRBAR = nullptr;
    grid::GridView* m_CONGRD = nullptr;
    QLabel* m_PICVIW = nullptr;
    QMenu* m_MENUCON = nullptr;
    QAction* m_MCONNAM = nullptr;
    pageops::ReferenceScanner m_scanner;
    QString m_sourceFolder;
    QImage m_picture;
    bool m_saveTarget = true;
    int m_loads = 0;
    int m_listing = 0;            // serial of the current listing; a newer one stops an older one
    QString m_unreadableReported; // the picture whose preview failed, said once
    QTimer m_frame;               // draws the lines added since the last frame
    bool m_scrollDue = false;     // a line added with scrolling: show the last line
    int m_drawFrom = -1;          // the first line added without scrolling, or changed, that is not drawn yet
};

} // namespace console
