#include "pageops/PageSaver.h"

#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/Separators.h"
#include "pageops/FileTests.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageText.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"
#include "pageops/SiteLayout.h"
#include "pageops/SiteSaver.h"
#include "platform/FileSystem.h"
#include "platform/FolderSync.h"
#include "util/Files.h"
#include "util/FreeName.h"
#include "util/ImageTypes.h"
#include "util/LongWork.h"
#include "util/Paths.h"
#include "util/Texts.h"

#include <algorithm>
#include <cstring>

namespace pageops {

namespace sep = catalogue::sep;

namespace {

const QString TempPageName = QStringLiteral("TEMP.HTM");
const QString WriteFailed = QStringLiteral("　　… 保存先に書き込めませんでした（空き容量を確認して下さい）");
const QString ReadFailed = QStringLiteral("　　… ファイル無し");

bool fileExists(const QString& path) {
    const auto entry = platform::findEntry(path);
    return entry && !entry->isFolder();
}

bool isImageListPage(const QString& fileName) {
    return fileName.startsWith(QStringLiteral("画像リスト")) || fileName.startsWith(QStringLiteral("画像一覧"));
}

bool isLinkBoundary(QChar c) {
    return c == u' ' || c == QChar(0x3000) || c == u'=' || c == u'\t' || c == u'"' || c == u'\'' || c == u'\r' ||
           c == u'\n';
}

// What may follow a linked name in a link: a boundary, the end of an unquoted value, or the
// fragment of the link ("page.htm#part").
bool endsLinkedName(QChar c) {
    return isLinkBoundary(c) || c == u'>' || c == u'#';
}

// A number as the count line shows it: a leading space for a positive number.
QString countText(int n) {
    return n >= 0 ? u' ' + QString::number(n) : QString::number(n);
}

} // namespace

PageSaver::PageSaver(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, ReferenceScanner& scanner,
                     ImageQuestions& questions, SaveUi& ui)
    : m_folders(folders), m_texts(texts), m_scanner(scanner), m_questions(questions), m_ui(ui) {}

QString PageSaver::saveNameOf(const SaveRow& row) {
    // A file of the browser's cache loses the number the cache gave its name.
    // A folder of saved pages shows the page's folder before its name.
    const QString fileName = util::FileNameOf(row.fileName);
    const QString name = catalogue::inIe5Cache(row.relativePath) ? catalogue::withoutCacheNumber(fileName) : fileName;
    return targetNameOf(name, row.address);
}

QString PageSaver::targetNameOf(const QString& fileName, const QString& address) {
    const QString fileExt = util::ExtensionOf(fileName);
    const QString addressExt = util::ExtensionOf(address);
    if (fileExt == QLatin1String("HTM") && addressExt == QLatin1String("HTML"))
        return fileName.left(fileName.lastIndexOf(u'.') + 1) + QLatin1String("html");
    if (fileExt == QLatin1String("HTML") && addressExt == QLatin1String("HTM"))
        return fileName.left(fileName.lastIndexOf(u'.') + 1) + QLatin1String("htm");
    return fileName;
}

QString PageSaver::renameListText() const {
    QString out;
    for (const Rename& r : m_renames)
        out += sep::CR + r.oldName + sep::C2 + r.newName;
    return out;
}

bool PageSaver::checkBeforeSaving(const QList<SaveRow>& selected, const QString& destinationBox) {
    m_ui.focusPageList();
    bool withoutPage = false;
    bool found = false;
    for (const SaveRow& row : selected) {
        if (!row.fileName.isEmpty()) {
            found = true;
            break;
        }
        withoutPage = true;
    }
    if (!found) {
        m_ui.beep();
        m_ui.message(withoutPage ? QStringLiteral("選択されたリストは、アドレスのみでホームページがありません")
                                 : QStringLiteral("保存したいホームページを、先に選択して下さい"));
        return false;
    }
    if (destinationBox.isEmpty() || !util::FolderExists(destinationBox)) {
        m_ui.beep();
        m_ui.message(QStringLiteral("「保存先」ボックスから転送先を選択するか、正しいフォルダー名を入力して下さい"));
        m_ui.focusDestinationBox();
        return false;
    }
    return true;
}

void PageSaver::resetBatch(const QString& destination) {
    m_renames.clear();
    m_renamesByOldName.clear();
    m_cacheFilesWritten.clear();
    m_cachePagesByUrl.clear();
    m_scanner.lists().linkList.reset();
    m_pagesDone = 0;
    m_pagesWritten = 0;
    m_pagesFailed = 0;
    m_notSaved.fill(0);
    m_scanner.modes().displayMode = false;
    m_scanner.modes().deleteListing = false;
    m_scanner.resetBatch();
    m_questions.resetMemory();
    // Clearing the console also forgets its source folder, so the folder is set afterwards.
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(destination);
}

void PageSaver::reportCacheFiles(const catalogue::PageCopy& copy) {
    // The lines a save gives each file of a page: shared with an earlier page of the batch, the
    // same file already in the destination, a new name for a clash, or a copy.
    for (const catalogue::CopiedFile& file : copy.pictures) {
        const QString fileName = util::FileNameOf(file.path);
        const bool stylesheet = util::ExtensionOf(fileName).compare(QLatin1String("CSS"), Qt::CaseInsensitive) == 0;
        const QString prefix = stylesheet                        ? QStringLiteral(" ・ｽﾀｲﾙｼｰﾄ: ")
                               : util::IsImageFileName(fileName) ? QStringLiteral(" ・画像: ")
                                                                 : QStringLiteral(" ・ﾌｧｲﾙ: ");
        const QString key = file.path.toLower();
        if (m_cacheFilesWritten.contains(key))
            m_ui.addConsoleLine(prefix + fileName + QStringLiteral("（共用）"), 1);
        else if (file.identical)
            m_ui.addConsoleLine(prefix + fileName +
                                    (stylesheet ? QStringLiteral("（保存先に同一内容あり）")
                                                : QStringLiteral("（保存先に同一画像あり）")),
                                1);
        else if (file.numbered)
            m_ui.addConsoleLine(prefix + fileName + QStringLiteral("（名前重複のため 名前を変更）"), 3);
        else
            m_ui.addConsoleLine(prefix + fileName + QStringLiteral("（コピー）"), 0);
        m_cacheFilesWritten.insert(key);
    }
}

namespace {

// The name of a browser cache page's copy in `destination`: the first of `name` and its numbered
// names that has no file or one with `bytes` (`identical` then), as its pictures' names are.
std::optional<QString> cachePageName(const QString& destination, const QString& name, const QByteArray& bytes,
                                     bool& identical) {
    const auto taken = [&](const QString& candidate) {
        const QString path = util::JoinPath(destination, candidate);
        identical = false;
        if (!fileExists(path))
            return false;
        identical = platform::readFile(path) == std::optional<QByteArray>(bytes);
        return !identical;
    };
    return util::freeName(name, QStringLiteral("～"), taken);
}

} // namespace

void PageSaver::noteCachePagesOfBatch(const QList<SaveRow>& selected, const QString& destination) {
    const catalogue::BrowserCacheCatalogue& view = *m_texts.browserCache;
    for (const SaveRow& row : selected) {
        const int page = row.fileName.isEmpty() ? -1 : catalogue::browserCachePageOfRow(view, row.fileName);
        if (page < 0)
            continue;
        const QString& url = view.responses.at(view.pages.at(page).response).url;
        const QString name = saveNameOf(row);
        m_cachePagesByUrl.insert(url, {name, name, row.address.toLower(), page});
    }
    findCachePageNames(destination);
}

QString PageSaver::cachePageNameOf(const QString& url) const {
    const auto linked = m_cachePagesByUrl.constFind(url);
    return linked == m_cachePagesByUrl.cend() ? QString() : linked->name;
}

void PageSaver::findCachePageNames(const QString& destination) {
    // A page of the batch whose name the destination holds may be there already, under that name
    // or a numbered one, its links naming the other pages' copies by the names they have there,
    // which the save does not know before it has saved them. Its copy is looked for ahead: the
    // first of its names whose file is the page, the names of the pages it links to being any
    // file names. The save then names the page by it in the links of the pages it saves, and
    // compares them whole as usual, so a batch saved again is found there, also pages that link
    // to pages saved after them under a numbered name. Only these pages are read ahead, and no
    // picture is written.
    const catalogue::BrowserCacheCatalogue& view = *m_texts.browserCache;
    const QString anyName(QChar(1));
    const auto linkedName = [&](const QString& url) { return m_cachePagesByUrl.contains(url) ? anyName : QString(); };
    for (CachePageOfBatch& entry : m_cachePagesByUrl) {
        if (!fileExists(util::JoinPath(destination, entry.plainName)))
            continue;
        const catalogue::PageCopy copy =
            catalogue::copyCachedPage(view, entry.page, destination, QStringLiteral("～"), linkedName, false, false);
        if (!copy.ok)
            continue;
        const QList<QByteArray> parts = copy.bytes.split('\x01');
        bool there = false;
        const auto taken = [&](const QString& candidate) {
            const QString path = util::JoinPath(destination, candidate);
            if (!fileExists(path))
                return false;
            const std::optional<QByteArray> bytes = platform::readFile(path);
            there = bytes && isPageWithLinkedNames(parts, *bytes);
            return !there;
        };
        const std::optional<QString> name = util::freeName(entry.plainName, QStringLiteral("～"), taken);
        if (name && there)
            entry.name = *name;
    }
}

bool PageSaver::isPageWithLinkedNames(const QList<QByteArray>& parts, const QByteArray& bytes) {
    // The parts of the page between its links' names, in order, each name a file name: it runs
    // up to a quote, a fragment, the tag's end or white space.
    if (!bytes.startsWith(parts.first()))
        return false;
    qsizetype at = parts.first().size();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        qsizetype end = at;
        while (end < bytes.size() && !std::strchr("\"'#> \t\r\n", bytes.at(end)))
            ++end;
        const QByteArray& part = parts.at(i);
        if (end == at || bytes.size() - end < part.size() ||
            std::memcmp(bytes.constData() + end, part.constData(), size_t(part.size())) != 0)
            return false;
        at = end + part.size();
    }
    return at == bytes.size();
}

