/*
 * Answers the queries about cells, cursor, selection and marks from the grid record that rec()
 * picks at that moment, and row lookups from the catalogue. Without a record the answers are zero,
 * empty or false.
 */
#include "grid/GridPageList.h"

#include "catalogue/Catalogue.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"

namespace grid {

const GridRec* GridPageList::rec() const {
    if (m_fixedView)
        return &m_fixedView->rec();
    if (!m_view)
        return m_rec;
    // m_view is the address of the caller's view pointer, so a view set later is found on the next
    // call.
    return *m_view ? &(*m_view)->rec() : nullptr;
}

int GridPageList::rowCount() const {
    return rec() ? rec()->RowCount : 0;
}

int GridPageList::cursorRow() const {
    return rec() ? rec()->CurRow : 0;
}

int GridPageList::cursorColumn() const {
    return rec() ? rec()->CurCol : 0;
}

QString GridPageList::cell(int column, int row) const {
    return rec() ? GridCell(*rec(), column, row) : QString();
}

QStringView GridPageList::cellView(int column, int row, QString&) const {
    return rec() ? GridCellView(*rec(), column, row) : QStringView();
}

bool GridPageList::isSelected(int row) const {
    return rec() && rec()->isSelected(row);
}

int GridPageList::markOf(int row) const {
    return rec() ? rec()->markOf(row) : 0;
}

int GridPageList::catalogueRowOf(int row) const {
    return m_catalogue.catalogueRowOf(row);
}

} // namespace grid
