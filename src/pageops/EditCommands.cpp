/*
 * Carries out edits of a page's file name, title and address, and supplies the text and list
 * helpers those edits share. EditCursorCell picks the edit from the cursor column; the edit asks
 * for a new value, checks it, and then updates the shared catalogue texts and the shown row
 * together. The rename touches the disk before it changes the lists, so a failed rename leaves
 * them as they were. List records are found by address or by serial at the moment of use, since
 * removing a URL record shifts the ones behind it. A browser cache view leaves each edit early: a
 * rename is refused, while a title or address reaches its catalogue and the shown row alone.
 */
#include "pageops/EditCommands.h"

#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "pageops/EditList.h"
#include "pageops/PageList.h"
#include "pageops/FileTests.h"
#include "pageops/PageText.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Addresses.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/Texts.h"

namespace pageops {

using namespace catalogue::sep;

namespace {

// Messages break their lines where the program's texts hold a CR.
const QChar LineBreak = u'\n';

// Both tests are needed, because ".shtm" does not contain ".htm": an "s" stands between the dot
// and the "h".
bool containsHtm(const QString& address) {
    return address.contains(u".htm") || address.contains(u".shtm");
}

// The first index of ".htm" in an address, else of ".shtm", else -1.
qsizetype htmIndex(const QString& address) {
    const qsizetype htm = address.indexOf(u".htm");
    return htm >= 0 ? htm : address.indexOf(u".shtm");
}

} // namespace

QString fileNameRefusal(const QString& name) {
    // The characters Windows refuses in a name; a separator would also move the file out of the
    // view folder.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name) {
        if (forbidden.contains(c))
            return QStringLiteral("ファイル名に ＼／：＊？＂＜＞｜ は使用できません");
    }
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c == DEL)
            return QStringLiteral("ファイル名に タブなどの制御文字は使用できません");
    }
    // Windows drops blanks and dots at the end of a name, so the file would end up under another
    // name than the one the lists record.
    if (name.endsWith(u' ') || name.endsWith(u'.'))
        return QStringLiteral("ファイル名の最後に 空白やピリオドは使用できません");
    return {};
}

QString titleMarkup(const QString& title, platform::Encoding encoding) {
    QString markup;
    markup.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (c == u'&') {
            markup += QStringLiteral("&amp;");
        } else if (c == u'<') {
            markup += QStringLiteral("&lt;");
        } else if (c == u'>') {
            markup += QStringLiteral("&gt;");
        } else {
            // One character: a surrogate pair counts as one, and its reference names the pair's
            // code point.
            const bool pair = c.isHighSurrogate() && i + 1 < title.size() && title.at(i + 1).isLowSurrogate();
            const qsizetype n = pair ? 2 : 1;
            const QString character = title.mid(i, n);
            // Encodability is tested for one character at a time, so that a single foreign
            // character does not turn the whole title into references. A pair such as U+1F600
            // becomes the one reference "&#128512;", not two halves.
            if (platform::carriesText(character, encoding))
                markup += character;
            else
                markup += QStringLiteral("&#") + QString::number(character.toUcs4().value(0)) + u';';
            // Steps over the low half of a pair; the loop's own increment accounts for the first
            // unit.
            i += n - 1;
        }
    }
    return markup;
}

QString titleOfCell(const QString& cell) {
    qsizetype i = 0;
    while (i < cell.size() && cell.at(i) == u' ')
        ++i;
    return cell.mid(i);
}

QString NormaliseAddress(const QString& address, const QString& fileName) {
    QString a = address;
    // The longer prefix has to be tried first: "http:" matches as well and would leave the two
    // slashes in front of the host.
    if (a.startsWith(u"http://", Qt::CaseInsensitive))
        a = a.mid(7);
    else if (a.startsWith(u"http:", Qt::CaseInsensitive))
        a = a.mid(5);
    if (a.endsWith(u'/'))
        a.chop(1);
    a = a.toLower();
    if (fileName.isEmpty())
        return a;

    QString name = fileName;
    const qsizetype numbered = name.lastIndexOf(u").");
    if (numbered >= 0) {
        // The search runs backwards from the closing bracket, so earlier brackets in the name
        // stay: "a (b) (2).htm" becomes "a (b).htm". Without an opening bracket just the ")" goes.
        const qsizetype open = name.lastIndexOf(u'(', numbered);
        QString base = open >= 0 ? name.left(open) : name.left(numbered);
        while (base.endsWith(u' '))
            base.chop(1);
        name = base + name.mid(numbered + 1);
    }
    const qsizetype htm = htmIndex(a);
    const QString folder = htm >= 0 ? a.left(a.lastIndexOf(u'/', htm) + 1) : a + u'/';
    return folder + name.toLower();
}