bool PageSaver::saveFromBrowserCache(const SaveRow& row, const QString& destination, const QString& name) {
    const catalogue::BrowserCacheCatalogue& view = *m_texts.browserCache;
    const int page = catalogue::browserCachePageOfRow(view, row.fileName);
    if (page < 0) {
        m_failure = NotSaved::Unreadable;
        return false;
    }
    // Links to the other pages of the batch name their copies: the name each is saved under,
    // found ahead, or saved under already.
    const QString ownUrl = view.responses.at(view.pages.at(page).response).url;
    const auto linkedName = [this](const QString& url) { return cachePageNameOf(url); };
    const QString plainPath = util::JoinPath(destination, name);
    const int fileLine = m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + plainPath + u']', 1);
    const catalogue::PageCopy copy =
        catalogue::copyCachedPage(view, page, destination, QStringLiteral("～"), linkedName);
    if (!copy.ok) {
        m_failure = NotSaved::Unreadable;
        m_ui.addConsoleLine(ReadFailed, 0);
        return false;
    }
    bool identical = false;
    const std::optional<QString> free = cachePageName(destination, name, copy.bytes, identical);
    if (!free) {
        m_failure = NotSaved::NoFreeName;
        m_ui.addConsoleLine(
            QStringLiteral("　　… ") + notSavedText(m_failure) + QStringLiteral("（保存しませんでした）"), 5);
        return false;
    }
    const QString target = util::JoinPath(destination, *free);
    if (identical)
        m_ui.setConsoleLine(fileLine, QStringLiteral("HTMﾌｧｲﾙ [") + target + QStringLiteral("] 同一内容が既に存在"));
    else if (*free != name)
        m_ui.setConsoleLine(fileLine, QStringLiteral("HTMﾌｧｲﾙ [") + target + u']');
    if (!identical && !platform::writeFile(target, copy.bytes)) {
        noteWriteFailure();
        m_ui.addConsoleLine(WriteFailed, 5);
        return false;
    }
    // The links to pages of the batch go into the link list, so that a page saved later under
    // another name than the one found ahead is named by it here too; this page's own new name
    // is noted, also for the links that named it by the name found ahead.
    LinkList& links = m_scanner.lists().linkList;
    links.beginPage();
    for (const catalogue::CopiedLink& link : copy.links)
        links.add(link.name.toLower(), name.toLower(), m_cachePagesByUrl.value(link.url).address);
    // No URL list record is made: the URL list is the IE caches'.
    const QString address = row.address.toLower();
    if (*free != name)
        noteRename(name.toLower(), *free, address);
    const auto own = m_cachePagesByUrl.find(ownUrl);
    if (own != m_cachePagesByUrl.end()) {
        const QString foundAhead = own->name.toLower();
        if (foundAhead != name.toLower() && foundAhead != free->toLower())
            noteRename(foundAhead, *free, address);
        own->name = *free;
    }
    reportCacheFiles(copy);
    const bool anyWritten = std::any_of(copy.pictures.cbegin(), copy.pictures.cend(),
                                        [](const catalogue::CopiedFile& f) { return !f.identical; });
    if (!identical || anyWritten)
        ++m_pagesWritten;
    return true;
}

