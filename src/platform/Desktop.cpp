/*
 * Gives the program its desktop: metrics, colours, fonts, message boxes, the pointer, the
 * clipboard, event pumping, opening targets and help, mostly through thin calls into Qt. Message
 * boxes and the beep share one hooks record, which lets a test queue answers and read back what
 * was shown while callers run unchanged. The pointer, the Japanese translator and the help window
 * keep their state in function-local statics, so repeated calls reuse what is there. Stored
 * colours are resolved against the current palette, and events can be pumped with a callback that
 * runs ahead of user input.
 */
#include "platform/Desktop.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QFont>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QMessageBox>
#include <QTranslator>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {

// Shared by the message box and beep functions. Texts pile up in shown until shownMessages takes
// them, outside tests as well; beeps is never reset.
struct MessageBoxHooks {
    bool testMode = false;
    QList<Answer> nextAnswers;
    QStringList shown;
    int beeps = 0;
};

MessageBoxHooks& hooks() {
    static MessageBoxHooks h;
    return h;
}

// Falls back to 96 when there is no screen, and never returns less than 1 because the twips
// functions divide by it.
int logicalDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qMax(1, qRound(screen->logicalDotsPerInchX())) : 96;
}

int logicalDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qMax(1, qRound(screen->logicalDotsPerInchY())) : 96;
}

// The answer of the first button: OkCancel gives Ok here, just like a plain Ok box.
Answer firstAnswer(Buttons buttons) {
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

} // namespace

// Integer division, so the result is cut down: 96 dpi gives 15 and 120 gives 12, but 168 gives 8,
// not 8.57. The lower limit of 1 keeps the value usable as a divisor above 1440 dpi.
int twipsPerPixelX() {
    return qMax(1, 1440 / logicalDpiX());
}

int twipsPerPixelY() {
    return qMax(1, 1440 / logicalDpiY());
}

// A depth of 16 gives 65536. A 32-bit screen is limited to 24 and gives 16777216, so the bits
// beyond 24 add no colours.
qint64 displayColourCount() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 24;
    return qint64(1) << qBound(1, depth, 24); // one colour plane on every display here
}

