#include "pageops/PageDeleter.h"

#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/DeleteJournal.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "pageops/BackupCopy.h"
#include "pageops/DeleteUi.h"
#include "pageops/FileTests.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageList.h"
#include "pageops/ReferenceScanner.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Files.h"
#include "util/LongWork.h"
#include "util/ParallelSort.h"
#include "util/Paths.h"
#include "util/Texts.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace pageops {

namespace sep = catalogue::sep;

namespace {

inline constexpr QChar LockMark = QChar(17);
inline constexpr QChar Erase = u'1';
inline constexpr QChar Keep = u' ';
const QString VoicedMark = QStringLiteral("ﾞ");
// One text shared by every record whose title becomes DEL.
const QString DelTitle = QString(sep::DEL);

// Removes every element whose index is marked, keeping the size with `fill` at the end.
template <typename List, typename Value> void removeMarked(List& list, const std::vector<bool>& removed, Value fill) {
    List kept;
    kept.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i >= qsizetype(removed.size()) || !removed[size_t(i)])
            kept.append(list.at(i));
    }
    while (kept.size() < list.size())
        kept.append(fill);
    list = std::move(kept);
}

} // namespace

PageDeleter::PageDeleter(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts,
                         ReferenceScanner& scanner, ImageQuestions& questions, DeleteUi& ui, const PageList& rows)
    : m_folders(folders), m_texts(texts), m_scanner(scanner), m_questions(questions), m_ui(ui), m_rows(rows) {}

bool PageDeleter::isImageListName(const QString& fileName) {
    for (const QString& head : {QStringLiteral("画像リスト"), QStringLiteral("画像一覧")}) {
        if (!fileName.startsWith(head))
            continue;
        const qsizetype at = head.size();
        if (fileName.size() > at + 1 && fileName.at(at).isDigit() && fileName.at(at + 1) == u'.')
            return true;
    }
    return false;
}

QString PageDeleter::unnumberedPath(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'\\');
    if (dot < 3 || dot - 3 <= slash)
        return {};
    if (path.at(dot - 3) != QChar(0xFF5E) || !path.at(dot - 2).isDigit() || !path.at(dot - 1).isDigit())
        return {};
    return path.left(dot - 3) + path.mid(dot);
}

QString PageDeleter::relativePathOfRow(int catalogueRow, const QString& fileName) const {
    if (fileName.isEmpty())
        return {};
    const QList<qint32>& serials = m_texts.catalogue.fileSerials;
    QString relative;
    if (catalogueRow >= 0 && catalogueRow < serials.size())
        relative = m_texts.scan.scanList.relativePathOfSerial(serials.at(catalogueRow));
    return relative.isEmpty() ? fileName : relative;
}

bool PageDeleter::folderReadOnly(const QString& path) {
    const auto attributes = platform::fileAttributes(util::ParentFolder(path));
    return attributes && (*attributes & platform::AttrReadOnly);
}

PageDeleter::Removal PageDeleter::removeKeepingCopy(const QString& path, const QString& relative, Keeping keeping) {
    if (folderReadOnly(path)) {
        m_notDeleted.append(path);
        m_readOnlyFolder = util::ParentFolder(path);
        return Removal::Kept;
    }
    if (keeping == Keeping::Backup) {
        const BackupResult copy = backupFile(path, m_folders.backupFolder, relative);
        if (!copy.ok) {
            m_ui.setBusyPointer(false);
            m_ui.message(backupFailedText(path, copy));
            return Removal::Stopped;
        }
    } else if (keeping == Keeping::Trash) {
        if (platform::moveToTrash(path))
            return Removal::Done;
        m_ui.setBusyPointer(false);
        const bool forGood = m_ui.askYesNo(trashRefusedQuestion(path, platform::lastErrorText()), true);
        m_ui.setBusyPointer(true);
        if (!forGood)
            return Removal::Kept;
    }
    util::RemoveFile(path);
    if (util::FileExists(path)) {
        m_notDeleted.append(path);
        return Removal::Kept;
    }
    return Removal::Done;
}