// Cutting after the dot makes the variants of one page collide: "host/index.html" is looked up as
// "host/index.", which also finds a shown "host/index.htm" or "host/index.shtml". The comparison
// is case-sensitive, so the caller decides the case of the address.
int ShownAddressRow(const PageList& list, const QString& address) {
    QString key = address;
    const qsizetype dot = address.lastIndexOf(u'.');
    if (dot >= 0 && dot + 1 < address.size() && (address.at(dot + 1) == u'h' || address.at(dot + 1) == u's'))
        key = address.left(dot + 1);
    // Every cell begins with an empty text, so an empty key would report row 0 as a match.
    if (key.isEmpty())
        return -1;
    for (int r = 0; r < list.rowCount(); ++r) {
        if (list.cell(1, r).startsWith(key) || list.cell(2, r).startsWith(key))
            return r;
    }
    return -1;
}

// Finds the cell by counting code-2 separators from the row's start, and leaves the catalogue
// unflagged when the row or the cell does not exist. Callers may therefore pass the entry of a row
// that has no catalogue row. A replacement of another length moves all rows behind it, so row
// starts fetched before the call must not be used after it.
void SetCatalogueCell(catalogue::Catalogue& catalogue, int cell, int entry, const QString& text) {
    const QList<qsizetype> starts = catalogue.rowStarts();
    if (entry < 0 || entry >= starts.size() || cell < 0 || cell > 2)
        return;
    qsizetype end = entry + 1 < starts.size() ? starts.at(entry + 1) : catalogue.rowText.indexOf(NUL);
    if (end < 0)
        end = catalogue.rowText.size();
    // Cell 0 begins one character after the row start; the character at the start itself is left
    // alone.
    qsizetype from = starts.at(entry) + 1;
    for (int c = 0; c < cell; ++c) {
        const qsizetype sep = catalogue.rowText.indexOf(C2, from);
        if (sep < 0 || sep >= end)
            return;
        from = sep + 1;
    }
    // For a row's last cell this search may run on into the next row, so the end of the cell is
    // held back to the end of the row.
    qsizetype to = catalogue.rowText.indexOf(C2, from);
    if (to < 0 || to > end)
        to = end;
    catalogue.rowText.replace(from, to - from, text);
    catalogue.changed = true;
}

// A serial below 0 or not below nextSerial marks a row without a file. A result that is not empty
// also proves that `entry` is a valid index into fileSerials, which changeRowAddress relies on.
QString relativePathOfEntry(const catalogue::FolderState& folders, const catalogue::CatalogueTexts& texts, int entry) {
    const QList<qint32>& serials = texts.catalogue.fileSerials;
    if (entry < 0 || entry >= serials.size())
        return {};
    const qint32 serial = serials.at(entry);
    if (serial < 0 || serial >= folders.nextSerial)
        return {};
    return texts.scan.scanList.relativePathOfSerial(serial);
}

// The exact match goes first so that it wins over an earlier record differing in case: with
// "Host/A" at 0 and "host/a" at 1, "host/a" gives 1. An empty address never matches.
int findAddressRecord(const catalogue::UrlList& urls, const QString& address) {
    if (address.isEmpty())
        return -1;
    const int exact = urls.indexOfAddress(address);
    if (exact >= 0)
        return exact;
    const QString lower = address.toLower();
    for (int i = 0; i < urls.size(); ++i) {
        if (urls.address(i).toLower() == lower)
            return i;
    }
    return -1;
}

