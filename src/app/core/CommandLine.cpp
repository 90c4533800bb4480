/*
 * Sorts a start of the program into one StartAction and carries out the actions that end at once.
 * parseStartRequest walks the arguments once from left to right and returns at the first one that
 * settles the outcome; only a walk that reaches the end goes on to the display check. The
 * environment comes in as a parameter, so the parser itself reads nothing from the process.
 * runWithoutWindow then turns a settled action into output and an exit code.
 */
#include "app/core/CommandLine.h"

#include <cstdio>

namespace app {

namespace {

// Qt's own options (QGuiApplication, QApplication and the xcb platform), with or without a
// value; Qt takes them with one dash or two, and a few also as "-name=value".
const char* const QtOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "title",
    "name",
    "visual",
    "ncols",
    "cmap",
    "im",
    "style",
    "stylesheet",
    "qmljsdebugger",
    "dialogs",
    "fontengine",
    "darkmode",
};
// These stand alone: the argument after one of them is parsed in its own right, not skipped as a
// value.
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The option's name without its dashes and "=value", or an empty text for a non-option.
QString optionName(const QString& argument) {
    // A lone "-" is a non-option. "--" passes this test but is left with an empty name, so both
    // end as unexpected arguments.
    if (argument.size() < 2 || !argument.startsWith(u'-'))
        return QString();
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Only the first "=" separates, so "--platform=a=b" still gives "platform".
    const qsizetype equals = name.indexOf(u'=');
    return equals < 0 ? name : name.left(equals);
}

// N is deduced from the table, so adding an entry needs no count changed. The whole name must
// match, case included; an empty name matches no entry.
template <std::size_t N> bool isOneOf(const QString& name, const char* const (&names)[N]) {
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

} // namespace

DisplayEnvironment displayEnvironmentOfProcess() {
    return {qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("QT_QPA_PLATFORM")};
}

StartRequest parseStartRequest(const QStringList& arguments, const DisplayEnvironment& environment) {
    StartRequest request;
    // "export" counts as the command only in first place. What follows is handed over unparsed, so
    // "export --help" stays an Export request, and the display is not checked.
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("export")) {
        request.action = StartAction::Export;
        request.exportArguments = arguments.mid(2);
        return request;
    }
    bool platformGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const QString name = optionName(argument);
        // The first deciding argument wins: "--help --bogus" prints the help, while "--bogus
        // --help" is a usage error.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            request.action = StartAction::Help;
            return request;
        }
        if (argument == QLatin1String("--version")) {
            request.action = StartAction::Version;
            return request;
        }
        if (isOneOf(name, QtOptionsWithValue)) {
            const bool inline_ = argument.contains(u'=');
            // Without "=value" the value must be the next argument, so such an option in last
            // place is an error.
            if (!inline_ && i + 1 >= arguments.size()) {
                request.action = StartAction::UsageError;
                request.error = QStringLiteral("option '%1' needs a value").arg(argument);
                return request;
            }
            platformGiven = platformGiven || name == QLatin1String("platform");
            // Steps over the separate value; otherwise "offscreen" in "-platform offscreen" would
            // be rejected as an unexpected argument. The value is not looked at, so in "-title
            // --help" the second word is a title and no request for help.
            if (!inline_)
                ++i;
            continue;
        }
        if (isOneOf(name, QtFlags))
            continue;
        request.action = StartAction::UsageError;
        request.error = name.isEmpty() ? QStringLiteral("unexpected argument '%1'").arg(argument)
                                       : QStringLiteral("unknown option '%1'").arg(argument);
        return request;
    }
    // An explicit platform option or any one of the three variables is enough to go on. An unset
    // variable and one set to an empty text count the same here.
    if (!platformGiven && environment.display.isEmpty() && environment.waylandDisplay.isEmpty() &&
        environment.qpaPlatform.isEmpty()) {
        request.action = StartAction::NoDisplay;
        request.error = QStringLiteral("no display: set DISPLAY or WAYLAND_DISPLAY, or use `quilb export`");
    }
    return request;
}

QString usageText() {
    return QStringLiteral("usage: quilb [OPTION]...\n"
                          "       quilb export [--format csv|json] [--history FOLDER] [--save-pages DEST] FOLDER\n"
                          "\n"
                          "Without a command, opens the window on the catalogue of the program folder.\n"
                          "export prints the catalogue of FOLDER (a browser cache or a folder of saved pages)\n"
                          "without a window; see `quilb export --help`.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     print this help and exit\n"
                          "  --version      print the version and exit\n"
                          "  Qt's own options, such as -platform NAME or -style NAME, are passed to Qt.\n"
                          "\n"
                          "Environment:\n"
                          "  QUILB_HOME                the program folder (settings, list files, TEMP, drive C:);\n"
                          "                            default $XDG_DATA_HOME/quilb, normally ~/.local/share/quilb\n"
                          "  DISPLAY, WAYLAND_DISPLAY  the display the window opens on\n"
                          "  QT_QPA_PLATFORM           Qt's platform (offscreen needs no display)\n"
                          "  WINDIR                    the Windows folder looked for on a first start\n"
                          "\n"
                          "More in quilb(1).\n");
}

QString versionText() {
    return QStringLiteral("quilb " QUILB_VERSION "\n");
}

int runWithoutWindow(const StartRequest& request) {
    // Without a default case, a compiler that checks enum switches can point out a newly added
    // StartAction.
    switch (request.action) {
    case StartAction::Help:
        std::fputs(usageText().toUtf8().constData(), stdout);
        return 0;
    case StartAction::Version:
        std::fputs(versionText().toUtf8().constData(), stdout);
        return 0;
    case StartAction::UsageError:
        // The error quotes the user's argument, so it is passed through %s and a percent sign in
        // it is printed as it stands. The usage text brings its own final line break.
        std::fprintf(stderr, "quilb: %s\n%s", request.error.toUtf8().constData(), usageText().toUtf8().constData());
        return 2;
    case StartAction::NoDisplay:
        std::fprintf(stderr, "quilb: %s\n", request.error.toUtf8().constData());
        return 1;
    case StartAction::OpenWindow:
    case StartAction::Export:
        break;
    }
    // Not an exit code: it tells the caller that the request still has to be carried out.
    return -1;
}

} // namespace app
