#pragma once

// The picture viewer: a separate, resizable window (background light grey, no caption text of
// its own) whose image LIVIMG fills it. The image console loads a picture into it, sizes and
// places it and sets its caption "name (W x H) folder"; this window zooms in steps with "+"
// and "-", shows the natural size with "=", stores its size when the preview frame is fixed,
// and closes on the right mouse button or Escape.

#include <QImage>
#include <QWidget>

class QLabel;

namespace settings {
class SettingsStore;
}

namespace console {

class LiveForm : public QWidget {
    Q_OBJECT

public:
    // The window is made the first time a picture is shown in it and destroyed when closed.
    static LiveForm* open(QWidget* mainWindow, settings::SettingsStore& store);
    static LiveForm* current(); // the open viewer, or nullptr
    static bool viewerOpen() { return current() != nullptr; }
    static void closeViewer();

    // Called by the console: the picture (stretched into the window) and the caption.
    void setPicture(const QImage& picture, const QString& caption);
    QLabel* picture() const { return m_picture; }
    float zoomFactor() const { return m_zoom; }
    // The natural size of the picture in twips, read back from the caption ("(W x H)").
    QSize naturalSizeFromCaption() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LiveForm(QWidget* mainWindow, settings::SettingsStore& store);
    void actualSize();
    void zoom(bool in);

    QWidget* m_mainWindow;
    settings::SettingsStore& m_store;
    QLabel* m_picture = nullptr;
    float m_zoom = 0.0f;
    bool m_suppressResize = false;
    bool m_zooming = false; // the zoom keys keep their own factor while they resize
    int m_twipsX = 15;
    int m_twipsY = 15;
    static LiveForm* s_current;
    static QSize s_lastStoredSize; // twips; 0 x 0 at program start
};

// Switches between the preview inside the main window and the separate viewer window: only
// while the console stands at the right of the list. Flips and stores PrevInternal; when the
// internal preview is now on, an open viewer is closed. Returns the new state, or nothing
// changed (false returned with `changed` false) when the console is below the list.
bool TogglePreviewInternal(settings::SettingsStore& store, bool consoleRight, bool& changed);

} // namespace console