void PageDeleter::reportNotDeleted(int deleted) {
    if (m_notDeleted.isEmpty())
        return;
    QString text = deleted == 0 ? QStringLiteral("選択されたファイルは、一つも削除できませんでした。")
                                : QStringLiteral("削除できなかったファイルが ") + QString::number(m_notDeleted.size()) +
                                      QStringLiteral(" 個あります。");
    text += QStringLiteral("\n『 ") + m_notDeleted.first() + QStringLiteral(" 』");
    if (!m_readOnlyFolder.isEmpty())
        text += QStringLiteral("\nフォルダー「") + m_readOnlyFolder + QStringLiteral("」は読み取り専用です。");
    m_ui.message(text);
}

void PageDeleter::removeImageEntry(const QString& entry) {
    const QString key = entry.contains(u'\\') ? entry : u'\\' + entry;
    catalogue::ImageList& images = m_texts.scan.imageList;
    if (images.indexOf(key) < 0)
        return;
    images.removeAll(key);
    m_texts.scan.changed = true;
}

QSet<QString> PageDeleter::sharedSubfolderFiles(const QStringList& entries, const QString& page) const {
    // In a folder of saved pages, the files of a subfolder (the images and stylesheets a saved
    // page keeps in its "_files" or "images" folder) are often shared by the other pages there.
    // Such a file is kept when the text of any other listed page names it. Cost: one read of
    // every other listed page when the deleted page has such files, none otherwise.
    QSet<QString> shared;
    if (m_folders.cacheView)
        return shared;
    QHash<QString, QString> names; // lower-case file name -> entry
    for (const QString& entry : entries) {
        if (entry.contains(u'\\'))
            names.insert(util::FileNameOf(entry).toLower(), entry);
    }
    if (names.isEmpty())
        return shared;
    for (const catalogue::ScanRecord& r : m_texts.scan.scanList.records()) {
        if (r.path.startsWith(QChar(0xFF9E))) // a page deleted before
            continue;
        const QString other = util::JoinPath(m_folders.viewFolder, r.path.startsWith(u'\\') ? r.path.mid(1) : r.path);
        if (other.compare(page, Qt::CaseInsensitive) == 0)
            continue;
        const std::optional<QByteArray> bytes = platform::readFile(other);
        if (!bytes)
            continue;
        const QString text = platform::decodeForeign(*bytes).text.toLower();
        for (auto it = names.begin(); it != names.end();) {
            if (text.contains(it.key())) {
                shared.insert(it.value());
                it = names.erase(it);
            } else {
                ++it;
            }
        }
        if (names.isEmpty())
            break;
    }
    return shared;
}

void PageDeleter::deleteHistoryShortcut(const QString& title, const QString& address) {
    // The title becomes part of a file name: one that holds a pattern character or a separator
    // would match or reach other files, so it names no shortcut.
    if (m_folders.historyFolder.isEmpty() || !plainFileName(title))
        return;
    QString shortcut = util::JoinPath(m_folders.historyFolder, title + QStringLiteral(".URL"));
    if (!util::FileExists(shortcut)) {
        const qsizetype slash = address.indexOf(u'/');
        const QString host = slash < 0 ? address : address.left(slash);
        if (!plainFileName(host))
            return;
        shortcut =
            util::JoinPath(m_folders.historyFolder, title + QStringLiteral(" (") + host + QStringLiteral(").URL"));
        if (!util::FileExists(shortcut))
            return;
    }
    util::RemoveFile(shortcut);
}

