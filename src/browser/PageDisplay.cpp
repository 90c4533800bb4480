/*
 * Shows the chosen rows of the page list in the browser. display() first removes what an earlier
 * display made, then walks the rows, finds or makes a file for each usable one and gathers the
 * results in m_shown, while m_sources keeps a page from being taken twice. After the walk it opens
 * a single page or writes a list page that links to them all. The walk's members hold for one
 * display only; m_state outlasts it, so the next clean-up still knows the local copies.
 */
#include "browser/PageDisplay.h"

#include "browser/DisplayUi.h"
#include "browser/GeneratedPage.h"
#include "browser/HtmlText.h"
#include "browser/ShowFiles.h"
#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "pageops/PageList.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "util/Addresses.h"
#include "util/Files.h"
#include "util/FreeName.h"
#include "util/LongWork.h"
#include "util/Paths.h"

#include <climits>

namespace browser {

namespace sep = catalogue::sep;

namespace {

// The links written by fillListPage() name this picture without a folder, so it is copied beside
// the list page. That method spells the name out itself, and the two must agree.
const QString IconName = QStringLiteral("HTMICO.GIF");

// True for a drive path such as C:\temp\a.htm, whose second character is a colon. A name relative
// to the view folder, such as sub\a.htm, gives false and must be joined to that folder before use.
bool isFullPath(const QString& file) {
    return file.size() >= 2 && file.at(1) == u':';
}

} // namespace

// Members are built in the order the header declares them: m_questions takes the scanner's
// resolver and m_saver takes both, so the scanner must stay declared before them. The scanner in
// turn needs the questions, which do not exist yet when it is built, so they are attached in the
// body.
PageDisplay::PageDisplay(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, DisplayUi& ui)
    : m_folders(folders), m_texts(texts), m_ui(ui), m_scanner(folders, texts.scan),
      m_questions(m_scanner.resolver(), folders.viewFolder, m_view),
      m_saver(folders, texts, m_scanner, m_questions, ui) {
    m_scanner.setUi(&ui);
    m_scanner.setAsker(&m_questions);
}

void PageDisplay::removeShowFiles() {
    // The namespace is written out because inside the class the plain name finds this method,
    // which takes no arguments.
    browser::removeShowFiles(m_state, m_folders);
}

// The level of a row is the code number of its character in the levels text. A row outside the
// text counts as level 0, so callers need not test the row first.
int PageDisplay::levelOf(int catalogueRow) const {
    const QString& levels = m_texts.catalogue.levels;
    return catalogueRow >= 0 && catalogueRow < levels.size() ? levels.at(catalogueRow).unicode() : 0;
}

// Looks the page up by the serial number of its catalogue row, which tells apart pages of the same
// name in different subfolders. When the row has no serial or the scan list gives no path, the
// bare file name stands in.
QString PageDisplay::relativePathOf(int catalogueRow, const QString& fileName) const {
    const QList<qint32>& serials = m_texts.catalogue.fileSerials;
    QString relative;
    if (catalogueRow >= 0 && catalogueRow < serials.size())
        relative = m_texts.scan.scanList.relativePathOfSerial(serials.at(catalogueRow));
    return relative.isEmpty() ? fileName : relative;
}

QString PageDisplay::copyIntoTemp(const QString& relative, const QString& address, const QString& title) {
    // Two cache subfolders may hold pages of the same name; the second copy gets a numbered name
    // so that each link of the list page shows its own page.
    const QString plain = util::JoinPath(m_folders.tempFolder, util::FileNameOf(relative));
    // Asks only about names handed out in this display, which is enough because display() cleans
    // the temporary folder before the walk. Lower case is used because Windows takes A.HTM and
    // a.htm for the same file.
    const auto copied = [&](const QString& candidate) { return m_copyTargets.contains(candidate.toLower()); };
    const QString target = util::freeName(plain, QStringLiteral("_"), copied).value_or(plain);
    m_copyTargets.insert(target.toLower());
    // Must precede the save, as m_saver works with this same scanner.
    m_scanner.setPageAddress(address);
    m_saver.saveOnePage(relative, target, title);
    return target;
}

// Call only when m_texts.browserCache is set, since it is dereferenced without a test.
QString PageDisplay::copyFromBrowserCache(const QString& fileName) {
    const catalogue::BrowserCacheCatalogue& view = *m_texts.browserCache;
    const int page = catalogue::browserCachePageOfRow(view, fileName);
    if (page < 0 || m_folders.tempFolder.isEmpty())
        return QString();
    const QString plain = util::JoinPath(m_folders.tempFolder, fileName);
    const auto copied = [&](const QString& candidate) { return m_copyTargets.contains(candidate.toLower()); };
    const QString target = util::freeName(plain, QStringLiteral("_"), copied).value_or(plain);
    const catalogue::PageCopy copy =
        catalogue::writeCachedPage(view, page, m_folders.tempFolder, util::FileNameOf(target));
    if (!copy.ok)
        return QString();
    // Recorded only after the copy succeeded, so a failed page does not use up its name.
    m_copyTargets.insert(target.toLower());
    m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + fileName + QStringLiteral("]"), 0);
    for (const catalogue::CopiedFile& picture : copy.pictures)
        m_ui.addConsoleLine(QStringLiteral("　　") + util::FileNameOf(picture.path), 0);
    return copy.page;
}