// Builds the list again without the record, so the records behind it move down by one and indexes
// taken earlier are no longer valid.
void removeUrlRecord(catalogue::UrlList& urls, int index) {
    if (index < 0 || index >= urls.size())
        return;
    catalogue::UrlList rebuilt;
    for (int i = 0; i < urls.size(); ++i) {
        if (i != index)
            rebuilt.appendRecord(urls.at(i));
    }
    urls = std::move(rebuilt);
    // Must follow the move, which replaces the whole list object.
    urls.setChanged(true);
}

// Rebuilds the list in its old order with each serial and URL number carried over, so the links
// from the catalogue and to the URL list still hold. An unknown serial changes nothing. The caller
// sets the scan's changed flag.
void setScanPath(catalogue::ScanList& scan, qint32 serial, const QString& path) {
    const int index = scan.indexOfSerial(serial);
    if (index < 0)
        return;
    catalogue::ScanList rebuilt;
    rebuilt.reserve(scan.size());
    for (int i = 0; i < scan.size(); ++i) {
        const catalogue::ScanRecord& r = scan.at(i);
        rebuilt.append(i == index ? path : r.path, r.serial, r.urlNumber);
    }
    scan = std::move(rebuilt);
}

// Keeps references only, so all four objects must outlive this one.
EditCommands::EditCommands(catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, const PageList& rows,
                           EditList& list)
    : m_folders(folders), m_texts(texts), m_rows(rows), m_list(list) {}

// Only the address edit accepts several selected rows, because one typed address can serve them
// all; a title or a file name belongs to a single row, so the other columns beep.
void EditCommands::EditCursorCell() {
    m_list.focusList();
    if (m_rows.rowCount() <= 0) {
        m_list.beep();
        return;
    }
    const int column = m_rows.cursorColumn();
    if (column != 1 && m_rows.selectedCount() > 1) {
        m_list.beep();
        return;
    }
    m_list.clearConsole();
    switch (column) {
    case 0:
        ChangeTitle();
        break;
    case 1:
        ChangeAddress();
        break;
    default:
        RenameFile();
        break;
    }
}

// Goes through EditCursorCell to get its checks for an empty list and a multiple selection. This
// depends on the page list reporting the column just set through the edit list.
void EditCommands::modifyTitle() {
    m_list.setCursorColumn(0);
    EditCursorCell();
}

void EditCommands::modifyAddress() {
    m_list.setCursorColumn(1);
    EditCursorCell();
}