void PageSaver::savePages(const QList<SaveRow>& selected, const QString& destinationBox, const QString& destination,
                          bool askDoubtful) {
    m_scanner.modes().askDoubtful = askDoubtful;
    if (!checkBeforeSaving(selected, destinationBox))
        return;
    if (m_folders.viewFolder == destination) {
        m_ui.message(QStringLiteral("転送元と保存先が同じフォルダーです"));
        return;
    }
    resetBatch(destination);
    // The pages and images of the batch reach the disk's folder entries with one sync of each
    // destination folder at the end, instead of one per file.
    platform::DeferredFolderSync folderSync(destination);
    if (savesTree(selected)) {
        saveTree(selected, destination, folderSync);
        return;
    }
    if (m_texts.browserCache)
        noteCachePagesOfBatch(selected, destination);
    qsizetype pages = 0;
    for (const SaveRow& row : selected) {
        if (!row.fileName.isEmpty()) {
            m_scanner.lists().batchPages.insert(saveNameOf(row).toLower());
            ++pages;
        }
    }
    // Stopped between two pages: the pages done are complete (and their links are fixed below),
    // the others are not touched.
    util::WorkScope work(m_ui.longWork(), QStringLiteral("保存"), pages);
    for (const SaveRow& row : selected) {
        if (!work.next(m_pagesDone))
            break;
        const QString target = saveNameOf(row);
        m_ui.addConsoleLine(QStringLiteral("コピー中：") + row.fileName, 2);
        if (row.fileName.isEmpty())
            continue;
        m_scanner.setPageAddress(row.address);
        if (isImageListPage(util::FileNameOf(row.fileName))) {
            m_ui.message(QStringLiteral("画像一覧や画像リストはコピーできません"));
            continue;
        }
        const bool saved = m_texts.browserCache
                               ? saveFromBrowserCache(row, destination, target)
                               : saveOnePage(row.relativePath, util::JoinPath(destination, target), row.title);
        ++m_pagesDone;
        // A page that did not reach the destination keeps its state: it was not saved.
        if (saved) {
            markSaved(row);
        } else {
            ++m_pagesFailed;
            ++m_notSaved[size_t(m_failure)];
        }
    }
    if (m_pagesDone != 0) {
        if (m_pagesDone > 1 && !m_renames.isEmpty())
            fixLinks(destination);
        folderSync.syncNow();
        addCountLines();
        m_ui.showFreeSpace(destination);
        m_ui.beep();
    }
    if (work.stopped())
        m_ui.addConsoleLine(util::stoppedLine(QStringLiteral("保存"), m_pagesDone, pages), 5);
    reportNotSaved(work.stopped() ? pages - m_pagesDone : 0);
    m_temporaryPages.clear(m_folders.programFolder);
    m_ui.redrawConsole();
    m_ui.focusPageList();
    m_ui.destinationSaved(destination);
}