// The palette is read at each call, so a changed desktop theme shows at the next lookup. An index
// outside 0 to 24 gets the window background rather than an invalid colour.
QColor systemColour(int index) {
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 0:
        return palette.color(QPalette::Button); // scroll bar
    case 1:
        return QColor(0x00, 0x80, 0x80); // desktop
    case 2:
        return palette.color(QPalette::Highlight); // active caption
    case 3:
        return palette.color(QPalette::Mid); // inactive caption
    case 4:
        return palette.color(QPalette::Button); // menu
    case 5:
        return palette.color(QPalette::Base); // window
    case 6:
        return QColor(Qt::black); // window frame
    case 7:
        return palette.color(QPalette::Text); // menu text
    case 8:
        return palette.color(QPalette::Text); // window text
    case 9:
        return palette.color(QPalette::HighlightedText); // caption text
    case 10:
    case 11:
        return palette.color(QPalette::Window); // borders
    case 12:
        return palette.color(QPalette::Mid); // application workspace
    case 13:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 15:
        return palette.color(QPalette::Button); // button face
    case 16:
        return palette.color(QPalette::Dark); // button shadow
    case 17:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 19:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case 20:
        return palette.color(QPalette::Light); // button highlight
    case 21:
        return palette.color(QPalette::Shadow); // 3D dark shadow
    case 22:
        return palette.color(QPalette::Midlight); // 3D light
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 24:
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

// The top bit selects the system colours, and only the low byte is then used: 0x8000000F is index
// 15, the button face. Otherwise red is the lowest byte, so 0x000080FF becomes red 255, green 128,
// blue 0.
QColor resolveColour(quint32 colour) {
    if (colour & 0x80000000u)
        return systemColour(int(colour & 0xFFu));
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Qt turns to a substitute only when the named family is not installed, so a real font of that
// name still wins. The lists run in order of preference.
void installFontSubstitutions() {
    const QStringList sans = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                              QStringLiteral("VL PGothic"), QStringLiteral("DejaVu Sans")};
    const QStringList mono = {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                              QStringLiteral("DejaVu Sans Mono")};
    const QStringList serif = {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho"),
                               QStringLiteral("DejaVu Serif")};
    for (const char16_t* name :
         {u"ＭＳ Ｐゴシック", u"MS PGothic", u"MS UI Gothic", u"System", u"MS Sans Serif", u"Arial"})
        QFont::insertSubstitutions(QString::fromUtf16(name), sans);
    for (const char16_t* name : {u"ＭＳ ゴシック", u"MS Gothic", u"FixedSys", u"Terminal", u"Courier"})
        QFont::insertSubstitutions(QString::fromUtf16(name), mono);
    for (const char16_t* name :
         {u"ＭＳ Ｐ明朝", u"ＭＳ 明朝", u"MS PMincho", u"MS Mincho", u"Times New Roman", u"MS Serif"})
        QFont::insertSubstitutions(QString::fromUtf16(name), serif);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    QApplication::setFont(font);
}

// The order of the steps matters: the text is recorded first, then a queued answer is taken, even
// with test mode off, and only then does test mode give the first button's answer. A queued answer
// is returned as it stands, without a check that the box has such a button.
Answer messageBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon, int defaultButton,
                  const QString& caption) {
    MessageBoxHooks& h = hooks();
    h.shown << text;
    if (!h.nextAnswers.isEmpty())
        return h.nextAnswers.takeFirst();
    if (h.testMode)
        return firstAnswer(buttons);

    QMessageBox box(parent);
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Quilb") : caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    // Remembers which answer each button stands for, so the clicked button can be turned back into
    // an Answer after the box closes.
    QList<QPair<QPushButton*, Answer>> made;
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, Answer answer) {
        made.append({box.addButton(label, role), answer});
    };
    switch (buttons) {
    case Buttons::Ok:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok);
        break;
    case Buttons::OkCancel:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok);
        add(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole, Answer::Cancel);
        break;
    case Buttons::YesNo:
        add(QStringLiteral("はい"), QMessageBox::YesRole, Answer::Yes);
        add(QStringLiteral("いいえ"), QMessageBox::NoRole, Answer::No);
        break;
    }
    // The index is limited to the buttons that exist: 1 on a plain Ok box selects button 0.
    box.setDefaultButton(made.value(qBound(0, defaultButton, int(made.size()) - 1)).first);
    // The last button is Cancel, or the sole OK, so Escape gives that answer. For Yes/No, Qt
    // itself picks the one button with NoRole.
    if (buttons != Buttons::YesNo)
        box.setEscapeButton(made.last().first);
    // Runs a nested event loop: timers and other events are handled while the box is open, so a
    // caller's state may have changed when this returns.
    box.exec();
    for (const auto& [button, answer] : made)
        if (box.clickedButton() == button)
            return answer;
    // Reached when no button of the list was clicked; the answer is then the declining one, or Ok
    // where there is no other.
    return buttons == Buttons::YesNo ? Answer::No : (buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok);
}

void setMessageBoxTestMode(bool on) {
    hooks().testMode = on;
}

// Replaces the queue instead of adding to it, so an empty list drops answers left over from an
// earlier test.
void setNextAnswers(const QList<Answer>& answers) {
    hooks().nextAnswers = answers;
}

// The swap hands out the record and leaves it empty, so each text is reported once.
QStringList shownMessages() {
    QStringList shown;
    shown.swap(hooks().shown);
    return shown;
}

void beep() {
    ++hooks().beeps;
    QApplication::beep();
}

int beepCount() {
    return hooks().beeps;
}

// Calls do not nest: one Default ends the hourglass however often it was set.
void setPointer(Pointer shape) {
    // The shape the pointer has already is left as it is: a long command sets the hourglass for
    // each of its steps (a save for every page), and each change goes to the window system.
    static Pointer current = Pointer::Default;
    // Compares with Qt's real state too, so a remembered shape whose override was removed
    // elsewhere is set again.
    const bool overridden = QApplication::overrideCursor() != nullptr;
    if (shape == current && overridden == (shape != Pointer::Default))
        return;
    current = shape;
    // Qt keeps overrides on a stack. Emptying it first leaves at most one entry, so a later
    // Default really brings the normal pointer back.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    switch (shape) {
    case Pointer::Default:
        break;
    case Pointer::Hourglass:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        break;
    case Pointer::Splitter: {
        // The program's own splitter picture when it is compiled in, else the system's.
        const QPixmap picture(QStringLiteral(":/grid/SPLITTER.png"));
        // The hot spot is the middle of the picture: 16, 16 for one of 32 by 32.
        QApplication::setOverrideCursor(picture.isNull() ? QCursor(Qt::SplitHCursor)
                                                         : QCursor(picture, picture.width() / 2, picture.height() / 2));
        break;
    }
    }
}