// Asks until a name passes every check, renames the file, then brings the scan list, URL list,
// catalogue and shown row into line. For "dir\page.htm" and the answer "new.htm", the file is
// renamed inside "dir" and the cell becomes "dir\new.htm".
void EditCommands::RenameFile() {
    const int row = m_rows.cursorRow();
    const QString shownName = m_rows.cell(2, row);
    if (shownName.isEmpty()) {
        m_list.beep();
        return;
    }
    // The name shown is the one the page is saved under; no file of the view folder has it, and
    // a file of the browser's folder that happens to must not be renamed.
    if (m_texts.browserCache) {
        m_list.message(catalogue::browserCacheRenameRefusal());
        return;
    }
    const int entry = m_rows.catalogueRowOf(row);
    QString relative = relativePathOfEntry(m_folders, m_texts, entry);
    if (relative.isEmpty())
        relative = shownName;
    // A row of a folder of saved pages shows the page's folder before its name; only the name
    // is asked for and changed.
    const QString shownFolder = shownName.left(shownName.lastIndexOf(u'\\') + 1);
    const QString oldName = util::FileNameOf(shownName);
    // A page of a cache subfolder keeps the name the cache index gives it; a page in a
    // subfolder of saved pages is renamed within its own folder.
    const qsizetype slash = relative.lastIndexOf(u'\\');
    if ((slash >= 0 && m_folders.cacheView) || relative.contains(u").")) {
        m_list.message(QStringLiteral("キャッシュ・フォルダー内のファイルや、括弧の付いたファイル名は変更できません"));
        return;
    }

    const QString prompt =
        QStringLiteral("新しいファイル名を入力して下さい") + LineBreak + LineBreak +
        QStringLiteral("※ ファイル名を変更すると、他のホームページから このページへのリンクができなくなります。");
    const QString pageFolder =
        slash < 0 ? m_folders.viewFolder : util::JoinPath(m_folders.viewFolder, relative.left(slash));
    QString newName;
    // A refused name leads back to the question with the old name as its default; an empty answer
    // ends the edit with nothing changed.
    for (;;) {
        newName = m_list.ask(prompt, QStringLiteral("ファイル名の変更"), oldName).trimmed();
        if (newName.isEmpty())
            return;
        if (const QString refusal = fileNameRefusal(newName); !refusal.isEmpty()) {
            m_list.message(refusal);
            continue;
        }
        // Just the first three characters of each extension are compared, so "page.htm" may become
        // "page.html" but not "page.txt".
        if (util::ExtensionOf(newName).left(3) != util::ExtensionOf(oldName).left(3)) {
            m_list.message(QStringLiteral("拡張子の変更はできません"));
            continue;
        }
        // The name has passed fileNameRefusal, so it holds no pattern character and stands for one
        // entry. The page's own file counts too: an unchanged name is refused like any other taken
        // one.
        if (platform::findEntry(util::JoinPath(pageFolder, newName))) {
            m_list.message(QStringLiteral("同名のファイルが既に存在します"));
            continue;
        }
        break;
    }

    // The lists follow the file only when it really got its new name.
    if (!platform::renameFile(util::JoinPath(m_folders.viewFolder, relative), util::JoinPath(pageFolder, newName))) {
        m_list.beep();
        return;
    }

    const QList<qint32>& serials = m_texts.catalogue.fileSerials;
    if (entry >= 0 && entry < serials.size()) {
        catalogue::ScanList& scan = m_texts.scan.scanList;
        const int index = scan.indexOfSerial(serials.at(entry));
        if (index >= 0) {
            const QString path = scan.pathAt(index);
            // The folder part comes from the stored path rather than from `relative`, which lacks
            // the leading "\" of a file directly in the view folder.
            setScanPath(scan, serials.at(entry), path.left(path.lastIndexOf(u'\\') + 1) + newName);
            m_texts.scan.changed = true;
        }
    }

    const QString address = m_rows.cell(1, row);
    const int record = findAddressRecord(m_texts.urlList, address);
    if (!address.isEmpty() && record >= 0) {
        // Whatever follows the last "/" gives way to the new name: "host/dir/page.htm" and
        // "host/dir/" both become "host/dir/new.htm". A row whose address has no URL record keeps
        // its address.
        const QString newAddress = address.left(address.lastIndexOf(u'/') + 1) + newName.toLower();
        m_texts.urlList.setAddress(record, newAddress);
        m_texts.urlList.setChanged(true);
        m_list.setCell(1, row, newAddress);
        SetCatalogueCell(m_texts.catalogue, 1, entry, newAddress);
    }
    m_list.setCell(2, row, shownFolder + newName);
    SetCatalogueCell(m_texts.catalogue, 2, entry, shownFolder + newName);
}