bool PageSaver::savesTree(const QList<SaveRow>& selected) const {
    // Pages of a folder of saved pages that lie in several folders keep their tree; a cache
    // view, one page and the pages of one folder are saved beside each other.
    if (m_folders.cacheView)
        return false;
    QStringList pages;
    for (const SaveRow& row : selected) {
        if (!row.fileName.isEmpty() && !row.relativePath.contains(u':'))
            pages.append(row.relativePath);
    }
    return spansFolders(pages);
}

void PageSaver::saveTree(const QList<SaveRow>& selected, const QString& destination,
                         platform::DeferredFolderSync& folderSync) {
    QList<SaveRow> rows;
    for (const SaveRow& row : selected) {
        if (row.fileName.isEmpty())
            continue;
        if (isImageListPage(util::FileNameOf(row.fileName))) {
            m_ui.message(QStringLiteral("画像一覧や画像リストはコピーできません"));
            continue;
        }
        rows.append(row);
    }
    m_ui.setBusyPointer(true);
    SiteSaver site(m_folders, m_texts, m_ui);
    const SiteSaver::Result result = site.save(rows, destination);
    m_ui.setBusyPointer(false);
    m_pagesDone = result.pagesDone;
    m_pagesWritten = result.pagesWritten;
    m_pagesFailed = result.pagesFailed;
    if (m_pagesDone != 0) {
        folderSync.syncNow();
        addCountLines();
        if (result.outsideLinks != 0)
            m_ui.addConsoleLine(countText(result.outsideLinks) +
                                    QStringLiteral("個のリンクは、コピーしなかったファイルを指すため元のままです"),
                                2);
        m_ui.showFreeSpace(destination);
        m_ui.beep();
    }
    if (result.stopped)
        m_ui.addConsoleLine(util::stoppedLine(QStringLiteral("保存"), m_pagesDone, rows.size()), 5);
    m_notSaved = result.notSaved;
    reportNotSaved(result.stopped ? rows.size() - m_pagesDone : 0);
    m_ui.redrawConsole();
    m_ui.focusPageList();
    m_ui.destinationSaved(destination);
}

