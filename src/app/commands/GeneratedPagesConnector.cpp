/*
 * Builds the image list and link pages on command and lets their code act on the window through
 * this object. An image list page lives for one command only, while a single link page object is
 * kept, so that building and later selecting its rows go through the same instance. Both kinds use
 * the display connector's state, so that connector has to outlive this one. Each command first
 * lets pending events run.
 */
#include "app/commands/GeneratedPagesConnector.h"

#include "app/WindowContext.h"
#include "app/commands/DisplayConnector.h"
#include "dialogs/FolderComboBox.h"
#include "browser/ImageListPage.h"
#include "browser/LinkPage.h"
#include "browser/ShowFiles.h"
#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/FolderState.h"
#include "grid/GridInput.h"
#include "grid/PageListView.h"
#include "platform/Desktop.h"
#include "util/Paths.h"

#include <QAction>

namespace app {

using browser::ImageListPage;
using browser::LinkPage;

// The display reference is declared before the link page and so is bound first; the link page's
// construction goes through it to reach the shared state.
GeneratedPagesConnector::GeneratedPagesConnector(WindowContext& context, DisplayConnector& display)
    : WindowUi(context), m_display(display),
      m_linkPage(std::make_unique<LinkPage>(m_context.core.folders, m_context.core.texts, m_display.display().state(),
                                            *this)) {
    for (int i = 0; i < 3; ++i) {
        if (QAction* a = m_context.action(QStringLiteral("MENUMPIC%1").arg(i)))
            QObject::connect(a, &QAction::triggered, this, [this, i] { buildImageList(i); });
    }
    if (QAction* a = m_context.action(QStringLiteral("MENUMLNK")))
        QObject::connect(a, &QAction::triggered, this, [this] { buildLinkPage(); });
    if (QAction* a = m_context.action(QStringLiteral("MENUSELL")))
        QObject::connect(a, &QAction::triggered, this, [this] { selectLinkPageRows(); });
}

// Defined here because the header only declares LinkPage, and the unique pointer needs the
// complete type to delete it.
GeneratedPagesConnector::~GeneratedPagesConnector() = default;

void GeneratedPagesConnector::buildImageList(int sortIndex) {
    // The menu closes before the work starts.
    platform::processPendingEvents();
    ImageListPage page(m_display.display().state(), *this);
    // Without a folder box the name is empty, and the page is still built with it.
    QString folder = m_context.CACLST ? m_context.CACLST->currentText() : QString();
    // A browser cache view's pictures are answers in the browser's files: they are written
    // into a folder of the temporary folder, and its page lists them there.
    const catalogue::FolderState& folders = m_context.core.folders;
    // The folder is replaced only if there is a browser cache, a folder is shown and a temporary
    // folder is known. If one of these is missing, the page is built for the folder in the box.
    if (const auto& cache = m_context.core.texts.browserCache;
        cache && !folder.isEmpty() && !folders.tempFolder.isEmpty()) {
        folder = browser::cachedPicturesFolder(folders.tempFolder);
        // The pictures have to be on disk before the page is built, because build is then given
        // the folder they were written to.
        catalogue::writeCachedPictures(*cache, folder);
    }
    page.build(folder, sortIndex);
}

void GeneratedPagesConnector::buildLinkPage() {
    platform::processPendingEvents();
    m_linkPage->build(m_context.pages, m_context.core.state.windowsFolder);
}

// Works on the link page object made in the constructor, with the rows the page list holds now.
void GeneratedPagesConnector::selectLinkPageRows() {
    platform::processPendingEvents();
    m_linkPage->selectListed(m_context.pages);
}

void GeneratedPagesConnector::showConsoleFromTop() {
    lines().showFromTop();
}

void GeneratedPagesConnector::redrawConsole() {
    lines().redraw();
}

void GeneratedPagesConnector::focusDestinationBox() {
    if (m_context.DIRLST)
        m_context.DIRLST->setFocus();
}

// Selects the row without refreshing the widget, so a run of selections does not cost a refresh
// for each row; goListRow does refresh it.
void GeneratedPagesConnector::selectListRow(int row) {
    grid::GridSelectRow(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface(), row, true);
}

// Moves to the row and then refreshes the widget, which also brings out selections made before it.
void GeneratedPagesConnector::goListRow(int row) {
    grid::GridGoRowRefresh(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar(), row);
    m_context.GRIDDISP.refresh();
}

} // namespace app