// The ie3Installed flag selects between two ways of working. When it is off, a title must be
// unique and free of the listed characters, since it also names a shortcut file, and the page file
// is rewritten. When it is on, any title that is not empty will do and the page file is not
// touched.
void EditCommands::ChangeTitle() {
    const int row = m_rows.cursorRow();
    const int entry = m_rows.catalogueRowOf(row);
    const QString oldTitle = titleOfCell(m_rows.cell(0, row));
    const QString address = m_rows.cell(1, row);
    const bool ie3 = m_folders.ie3Installed;
    catalogue::UrlList& urls = m_texts.urlList;
    // Stays valid to the end of the edit: no record is removed here, and one is appended only when
    // this is -1.
    const int ownRecord = findAddressRecord(urls, address);

    QString title;
    for (;;) {
        // Control characters are blanked because code 2 and NUL structure the catalogue's row
        // text; trimming afterwards also removes blanks that came from them at the ends.
        title = util::blankControlCharacters(m_list.ask(QStringLiteral("新しいタイトル名を入力して下さい"),
                                                        QStringLiteral("タイトルの変更"), oldTitle))
                    .trimmed();
        if (title.isEmpty())
            return;
        if (ie3)
            break;
        // The row's own record does not count: only its title changes.
        const QString lower = title.toLower();
        bool used = false;
        for (int i = 0; i < urls.size() && !used; ++i)
            used = i != ownRecord && urls.title(i).toLower() == lower;
        if (used) {
            m_list.message(
                QStringLiteral("このタイトルは他のホームページで既に使用されています。　別のタイトルをつけて下さい"));
            continue;
        }
        static const QString forbidden = QStringLiteral(":\\|/,;.<>?*\"");
        bool bad = false;
        for (QChar c : title)
            bad = bad || forbidden.contains(c);
        if (bad) {
            m_list.message(QStringLiteral("タイトルに、：￥｜／，；．＜＞？＊") + u'"' +
                           QStringLiteral("　の各文字は使用しないで下さい。"));
            continue;
        }
        break;
    }

    const QString relative = relativePathOfEntry(m_folders, m_texts, entry);
    if (!ie3 && !relative.isEmpty())
        writeTitleElement(util::JoinPath(m_folders.viewFolder, relative), title);

    SetCatalogueCell(m_texts.catalogue, 0, entry, title);
    m_list.setCell(0, row, title);
    // A browser cache view keeps the title in its catalogue alone: the title cache in memory is
    // still the last folder's, and the URL list and the shortcuts are the IE caches' history.
    if (m_texts.browserCache) {
        m_list.focusList();
        return;
    }

    catalogue::TitleCache& cache = m_texts.titleCache;
    bool cacheChanged = false;
    if (ie3) {
        if (!relative.isEmpty()) {
            const QString withSlash = u'\\' + relative;
            if (cache.contains(withSlash))
                cache.setTitle(withSlash, title);
            // The cache may know a file with or without the leading "\". Each form present is
            // updated; when neither is, the plain form is added.
            if (cache.contains(relative) || !cache.contains(withSlash))
                cache.setTitle(relative, title);
            cacheChanged = true;
        }
    } else {
        // Here the entry is looked up by its old title instead of its path, and the first match
        // alone is changed.
        const auto records = cache.records();
        for (const auto& [path, cached] : records) {
            if (cached == oldTitle) {
                cache.setTitle(path, title);
                cacheChanged = true;
                break;
            }
        }
    }
    if (cacheChanged)
        cache.setChanged(true);

    if (!address.isEmpty()) {
        if (ownRecord >= 0) {
            urls.setTitle(ownRecord, title);
            urls.setChanged(true);
        }
        if (!ie3)
            renameShortcut(oldTitle, title, address, !relative.isEmpty());
        if (ownRecord < 0)
            urls.append(title, address, u'0');
    }
    m_list.focusList();
}

// The encoding is known once the bytes are set, so the element is built after that. In
// "<html><head><title>Old</title></head>" the element runs from index 12 to 30; replace counts
// from 1, so 18 characters are replaced at position 13. A page that cannot be read is left alone,
// and the title edit continues in the lists.
void EditCommands::writeTitleElement(const QString& path, const QString& title) {
    const std::optional<QByteArray> bytes = platform::readFile(path);
    if (!bytes)
        return;
    PageText page;
    page.setBytes(*bytes);
    const QString& lower = page.searchCopy();
    const QString element =
        QStringLiteral("<title>") + titleMarkup(title, page.encoding()) + QStringLiteral("</title>");
    const qsizetype open = lower.indexOf(u"<title");
    const qsizetype close = open >= 0 ? lower.indexOf(u"</title", open) : -1;
    if (open >= 0 && close >= 0) {
        // The 8 is the length of "</title>"; the limit covers a page that ends before the ">".
        const qsizetype end = std::min<qsizetype>(close + 8, lower.size());
        page.replace(int(open) + 1, int(end - open), element);
    } else {
        qsizetype at = lower.indexOf(u"<head>");
        if (at < 0)
            at = lower.indexOf(u"<html>");
        if (at < 0)
            at = 0;
        page.replace(int(at) + 1, 0, element);
    }
    platform::writeFile(path, page.bytes());
}