void PageSaver::addCountLines() {
    // Pages that could not be written are not counted, and a batch in which every page failed
    // does not claim that identical copies were found.
    if (m_pagesWritten != 0) {
        m_ui.addConsoleLine(countText(m_pagesDone - m_pagesFailed) + QStringLiteral("個のホームページをコピーしました"),
                            2);
    } else if (m_pagesFailed < m_pagesDone) {
        m_ui.addConsoleLine(QStringLiteral("保存先に全く同じ内容のファイルが"), 2);
        m_ui.addConsoleLine(QStringLiteral("存在するため、コピーしませんでした"), 2);
    }
}

void PageSaver::markSaved(const SaveRow& row) {
    if (!m_folders.cacheView || row.catalogueRow < 0)
        return;
    QString& states = m_texts.catalogue.states;
    if (row.catalogueRow >= states.size() || states.at(row.catalogueRow) != sep::StatePage)
        return;
    states[row.catalogueRow] = sep::StateSaved;
    m_texts.catalogue.changed = true;
    m_ui.rowMarkChanged(row.catalogueRow, sep::StateSaved);
}

bool PageSaver::samePageAt(const QString& path) const {
    const auto bytes = platform::readFile(path);
    if (!bytes)
        return false;
    PageText other;
    other.setBytes(*bytes);
    // The whole page decides, what follows a NUL character too.
    const PageText& page = m_scanner.page();
    return other.text() == page.text();
}

bool PageSaver::saveOnePage(const QString& page, const QString& target, const QString& title) {
    m_ui.setBusyPointer(true);
    const bool saved = writeOnePage(page, target, title);
    m_ui.setBusyPointer(false);
    return saved;
}

