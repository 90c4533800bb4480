#include "pageops/PageSaver.h"

#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "pageops/FileTests.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageText.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"
#include "platform/FileSystem.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/Texts.h"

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

// A number as the count line shows it: a leading space for a positive number.
QString countText(int n) {
    return n >= 0 ? u' ' + QString::number(n) : QString::number(n);
}

} // namespace

PageSaver::PageSaver(const catalogue::FolderState& folders, catalogue::CatalogueTexts& texts, ReferenceScanner& scanner,
                     ImageQuestions& questions, SaveUi& ui)
    : m_folders(folders), m_texts(texts), m_scanner(scanner), m_questions(questions), m_ui(ui) {}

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
    m_scanner.lists().linkList.reset();
    m_pagesDone = 0;
    m_pagesWritten = 0;
    m_scanner.modes().displayMode = false;
    m_scanner.modes().deleteListing = false;
    m_scanner.resetBatch();
    m_questions.resetMemory();
    // Clearing the console also forgets its source folder, so the folder is set afterwards.
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(destination);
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
    for (const SaveRow& row : selected) {
        if (!row.fileName.isEmpty())
            m_scanner.lists().batchPages.insert(targetNameOf(row.fileName, row.address).toLower());
    }
    for (const SaveRow& row : selected) {
        const QString target = targetNameOf(row.fileName, row.address);
        m_ui.addConsoleLine(QStringLiteral("コピー中：") + row.fileName, 2);
        if (row.fileName.isEmpty())
            continue;
        m_scanner.setPageAddress(row.address);
        if (isImageListPage(row.fileName)) {
            m_ui.message(QStringLiteral("画像一覧や画像リストはコピーできません"));
            continue;
        }
        const bool saved = saveOnePage(row.relativePath, util::JoinPath(destination, target), row.title);
        ++m_pagesDone;
        // A page that did not reach the destination keeps its state: it was not saved.
        if (saved)
            markSaved(row);
    }
    if (m_pagesDone != 0) {
        if (m_pagesDone > 1 && !m_renames.isEmpty())
            fixLinks(destination);
        if (m_pagesWritten != 0) {
            m_ui.addConsoleLine(countText(m_pagesDone) + QStringLiteral("個のホームページをコピーしました"), 2);
        } else {
            m_ui.addConsoleLine(QStringLiteral("保存先に全く同じ内容のファイルが"), 2);
            m_ui.addConsoleLine(QStringLiteral("存在するため、コピーしませんでした"), 2);
        }
        m_ui.showFreeSpace(destination);
        m_ui.beep();
    }
    m_ui.redrawConsole();
    m_ui.focusPageList();
    m_ui.destinationSaved(destination);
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
    return other.text() == m_scanner.page().text();
}

