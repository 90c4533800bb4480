#pragma once

// SaveForm, the destination panel: a floating tool window (caption "保存先") with one 3D button
// per existing destination folder. Releasing the left mouse button on the button the press
// began on saves into that folder; another mouse button switches Lock on and opens the button
// menu POPBTN (rename, colour scheme, icon from the clipboard). The toggles SRTBTN (sort by
// title or path), FLDBTN (show paths) and LOCBTN (no saving), the scroll buttons AUPBTN and
// ADWBTN and the target labels HTMDSP and PICDSP stand around the buttons.
//
// Everything but the labels is drawn on a platform::Surface; the buttons' frames are the 3D
// button set of FormButtonF. Titles and icon numbers come from "Button.INI", the icon strip from
// "Button.BMP", both in the program folder. Closing the window only hides it.

#include "panel/ButtonEntries.h"
#include "panel/ButtonIni.h"
#include "panel/FormButtonF.h"
#include "platform/Surface.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace settings {
class SettingsStore;
}

namespace panel {

class SaveForm : public QWidget {
    Q_OBJECT

public:
    // Creates the panel: reads SaveSort, the stored size and place (or places it beside
    // `mainWindow`, its parent, when there is one), "Button.INI", ButtonColNo and "Button.BMP".
    // It is not shown yet. `store` holds SaveSort, ButtonColNo, SaveSize* and SavePos* (none are
    // read or written without one); `programFolder` (Windows form) holds "Button.INI" and
    // "Button.BMP"; `destinationList` gives the destination list text at each Reset;
    // `colourCount` is the display's colours, 0 asks the screen.
    SaveForm(settings::SettingsStore* store, QString programFolder, std::function<QString()> destinationList,
             qint64 colourCount = 0, QWidget* mainWindow = nullptr);
    ~SaveForm() override;

    // Builds the entry list, colours the target labels for HTMLcopy (true: pages with images)
    // and shows the panel, not modal.
    void Reset(bool HTMLcopy);
    // HTMDSP lit for pages with images, PICDSP for one image file.
    void setSaveTarget(bool HTMLcopy);
    // The options changed the colours: the Sort, Folder名 and Lock labels take SortButtonCol and
    // PushedLightCol at once.
    void applyLabelColours();

    static constexpr int SchemeCount = 11;
    static quint32 schemeTextColour(int scheme);
    static quint32 schemeShadowColour(int scheme);

    const QList<ButtonEntry>& entries() const { return m_entries; }
    int topIndex() const { return m_top; }
    int visibleRows() const { return m_visible; }
    int rowHeight() const { return m_rowHeight; }
    bool sortOn() const { return m_sort; }
    bool showPaths() const { return m_showPaths; }
    bool locked() const { return m_lock; }
    int colourScheme() const { return m_scheme; }
    const QImage& iconStrip() const { return m_strip; }
    const platform::Surface& surface() const { return m_surface; }
    // Button j of the visible rows in pixels of the panel (the right and bottom edges outside).
    QRect buttonRect(int j) const;

    // Scrolling by one entry or one page; false (and a beep) when the end is reached.
    bool scrollDown(bool page);
    bool scrollUp(bool page);

    QLabel* SRTBTN = nullptr;
    QLabel* FLDBTN = nullptr;
    QLabel* LOCBTN = nullptr;
    QLabel* AUPBTN = nullptr;
    QLabel* ADWBTN = nullptr;
    QLabel* HTMDSP = nullptr;
    QLabel* PICDSP = nullptr;
    QMenu* POPBTN = nullptr;
    QAction* MENUNAME = nullptr;
    QAction* POPREN = nullptr;
    QAction* POPCOL = nullptr;
    QAction* POPICON = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A left click on a destination's button (unlocked): the save target is to be saved there.
    void saveRequested(const QString& folder);

private:
    void createControls();
    void placeAtCreation();
    void buildEntries();
    void layoutButtons();
    void paintPanel();
    void paintLabels();
    void readLabelColours();
    void paintIcon(int x, int y, int icon);
    void renameButton();
    void nextColourScheme();
    void iconFromClipboard();
    // A "Button.BMP" that does not read as a picture is renamed to a free "Button_NN.BMP" (so a
    // new strip never overwrites it) and the user is told; when it cannot be moved, icons are
    // not changed for as long as the panel lives.
    void keepUnreadableStripAside();
    void scrollRepeat();
    QString iniPath() const;
    QString bmpPath() const;
    int menuEntry() const; // the entry of the open button menu, -1 when it is gone

    settings::SettingsStore* m_store = nullptr;
    QString m_programFolder;
    std::function<QString()> m_destinationList;
    qint64 m_colourCount = 0;
    int m_tpx = 15;
    int m_tpy = 15;
    platform::Surface m_surface;
    ButtonSet m_buttons;
    ButtonIni m_ini;
    QImage m_strip;
    QImage m_folderIcon;
    QList<ButtonEntry> m_entries;
    int m_top = 0;
    int m_visible = 0;
    int m_rowHeight = 0;
    int m_buttonRight = 0; // pixels from the origin
    bool m_sort = false;
    bool m_showPaths = false;
    bool m_lock = false;
    int m_scheme = 0;
    int m_pressed = -1;   // the visible row a press began on
    int m_menuIndex = -1; // the entry the button menu was opened for
    QString m_menuPath;
    quint32 m_labelColour = 0;
    quint32 m_pushedLight = 0;
    QTimer m_repeat;
    bool m_repeatDown = false;
    bool m_resizing = false;
    bool m_stripKept = false; // an unreadable "Button.BMP" could not be moved aside
};

} // namespace panel
