// What a command line and the display variables ask `quilb` to do, decided before any
// application object exists: help and version anywhere, Qt's own options passed through with
// their values, everything else refused, and a start without any display refused in one line.

#include "app/core/CommandLine.h"

#include <gtest/gtest.h>

using namespace app;

namespace {

// The three strings are filled by position: an X display, a Wayland display and a platform named
// by the environment. Each of the first three constants sets exactly one of them, so a case shows
// that this one alone is enough to open a window; None leaves them all empty.
const DisplayEnvironment X11{QStringLiteral(":0"), QString(), QString()};
const DisplayEnvironment Wayland{QString(), QStringLiteral("wayland-0"), QString()};
const DisplayEnvironment Offscreen{QString(), QString(), QStringLiteral("offscreen")};
const DisplayEnvironment None{};

// Puts the program name first, as in a real argument list, so the words of a case begin at index
// 1.
QStringList line(std::initializer_list<const char*> words) {
    QStringList out{QStringLiteral("quilb")};
    for (const char* w : words)
        out.append(QString::fromUtf8(w));
    return out;
}

} // namespace

// Several rows fix which rule wins. Help, version, export and usage errors are decided before the
// display is looked at, so "-x" with None is a usage error and not NoDisplay. A Qt option that
// takes a value swallows the next word whatever it looks like: after "-qwindowtitle" the word
// "--help" is a title and the window opens. "export" counts only as the first word, so "-reverse
// export" is refused.
TEST(CommandLine, ActionsOfArgumentsAndDisplays) {
    const struct {
        const char* name;
        QStringList arguments;
        DisplayEnvironment environment;
        StartAction action;
        const char* error; // a part of the error line, or "" for none
    } cases[] = {
        {"plain start", line({}), X11, StartAction::OpenWindow, ""},
        {"wayland", line({}), Wayland, StartAction::OpenWindow, ""},
        {"a platform chosen by the environment", line({}), Offscreen, StartAction::OpenWindow, ""},
        {"no display", line({}), None, StartAction::NoDisplay, "no display: set DISPLAY or WAYLAND_DISPLAY"},
        {"a platform chosen on the command line", line({"-platform", "offscreen"}), None, StartAction::OpenWindow, ""},
        {"the platform with two dashes", line({"--platform", "offscreen"}), None, StartAction::OpenWindow, ""},
        {"a value given with =", line({"-style=fusion"}), X11, StartAction::OpenWindow, ""},
        {"the value is not read as an option", line({"-display", ":1", "-qwindowtitle", "--help"}), X11,
         StartAction::OpenWindow, ""},
        {"Qt flags", line({"-reverse", "--nograb"}), X11, StartAction::OpenWindow, ""},
        {"help without a display", line({"--help"}), None, StartAction::Help, ""},
        {"short help", line({"-h"}), None, StartAction::Help, ""},
        {"help after a Qt option", line({"-style", "fusion", "-h"}), X11, StartAction::Help, ""},
        {"version without a display", line({"--version"}), None, StartAction::Version, ""},
        {"unknown option", line({"--frobnicate"}), X11, StartAction::UsageError, "unknown option '--frobnicate'"},
        {"unknown option without a display", line({"-x"}), None, StartAction::UsageError, "unknown option '-x'"},
        {"a folder is not taken", line({"/home/u/pages"}), X11, StartAction::UsageError,
         "unexpected argument '/home/u/pages'"},
        {"a Qt option without its value", line({"-platform"}), X11, StartAction::UsageError, "needs a value"},
        {"export needs no display", line({"export", "--help"}), None, StartAction::Export, ""},
        {"export only as the command", line({"-reverse", "export"}), X11, StartAction::UsageError,
         "unexpected argument 'export'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StartRequest r = parseStartRequest(c.arguments, c.environment);
        EXPECT_EQ(r.action, c.action);
        // A case names just a part of its message, so the wording around it may change. An empty
        // text is a check too: the request must then carry no error at all.
        if (*c.error)
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
        else
            EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    }
}

// After "export" the words are handed on unread and in order. The "-h" among them must not turn
// the request into Help, and "/x" must not be refused as an unexpected argument.
TEST(CommandLine, ExportTakesEverythingAfterItsName) {
    const StartRequest r = parseStartRequest(line({"export", "--format", "csv", "-h", "/x"}), None);
    ASSERT_EQ(r.action, StartAction::Export);
    EXPECT_EQ(r.exportArguments, QStringList({"--format", "csv", "-h", "/x"}));
}
