#pragma once

// Connects the commands of the image console's popup menu (MENUCON) to the console, each once:
// MCONCOPY copies the image MCONNAM names into the destination folder of DIRLST (the console asks
// for the copy, the save controller makes it), MCONCLIP puts the console's picture on the clipboard,
// MCONDEL deletes the image.

#include <QObject>

namespace app {

struct WindowContext;

class ConsoleCommands : public QObject {
    Q_OBJECT

public:
    explicit ConsoleCommands(WindowContext& context);

private:
    QString shownImage() const; // the path MCONNAM shows

    WindowContext& m_context;
};

} // namespace app
