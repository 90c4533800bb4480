#pragma once

// Writes the lines of a page operation into the image console: through the console itself
// when there is one (it keeps its source folder and listing state), otherwise straight into
// the console grid CONGRD. The save, delete and display connectors share it.

#include <QString>

namespace catalogue {
class AssemblyUi;
}
namespace grid {
class GridView;
}
namespace pageops {
class PageOpsUi;
}

namespace console {

class ConsoleLines {
public:
    // Any of the three may be null: `console` takes precedence over `grid`; `ui` clears the
    // status box (and so the console with its source folder) when given.
    ConsoleLines(pageops::PageOpsUi* console, grid::GridView* grid, catalogue::AssemblyUi* ui)
        : m_console(console), m_grid(grid), m_ui(ui) {}

    // The new line's row number, or -1 when there is nowhere to write.
    int add(const QString& text, int colour, bool scroll);
    void set(int index, const QString& text);
    void showFromTop();
    void clear();
    void redraw();

private:
    pageops::PageOpsUi* m_console;
    grid::GridView* m_grid;
    catalogue::AssemblyUi* m_ui;
};

} // namespace console