bool PageSaver::saveOnePage(const QString& page, const QString& target, const QString& title) {
    m_ui.setBusyPointer(true);
    const QString source = page.contains(u':') ? page : util::JoinPath(m_folders.viewFolder, page);
    const QString folder = util::ParentFolder(target);
    const QString temp = temporaryPageFor(target);
    const ScanModes& modes = m_scanner.modes();

    if (!platform::copyFile(source, temp)) {
        // Nothing was written; the destination keeps what it had.
        m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + target + u']', 1);
        m_ui.addConsoleLine(fileExists(source) ? WriteFailed : ReadFailed, fileExists(source) ? 5 : 0);
        m_ui.setBusyPointer(false);
        return false;
    }
    const auto attributes = platform::fileAttributes(temp);
    if (attributes && (*attributes & platform::AttrReadOnly))
        platform::clearAttributes(temp);
    m_scanner.modes().imagesOnly = false;

    if (!m_scanner.readPage(temp, target, source)) {
        platform::deleteFile(temp);
        m_ui.setBusyPointer(false);
        return false;
    }
    m_scanner.rewritePage(temp, folder);
    const QByteArray rewritten = m_scanner.page().bytes();
    if (platform::readFile(temp).value_or(QByteArray()) != rewritten) {
        // The rewritten page could not be written (a full disk): keep the destination as it was.
        m_ui.addConsoleLine(WriteFailed, 5);
        platform::deleteFile(temp);
        m_ui.setBusyPointer(false);
        return false;
    }

    QString finalTarget = target;
    bool identical = false;
    if (!modes.displayMode && fileExists(target)) {
        identical = samePageAt(target);
        if (!identical) {
            // The first numbered name without a file, or one that already holds this page. Past
            // 99 the numbers grow a digit, so no other page is ever written over.
            QString candidate;
            for (int n = 1;; ++n) {
                candidate = numberedName(target, QStringLiteral("～"), n);
                if (candidate.compare(temp, Qt::CaseInsensitive) == 0)
                    continue;
                if (!fileExists(candidate))
                    break;
                if (samePageAt(candidate)) {
                    identical = true;
                    break;
                }
            }
            // The old name is the key the links are matched by (their search copy is lower
            // case); the new name keeps the case the copy is written with.
            const QString oldName = util::FileNameOf(target).toLower();
            const QString newName = util::FileNameOf(candidate);
            m_scanner.lists().linkList.renameCopiedPage(oldName, newName);
            const QString address = m_scanner.resolver().pageAddress();
            m_renames.append({oldName, newName,
                              address.isEmpty() ? ReferenceScanner::pageKeyOf(source) : address.toLower()});
            finalTarget = candidate;
            if (!identical) {
                const int slash = int(address.lastIndexOf(u'/'));
                if (slash >= 0) {
                    const QString newAddress = address.left(slash + 1) + util::FileNameOf(candidate);
                    if (m_texts.urlList.indexOfAddress(newAddress) < 0)
                        m_texts.urlList.append(title, newAddress, u'0');
                }
            }
            m_ui.setConsoleLine(m_scanner.fileLine(), QStringLiteral("HTMﾌｧｲﾙ [") + finalTarget + u']');
        }
    }

    if (identical && m_scanner.lists().copyList.isEmpty()) {
        m_ui.setConsoleLine(m_scanner.fileLine(),
                            QStringLiteral("HTMﾌｧｲﾙ [") + finalTarget + QStringLiteral("] 同一内容が既に存在"));
        platform::deleteFile(temp);
        m_ui.setBusyPointer(false);
        return true;
    }
    bool saved = true;
    if (!(modes.displayMode && !m_scanner.pageChanged() && !m_folders.cacheView)) {
        // The copy replaces the target in one step (written beside it, then renamed), so a
        // failure leaves the old file as it was.
        if (platform::copyFile(temp, finalTarget)) {
            platform::deleteFile(temp);
            m_scanner.copyImages(folder);
            reportMissingImages(folder);
            ++m_pagesWritten;
        } else {
            m_ui.addConsoleLine(WriteFailed, 5);
            platform::deleteFile(temp);
            saved = false;
        }
    }
    m_ui.setBusyPointer(false);
    return saved;
}

QString PageSaver::temporaryPageFor(const QString& target) const {
    // "TEMP.HTM" beside the target, unless a file of that name is there already (a page of the
    // user's, or the target itself in another letter case): then the first free numbered name,
    // so the temporary copy never replaces a file.
    const QString folder = util::ParentFolder(target);
    QString temp = util::JoinPath(folder, TempPageName);
    for (int n = 1; fileExists(temp) || temp.compare(target, Qt::CaseInsensitive) == 0; ++n)
        temp = util::JoinPath(folder, numberedName(TempPageName, QStringLiteral("_"), n));
    return temp;
}