void PageDeleter::DeletePages(bool withImages, bool askDoubtful) {
    const int rows = m_rows.rowCount();
    bool any = false;
    for (int r = 0; r < rows && !any; ++r)
        any = m_rows.isSelected(r);
    if (!any) {
        m_ui.message(QStringLiteral("削除したいファイルを、ファイル･リストから選択して下さい"));
        return;
    }
    if (m_texts.browserCache) {
        m_ui.message(catalogue::browserCacheDeleteRefusal());
        return;
    }
    const QString backup = m_folders.backupFolder;
    if (!backup.isEmpty() && !util::FolderExists(backup)) {
        m_ui.message(QStringLiteral("バックアップ用フォルダー「") + backup + QStringLiteral("」が見つかりません。") +
                     QStringLiteral("\nオプション設定で正しく設定し直して下さい。"));
        return;
    }
    ScanModes& modes = m_scanner.modes();
    modes.displayMode = false;
    modes.deleteListing = true;
    modes.htmlOnly = !withImages;
    modes.askDoubtful = askDoubtful;
    const bool htmlOnly = modes.htmlOnly;
    const QString& view = m_folders.viewFolder;
    // Without a backup folder of its own the files go to the desktop Trash, so that no delete is
    // beyond recall.
    const bool noBackup = backup.isEmpty() || util::UpperAscii(backup) == util::UpperAscii(view);
    const Keeping keeping = noBackup ? Keeping::Trash : Keeping::Backup;

    if (m_queryDelete) {
        QString what = htmlOnly ? QStringLiteral("選択された HTMLファイル")
                                : QStringLiteral("選択されたホームページと、そこで表示される画像ファイル");
        what += QStringLiteral("を削除していいですか？");
        if (noBackup)
            what += trashNote();
        if (!m_ui.askYesNo(what, false))
            return;
    }
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(QString());
    m_scanner.resetBatch();
    m_questions.resetMemory();
    QString marks(rows, Keep);
    m_ui.setBusyPointer(true);
    EntryList& copyList = m_scanner.lists().copyList;
    m_notDeleted.clear();
    m_readOnlyFolder.clear();
    int deleted = 0;
    bool stopped = false;
    qsizetype selectedRows = 0;
    for (int row = 0; row < rows; ++row)
        selectedRows += m_rows.isSelected(row) ? 1 : 0;
    noteDeleteRows(rows);
    // Stopped between two pages: the pages deleted lose their rows below, the others stay.
    util::WorkScope work(m_ui.longWork(), QStringLiteral("削除"), selectedRows);
    qsizetype pagesDone = 0;

    for (int row = 0; row < rows && !stopped; ++row) {
        if (!m_rows.isSelected(row))
            continue;
        if (!work.next(pagesDone))
            break;
        ++pagesDone;
        marks[row] = Erase;
        const QString fileName = m_rows.cell(2, row);
        if (fileName.isEmpty())
            continue;
        const int catalogueRow = m_rows.catalogueRowOf(row);
        const QString relative = relativePathOfRow(catalogueRow, fileName);
        const QString page = util::JoinPath(view, relative);
        if (!util::FileExists(page))
            continue;
        const QString& states = m_texts.catalogue.states;
        if (catalogueRow >= 0 && catalogueRow < states.size() && states.at(catalogueRow) == LockMark &&
            !m_ui.askYesNo(QStringLiteral("『 ") + page +
                               QStringLiteral(" 』 は、ロック（鍵）マークが付いていますが、削除していいですか？"),
                           true)) {
            marks[row] = Keep;
            continue;
        }
        // Only a copy the display made itself goes without a copy kept: a page of the user's
        // that merely begins with "local_" is backed up like any other.
        const bool local = util::FileNameOf(fileName).startsWith(QLatin1String("local_"), Qt::CaseInsensitive) &&
                           m_ui.isLocalCopy(relative.startsWith(u'\\') ? relative.mid(1) : relative);
        if (local) {
            copyList.reset();
            m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + page + u']', 1);
        } else {
            m_scanner.readPage(page, page);
            if (htmlOnly || isImageListName(util::FileNameOf(fileName))) {
                copyList.reset();
            } else {
                m_scanner.setPageAddress(m_rows.cell(1, row));
                m_scanner.listImages();
            }
            const QString other = copyList.isEmpty() ? QString() : unnumberedPath(page);
            if (!other.isEmpty() && util::FileExists(other) &&
                !m_ui.warnOkCancel(
                    QStringLiteral("このファイルと関連のあるホームページが他にも存在します。\n") +
                    QStringLiteral("　　『") + other + QStringLiteral("』\n\n") +
                    QStringLiteral("もし、２つのホームページが同じ画像を参照していると、\n") +
                    QStringLiteral("他のホームページでその画像が表示されなくなりますが、削除していいですか？\n\n"))) {
                marks[row] = Keep;
                continue;
            }
        }
        switch (removeKeepingCopy(page, relative, local ? Keeping::Nothing : keeping)) {
        case Removal::Done:
            ++deleted;
            break;
        case Removal::Kept:
            marks[row] = Keep;
            m_ui.beep();
            m_ui.addConsoleLine(QStringLiteral("削除できません: ") + page, 8);
            break;
        case Removal::Stopped:
            // The page and its row stay; rows whose files are gone already leave the list below.
            marks[row] = Keep;
            stopped = true;
            continue;
        }
        if (!htmlOnly) {
            // A copy of the list: the entries stay what the scan found while files go.
            const QStringList images = copyList.entries();
            const QSet<QString> shared = sharedSubfolderFiles(images, page);
            for (const QString& entry : images) {
                const QString image = util::JoinPath(view, entry);
                if (!util::FileExists(image))
                    continue;
                if (shared.contains(entry)) {
                    m_ui.addConsoleLine(QStringLiteral("　　… 他のページも参照しているため残しました: ") + entry, 2);
                    continue;
                }
                const Removal removal = removeKeepingCopy(image, entry, keeping);
                if (removal == Removal::Stopped) {
                    // The page's file went before its image's copy failed: its row goes too.
                    if (util::FileExists(page))
                        marks[row] = Keep;
                    stopped = true;
                    break;
                }
                // An image that could not be deleted stays listed, so pages still find it.
                if (removal == Removal::Done) {
                    removeImageEntry(entry);
                    ++deleted;
                }
            }
        }
    }
    EraseRows(marks, true);
    if (work.stopped())
        m_ui.addConsoleLine(util::stoppedLine(QStringLiteral("削除"), pagesDone, selectedRows), 5);
    if (!stopped)
        reportNotDeleted(deleted);
}