// Returns the name to show: the local copy when rewriting changed the page, otherwise the
// original, which then serves just as well.
QString PageDisplay::localCopyOf(const QString& relative, const QString& address) {
    const QString local = localCopyName(relative);
    const QString target = util::JoinPath(m_folders.viewFolder, local);
    // A file of the view folder that already carries the local copy's name is the user's own:
    // it is neither written over nor later removed, and the page is shown under its own name.
    if (util::FileExists(target))
        return relative;
    m_scanner.setPageAddress(address);
    m_scanner.readPage(util::JoinPath(m_folders.viewFolder, relative), relative);
    m_scanner.rewritePage(target, util::ParentFolder(target));
    // The original name is recorded, even for an unchanged page, and the clean-up derives the
    // copy's name from it. The early return above records nothing, which is what keeps the user's
    // own file from being deleted.
    m_state.localCopies += relative + sep::C2;
    return m_scanner.pageChanged() ? local : relative;
}

// `source` is the page's relative name and serves only to detect repeats; `file` is what gets
// opened or linked, possibly a copy under another name.
void PageDisplay::add(const QString& source, const QString& file, const QString& title) {
    m_sources.insert(source.toLower());
    m_shown.append({file, title});
}

void PageDisplay::gatherDeeper(int catalogueRow) {
    const catalogue::Catalogue& cat = m_texts.catalogue;
    const QList<qsizetype> starts = cat.rowStarts();
    if (catalogueRow < 0 || catalogueRow >= starts.size())
        return;
    qsizetype textEnd = cat.rowText.indexOf(sep::NUL);
    if (textEnd < 0)
        textEnd = cat.rowText.size();
    const int base = levelOf(catalogueRow);
    // The entries below a heading follow it directly, so the first one that is not deeper ends the
    // walk. With levels 1, 2, 3, 1, 2 and the heading in the first place, the second and third
    // entries are taken.
    for (int e = catalogueRow + 1; e < starts.size() && levelOf(e) > base; ++e) {
        const qsizetype end = e + 1 < starts.size() ? starts.at(e + 1) : textEnd;
        // The row's first character is skipped and its end is exclusive: with starts at 0 and 10,
        // characters 1 to 9 are split into title, address and file name.
        const QStringList cells = cat.rowText.mid(starts.at(e) + 1, end - starts.at(e) - 1).split(sep::C2);
        if (cells.size() < 3 || cells.at(1).isEmpty() || cells.at(2).isEmpty())
            continue;
        const QString relative = relativePathOf(e, cells.at(2));
        if (m_sources.contains(relative.toLower()))
            continue;
        const QString file =
            m_folders.cacheView ? copyIntoTemp(relative, cells.at(1), cells.at(0)) : localCopyOf(relative, cells.at(1));
        add(relative, file, cells.at(0));
    }
}

// Without a heading row, the title comes from the nearest row above the first page with a lower
// level. For levels 1, 2, 2 with the third row first selected, that is the first row's title.
QString PageDisplay::listTitle(const pageops::PageList& rows) const {
    if (m_haveHeading)
        return m_headingTitle;
    if (m_firstRow < 0)
        return QString();
    const int firstLevel = levelOf(rows.catalogueRowOf(m_firstRow));
    for (int r = m_firstRow - 1; r >= 0; --r) {
        if (levelOf(rows.catalogueRowOf(r)) < firstLevel)
            return rows.cell(0, r);
    }
    return QString();
}