void setClipboardText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString clipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void setClipboardImage(const QImage& image) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image);
}

// Handlers run inside this call, so a caller in the middle of a long operation must expect its
// data to be changed by them.
void processPendingEvents() {
    QCoreApplication::processEvents();
}

namespace {

// Calls its function before every event through which the user can start a command.
class UserInputWatch : public QObject {
public:
    // Keeps a reference, not a copy: the function must outlive the watch and must not be empty.
    explicit UserInputWatch(const std::function<void()>& beforeUserInput) : m_before(beforeUserInput) {}

    // Sees an event once for each object it is delivered to, so a single click can call the
    // function several times; it must bear being repeated. The event itself is passed on, not
    // swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
        case QEvent::Drop:
        case QEvent::InputMethod:
            m_before();
            break;
        case QEvent::MouseMove:
            // A drag moves the selection; a mere hover changes nothing.
            if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
                m_before();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const std::function<void()>& m_before;
};

} // namespace

// The filter is installed only around this one round of events. Qt runs the newest application
// filter first, so the callback comes before older filters and before the receiver.
void processPendingEvents(const std::function<void()>& beforeUserInput) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        // With no application there are no events to wait for, so the kept-back work is done at
        // once instead of being skipped.
        beforeUserInput();
        return;
    }
    UserInputWatch watch(beforeUserInput);
    application->installEventFilter(&watch);
    QCoreApplication::processEvents();
    application->removeEventFilter(&watch);
}

// True means that the request was logged or accepted by the desktop, not that the target was
// displayed.
bool shellOpen(const QString& target) {
    const QByteArray log = qgetenv("QUILB_SHELL_LOG");
    if (!log.isEmpty()) {
        QFile file(QString::fromLocal8Bit(log));
        if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
            return false;
        file.write(target.toUtf8() + '\n');
        return true;
    }
    // A Windows-form path opens as the host file it stands for; anything else is an address.
    const bool isPath = target.size() >= 3 && target[1] == u':' && target[2] == u'\\';
    // "C:\a.htm" has the colon and backslash at positions 1 and 2 and goes this way. A path
    // starting with two backslashes does not match and is treated as an address.
    if (isPath) {
        const QString host = hostPath(target);
        return !host.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(host));
    }
    // Accepts addresses as a person types them: a bare host name gets the http scheme.
    const QUrl url = QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

// After one success, further calls return true without loading again. A failure leaves the pointer
// null, so the next call tries once more.
bool installJapaneseTranslations() {
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    // The translator must stay alive while installed; as a child of the application object it
    // does.
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
}

// The file is read at each call and before the window is made, so a failed read neither opens an
// empty window nor disturbs help already on display.
void showHelp(QWidget* parent, const QString& helpFile) {
    // The help file is an HTML document; a missing or unreadable file is ignored.
    const auto bytes = readFile(helpFile);
    if (!bytes)
        return;
    static QDialog* window = nullptr;
    static QTextBrowser* browser = nullptr;
    // Built on the first successful call and reused after that; later calls only replace the text
    // and keep the size the user gave the window.
    if (!window) {
        window = new QDialog(parent, Qt::Window);
        window->setWindowTitle(QStringLiteral("Quilb ﾍﾙﾌﾟ"));
        window->resize(640, 560);
        browser = new QTextBrowser(window);
        browser->setOpenExternalLinks(false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
    }
    browser->setHtml(decodeForeign(*bytes).text);
    window->show();
    // show() does nothing for a window that is already visible, so these two calls bring it out
    // from behind others.
    window->raise();
    window->activateWindow();
}

} // namespace platform