// Tries the shortcut named exactly after the old title first and takes it without looking inside.
// Otherwise it goes through the files whose names begin with that title, such as "News (2).URL"
// for "News", and takes the first whose URL is the row's address.
void EditCommands::renameShortcut(const QString& oldTitle, const QString& newTitle, const QString& address,
                                  bool hasFile) {
    const QString folder = m_folders.historyFolder;
    // Both titles become file names in the history folder: one holding a separator or a pattern
    // character would reach or match files outside the one shortcut, so nothing is renamed.
    if (folder.isEmpty() || !plainFileName(oldTitle) || !plainFileName(newTitle))
        return;
    QString found = util::JoinPath(folder, oldTitle + QStringLiteral(".URL"));
    if (!platform::findEntry(found)) {
        found.clear();
        // A row without a file stands for a folder address, kept without its final "/", while the
        // shortcut's URL has one.
        const QString wanted = hasFile ? address : address + u'/';
        const QList<platform::FindEntry> entries =
            platform::findFiles(util::JoinPath(folder, oldTitle + QStringLiteral("*.URL")));
        for (const platform::FindEntry& e : entries) {
            const QString path = util::JoinPath(folder, e.name);
            const QString text = platform::decode(platform::readFileHead(path, 8192).value_or(QByteArray()),
                                                  platform::Encoding::Windows31J);
            const qsizetype at = text.indexOf(u"URL=");
            if (at < 0 || text.mid(at + 4, 4).compare(u"file", Qt::CaseInsensitive) == 0)
                continue;
            qsizetype end = at + 11;
            while (end < text.size() && text.at(end) != CR && text.at(end) != NUL && text.at(end) != u'\n')
                ++end;
            if (text.mid(at + 11, end - at - 11).compare(wanted, Qt::CaseInsensitive) == 0) {
                found = path;
                break;
            }
        }
    }
    if (found.isEmpty())
        return;
    platform::clearAttributes(found);
    platform::renameFile(found, util::JoinPath(folder, newTitle + QStringLiteral(".URL")));
}

void EditCommands::ChangeAddress() {
    const int cursor = m_rows.cursorRow();
    m_list.selectRow(cursor);
    if (m_texts.browserCache) {
        changeCachedRowAddress(cursor);
        return;
    }
    m_list.setBusyPointer(true);
    QString answer;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (m_rows.isSelected(row) && !changeRowAddress(row, answer))
            break;
    }
    m_list.setBusyPointer(false);
}

void EditCommands::changeCachedRowAddress(int row) {
    // The view's addresses are exact (only "http://" taken off) and name no file, so the address
    // is kept as typed; the page the row stands for stays the same (its saved name names it).
    // Only the catalogue changes, so one row at a time.
    const QString oldAddress = m_rows.cell(1, row);
    // An empty file-name cell marks a row that stands for no page, so its address is not open to
    // editing.
    if (m_rows.cell(2, row).isEmpty()) {
        m_list.message(QStringLiteral("自動挿入された ＵＲＬは変更できません"));
        return;
    }
    const QString address =
        util::WithoutHttp(util::blankControlCharacters(m_list.ask(QStringLiteral("新しいＵＲＬを入力して下さい"),
                                                                  QStringLiteral("アドレスの指定"), oldAddress))
                              .trimmed());
    if (address.isEmpty() || address == oldAddress)
        return;
    if (ShownAddressRow(m_rows, address) >= 0) {
        m_list.message(QStringLiteral("URL: ") + address + QStringLiteral("は、既に使われています。") + LineBreak +
                       QStringLiteral("別のＵＲＬを指定して下さい。"));
        return;
    }
    SetCatalogueCell(m_texts.catalogue, 1, m_rows.catalogueRowOf(row), address);
    m_list.setCell(1, row, address);
}

