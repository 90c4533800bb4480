#include "app/LoadSequence.h"

#include "app/LeftoverFiles.h"
#include "app/ListForm.h"
#include "app/WindowPlace.h"
#include "app/commands/CatalogueView.h"
#include "app/commands/DeleteConnector.h"
#include "catalogue/BrowserCache.h"
#include "catalogue/BrowserCacheFolders.h"
#include "catalogue/BrowserFolders.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/Refresh.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PickFolder.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "pageops/TemporaryPageNote.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/PrivateProfile.h"
#include "platform/SystemTime.h"
#include "settings/FolderRegistry.h"
#include "settings/LevelColourTable.h"
#include "settings/SettingKeys.h"
#include "util/DateStamp.h"
#include "util/Texts.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include <system_error>

namespace app {

namespace keys = settings::keys;

void LoadSequence::run() {
    m_form.m_core.state.loading = true;
    // 1-2: the separators and character classes belong to their users; screen metrics.
    m_form.m_core.state.twipsPerPixelX = platform::twipsPerPixelX();
    m_form.m_core.state.twipsPerPixelY = platform::twipsPerPixelY();
    m_form.m_core.state.displayColourCount = platform::displayColourCount();

    // 3-6: WINDIR and the folders, with the browser's defaults taken (and written) only when
    // they exist; at a first start the caches of the user profiles are offered too.
    if (m_form.m_core.readFolders())
        offerProfileCaches();
    // Whether the view folder holds a cache of today's browsers is asked first when it is
    // shown: the folders are walked for that meanwhile, while the window is made ready.
    catalogue::findBrowserCachesAhead(m_form.m_core.folders.viewFolder);

    // 7: destination list, then the stored destination.
    m_form.m_registry->FillDestinations(m_form.m_core.store.readText(keys::DestDir));
    std::future<QStringList> leftoverTemps = removeCrashLeftovers();

    // 8-9: the browser-cache flag, the tree indent base, the loading flag, flat label buttons.
    m_form.m_core.folders.ie3Installed = m_form.m_core.store.readFlag(keys::IE3_Installed, 0);
    m_form.m_layout.state.loading = true;
    for (QLabel* label : {m_form.PRVBTN, m_form.TOPBTN, m_form.SRTBTN[0], m_form.SRTBTN[1], m_form.SRTBTN[2]})
        label->setFrameShape(QFrame::NoFrame);

    // 10-12: level colours and display flags.
    m_form.m_core.state.levelColours = settings::levelColourTable(m_form.m_core.store.readNumber(keys::TopColor, 1));
    m_form.m_core.state.levelColouring = m_form.m_core.store.readSwitch(keys::COLOR);

    // 13: the page list font.
    const QString fontName = m_form.m_core.store.readText(keys::FontName);
    if (!fontName.isEmpty()) {
        QFont font = m_form.GRIDDISP->font();
        font.setFamily(fontName);
        const QString size = m_form.m_core.store.readText(keys::FontSize);
        if (!size.isEmpty())
            font.setPointSizeF(qMax(1.0, util::Val(size)));
        font.setBold(m_form.m_core.store.readFlag(keys::FontBold, 0));
        m_form.GRIDDISP->setGridFont(font);
    }

    // 14-16: console and preview flags, colours, the find text.
    m_form.m_layout.state.consoleWidth = m_form.m_core.store.readNumber(keys::ConsoleWidth, 0);
    m_form.m_layout.consoleRight = m_form.m_core.store.readFlag(keys::ConsoleRight, -1);
    m_form.m_layout.prevInternal = m_form.m_core.store.readFlag(keys::PrevInternal, -1);
    m_form.applyColours();
    m_form.m_core.findString = m_form.m_core.store.readText(keys::FindString);

    // 17: the console grid, its text in the window-text colour.
    grid::GridRec& console = m_form.CONGRD->rec();
    console.ColCount = 1;
    console.ShowCursor = true;
    console.CursorFrame = true;
    console.LevelColors = true;
    m_form.CONGRD->surface().setBackColour(keys::SystemColour + 5);
    m_form.CONGRD->surface().setForeColour(keys::SysWindowText);

    // 18-20: place and size, the stored widths of the title and URL columns (0 keeps the
    // designed width), then show the window disabled and let it paint.
    applyStoredPlace();
    // The column shares are taken against the list as wide as the stored window makes it, so
    // the window is laid out at its stored size before the stored widths are put in; taken
    // against the designed list width they would add up to more than the list and fall back
    // to 40 % and 30 %.
    if (m_form.layout())
        m_form.layout()->activate();
    m_form.m_layout.onResize(&m_form, m_form.centralWidget());
    const int colWidth0 = m_form.m_core.store.readNumber(keys::ColWidth0, 0);
    const int colWidth1 = m_form.m_core.store.readNumber(keys::ColWidth1, 0);
    if (colWidth0 != 0)
        m_form.ITMNAM[0]->resize(colWidth0 / m_form.m_core.state.twipsPerPixelX, m_form.ITMNAM[0]->height());
    if (colWidth1 != 0)
        m_form.ITMNAM[1]->resize(colWidth1 / m_form.m_core.state.twipsPerPixelX, m_form.ITMNAM[1]->height());
    m_form.m_layout.onResize(&m_form, m_form.centralWidget());
    m_form.m_view->setWindowEnabled(false);
    m_form.show();
    m_form.m_layout.state.loading = false;
    platform::processPendingEvents();
    // The temporary files of atomic writes a crash left, looked for while the window was made
    // ready: they go before the lists are read and written.
    removeLeftoverTemps(leftoverTemps.get());

    // 21-24: the list stamp of this run, the URL list, a fresh assembly when asked for.
    m_form.m_core.texts.listStamp = util::DateStamp(platform::dateTimeText(platform::now()));
    m_form.m_refresh->loadLists(m_form.m_core.store.readFlag(keys::ReadNewURL, 0));

    // 25: the view-folder list; selecting the view folder builds or loads its catalogue. A view
    // folder that is not set or no longer exists is not in the list, so nothing would be built:
    // the user is told where to set it instead of facing an empty list.
    if (!m_form.m_registry->FillViewFolders(m_form.m_core.folders.viewFolder)) {
        m_form.m_view->showMessage(catalogue::FolderScanner::missingViewFolderMessage());
        // A newcomer (no settings file before this start, no cache found) is led on to choose
        // a folder straight away.
        if (!m_form.m_core.state.settingsFileExisted && m_form.m_core.folders.viewFolder.isEmpty() &&
            !m_form.m_core.state.closeRequested)
            offerFirstFolder();
    }
    catalogue::dropBrowserCachesAhead();
    // Rows of a delete the last run did not finish, whose files are gone already.
    m_form.m_delete->finishInterruptedDelete();

    // 26-27.
    m_form.m_view->setWindowEnabled(true);
    m_form.m_core.state.loading = false;
    // A close that arrived meanwhile is carried out by the start-up routine as soon as the load
    // returns; the daily search would only delay it.
    if (!m_form.m_core.state.closeRequested)
        m_form.m_refresh->dailySearchIfDue();
    // The first catalogue is built: what its building freed goes back to the system.
    platform::returnFreeMemory();
}

std::future<QStringList> LoadSequence::removeCrashLeftovers() {
    QStringList folders{m_form.m_core.folders.viewFolder, m_form.m_core.folders.backupFolder};
    for (const settings::FolderRegistry::Entry& e :
         settings::FolderRegistry::parseDestinationList(m_form.m_registry->ReadDestinationList()))
        folders.append(e.path);
    folders += m_form.m_core.store.readText(keys::ListDir).split(u'|', Qt::SkipEmptyParts);
    const QString program = m_form.m_core.state.programFolder;
    pageops::TemporaryPageNote::removeLeftovers(program);
    // Finding them reads every cache subfolder of the view folder (200,000 names and more), while
    // making the window ready needs nothing of them.
    const auto find = [program, temp = m_form.m_core.folders.tempFolder, folders] {
        return findLeftoverTemps(program, temp, folders);
    };
    try {
        return std::async(std::launch::async, find);
    } catch (const std::system_error&) {
        std::promise<QStringList> found;
        found.set_value(find());
        return found.get_future();
    }
}

void LoadSequence::applyStoredPlace() {
    const int tx = m_form.m_core.state.twipsPerPixelX;
    const int ty = m_form.m_core.state.twipsPerPixelY;
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();

    // The size keys are read from the same section spelled in capitals.
    const QString width = platform::getPrivateProfileString(QStringLiteral("OPTIONS"), keys::WIDTH, QString(),
                                                            m_form.m_core.store.file());
    const bool placeStored = !m_form.m_core.store.readText(keys::PositionX).isEmpty() ||
                             !m_form.m_core.store.readText(keys::PositionY).isEmpty();
    // Without a stored size (the first start, or a program ended before its window was ever
    // resized), the window takes the share of the screen the designed size had.
    const QRect fitted = screens.isEmpty() ? QRect() : firstStartGeometry(screens.first());
    if (!width.trimmed().isEmpty()) {
        const QString height = platform::getPrivateProfileString(QStringLiteral("OPTIONS"), keys::HEIGHT, QString(),
                                                                 m_form.m_core.store.file());
        // An absent height applies 0; the layout's minimum size then takes over.
        m_form.resize(settings::SettingsStore::numberValue(width) / tx,
                      settings::SettingsStore::numberValue(height) / ty);
    } else if (fitted.isValid()) {
        m_form.resize(fitted.size());
    }
    if (!placeStored && fitted.isValid()) {
        // Centred on the screen.
        const QRect screen = screens.first();
        m_form.move(screen.x() + (screen.width() - m_form.width()) / 2,
                    screen.y() + (screen.height() - m_form.height()) / 2);
        return;
    }
    const QPoint stored(m_form.m_core.store.readNumber(keys::PositionX, 0) / tx,
                        m_form.m_core.store.readNumber(keys::PositionY, 0) / ty);
    m_form.move(placeOnScreen(QRect(stored, m_form.size()), screens));
}

void LoadSequence::offerProfileCaches() {
    // The caches of the disk's user profiles are offered as view folders; when WINDIR has no
    // cache, the one whose indexes name the most pages (with its history) becomes the view
    // folder.
    const QList<catalogue::BrowserFolders> found = catalogue::findProfileCaches();
    // The WINDIR cache joins the list first, so that choosing another one does not drop it.
    if (!found.isEmpty())
        m_form.m_registry->offerViewFolder(m_form.m_core.folders.viewFolder);
    for (const catalogue::BrowserFolders& f : found)
        m_form.m_registry->offerViewFolder(f.cache);
    offerBrowserCaches(!found.isEmpty());
    if (found.isEmpty() || !m_form.m_core.folders.viewFolder.isEmpty())
        return;
    const catalogue::BrowserFolders& chosen = found.at(catalogue::fullestCache(found));
    m_form.m_core.folders.viewFolder = chosen.cache;
    m_form.m_core.store.writeText(keys::CacheDir, m_form.m_core.folders.viewFolder);
    if (m_form.m_core.folders.historyFolder.isEmpty() && !chosen.history.isEmpty()) {
        m_form.m_core.folders.historyFolder = chosen.history;
        m_form.m_core.store.writeText(keys::URLdir, m_form.m_core.folders.historyFolder);
    }
}

void LoadSequence::offerBrowserCaches(bool ieCachesFound) {
    // The caches of today's browsers on the Windows disks are offered as the IE ones are; when
    // no cache at all was found, the largest becomes the view folder.
    const QList<catalogue::FoundBrowserCache> onDisks = catalogue::findWindowsBrowserCaches();
    if (!onDisks.isEmpty())
        m_form.m_registry->offerViewFolder(m_form.m_core.folders.viewFolder);
    for (const catalogue::FoundBrowserCache& f : onDisks)
        m_form.m_registry->offerViewFolder(f.cache.folder);
    const auto choose = [this](const catalogue::FoundBrowserCache& f) {
        m_form.m_core.folders.viewFolder = f.cache.folder;
        m_form.m_core.store.writeText(keys::CacheDir, m_form.m_core.folders.viewFolder);
    };
    if (!m_form.m_core.folders.viewFolder.isEmpty() || ieCachesFound)
        return;
    if (!onDisks.isEmpty()) {
        choose(onDisks.at(catalogue::largestBrowserCache(onDisks)));
        return;
    }
    // The user's own live caches show what was browsed lately: offered only when the user says
    // so, never taken silently.
    const QList<catalogue::FoundBrowserCache> live =
        catalogue::findLiveBrowserCaches(platform::windowsPath(QDir::homePath()));
    if (live.isEmpty() ||
        platform::messageBox(&m_form, catalogue::liveBrowserCacheQuestion(live), platform::Buttons::YesNo,
                             platform::Icon::Question, 1) != platform::Answer::Yes)
        return;
    m_form.m_registry->offerViewFolder(m_form.m_core.folders.viewFolder);
    for (const catalogue::FoundBrowserCache& f : live)
        m_form.m_registry->offerViewFolder(f.cache.folder);
    choose(live.at(catalogue::largestBrowserCache(live)));
}

void LoadSequence::offerFirstFolder() {
    const QString folder = dialogs::PickFolder(
        QStringLiteral("キャッシュ・フォルダーの選択"), platform::windowsPath(QDir::homePath()),
        QStringLiteral("古いディスクにあるブラウザーのキャッシュ・フォルダーや、保存したホームページのある"
                       "フォルダーなら、どれでも選べます。"));
    m_form.show();
    m_form.activateWindow();
    if (folder.isEmpty())
        return;
    // Stored as the options dialog's cache folder box stores it, then built as after its OK.
    dialogs::storeCacheFolder(m_form.m_core.store, folder);
    m_form.m_refresh->OptionsChanged(folder, m_form.m_core.folders.historyFolder, m_form.m_core.folders.backupFolder);
}

} // namespace app
