#pragma once

// Desktop services of the window system: screen metrics, message boxes, the beep, mouse
// pointer shapes, the clipboard, letting pending window messages run, the shell's open
// action and the help display.
//
// Message boxes have programmable answers for tests (setNextAnswers) and record what they
// showed (shownMessages), so GUI tests drive the real code paths without a person.

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform {

// Screen metrics.
int twipsPerPixelX(); // 1440 / logical DPI
int twipsPerPixelY();
qint64 displayColourCount(); // planes x 2^(bits per pixel, at most 24)

// Colours. A stored colour is 0x00BBGGRR, or a system colour 0x80000000 + index (the Windows
// numbering: 5 window, 8 window text, 13 highlight, 14 highlight text, 15 button face, ...),
// resolved to the desktop's palette.
QColor systemColour(int index);
QColor resolveColour(quint32 colour);

// Fonts: the font names of a Japanese Windows desktop ("ＭＳ Ｐゴシック", "ＭＳ 明朝", ...) are
// substituted by installed fonts, and the program's default font is "ＭＳ Ｐゴシック" 9 point.
void installFontSubstitutions();

// Qt's own texts (standard buttons, the colour and font dialogs) in Japanese, whatever the
// locale, since every screen of the program is Japanese. Returns false when Qt's Japanese
// translations are not installed; the texts then stay English.
bool installJapaneseTranslations();

// Message boxes. The caption is the program's ("Quilb") unless given.
enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No };
// defaultButton: 0 = first button, 1 = second.
Answer messageBox(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                  int defaultButton = 0, const QString& caption = QString());
// Tests: the next boxes answer these without showing (Ok / first button when the list runs out
// while test mode is on). Turning test mode on also keeps boxes from ever showing.
void setMessageBoxTestMode(bool on);
void setNextAnswers(const QList<Answer>& answers);
QStringList shownMessages(); // texts of the boxes shown (or answered) since the last call
void beep();
int beepCount(); // beeps since start, for tests

// Mouse pointer over the whole program.
enum class Pointer { Default, Hourglass, Splitter };
void setPointer(Pointer shape);

// Clipboard.
void setClipboardText(const QString& text);
QString clipboardText();
void setClipboardImage(const QImage& image);

// Lets pending window messages run (cooperative yielding in long operations).
void processPendingEvents();
// The same, calling `beforeUserInput` before each key, mouse button, wheel or close event is
// handled, so that work kept back for one batch is in place before a command can see it.
void processPendingEvents(const std::function<void()>& beforeUserInput);

// Hands a host path or an address to the desktop's open action. When QUILB_SHELL_LOG names a
// file, the request is appended to it as one line instead, so tests never start a browser.
// The target is passed as data, never as a command line.
bool shellOpen(const QString& target);

// Shows the program's help (the HTML help next to the program). Failures are ignored.
void showHelp(QWidget* parent, const QString& helpFile);

} // namespace platform