void PageDeleter::noteDeleteRows(int rows) {
    // A note that cannot be written costs only the check at the next start, not the delete.
    QStringList files;
    for (int row = 0; row < rows; ++row) {
        const QString fileName = m_rows.isSelected(row) ? m_rows.cell(2, row) : QString();
        if (!fileName.isEmpty())
            files.append(relativePathOfRow(m_rows.catalogueRowOf(row), fileName));
    }
    if (!files.isEmpty())
        catalogue::DeleteJournal::note(m_folders.programFolder, m_folders.viewFolder, files);
}

int PageDeleter::EraseRowsOfGoneFiles(const QStringList& noted) {
    // Only the rows the note names are looked at on disk; the others are not asked about.
    QSet<QString> keys;
    for (const QString& file : noted)
        keys.insert(file.toLower());
    const int rows = m_rows.rowCount();
    QString marks(rows, Keep);
    int gone = 0;
    for (int row = 0; row < rows; ++row) {
        const QString fileName = m_rows.cell(2, row);
        if (fileName.isEmpty())
            continue;
        QString relative = relativePathOfRow(m_rows.catalogueRowOf(row), fileName);
        if (relative.startsWith(u'\\'))
            relative = relative.mid(1);
        if (!keys.contains(relative.toLower()) || util::FileExists(util::JoinPath(m_folders.viewFolder, relative)))
            continue;
        marks[row] = Erase;
        ++gone;
    }
    if (gone == 0)
        return 0;
    ScanModes& modes = m_scanner.modes();
    modes.displayMode = false;
    modes.deleteListing = false;
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(QString());
    m_ui.setBusyPointer(true);
    EraseRows(marks, true, Files::Gone);
    m_ui.addConsoleLine(QStringLiteral("前回中断された削除で既に無いファイルの行を、一覧から外しました: ") +
                            QString::number(gone) + QStringLiteral(" 行"),
                        2);
    return gone;
}

void PageDeleter::EraseFromList() {
    const int rows = m_rows.rowCount();
    bool any = false;
    for (int r = 0; r < rows && !any; ++r)
        any = m_rows.isSelected(r);
    if (!any) {
        m_ui.message(QStringLiteral("抹消したい行を 選択して下さい"));
        return;
    }
    if (m_queryDelete &&
        !m_ui.askYesNo(
            QStringLiteral("選択された行を抹消していいですか？\n\n※ HTMLファイルや、画像ファイルは削除されません"),
            false))
        return;
    ScanModes& modes = m_scanner.modes();
    modes.displayMode = false;
    modes.deleteListing = false;
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(QString());
    m_ui.setBusyPointer(true);
    QString marks(rows, Keep);
    const int cursor = m_rows.cursorRow();
    for (int r = 0; r < rows; ++r) {
        if (r == cursor || m_rows.isSelected(r))
            marks[r] = Erase;
    }
    EraseRows(marks, false);
    m_ui.setBusyPointer(false);
}

