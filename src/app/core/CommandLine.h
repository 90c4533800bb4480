#pragma once

// What `quilb` was asked to do by its command line and environment, decided before any
// application object exists: help and version need no display, and a start without one must
// say so in one line rather than let Qt abort. Qt's own options (-platform, -display, -style,
// ...) are recognised so that they pass through to Qt unchanged.

#include <QString>
#include <QStringList>

namespace app {

enum class StartAction {
    OpenWindow, // the window on the program folder
    Export,     // `quilb export ...`: the catalogue printed without a window
    Help,       // usage on standard output, exit 0
    Version,    // the version on standard output, exit 0
    UsageError, // `error` and the usage on standard error, exit 2
    NoDisplay,  // `error` on standard error, exit 1
};

struct StartRequest {
    StartAction action = StartAction::OpenWindow;
    QStringList exportArguments; // the arguments after "export"
    QString error;               // one line, without the program's name
};

// The environment variables that choose where a window can open.
struct DisplayEnvironment {
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString qpaPlatform;    // QT_QPA_PLATFORM
};

DisplayEnvironment displayEnvironmentOfProcess();

// `arguments` as in argv, the program's name first.
StartRequest parseStartRequest(const QStringList& arguments, const DisplayEnvironment& environment);

// The usage printed by --help and after a usage error, several lines ending in a line break.
QString usageText();
// "quilb VERSION".
QString versionText();

// Runs the request's window-free outcomes (help, version, errors): prints what it asks for
// and returns the exit code. Returns -1 for OpenWindow and Export, which the caller carries out.
int runWithoutWindow(const StartRequest& request);

} // namespace app
