#pragma once

// The page list as every command over its rows sees it. The list shows the catalogue's rows in
// the presentation's order: a display row (0 at the top of the list) is not the catalogue row it
// shows, and catalogueRowOf is the one way from one to the other. The cells are the list's own
// copy of the row texts (title, address, file name, ...). The window implements it once over the
// page list grid (grid::GridPageList); tests give plain rows.

#include <QList>
#include <QString>

namespace pageops {

class PageList {
public:
    virtual ~PageList() = default;

    virtual int rowCount() const = 0;
    virtual int cursorRow() const = 0;
    // The cursor's column (0 title, 1 address, 2 file name).
    virtual int cursorColumn() const = 0;
    virtual QString cell(int column, int row) const = 0;
    // The same without a copy where the list can give one: a view valid until the list or
    // `keep` next changes (a list without such views puts the text in `keep`).
    virtual QStringView cellView(int column, int row, QString& keep) const {
        keep = cell(column, row);
        return keep;
    }
    virtual bool isSelected(int row) const = 0;
    // The row's mark code (its icon: 10 a page, 11 a group row or an address that is not a
    // page, 12 saved, 13 to 17 the user's marks); 0 when it has none.
    virtual int markOf(int row) const = 0;
    // The catalogue row a display row shows.
    virtual int catalogueRowOf(int row) const = 0;

    // The selected display rows, top to bottom.
    QList<int> selectedRows() const {
        QList<int> rows;
        for (int r = 0; r < rowCount(); ++r)
            if (isSelected(r))
                rows.append(r);
        return rows;
    }
    int selectedCount() const {
        int count = 0;
        for (int r = 0; r < rowCount(); ++r)
            count += isSelected(r) ? 1 : 0;
        return count;
    }
};

} // namespace pageops
