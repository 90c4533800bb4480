#include "catalogue/BrowserCacheSource.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"

namespace catalogue {

Catalogue catalogueOfBrowserCacheRows(const QList<BrowserCacheRow>& rows) {
    Catalogue c;
    qsizetype length = 1;
    for (const BrowserCacheRow& r : rows)
        length += r.title.size() + r.address.size() + r.fileName.size() + 3;
    c.rowText.reserve(length);
    for (const BrowserCacheRow& r : rows) {
        // The stored texts hold no separators: titles come cleaned, the view leaves out addresses
        // and names that hold one.
        c.rowText += sep::C8 + r.title + sep::C2 + r.address + sep::C2 + r.fileName;
        c.levels += QChar(char16_t(std::clamp(r.level, 1, 0xFFFF)));
        c.states += r.page >= 0 ? sep::StatePage : sep::StateGroup;
        c.fileDates.append(r.date);
        c.fileSerials.append(r.page >= 0 ? qint32(r.page) : qint32(rows.size()));
    }
    c.rowText += sep::NUL;
    c.changed = false;
    return c;
}

bool loadBrowserCacheView(FolderState& folders, CatalogueTexts& texts, AssemblyUi& ui) {
    texts.browserCache.reset();
    QStringList warnings;
    std::optional<BrowserCacheCatalogue> view = openBrowserCacheView(folders.viewFolder, warnings);
    if (!view)
        return false;
    const QList<BrowserCacheRow> rows = rowsOfBrowserCache(*view);
    ui.clearPageGrid();
    texts.scan.clear();
    texts.scan.changed = false;
    texts.catalogue = catalogueOfBrowserCacheRows(rows);
    texts.browserCache = std::make_shared<const BrowserCacheCatalogue>(std::move(*view));
    folders.cacheView = true;
    folders.rescanned = true;
    ui.showLoadedCatalogue(texts.catalogue);
    for (const QString& w : warnings)
        ui.showMessage(w);
    return true;
}

int browserCachePageOfRow(const BrowserCacheCatalogue& view, const QString& fileName) {
    for (qsizetype i = 0; i < view.pages.size(); ++i) {
        if (view.pages.at(i).fileName == fileName)
            return int(i);
    }
    return -1;
}

QString browserCacheDeleteRefusal() {
    return QStringLiteral("この一覧はブラウザーのキャッシュです。キャッシュのファイルはブラウザーのものなので、"
                          "ここから削除することはできません。\n"
                          "一覧から外すには、編集メニューの「選択された行をリストから抹消」を使って下さい。");
}

} // namespace catalogue
