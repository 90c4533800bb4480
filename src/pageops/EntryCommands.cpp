#include "pageops/EntryCommands.h"

#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReader.h"
#include "pageops/EditCommands.h"
#include "pageops/EditList.h"
#include "pageops/PageList.h"
#include "platform/FileSystem.h"
#include "util/Addresses.h"
#include "util/Paths.h"
#include "util/Texts.h"

namespace pageops {

using namespace catalogue::sep;

EntryCommands::EntryCommands(catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, const PageList& rows,
                             EditList& list)
    : m_folders(folders), m_texts(texts), m_rows(rows), m_list(list) {}

void EntryCommands::copyCell(int column) {
    if (m_rows.rowCount() <= 0)
        return;
    m_list.setClipboardText(m_rows.cell(column, m_rows.cursorRow()).trimmed());
}

void EntryCommands::copyTitle() {
    copyCell(0);
}

void EntryCommands::copyAddress() {
    copyCell(1);
}

void EntryCommands::copyCursorCell() {
    copyCell(m_rows.cursorColumn());
}

void EntryCommands::ReadTitlesAgain() {
    m_list.processEvents();
    if (m_rows.selectedCount() <= 0) {
        m_list.message(QStringLiteral("タイトルを読み直したい行を 選択して下さい"));
        return;
    }
    m_list.clearConsole();
    m_list.setBusyPointer(true);
    bool anyFile = false;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (!m_rows.isSelected(row))
            continue;
        if (m_texts.browserCache) {
            anyFile = cachedTitleAgain(row) || anyFile;
            continue;
        }
        const int entry = m_rows.catalogueRowOf(row);
        const QString relative = relativePathOfEntry(m_folders, m_texts, entry);
        if (relative.isEmpty() || !platform::findEntry(util::JoinPath(m_folders.viewFolder, relative)))
            continue;
        anyFile = true;
        catalogue::TitleCache& cache = m_texts.titleCache;
        // The cache may know the file with or without the leading "\" of the view folder.
        cache.remove(relative);
        cache.remove(u'\\' + relative);
        cache.setChanged(true);
        const QString title = catalogue::TitleOf(m_folders, cache, relative);

        const QString address = m_rows.cell(1, row);
        const int record = findAddressRecord(m_texts.urlList, address);
        if (record >= 0) {
            m_texts.urlList.setTitle(record, title);
            m_texts.urlList.setChanged(true);
        }
        QString shown = title;
        if (shown.isEmpty())
            shown = !address.isEmpty() ? address.mid(address.lastIndexOf(u'/') + 1) : util::FileNameOf(relative);
        SetCatalogueCell(m_texts.catalogue, 0, entry, shown);
        m_list.setCell(0, row, shown);
    }
    if (!anyFile)
        m_list.message(QStringLiteral("HTMLファイルが存在しません"));
    m_list.setBusyPointer(false);
}

bool EntryCommands::cachedTitleAgain(int row) {
    // The view read every page's title from the cache when it opened; the row gets it back as
    // the view first showed it (the last segment of the address, else the saved name's base,
    // for a page without one). Only the catalogue changes.
    const catalogue::BrowserCacheCatalogue& view = *m_texts.browserCache;
    const int page = catalogue::browserCachePageOfRow(view, m_rows.cell(2, row));
    if (page < 0 || m_rows.cell(2, row).isEmpty())
        return false;
    QString title = view.pages.at(page).title;
    while (title.startsWith(u' '))
        title.remove(0, 1);
    while (title.endsWith(u' '))
        title.chop(1);
    const QString address = m_rows.cell(1, row);
    if (title.isEmpty())
        title = address.mid(address.lastIndexOf(u'/') + 1);
    if (title.isEmpty())
        title = util::BaseNameOf(view.pages.at(page).fileName);
    SetCatalogueCell(m_texts.catalogue, 0, m_rows.catalogueRowOf(row), title);
    m_list.setCell(0, row, title);
    return true;
}

void EntryCommands::AddAddress() {
    if (m_list.sortedDisplay()) {
        m_list.message(QStringLiteral("ソート表示をオフにして下さい"));
        return;
    }
    catalogue::UrlList& urls = m_texts.urlList;
    QString title = QStringLiteral("*new*");
    if (!m_folders.ie3Installed) {
        for (int n = 0; n < 1000; ++n) {
            title = QStringLiteral("new-%1").arg(n, 3, 10, QChar(u'0'));
            bool used = false;
            for (int i = 0; i < urls.size() && !used; ++i)
                used = urls.title(i) == title;
            if (!used)
                break;
        }
    }

    // A browser cache view keeps the row in its own catalogue alone (its list file brings it back
    // at the next start): the URL list is the IE caches' history.
    const bool ownRows = m_texts.browserCache != nullptr;
    QString address;
    int known = -1;
    for (;;) {
        // Addresses are stored without "http://" (Connect puts it back); other schemes stay.
        address =
            util::WithoutHttp(util::blankControlCharacters(m_list.ask(QStringLiteral("新しいＵＲＬを入力して下さい"),
                                                                      QStringLiteral("アドレスの指定"), QString()))
                                  .trimmed());
        if (address.isEmpty())
            return;
        if (!ownRows) {
            known = findAddressRecord(urls, address.toLower());
            if (known < 0)
                known = findAddressRecord(urls, address);
        }
        if ((known >= 0 || ownRows) && ShownAddressRow(m_rows, address) >= 0) {
            m_list.message(QStringLiteral("このＵＲＬは既に使われています。　別のＵＲＬを指定して下さい。"));
            continue;
        }
        break;
    }
    if (known >= 0) {
        // A record no row shows any more: the new row takes its title and replaces it.
        if (urls.hasTitle(known))
            title = urls.title(known);
        removeUrlRecord(urls, known);
    }
    if (!ownRows) {
        const int record = urls.append(title, address, u'0');
        urls.setOrigin(record, u'1');
        urls.setChanged(true);
    }

    const QString text = title + C2 + address + C2;
    m_list.appendRow(text, QChar(16));

    catalogue::Catalogue& c = m_texts.catalogue;
    const int count = c.appendRow(text, QChar(1), QChar(16), 0, NoFileSerial);
    const int listRow = m_rows.rowCount() - 1;
    while (c.order.size() <= listRow)
        c.order.append(qint32(c.order.size()));
    c.order[listRow] = count;
    c.changed = true;

    m_list.goRowRefresh(m_rows.rowCount() - 1);
}

} // namespace pageops