bool PageSaver::writeOnePage(const QString& page, const QString& target, const QString& title) {
    const QString source = page.contains(u':') ? page : util::JoinPath(m_folders.viewFolder, page);
    const QString folder = util::ParentFolder(target);
    const std::optional<QString> tempName = temporaryPageFor(target);
    if (!tempName) {
        m_failure = NotSaved::NoFreeName;
        m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + target + u']', 1);
        m_ui.addConsoleLine(WriteFailed, 5);
        return false;
    }
    const QString temp = *tempName;
    const ScanModes& modes = m_scanner.modes();

    // The page is read once and rewritten in memory under the name of the temporary page file;
    // only its final form is written, straight under its final name through the atomic replace
    // (one temporary file beside it, then a rename). Nothing half-written ever carries the final
    // name, and no second temporary copy is made.
    const std::optional<QByteArray> bytes = platform::readFile(source);
    m_failure = NotSaved::Unreadable;
    if (!bytes) {
        m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + target + u']', 1);
        m_ui.addConsoleLine(ReadFailed, 0);
        return false;
    }
    m_scanner.modes().imagesOnly = false;
    if (!m_scanner.readPage(temp, target, bytes, source))
        return false;
    const bool writePage = m_scanner.rewritePageText(folder);
    // Compared and written in its final form: links to pages renamed earlier in the batch are
    // fixed now, so a page is written once and an identical copy is recognised as such.
    fixKnownLinks(util::FileNameOf(target).toLower());

    QString finalTarget = target;
    bool identical = false;
    if (!modes.displayMode && fileExists(target)) {
        identical = samePageAt(target);
        if (!identical) {
            // The first numbered name without a file, or one that already holds this page. Past
            // 99 the numbers grow a digit, so no other page is ever written over.
            const auto taken = [&](const QString& candidate) {
                if (candidate.compare(temp, Qt::CaseInsensitive) == 0)
                    return true;
                if (!fileExists(candidate))
                    return false;
                identical = samePageAt(candidate);
                return !identical;
            };
            const std::optional<QString> free = util::firstFreeName(target, QStringLiteral("～"), taken);
            if (!free) {
                // Every numbered name is another file's: none is written over, nothing is written.
                m_failure = NotSaved::NoFreeName;
                m_ui.addConsoleLine(
                    QStringLiteral("　　… ") + notSavedText(m_failure) + QStringLiteral("（保存しませんでした）"), 5);
                return false;
            }
            finalTarget = *free;
            m_ui.setConsoleLine(m_scanner.fileLine(), QStringLiteral("HTMﾌｧｲﾙ [") + finalTarget + u']');
        }
    }

    if (identical && m_scanner.lists().copyList.isEmpty()) {
        noteNewName(target, finalTarget, identical, title, source);
        m_ui.setConsoleLine(m_scanner.fileLine(),
                            QStringLiteral("HTMﾌｧｲﾙ [") + finalTarget + QStringLiteral("] 同一内容が既に存在"));
        return true;
    }
    if (!writePage)
        return true; // a display copy outside a cache view that needs no change is shown as it is
    // A page already there with this content is kept as it is; only its images are copied.
    if (!identical && !platform::writeFile(finalTarget, m_scanner.page().bytes())) {
        noteWriteFailure();
        m_ui.addConsoleLine(WriteFailed, 5);
        return false;
    }
    noteNewName(target, finalTarget, identical, title, source);
    const QStringList missing = m_scanner.copyImages(folder);
    for (const QString& name : missing)
        m_ui.addConsoleLine(QStringLiteral("　　… 画像をコピーできませんでした: ") + name, 5);
    ++m_pagesWritten;
    return true;
}

void PageSaver::noteNewName(const QString& target, const QString& finalTarget, bool identical, const QString& title,
                            const QString& source) {
    // Only a page that is in the destination under its new name gets links and a URL list
    // record pointing to that name.
    if (finalTarget == target)
        return;
    // The old name is the key the links are matched by (their search copy is lower case); the
    // new name keeps the case the copy is written with.
    const QString address = m_scanner.resolver().pageAddress();
    noteRename(util::FileNameOf(target).toLower(), util::FileNameOf(finalTarget),
               address.isEmpty() ? ReferenceScanner::pageKeyOf(source) : address.toLower());
    if (identical)
        return;
    const int slash = int(address.lastIndexOf(u'/'));
    if (slash >= 0) {
        const QString newAddress = address.left(slash + 1) + util::FileNameOf(finalTarget);
        if (m_texts.urlList.indexOfAddress(newAddress) < 0)
            m_texts.urlList.append(title, newAddress, u'0');
    }
}

void PageSaver::noteRename(const QString& oldName, const QString& newName, const QString& page) {
    m_scanner.lists().linkList.renameCopiedPage(oldName, newName);
    m_renamesByOldName[oldName].append(int(m_renames.size()));
    m_renames.append({oldName, newName, page});
}

void PageSaver::noteWriteFailure() {
    m_failure = notSavedAfterWriteFailure();
}