// One row taken out of the list, with what the erase needs of it before anything changes.
struct PageDeleter::ErasedRow {
    int row = 0;
    int entry = -1;       // its catalogue row
    bool hasFile = false; // the row names a file (column 2)
    bool titled = false;  // a row without a file that shows a title
    qint32 file = -1;     // its place in the RowFiles of the erase
};

// The files of the erased rows, in the order of their serials.
struct PageDeleter::RowFiles {
    // The file relative to the view folder: the path of its scan record, or the list cell of a
    // file the scan list does not name (the path is then kept here).
    std::vector<int> named;
    QList<QString> relative;
    std::vector<signed char> there; // whether it exists: 1 or 0, -1 not asked
};

QStringView PageDeleter::relativeOfFile(const RowFiles& files, qsizetype k, QString& buffer) const {
    if (files.named[size_t(k)] < 0)
        return files.relative.at(k);
    m_texts.scan.scanList.relativePathAt(files.named[size_t(k)], buffer);
    return buffer;
}

std::vector<PageDeleter::ErasedRow> PageDeleter::erasedRowsOf(const QString& eraseMarks, int listRows) const {
    std::vector<ErasedRow> rows;
    QString keep;
    for (int row = listRows - 1; row >= 0; --row) {
        if (eraseMarks.at(row) != Erase)
            continue;
        ErasedRow r;
        r.row = row;
        r.entry = m_rows.catalogueRowOf(row);
        r.hasFile = !m_rows.cellView(2, row, keep).isEmpty();
        if (!r.hasFile) {
            const QString title = m_rows.cell(0, row);
            r.titled =
                std::any_of(title.cbegin(), title.cend(), [](QChar c) { return c != u' ' && c != QChar(0x3000); });
        }
        rows.push_back(r);
    }
    return rows;
}

