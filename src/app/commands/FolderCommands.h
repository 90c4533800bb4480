#pragma once

// Connects the folder commands of the File menu and the help to what carries them out, each
// action once: MENUFADDS / MENUFERSS add and remove a destination, MENUFADDC / MENUFERSC add and
// remove a view folder (the folder registry), MENUFSELS / MENUFSELC open the destination and
// view-folder lists, MENUFNURL refreshes the view folder and MENUOURL switches between all
// addresses and those of the view folder (the refresh), MENUHHLP and F1 open the help.

#include <QObject>

namespace catalogue {
class Refresh;
}

namespace app {

struct WindowContext;

class FolderCommands : public QObject {
    Q_OBJECT

public:
    FolderCommands(WindowContext& context, catalogue::Refresh& refresh);

    void showHelp();

private:
    WindowContext& m_context;
    catalogue::Refresh& m_refresh;
};

} // namespace app
