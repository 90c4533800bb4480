#include "catalogue/BrowserCacheSource.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/RefreshState.h"
#include "catalogue/Separators.h"

namespace catalogue {

bool loadBrowserCacheView(FolderState& folders, CatalogueTexts& texts, AssemblyUi& ui, RefreshState& state) {
    texts.browserCache.reset();
    QStringList warnings;
    std::optional<BrowserCacheCatalogue> view = openBrowserCacheView(folders.viewFolder, warnings, ui.longWork());
    if (!view)
        return false;
    if (view->stopped) {
        // Nothing of the read is kept: the build that ran it gives up (Refresh::runBuild).
        folders.cacheView = false;
        if (!state.buildStopped) {
            state.buildStopped = true;
            state.stoppedDone = view->answersRead;
            state.stoppedTotal = 0;
        }
        return true;
    }
    ui.clearPageGrid();
    texts.scan.clear();
    texts.scan.changed = false;
    texts.catalogue = catalogueOfBrowserCache(*view);
    texts.browserCache = std::make_shared<const BrowserCacheCatalogue>(std::move(*view));
    folders.cacheView = true;
    folders.rescanned = true;
    ui.showLoadedCatalogue(texts.catalogue);
    for (const QString& w : warnings)
        ui.showMessage(w);
    return true;
}

int browserCachePageOfRow(const BrowserCacheCatalogue& view, const QString& fileName) {
    const auto page = view.pageByFileName.constFind(fileName);
    return page == view.pageByFileName.cend() ? -1 : *page;
}

QString browserCacheDeleteRefusal() {
    return QStringLiteral("この一覧はブラウザーのキャッシュです。キャッシュのファイルはブラウザーのものなので、"
                          "ここから削除することはできません。\n"
                          "一覧から外すには、編集メニューの「選択された行をリストから抹消」を使って下さい。");
}

QString browserCacheRenameRefusal() {
    return QStringLiteral("この一覧はブラウザーのキャッシュです。ファイル名欄は保存するときの名前で、"
                          "ここでは変更できません。");
}

} // namespace catalogue