void PageSaver::reportNotSaved(qsizetype stoppedBefore) {
    if (m_pagesFailed == 0)
        return;
    QStringList reasons;
    QString listed;
    for (int r = 0; r < NotSavedReasons; ++r) {
        const int n = m_notSaved[size_t(r)];
        if (n == 0)
            continue;
        reasons.append(notSavedText(NotSaved(r)) + u' ' + QString::number(n) + QStringLiteral(" 個"));
        listed += QStringLiteral("\n・") + notSavedText(NotSaved(r)) + QStringLiteral(": ") + QString::number(n) +
                  QStringLiteral(" 個");
    }
    const QString count = QString::number(m_pagesFailed);
    m_ui.addConsoleLine(QStringLiteral("保存できなかったページ: ") + count + QStringLiteral(" 個（") +
                            reasons.join(QStringLiteral("、")) + QStringLiteral("）"),
                        5);
    QString text = count + QStringLiteral(" 個のページを保存できませんでした。\n") + listed;
    if (stoppedBefore > 0)
        text += QStringLiteral("\n\n中止したため保存しなかったページ: ") + QString::number(stoppedBefore) +
                QStringLiteral(" 個");
    m_ui.message(text);
}

std::optional<QString> PageSaver::temporaryPageFor(const QString& target) const {
    // "TEMP.HTM" beside the target, unless a file of that name is there already (a page of the
    // user's, or the target itself in another letter case): then the first free numbered name,
    // so the temporary copy never replaces a file. Nor is it the name of another page of the
    // batch: the note of temporary copies outlives a save that dies, and the next start deletes
    // what it names. None when every numbered name is taken.
    const QString folder = util::ParentFolder(target);
    const QSet<QString>& batchPages = m_scanner.lists().batchPages;
    const auto taken = [&](const QString& name) {
        const QString temp = util::JoinPath(folder, name);
        return fileExists(temp) || temp.compare(target, Qt::CaseInsensitive) == 0 ||
               batchPages.contains(name.toLower());
    };
    const std::optional<QString> name = util::freeName(TempPageName, QStringLiteral("_"), taken);
    return name ? std::optional<QString>(util::JoinPath(folder, *name)) : std::nullopt;
}

bool PageSaver::writeBack(const QString& path) {
    if (platform::writeFile(path, m_scanner.page().bytes()))
        return true;
    m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + path + u']', 1);
    m_ui.addConsoleLine(WriteFailed, 5);
    return false;
}

bool PageSaver::replaceLinkedName(PageText& page, const QString& linkedFile, const QString& newName) {
    // A page that cannot hold the "～" of the new name names it %-escaped, as a browser reads it.
    const QString written =
        page.canHold(QChar(0xFF5E)) ? newName : QString(newName).replace(QChar(0xFF5E), QStringLiteral("%EF%BD%9E"));
    bool replaced = false;
    int from = 1;
    for (;;) {
        const int at = util::InStr(page.searchCopy(), linkedFile, from);
        if (at == 0)
            break;
        const int after = at + int(linkedFile.size());
        const QString& lower = page.searchCopy();
        if (at > 1 && after <= lower.size() && isLinkBoundary(lower.at(at - 2)) &&
            endsLinkedName(lower.at(after - 1))) {
            page.replace(at, int(linkedFile.size()), written);
            replaced = true;
            from = at + int(written.size());
        } else {
            from = at + 1;
        }
    }
    return replaced;
}

QString PageSaver::newNameOf(const LinkList::Record& link) const {
    const auto found = m_renamesByOldName.constFind(link.linkedFile);
    if (found == m_renamesByOldName.cend())
        return QString();
    for (int i : *found) {
        // Another site's page of the same name is not the one the link names.
        const Rename& r = m_renames.at(i);
        if (link.target.isEmpty() || r.page == link.target)
            return r.newName;
    }
    return QString();
}

void PageSaver::fixKnownLinks(const QString& pageName) {
    // The links of this page to pages renamed earlier in the batch: the link fix-up at the end
    // of the batch then finds nothing left to change in the page.
    if (m_renames.isEmpty())
        return;
    const LinkList& links = m_scanner.lists().linkList;
    for (int i : links.recordsOfPage(pageName)) {
        const LinkList::Record& link = links.records().at(i);
        const QString newName = newNameOf(link);
        if (!newName.isEmpty())
            replaceLinkedName(m_scanner.page(), link.linkedFile, newName);
    }
}