// Takes the page by value because it is finished and closed here; a second attempt in another
// folder needs a new page from writePageHeader().
bool PageDisplay::fillListPage(GeneratedPage page, const QString& pageFolder) const {
    for (const Shown& shown : m_shown) {
        // Pages are named relative to the view folder; the link is made from the list page's folder.
        const QString file = isFullPath(shown.file) ? shown.file : util::JoinPath(m_folders.viewFolder, shown.file);
        page.addLine(QStringLiteral("<IMG SRC=\"HTMICO.GIF\"><A HREF=\"") + htmlEscape(hrefOf(file, pageFolder)) +
                     QStringLiteral("\" ><B>") + htmlEscape(shown.title) + QStringLiteral("</A></B><P>"));
    }
    page.addLine(QStringLiteral("</BODY></HTML>"));
    return page.close();
}

QString PageDisplay::writeListPage(const pageops::PageList& rows) {
    const QString title = listTitle(rows);
    QString path;
    GeneratedPage inView = writePageHeader(m_state, m_folders.viewFolder, path, title, QString(), true);
    const auto attributes = platform::fileAttributes(m_folders.viewFolder);
    // Attributes that cannot be read count as writable; the result of fillListPage() then decides.
    const bool readOnly = attributes && (*attributes & platform::AttrReadOnly);
    // Nothing is ever written into a browser's cache folder.
    if (!readOnly && !m_texts.browserCache && fillListPage(std::move(inView), m_folders.viewFolder)) {
        platform::copyFile(util::JoinPath(m_folders.programFolder, IconName),
                           util::JoinPath(m_folders.viewFolder, IconName));
        return path;
    }
    // A view folder that cannot take the list page (read-only, full): it goes into the temporary
    // folder with links to the pages' full paths, so the browser never gets a file that was not
    // written.
    const QString temp = m_folders.tempFolder;
    if (temp.isEmpty())
        return path;
    if (!util::FolderExists(temp))
        platform::createFolder(temp);
    QString inTemp = util::JoinPath(temp, util::FileNameOf(path));
    if (!fillListPage(writePageHeader(m_state, m_folders.viewFolder, inTemp, title, QString(), true), temp))
        return path;
    // The list page now lies in the temporary folder, so the shared state must name that place.
    m_state.lastListPage = inTemp;
    platform::copyFile(util::JoinPath(m_folders.programFolder, IconName), util::JoinPath(temp, IconName));
    return inTemp;
}

