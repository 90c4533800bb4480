#pragma once

// The entries of the destination panel: one per existing destination folder, titled and given
// an icon from "Button.INI", sorted by title or by path.

#include "panel/ButtonIni.h"

#include <QList>
#include <QString>

#include <functional>

namespace panel {

struct ButtonEntry {
    QString path;
    QString title;
    int icon = 0; // 0: the built-in folder icon; n >= 1: icon n of the strip
    bool operator==(const ButtonEntry&) const = default;
};

// The destinations of `listText` (the destination list text) in list order, without empty
// entries and folders for which `folderExists` is false; titles and icons from `ini` (the path
// and 0 without a record). Sorted ascending without regard to letter case: by title, then path,
// when `sortByTitle`; by path, then title, otherwise.
QList<ButtonEntry> buildButtonEntries(const QString& listText, const ButtonIni& ini, bool sortByTitle,
                                      const std::function<bool(const QString&)>& folderExists);

} // namespace panel
