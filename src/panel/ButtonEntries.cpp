/*
 * Turns the destination list text into the panel's sorted entries. Each parsed path is filtered,
 * given its title and icon from the INI record if there is one, and then sorted with the others.
 */
#include "panel/ButtonEntries.h"

#include "settings/FolderRegistry.h"

#include <algorithm>

namespace panel {

QList<ButtonEntry> buildButtonEntries(const QString& listText, const ButtonIni& ini, bool sortByTitle,
                                      const std::function<bool(const QString&)>& folderExists) {
    QList<ButtonEntry> entries;
    // The folder numbers after each "|" are dropped here; the panel does not use them.
    for (const auto& destination : settings::FolderRegistry::parseDestinationList(listText)) {
        // An empty folderExists function switches the existence check off, so that only empty
        // paths are dropped.
        if (destination.path.isEmpty() || (folderExists && !folderExists(destination.path)))
            continue;
        ButtonEntry entry{destination.path, destination.path, 0};
        if (const auto record = ini.find(destination.path)) {
            entry.title = record->title;
            entry.icon = record->icon;
        }
        entries.append(entry);
    }
    auto compare = [sortByTitle](const ButtonEntry& a, const ButtonEntry& b) {
        const QString& a1 = sortByTitle ? a.title : a.path;
        const QString& b1 = sortByTitle ? b.title : b.path;
        // The second key decides only when the first is equal apart from letter case: by title,
        // two entries called "Cars" and "cars" are ordered by path.
        if (const int c = a1.compare(b1, Qt::CaseInsensitive))
            return c < 0;
        const QString& a2 = sortByTitle ? a.path : a.title;
        const QString& b2 = sortByTitle ? b.path : b.title;
        return a2.compare(b2, Qt::CaseInsensitive) < 0;
    };
    // Entries equal in both keys keep their list order.
    std::stable_sort(entries.begin(), entries.end(), compare);
    return entries;
}

} // namespace panel
