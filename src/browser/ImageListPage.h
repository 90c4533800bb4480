#pragma once

// The image list page: an HTML page "画像リスト" + sort digit + ".htm" in a folder that lists
// its JPEG ("JPG", "JPEG") and GIF ("GIF", "XBM") files, one line each with the name padded to
// a common width, the size with thousands separators and the modification time, JPEG files
// first, then the GIF files, then the other pictures a browser shows (PNG, WebP, SVG, BMP, ICO).
// The page is opened in the browser through the shell.
//
// Sort orders: 0 by lower-case name, ascending; 1 by size, largest first; 2 by modification
// time, newest first (the full file time is compared, so a file of 1999 sorts before one of
// 2000). Empty files, folders and names without an image extension are left out.
//
// The folder is listed once (one level), each list is sorted once: O(n log n) for n images.

#include <QString>

namespace browser {

struct ShowState;
class GeneratedPagesUi;

class ImageListPage {
public:
    ImageListPage(ShowState& state, GeneratedPagesUi& ui) : m_state(state), m_ui(ui) {}

    // The page file of a folder and a sort order.
    static QString pageFileOf(const QString& folder, int sortIndex);
    // Builds and opens the page of `folder` in the order `sortIndex` (0, 1, 2). Returns the page
    // written, or an empty text when the folder is missing (beep and message) or holds no
    // image (message); nothing is written then.
    QString build(const QString& folder, int sortIndex);

private:
    ShowState& m_state;
    GeneratedPagesUi& m_ui;
};

} // namespace browser
