#include "settings/FolderRegistry.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/Texts.h"

#include <QSet>
#include <QStringList>

namespace settings {

namespace {

const QString ListSeparator = QStringLiteral("|");
// The header of a list text too long for four hexadecimal digits; see FolderRegistry.h.
const QString WideHeaderMark = QStringLiteral("FFFF0001");
constexpr int HeaderLength = 8;
constexpr int WideHeaderLength = 16;

bool isDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// The value of a text of hexadecimal digits, or -1 when it is not one.
qint64 hexValue(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 16);
    if (!ok || text.isEmpty() || text.startsWith(u'-') || text.startsWith(u'+'))
        return -1;
    return value;
}

bool folderOrFileExists(const QString& path) {
    return util::FolderExists(path) || util::FileExists(path);
}

} // namespace

FolderRegistry::FolderRegistry(SettingsStore& store, FolderList& destinations, FolderList& viewFolders,
                               FolderRegistryHost& host)
    : m_store(store), m_destinations(destinations), m_viewFolders(viewFolders), m_host(host) {}

QString FolderRegistry::destinationListPath() {
    return util::JoinPath(util::ProgramFolder(), QStringLiteral("DirList.DAT"));
}

QString FolderRegistry::ReadDestinationList() {
    const QString path = destinationListPath();
    QString text;
    if (util::FileExists(path)) {
        if (const auto bytes = platform::readFile(path))
            text = listTextOfDestinationFile(platform::decodeOwnFile(*bytes));
    } else {
        // Older versions kept the list in the settings. The file is written before the setting
        // is emptied, so the list survives a write that fails.
        text = m_store.readText(keys::TransDir);
        if (platform::writeFile(path, platform::encodeOwnFile(destinationFileText(text))) && !text.isEmpty())
            m_store.writeText(keys::TransDir, QString());
    }
    if (!text.endsWith(ListSeparator))
        text += ListSeparator;
    return text;
}

void FolderRegistry::FillDestinations(const QString& selectFolder) {
    m_destinations.clearEntries();
    for (const Entry& e : parseDestinationList(ReadDestinationList())) {
        if (util::FolderExists(e.path) && m_destinations.findEntry(e.path) < 0)
            m_destinations.addEntry(e.path, e.number);
    }
    m_destinations.selectEntry(selectFolder.isEmpty() ? -1 : m_destinations.findEntry(selectFolder));
}

bool FolderRegistry::FillViewFolders(const QString& viewFolder) {
    const QString chosen = listViewFolders(viewFolder);
    if (chosen.isEmpty())
        return false;
    emit viewFolderChosen(chosen);
    return true;
}

QString FolderRegistry::listViewFolders(const QString& viewFolder) {
    m_viewFolders.clearEntries();

    QSet<QString> destinationsLower;
    for (const Entry& e : parseDestinationList(ReadDestinationList())) {
        destinationsLower.insert(e.path.toLower());
        if (folderOrFileExists(e.path) && m_viewFolders.findEntry(e.path) < 0)
            m_viewFolders.addEntry(e.path);
    }

    // The view folder counts as a member of ListDir here without being written to it.
    QString list = readListDir();
    if (!viewFolder.isEmpty() && !listHoldsFolder(list, viewFolder))
        list += viewFolder + ListSeparator;
    for (const QString& folder : list.split(ListSeparator, Qt::SkipEmptyParts)) {
        if (destinationsLower.contains(folder.toLower()) || m_viewFolders.findEntry(folder) >= 0)
            continue;
        if (util::FolderExists(folder))
            m_viewFolders.addEntry(folder);
    }

    const int index = viewFolder.isEmpty() ? -1 : m_viewFolders.findEntry(viewFolder);
    m_viewFolders.selectEntry(index);
    return index < 0 ? QString() : m_viewFolders.entryText(index);
}

bool FolderRegistry::WriteDestinationList() {
    QList<Entry> entries;
    const int n = m_destinations.entryCount();
    entries.reserve(n);
    for (int i = 0; i < n; ++i)
        entries.append(Entry{m_destinations.entryText(i), m_destinations.entryNumber(i)});
    const QString text = destinationListText(entries);
    return platform::writeFile(destinationListPath(), platform::encodeOwnFile(destinationFileText(text)));
}

void FolderRegistry::AddDestination() {
    const QString start = m_destinations.selectedText();
    QString folder;
    for (;;) {
        folder = m_host.pickFolder(QStringLiteral("保存先フォルダーの選択"), start).trimmed();
        if (folder.isEmpty())
            return;
        if (!util::FolderExists(folder)) {
            m_host.showMessage(QStringLiteral("指定されたフォルダーが見つかりません"));
            continue;
        }
        if (util::FolderExists(util::JoinPath(folder, QStringLiteral("cache*")))) {
            m_host.showMessage(QStringLiteral("IE3.0のキャッシュ・フォルダーへ保存することはできません"));
            continue;
        }
        break;
    }

    const int existing = m_destinations.findEntry(folder);
    if (existing >= 0) {
        m_destinations.selectEntry(existing);
        return;
    }
    m_destinations.selectEntry(m_destinations.addEntry(folder, 0));
    if (m_viewFolders.findEntry(folder) < 0)
        m_viewFolders.addEntry(folder);
    WriteDestinationList();
}

void FolderRegistry::RemoveDestination() {
    const int index = m_destinations.selectedIndex();
    if (index < 0 || index >= m_destinations.entryCount())
        return;
    m_destinations.removeEntry(index);
    WriteDestinationList();
}