PageDeleter::RowFiles PageDeleter::findRowFiles(std::vector<ErasedRow>& rows, bool askExistence, Files state) const {
    // Taken in the order of the files' serials, the order of the folder walk, so that the scan
    // list records and the folder listings are visited in sequence rather than at random; what
    // each step needs of a row travels with it, so the rows themselves are not visited again.
    const QList<qint32>& serials = m_texts.catalogue.fileSerials;
    struct Key {
        qint32 serial;
        qint32 index; // among the erased rows
        bool operator<(const Key& o) const { return serial != o.serial ? serial < o.serial : index < o.index; }
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ErasedRow& r = rows[i];
        if (!r.hasFile)
            continue;
        const bool known = r.entry >= 0 && r.entry < serials.size();
        keys.push_back({known ? serials.at(r.entry) : -1, qint32(i)});
    }
    util::sortInParallel(keys, [](const Key& a, const Key& b) { return a < b; });

    const catalogue::ScanList& scan = m_texts.scan.scanList;
    RowFiles files;
    files.named.reserve(keys.size());
    files.relative.reserve(qsizetype(keys.size()));
    files.there.assign(keys.size(), -1);
    // The files of one folder are asked about together: one look at the folder, then each name
    // in its listing. Files in serial order come folder by folder, so the folder of the previous
    // file is tried first.
    struct Folder {
        QString relative;         // the folder relative to the view folder, empty for the view folder
        QList<QStringView> names; // into the files' relative paths
        std::vector<qint32> files;
    };
    std::vector<Folder> folders;
    QHash<QString, size_t> folderIndex;
    size_t current = 0;
    for (const Key& key : keys) {
        const qint32 at = qint32(files.relative.size());
        ErasedRow& row = rows[size_t(key.index)];
        row.file = at;
        // As relativePathOfRow, with the scan record looked up once for both uses and the list
        // cell read only for a file the walk did not list.
        const int scanned = key.serial >= 0 ? scan.indexOfSerial(key.serial) : -1;
        QString relative;
        if (const QAnyStringView path = scanned >= 0 ? scan.pathViewAt(scanned) : QAnyStringView();
            path.size() > 1 || (path.size() == 1 && path.front() != u'\\')) {
            files.named.push_back(scanned);
        } else {
            files.named.push_back(-1);
            relative = m_rows.cell(2, row.row);
        }
        files.relative.append(relative);
        if (!askExistence)
            continue;
        if (state == Files::Gone) {
            files.there[size_t(at)] = 0;
            continue;
        }
        // A file the folder walk listed is there unless a delete since made its scan record
        // name no file; only a row whose file the walk did not list is looked up on disk.
        if (scanned >= 0) {
            const QAnyStringView path = scan.pathViewAt(scanned);
            files.there[size_t(at)] = !path.empty() && path.front() == VoicedMark.front() ? 0 : 1;
            continue;
        }
        if (relative.contains(u':')) { // JoinPath takes such a name as a whole path
            files.there[size_t(at)] = util::FileExists(util::JoinPath(m_folders.viewFolder, relative)) ? 1 : 0;
            continue;
        }
        const qsizetype slash = relative.lastIndexOf(u'\\');
        const QStringView folder = slash < 0 ? QStringView() : QStringView(relative).left(slash);
        if (folders.empty() || folder != folders[current].relative) {
            const QString name = folder.toString();
            const auto known = folderIndex.constFind(name);
            if (known == folderIndex.cend()) {
                current = folders.size();
                folderIndex.insert(name, current);
                folders.push_back({name, {}, {}});
            } else {
                current = *known;
            }
        }
        // The view shares the characters of the path kept in files.relative.
        folders[current].names.append(QStringView(files.relative.last()).mid(slash + 1));
        folders[current].files.push_back(at);
    }
    for (const Folder& f : folders) {
        const QString folder =
            f.relative.isEmpty() ? m_folders.viewFolder : util::JoinPath(m_folders.viewFolder, f.relative);
        const std::vector<bool> there = platform::filesExistIn(folder, f.names);
        for (size_t k = 0; k < there.size(); ++k)
            files.there[size_t(f.files[k])] = there[k] ? 1 : 0;
    }
    return files;
}

void PageDeleter::eraseTitleOfFile(QStringView relative, signed char there) {
    // The key is stored with or without the leading "\" of a top-level file.
    const catalogue::TitleCache& titles = m_texts.titleCache;
    if (const qsizetype record = titles.firstRecordOf(relative); record >= 0) {
        retitleOrRemove(record, relative, there);
        return;
    }
    QString led;
    led.reserve(relative.size() + 1);
    led += u'\\';
    led += relative;
    if (const qsizetype record = titles.firstRecordOf(led); record >= 0)
        retitleOrRemove(record, relative, there);
}

void PageDeleter::eraseTitleByName(const QString& title) {
    // The first record of the title. O(records).
    for (const auto& record : m_texts.titleCache.records()) {
        if (record.second == title) {
            const QString path = record.first.startsWith(u'\\') ? record.first.mid(1) : record.first;
            if (const qsizetype first = m_texts.titleCache.firstRecordOf(record.first); first >= 0)
                retitleOrRemove(first, path, -1);
            return;
        }
    }
}

void PageDeleter::retitleOrRemove(qsizetype record, QStringView relative, signed char there) {
    catalogue::TitleCache& titles = m_texts.titleCache;
    if (there < 0)
        there = util::FileExists(util::JoinPath(m_folders.viewFolder, relative.toString())) ? 1 : 0;
    if (there)
        titles.setTitleAt(record, DelTitle);
    else
        titles.removeAt(record);
    titles.setChanged(true);
}