void PageSaver::fixLinks(const QString& destination) {
    ScanModes& modes = m_scanner.modes();
    modes.quietReading = true;
    QString held;
    bool replaced = false;
    // The pages saved get their links fixed however the save ended, so the window's events run
    // meanwhile but a stop request does not end this pass.
    util::LongWork* work = m_ui.longWork();
    for (const LinkList::Record& link : m_scanner.lists().linkList.records()) {
        const QString newName = newNameOf(link);
        if (newName.isEmpty())
            continue;
        if (work)
            work->workStep(m_pagesDone);
        const QString path = util::JoinPath(destination, link.copiedPage);
        if (path.toLower() != held.toLower()) {
            if (replaced && !held.isEmpty())
                writeBack(held);
            replaced = false;
            held = path;
            if (!m_scanner.readPage(path, path))
                continue;
        }
        if (replaceLinkedName(m_scanner.page(), link.linkedFile, newName))
            replaced = true;
    }
    if (replaced && !held.isEmpty())
        writeBack(held);
    modes.quietReading = false;
}

void PageSaver::saveImagesOnly(const QList<SaveRow>& selected, const QString& destinationBox) {
    if (!checkBeforeSaving(selected, destinationBox))
        return;
    const QString destination = destinationBox;
    m_scanner.resetBatch();
    m_cacheFilesWritten.clear();
    m_questions.resetMemory();
    m_scanner.lists().linkList.reset();
    ScanModes& modes = m_scanner.modes();
    modes.displayMode = false;
    modes.deleteListing = false;
    modes.imagesOnly = true;
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(destination);
    m_ui.addConsoleLine(QStringLiteral("【") + destination + QStringLiteral("へ画像のみ保存】"), 2);
    platform::DeferredFolderSync folderSync(destination);
    modes.quietReading = true;
    util::WorkScope work(m_ui.longWork(), QStringLiteral("画像の保存"), selected.size());
    int done = 0;
    for (const SaveRow& row : selected) {
        if (!work.next(done))
            break;
        ++done;
        m_ui.addConsoleLine(QStringLiteral("●コピー：") + row.fileName + QStringLiteral("で参照する画像"), 2);
        if (row.fileName.isEmpty())
            continue;
        const QString page =
            row.relativePath.contains(u':') ? row.relativePath : util::JoinPath(m_folders.viewFolder, row.relativePath);
        if (util::FileNameOf(page).startsWith(QStringLiteral("画像リスト"))) {
            m_ui.message(QStringLiteral("画像リストはコピーできません"));
            continue;
        }
        if (m_texts.browserCache) {
            // The pictures the cache holds for the page, named and reported as a save does.
            const int cached = catalogue::browserCachePageOfRow(*m_texts.browserCache, row.fileName);
            const catalogue::PageCopy copy =
                cached < 0 ? catalogue::PageCopy{}
                           : catalogue::writeCachedPage(*m_texts.browserCache, cached, destination, QString(),
                                                        QStringLiteral("～"), true);
            if (copy.pictures.isEmpty())
                m_ui.addConsoleLine(QStringLiteral("　参照する画像無し"), 2);
            reportCacheFiles(copy);
            continue;
        }
        if (!fileExists(page))
            continue;
        m_scanner.readPage(page, page);
        m_scanner.setPageAddress(row.address);
        m_scanner.rewritePage(util::JoinPath(destination, TempPageName), destination);
        if (m_scanner.lists().copyList.isEmpty())
            m_ui.addConsoleLine(QStringLiteral("　参照する画像無し"), 2);
        else
            m_scanner.copyImages(destination);
    }
    modes.quietReading = false;
    modes.imagesOnly = false;
    if (work.stopped())
        m_ui.addConsoleLine(util::stoppedLine(QStringLiteral("画像の保存"), done, selected.size()), 5);
    m_ui.redrawConsole();
    m_ui.focusPageList();
}

void PageSaver::Save(const QString& destination, bool saveTarget, const QList<SaveRow>& selected,
                     const QString& destinationBox, const QString& consoleImage) {
    if (saveTarget) {
        savePages(selected, destinationBox, destination, true);
        return;
    }
    if (consoleImage.isEmpty()) {
        m_ui.message(QStringLiteral("画像ﾌｧｲﾙが指定されていません"));
        return;
    }
    m_questions.copyOneImage(consoleImage, util::JoinPath(destination, util::FileNameOf(consoleImage)), m_ui);
}

} // namespace pageops