void FolderRegistry::AddViewFolder() {
    const QString start = m_viewFolders.selectedText();
    QString folder;
    for (;;) {
        folder = m_host.pickFolder(QStringLiteral("表示フォルダーの選択"), start).trimmed();
        if (folder.isEmpty())
            return;
        if (util::FolderExists(folder))
            break;
        m_host.showMessage(QStringLiteral("指定されたフォルダーが見つかりません"));
    }

    if (m_viewFolders.findEntry(folder) < 0) {
        m_viewFolders.addEntry(folder);
        QString list = m_store.readText(keys::ListDir);
        // The first write of the list keeps the folder shown until now (the browser cache, as
        // a rule): it is in the list only in memory, and would be gone at the next change.
        if (list.isEmpty() && !start.isEmpty() && start.compare(folder, Qt::CaseInsensitive) != 0)
            list = start + ListSeparator;
        if (!listHoldsFolder(list, folder)) {
            if (!list.isEmpty() && !list.endsWith(ListSeparator))
                list += ListSeparator;
            list += folder + ListSeparator;
            m_store.writeText(keys::ListDir, list);
        }
    }
    m_host.saveChangedLists();
    FillViewFolders(folder);
}

void FolderRegistry::RemoveViewFolder(const QString& viewFolder) {
    const QString stored = m_store.readText(keys::ListDir);
    const bool listed = listHoldsFolder(stored, viewFolder);
    if (!listed)
        m_host.showMessage(QStringLiteral("保存先に登録されたフォルダーは、次回起動時に再び追加されます"));

    const int index = m_viewFolders.findEntry(viewFolder);
    if (index >= 0)
        m_viewFolders.removeEntry(index);

    if (listed) {
        // Every entry equal to the folder goes, with its "|"; the others stay in their order.
        const QString lower = viewFolder.toLower();
        QString kept;
        for (const QString& folder : stored.split(ListSeparator, Qt::SkipEmptyParts)) {
            if (folder.toLower() != lower)
                kept += folder + ListSeparator;
        }
        m_store.writeText(keys::ListDir, kept);
    }
    m_host.clearPageGrid();
}

void FolderRegistry::viewListFocusLost(const QString& viewFolder) {
    const int index = viewFolder.isEmpty() ? -1 : m_viewFolders.findEntry(viewFolder);
    if (m_viewFolders.selectedIndex() != index)
        m_viewFolders.selectEntry(index);
}

void FolderRegistry::markCurrentDestinationSaved() {
    const int index = m_destinations.selectedIndex();
    if (index < 0 || index >= m_destinations.entryCount())
        return;
    const qint32 number = m_destinations.entryNumber(index);
    if (number & 1)
        return;
    m_destinations.setEntryNumber(index, number | 1);
    WriteDestinationList();
}

bool FolderRegistry::takeRefreshRequest(const QString& folder) {
    const int n = m_destinations.entryCount();
    for (int i = 0; i < n; ++i) {
        if (m_destinations.entryText(i) != folder)
            continue;
        const qint32 number = m_destinations.entryNumber(i);
        if (!(number & 1))
            return false;
        m_destinations.setEntryNumber(i, number & ~1);
        WriteDestinationList();
        return true;
    }
    return false;
}

QList<FolderRegistry::Entry> FolderRegistry::parseDestinationList(const QString& listText) {
    QList<Entry> entries;
    const int n = int(listText.size());
    int at = 0;
    while (at < n) {
        const int bar = int(listText.indexOf(ListSeparator, at));
        const int end = bar < 0 ? n : bar;
        Entry e{listText.mid(at, end - at), 0};
        at = end + 1;
        // A number belongs to the entry just read: it is skipped (and dropped) with an empty one.
        if (bar >= 0 && at + 3 <= n && isDigits(listText.mid(at, 3))) {
            e.number = listText.mid(at, 3).toInt();
            at += 3;
        }
        if (!e.path.isEmpty())
            entries.append(e);
    }
    return entries;
}

QString FolderRegistry::destinationListText(const QList<Entry>& entries) {
    QString text;
    for (const Entry& e : entries) {
        text += e.path + ListSeparator;
        if (e.number != 0)
            text += util::ZeroPadNumber(e.number, 3);
    }
    return text;
}

QString FolderRegistry::destinationFileText(const QString& listText) {
    const qint64 length = listText.size();
    if (length > 0xFFFF) {
        const QString hex8 = QStringLiteral("%1").arg(length, 8, 16, QLatin1Char('0')).toUpper();
        return WideHeaderMark + hex8 + listText;
    }
    return util::Hex4(length) + QStringLiteral("0000") + listText;
}

QString FolderRegistry::listTextOfDestinationFile(const QString& fileText) {
    if (fileText.startsWith(WideHeaderMark)) {
        const qint64 length = hexValue(fileText.mid(HeaderLength, 8));
        if (length >= 0 && fileText.size() >= WideHeaderLength)
            return fileText.mid(WideHeaderLength, qsizetype(length));
    }
    const qint64 length = hexValue(fileText.left(4));
    if (length <= 0 || fileText.size() < HeaderLength)
        return QString();
    return fileText.mid(HeaderLength, qsizetype(length));
}

bool FolderRegistry::listHoldsFolder(const QString& list, const QString& folder) {
    const QString wrapped = ListSeparator + list.toLower();
    return wrapped.contains(ListSeparator + folder.toLower() + ListSeparator);
}

void FolderRegistry::offerViewFolder(const QString& folder) {
    QString list = m_store.readText(keys::ListDir);
    if (folder.isEmpty() || listHoldsFolder(readListDir(), folder))
        return;
    if (!list.isEmpty() && !list.endsWith(ListSeparator))
        list += ListSeparator;
    m_store.writeText(keys::ListDir, list + folder + ListSeparator);
}

QString FolderRegistry::readListDir() const {
    QString list = m_store.readText(keys::ListDir);
    if (!list.endsWith(ListSeparator))
        list += ListSeparator;
    return list;
}

} // namespace settings