void PageDeleter::EraseRows(const QString& eraseMarks, bool removeFromScanList, Files state) {
    // A file asked about on its own (in a delete) is answered from its folder's remembered
    // listing, each folder checked once, instead of one file-system call per file.
    const platform::BulkLookup lookup;
    m_ui.clearSelection();
    int remembered = m_rows.cursorRow();
    const int listRows = std::min(m_rows.rowCount(), int(eraseMarks.size()));
    catalogue::Catalogue& catalogue = m_texts.catalogue;
    catalogue::UrlList& urls = m_texts.urlList;
    catalogue::ScanList& scanList = m_texts.scan.scanList;
    const int catalogueRows = catalogue.rowCount();
    std::vector<bool> removedEntries(size_t(std::max(catalogueRows, 0)), false);
    QHash<int, QString> scanPaths; // scan record -> its path naming no file

    // The rows are read first and their files looked up in one pass. Without a delete no file
    // changes during the erase, so whether each file exists can be asked up front; a delete
    // removes history shortcuts as it goes and asks row by row.
    const bool deleting = m_scanner.modes().deleteListing;
    std::vector<ErasedRow> erased = erasedRowsOf(eraseMarks, listRows);
    RowFiles files = findRowFiles(erased, !deleting, state);

    // Title cache. A row with a file changes only the records of its own path, so such rows may
    // change it in any order, and in the order of their files they visit it in sequence rather
    // than at random. A row without a file takes the first record of its title, which depends on
    // what the rows before it changed, and a delete removes files as it goes: then every row
    // keeps the walk's order.
    const bool titlesInFileOrder =
        !deleting && (m_folders.ie3Installed ||
                      std::none_of(erased.cbegin(), erased.cend(), [](const ErasedRow& r) { return r.titled; }));
    if (titlesInFileOrder) {
        // The paths a few files ahead are made and their lookups started, so that the lookups
        // wait on memory together.
        constexpr qsizetype Ahead = 8;
        QString buffers[Ahead];
        QStringView paths[Ahead];
        const qsizetype count = files.relative.size();
        const auto fetch = [&](qsizetype k) {
            paths[k % Ahead] = relativeOfFile(files, k, buffers[k % Ahead]);
            m_texts.titleCache.prefetch(paths[k % Ahead]);
        };
        for (qsizetype k = 0; k < std::min(Ahead, count); ++k)
            fetch(k);
        for (qsizetype k = 0; k < count; ++k) {
            eraseTitleOfFile(paths[k % Ahead], files.there[size_t(k)]);
            files.relative[k] = QString(); // freed while still at hand
            if (k + Ahead < count)
                fetch(k + Ahead);
        }
    }

    // URL list: removals are collected and the list rebuilt once; a second row with the same
    // address finds the next record with it, as it would after a removal. No other step reads
    // the URL list, so it takes all rows first, their addresses looked up all at once.
    std::vector<bool> removedUrls(size_t(urls.size()), false);
    bool urlsRemoved = false;
    std::vector<int> retitled; // records whose title becomes DEL, set together at the end
    {
        // Every address first, then their first records, looked up together on several threads.
        std::vector<QStringView> addresses;
        addresses.reserve(erased.size());
        std::vector<QString> kept(erased.size()); // for a list without views
        for (size_t k = 0; k < erased.size(); ++k)
            addresses.push_back(m_rows.cellView(1, erased[k].row, kept[k]));
        std::vector<int> firsts;
        urls.indexesOfAddresses(addresses, firsts);
        for (size_t k = 0; k < addresses.size(); ++k) {
            const QStringView address = addresses[k];
            if (address.isEmpty())
                continue;
            int record = firsts[k];
            for (int i = record; record >= 0 && removedUrls[size_t(record)];) {
                record = -1;
                for (++i; i < urls.size(); ++i) {
                    if (!removedUrls[size_t(i)] && urls.hasAddress(i, address)) {
                        record = i;
                        break;
                    }
                }
            }
            if (record >= 0) {
                if (urls.firstMark(record) == u'1') {
                    retitled.push_back(record);
                } else {
                    removedUrls[size_t(record)] = true;
                    urlsRemoved = true;
                }
                urls.setChanged(true);
            }
        }
    }
    urls.setTitles(retitled, DelTitle);

    QString buffer;
    for (const ErasedRow& r : erased) {
        remembered = r.row;
        // The title, leading blanks removed, names a title cache record or a history shortcut.
        QString title;
        if (!titlesInFileOrder) {
            title = m_rows.cell(0, r.row);
            qsizetype blanks = 0;
            while (blanks < title.size() && (title.at(blanks) == u' ' || title.at(blanks) == QChar(0x3000)))
                ++blanks;
            if (blanks > 0)
                title = title.mid(blanks);
        }
        const int entry = r.entry;

        if (!titlesInFileOrder) {
            if (r.file >= 0)
                eraseTitleOfFile(relativeOfFile(files, r.file, buffer), files.there[size_t(r.file)]);
            else if (!m_folders.ie3Installed && !title.isEmpty())
                eraseTitleByName(title);
        }

        if (deleting)
            deleteHistoryShortcut(title, m_rows.cell(1, r.row));

        if (removeFromScanList && r.hasFile && entry >= 0 && entry < catalogue.fileSerials.size()) {
            const int index = scanList.indexOfSerial(catalogue.fileSerials.at(entry));
            if (index >= 0) {
                const QString path = scanPaths.value(index, scanList.pathAt(index));
                if (path.size() >= 2) {
                    scanPaths.insert(index, VoicedMark + path.mid(1, path.size() - 2) + VoicedMark);
                    m_texts.scan.changed = true;
                }
            }
        }
        if (entry >= 0 && entry < catalogueRows)
            removedEntries[size_t(entry)] = true;
    }

    if (urlsRemoved) {
        catalogue::UrlList kept;
        for (int i = 0; i < urls.size(); ++i) {
            if (!removedUrls[size_t(i)])
                kept.appendRecord(urls.at(i));
        }
        urls = std::move(kept);
        urls.setChanged(true);
    }
    if (!scanPaths.isEmpty()) {
        catalogue::ScanList rebuilt;
        rebuilt.reserve(scanList.size());
        for (int i = 0; i < scanList.size(); ++i) {
            const catalogue::ScanRecord& r = scanList.at(i);
            rebuilt.append(scanPaths.value(i, r.path), r.serial, r.urlNumber);
        }
        scanList = std::move(rebuilt);
    }

    // The catalogue: rows, per-row strings and arrays lose the removed entries (their lengths,
    // the row capacity, stay), and the order array loses the erased list rows and counts the
    // remaining entries down past the removed ones. O(rows).
    if (!erased.empty()) {
        const QList<qsizetype> starts = catalogue.rowStarts();
        const qsizetype end = catalogue.rowText.indexOf(sep::NUL);
        QString text;
        text.reserve(catalogue.rowText.size());
        for (int i = 0; i < starts.size(); ++i) {
            if (i < int(removedEntries.size()) && removedEntries[size_t(i)])
                continue;
            const qsizetype to = i + 1 < starts.size() ? starts.at(i + 1) : (end < 0 ? catalogue.rowText.size() : end);
            text += QStringView(catalogue.rowText).mid(starts.at(i), to - starts.at(i));
        }
        if (end >= 0)
            text += QStringView(catalogue.rowText).mid(end);
        catalogue.rowText = std::move(text);
        removeMarked(catalogue.states, removedEntries, sep::NUL);
        removeMarked(catalogue.levels, removedEntries, sep::NUL);
        removeMarked(catalogue.fileSerials, removedEntries, qint32(0));
        removeMarked(catalogue.fileDates, removedEntries, quint64(0));
        std::vector<int> below(removedEntries.size() + 1, 0);
        for (size_t i = 0; i < removedEntries.size(); ++i)
            below[i + 1] = below[i] + (removedEntries[i] ? 1 : 0);
        QList<qint32> order;
        order.reserve(catalogue.order.size());
        for (int r = 0; r < catalogue.order.size(); ++r) {
            const qint32 value = catalogue.order.at(r);
            if (r < eraseMarks.size() && eraseMarks.at(r) == Erase)
                continue;
            if (value >= 0 && value < qint32(removedEntries.size())) {
                if (removedEntries[size_t(value)])
                    continue;
                order.append(value - below[size_t(value)]);
            } else {
                order.append(value);
            }
        }
        catalogue.order = std::move(order);
        catalogue.changed = true;
        m_ui.listRowsErased(eraseMarks);
    }
    const int remaining = m_rows.rowCount();
    remembered = std::max(0, std::min(remembered, remaining - 1));
    m_ui.goRowRefresh(remembered);
    m_ui.setBusyPointer(false);
    m_ui.focusPageList();
    m_ui.addConsoleLine(QString(60, u'-'), 1);
    m_ui.showFolderSummary();
}

} // namespace pageops
