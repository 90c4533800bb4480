#pragma once

// Connects the destination panel (SaveForm) to the main window: MENUDSAV shows it (creating it
// on first use), the image console's save target colours its target labels, its buttons save
// through the save connector, and the main window's close sequence stores its place.
//
// The panel lives as long as the main window; closing it only hides it. The panel's size is
// stored by the panel itself whenever it changes.

#include "panel/SaveForm.h"

#include <QObject>
#include <QPointer>

namespace app {

class SaveConnector;
struct WindowContext;

class SavePanelConnector : public QObject {
    Q_OBJECT

public:
    // The panel's buttons save through `save`; its destinations are the registry's list.
    SavePanelConnector(WindowContext& context, SaveConnector& save, QObject* parent = nullptr);
    ~SavePanelConnector() override;

    // MENUDSAV: creates the panel on first use, rebuilds its buttons and shows it.
    void show();
    // The image console's save target changed: recolours the panel's target labels.
    void saveTargetChanged(bool pagesWithImages);
    // The options dialog stored new colours: the panel's labels take them at once.
    void coloursChanged();
    // The main window closes: stores the panel's place (SavePosX, SavePosY) when it was created.
    void writePlace() const;
    // The panel, or nullptr before its first show.
    panel::SaveForm* form() const { return m_form.data(); }

private:
    WindowContext& m_context;
    SaveConnector& m_save;
    // The panel is a child of the main window: whichever goes first, it is deleted once.
    QPointer<panel::SaveForm> m_form;
};

} // namespace app