void PageSaver::reportMissingImages(const QString& folder) {
    // Copy images ignores its failures; a copy that is not in the destination afterwards (a full
    // disk) is named in the console so the user knows the page lacks it.
    const BatchLists& lists = m_scanner.lists();
    for (const QString& entry : lists.copyList.entries()) {
        QStringList names = lists.destinationMap.namesOf(entry);
        if (names.isEmpty())
            names.append(safeFileName(entry.mid(entry.lastIndexOf(u'\\') + 1)));
        const QString source = util::JoinPath(m_folders.viewFolder, entry);
        for (const QString& name : names) {
            if (!filesIdentical(source, util::JoinPath(folder, name)))
                m_ui.addConsoleLine(QStringLiteral("　　… 画像をコピーできませんでした: ") + name, 5);
        }
    }
}

bool PageSaver::writeBack(const QString& path) {
    if (platform::writeFile(path, m_scanner.page().bytes()))
        return true;
    m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + path + u']', 1);
    m_ui.addConsoleLine(WriteFailed, 5);
    return false;
}

void PageSaver::fixLinks(const QString& destination) {
    ScanModes& modes = m_scanner.modes();
    modes.quietReading = true;
    QString held;
    bool replaced = false;
    for (const LinkList::Record& link : m_scanner.lists().linkList.records()) {
        QString newName;
        bool found = false;
        for (const Rename& r : m_renames) {
            // Another site's page of the same name is not the one the link names.
            if (r.oldName == link.linkedFile && (link.target.isEmpty() || r.page == link.target)) {
                newName = r.newName;
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        const QString path = util::JoinPath(destination, link.copiedPage);
        if (path.toLower() != held.toLower()) {
            if (replaced && !held.isEmpty())
                writeBack(held);
            replaced = false;
            held = path;
            if (!m_scanner.readPage(path, path))
                continue;
        }
        PageText& page = m_scanner.page();
        // A page that cannot hold the "～" of the new name names it %-escaped, as a browser reads it.
        const QString written = page.canHold(QChar(0xFF5E))
                                    ? newName
                                    : QString(newName).replace(QChar(0xFF5E), QStringLiteral("%EF%BD%9E"));
        int from = 1;
        for (;;) {
            const int at = util::InStr(page.searchCopy(), link.linkedFile, from);
            if (at == 0)
                break;
            const int after = at + int(link.linkedFile.size());
            const QString& lower = page.searchCopy();
            if (at > 1 && after <= lower.size() && isLinkBoundary(lower.at(at - 2)) &&
                isLinkBoundary(lower.at(after - 1))) {
                page.replace(at, int(link.linkedFile.size()), written);
                replaced = true;
                from = at + int(written.size());
            } else {
                from = at + 1;
            }
        }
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
    m_questions.resetMemory();
    m_scanner.lists().linkList.reset();
    ScanModes& modes = m_scanner.modes();
    modes.displayMode = false;
    modes.deleteListing = false;
    modes.imagesOnly = true;
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(destination);
    m_ui.addConsoleLine(QStringLiteral("【") + destination + QStringLiteral("へ画像のみ保存】"), 2);
    modes.quietReading = true;
    for (const SaveRow& row : selected) {
        m_ui.addConsoleLine(QStringLiteral("●コピー：") + row.fileName + QStringLiteral("で参照する画像"), 2);
        if (row.fileName.isEmpty())
            continue;
        const QString page =
            row.relativePath.contains(u':') ? row.relativePath : util::JoinPath(m_folders.viewFolder, row.relativePath);
        if (util::FileNameOf(page).startsWith(QStringLiteral("画像リスト"))) {
            m_ui.message(QStringLiteral("画像リストはコピーできません"));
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

void PageSaver::copyConsoleImage(const QString& source, const QString& destinationBox) {
    if (util::UpperAscii(destinationBox) == util::UpperAscii(m_folders.viewFolder)) {
        m_ui.message(QStringLiteral("保存先を設定して下さい"));
        return;
    }
    m_questions.copyOneImage(source, util::JoinPath(destinationBox, util::FileNameOf(source)), m_ui);
}

} // namespace pageops