void PageDisplay::display(const pageops::PageList& rows) {
    m_ui.selectCursorRowIfNone();
    m_ui.setBusyPointer(true);
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(m_folders.viewFolder);

    pageops::ScanModes& modes = m_scanner.modes();
    modes = pageops::ScanModes();
    modes.displayMode = true;
    m_scanner.resetBatch();
    m_questions.resetMemory();
    // Must run before the walk: it deletes the temporary copies and clears the record of local
    // copies, so anything made earlier would be lost.
    removeShowFiles();
    if (m_folders.cacheView && !m_folders.tempFolder.isEmpty() && !util::FolderExists(m_folders.tempFolder))
        platform::createFolder(m_folders.tempFolder);

    m_shown.clear();
    m_sources.clear();
    m_copyTargets.clear();
    m_headingTitle.clear();
    m_haveHeading = false;
    m_firstRow = -1;

    // Nothing selected (the window selects the cursor row; without a window it is taken here).
    bool anySelected = false;
    for (int r = 0; r < rows.rowCount() && !anySelected; ++r)
        anySelected = rows.isSelected(r);

    int single = -1;
    int lowestLevel = INT_MAX;
    int firstLevel = -1;
    bool mixed = false;
    qsizetype count = 0;
    // Uses the same choice of rows as the walk below, so that `done` can reach `count`.
    for (int r = 0; r < rows.rowCount(); ++r)
        count += (anySelected ? rows.isSelected(r) : r == rows.cursorRow()) ? 1 : 0;
    // Stopped between two pages: nothing is opened; the copies made so far go with the other
    // files made for showing pages.
    util::WorkScope work(m_ui.longWork(), QStringLiteral("表示"), count);
    qsizetype done = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (anySelected ? !rows.isSelected(r) : r != rows.cursorRow())
            continue;
        if (!work.next(done))
            break;
        ++done;
        const int catalogueRow = rows.catalogueRowOf(r);
        const QString title = rows.cell(0, r);
        const QString fileName = rows.cell(2, r);
        if (fileName.isEmpty()) {
            // A heading row of the tree display: its title names the list page, and the deeper
            // entries after it are shown.
            m_headingTitle = title;
            m_haveHeading = true;
            m_firstRow = r;
            // A heading without an address only gives the list page its title. If several headings
            // are selected, the last one's title is used.
            if (!rows.cell(1, r).isEmpty())
                gatherDeeper(catalogueRow);
            continue;
        }
        if (m_firstRow < 0)
            m_firstRow = r;
        const QString relative = relativePathOf(catalogueRow, fileName);
        // Also skips pages a heading has already brought in. Their levels are then never compared,
        // so a heading selected together with its pages still leads to a list page.
        if (m_sources.contains(relative.toLower()))
            continue;
        QString file = relative;
        if (m_texts.browserCache) {
            // A page of a browser's cache: written with its pictures into the temporary folder.
            file = copyFromBrowserCache(fileName);
            if (file.isEmpty())
                continue;
        } else if (m_folders.cacheView) {
            const QString source = util::JoinPath(m_folders.viewFolder, relative);
            if (!util::FileExists(source))
                continue;
            // The readability test writes no console line; the copy below reports the page.
            modes.quietReading = true;
            const bool read = m_scanner.readPage(source, relative);
            modes.quietReading = false;
            if (!read)
                continue;
            file = copyIntoTemp(relative, rows.cell(1, r), title);
        }
        add(relative, file, title);
        const int level = levelOf(catalogueRow);
        if (firstLevel < 0)
            firstLevel = level;
        else if (level != firstLevel)
            mixed = true;
        // Strictly lower, so the first page of the lowest level wins. Levels 2, 1, 1 give `mixed`
        // true and `single` 1, the second page shown.
        if (level < lowestLevel) {
            lowestLevel = level;
            single = int(m_shown.size()) - 1;
        }
    }

    QString opened;
    if (work.stopped()) {
        m_ui.addConsoleLine(util::stoppedLine(QStringLiteral("表示"), done, count), 5);
    } else if (m_shown.isEmpty()) {
        m_ui.beep();
        m_ui.message(
            QStringLiteral("選択された HTMLファイルは、現在の表示フォルダーに存在しません") + QStringLiteral("\n\n") +
            QStringLiteral("指定アドレスに接続したいときは、［表示］ボタンを右クリックするか、表示メニューの「接続」を"
                           "クリックして下さい"));
    } else {
        bool listPage = false;
        QString page;
        if (m_shown.size() == 1) {
            page = m_shown.first().file;
        } else if (mixed) {
            page = m_shown.at(single).file;
        } else {
            page = writeListPage(rows);
            listPage = true;
        }
        opened = isFullPath(page) ? page : util::JoinPath(m_folders.viewFolder, page);
        // The paths alternate: a.htm is shown first, then a-0.htm, then a.htm again, because by
        // then the last opened path is a-0.htm. If renaming fails, the old path is opened.
        if (m_folders.cacheView && !listPage && opened.compare(m_state.lastOpened, Qt::CaseInsensitive) == 0) {
            // The browser would show its old copy of this path: the copy gets a new name.
            const QString renamed = nextShownName(opened);
            if (util::FileExists(renamed))
                platform::deleteFile(renamed);
            if (platform::renameFile(opened, renamed))
                opened = renamed;
        }
        platform::shellOpen(opened);
    }
    // Empty after a stop or when nothing was shown, so the next display has no path to avoid.
    m_state.lastOpened = opened;
    modes.displayMode = false;
    m_ui.setBusyPointer(false);
    m_ui.redrawConsole();
}

void PageDisplay::connect(const pageops::PageList& rows) {
    m_ui.focusPageList();
    // The row count is tested first, so no cell is read from an empty list.
    const QString address = rows.rowCount() > 0 ? rows.cell(1, rows.cursorRow()) : QString();
    if (address.isEmpty()) {
        m_ui.beep();
        m_ui.addConsoleLine(QStringLiteral("カーソル行にアドレスがないため、接続できません"), 8);
        return;
    }
    platform::shellOpen(util::BrowserAddressOf(address));
}

} // namespace browser