// The refusals that return false come before the question and stop the remaining rows too. After
// it, an empty, unchanged or taken address just passes over this row. Nothing is changed until the
// new address is known to be free.
bool EditCommands::changeRowAddress(int row, QString& answer) {
    catalogue::UrlList& urls = m_texts.urlList;
    const int entry = m_rows.catalogueRowOf(row);
    QString title = titleOfCell(m_rows.cell(0, row));
    const QString oldAddress = m_rows.cell(1, row);
    const QString fileName = util::FileNameOf(m_rows.cell(2, row));
    const QString oldLower = oldAddress.toLower();

    if (!m_folders.ie3Installed) {
        // A title another address already carries gets "-" appended (used for a new record).
        for (bool taken = true; taken;) {
            // Each added "-" calls for another walk over the whole list, since the longer title
            // may be taken as well: "News" becomes "News-", then "News--".
            taken = false;
            for (int i = 0; i < urls.size() && !taken; ++i)
                taken = urls.title(i) == title && urls.address(i).toLower() != oldLower;
            if (taken)
                title += u'-';
        }
    }

    if (!oldAddress.isEmpty()) {
        const int record = findAddressRecord(urls, oldAddress);
        if (record >= 0 && urls.firstMark(record) == u'1') {
            m_list.message(QStringLiteral("履歴の残っている ＵＲＬは変更できません"));
            return false;
        }
        // Without a record, a "." within the last six characters is what tells a page from an
        // inserted folder: ".shtml" just fits, while "host/dir/" has none and is refused.
        if (record < 0 && !oldAddress.right(6).contains(u'.')) {
            m_list.message(QStringLiteral("自動挿入された ＵＲＬは変更できません"));
            return false;
        }
    }

    // Asked only while no answer is there, so later rows reuse the first one.
    if (answer.isEmpty())
        answer = util::blankControlCharacters(m_list.ask(QStringLiteral("新しいＵＲＬを入力して下さい"),
                                                         QStringLiteral("アドレスの指定"), oldAddress))
                     .trimmed();
    if (answer.isEmpty())
        return true;

    QString address = NormaliseAddress(answer, fileName);
    if (address == oldLower)
        return true;
    // Happens when the row has no file name to supply the page part. The old page name is then
    // carried over: "host/new" with the old address "host/old/page.htm" becomes
    // "host/new/page.htm".
    if (!containsHtm(address) && containsHtm(oldAddress)) {
        if (!address.endsWith(u'/'))
            address += u'/';
        const qsizetype htm = htmIndex(oldAddress);
        address += oldAddress.mid(oldAddress.lastIndexOf(u'/', htm) + 1);
    }

    // An address that begins like the new one (up to its last ".") is taken, unless nothing shows
    // or uses it any more; then its record gives way.
    const qsizetype dot = address.lastIndexOf(u'.');
    const QString prefix = dot >= 0 ? address.left(dot + 1) : address;
    int taken = -1;
    for (int i = 0; i < urls.size() && taken < 0; ++i) {
        if (urls.address(i).toLower().startsWith(prefix))
            taken = i;
    }
    if (taken >= 0) {
        if (ShownAddressRow(m_rows, address) >= 0) {
            m_list.message(QStringLiteral("URL: ") + address + QStringLiteral("は、既に使われています。") + LineBreak +
                           QStringLiteral("別のＵＲＬを指定して下さい。"));
            return true;
        }
        if (m_texts.scan.scanList.indexOfUrlNumber(urls.number(taken)) >= 0) {
            m_list.message(QStringLiteral("URL:") + address + QStringLiteral("は、既に使われています。") + LineBreak +
                           QStringLiteral("別のＵＲＬを指定して下さい。"));
            return true;
        }
        removeUrlRecord(urls, taken);
    }

    // Looked up only now, because removing the taken record may have moved this one.
    int record = oldAddress.isEmpty() ? -1 : findAddressRecord(urls, oldAddress);
    if (record >= 0) {
        urls.setAddress(record, address);
        // The first mark is blanked and the second kept. A record whose first mark is "1" has been
        // refused above.
        urls.setMarks(record, u' ', urls.secondMark(record));
    } else {
        record = urls.append(title, address, u'0');
    }
    urls.setChanged(true);

    const QString relative = relativePathOfEntry(m_folders, m_texts, entry);
    // The scan record is tied to the URL number only while the file is really there.
    if (!relative.isEmpty() && platform::findEntry(util::JoinPath(m_folders.viewFolder, relative))) {
        catalogue::ScanList& scan = m_texts.scan.scanList;
        const int index = scan.indexOfSerial(m_texts.catalogue.fileSerials.at(entry));
        if (index >= 0) {
            scan.setUrlNumber(index, urls.number(record));
            m_texts.scan.changed = true;
        }
    }
    SetCatalogueCell(m_texts.catalogue, 1, entry, address);
    m_list.setCell(1, row, address);
    return true;
}

} // namespace pageops
