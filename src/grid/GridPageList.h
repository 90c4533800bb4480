#pragma once

// The page list of the window as pageops::PageList: the cells, cursor and selection of the
// page list grid, and the catalogue rows its display rows show. Without a grid (a test that
// drives a command without one) the list is empty.

#include "pageops/PageList.h"

namespace catalogue {
class Catalogue;
}

namespace grid {

struct GridRec;
class PageListView;

class GridPageList : public pageops::PageList {
public:
    // Both are read when asked, so the grid may be set after this is made; they must outlive it.
    GridPageList(PageListView* const& view, const catalogue::Catalogue& catalogue)
        : m_view(&view), m_catalogue(catalogue) {}
    GridPageList(const PageListView& view, const catalogue::Catalogue& catalogue)
        : m_fixedView(&view), m_catalogue(catalogue) {}
    // Over a row store of its own (no widget).
    GridPageList(const GridRec& rec, const catalogue::Catalogue& catalogue) : m_rec(&rec), m_catalogue(catalogue) {}

    int rowCount() const override;
    int cursorRow() const override;
    int cursorColumn() const override;
    QString cell(int column, int row) const override;
    QStringView cellView(int column, int row, QString& keep) const override;
    bool isSelected(int row) const override;
    int markOf(int row) const override;
    int catalogueRowOf(int row) const override;

private:
    const GridRec* rec() const;

    PageListView* const* m_view = nullptr;
    const PageListView* m_fixedView = nullptr;
    const GridRec* m_rec = nullptr;
    const catalogue::Catalogue& m_catalogue;
};

} // namespace grid
