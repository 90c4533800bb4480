#include "dialogs/InputForm.h"

#include "dialogs/MainWindowLock.h"
#include "dialogs/TextFit.h"
#include "dialogs/Twips.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace dialogs {

namespace {
// The client area, in twips.
constexpr int FormWidth = 5610;
constexpr int FormHeight = 1350;
} // namespace

InputForm::InputForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner) {
    setObjectName(QStringLiteral("InputForm"));
    setModal(false);
    setFixedSize(twipsToPixelsX(FormWidth), twipsToPixelsY(FormHeight));

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("PRMDSP"));
    m_prompt->setGeometry(twipsRect(180, 120, 4275, 765));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt->setAutoFillBackground(false);

    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("INPLIN"));
    m_line->setGeometry(twipsRect(120, 990, 5325, 285));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9.75);
    m_line->setFont(font);
    // The selection stays visible while another control has the focus.
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_line->setPalette(palette);
    m_line->installEventFilter(this);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("CMDOK"));
    m_ok->setGeometry(twipsRect(4710, 120, 735, 300));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &InputForm::confirm);

    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_cancel->setObjectName(QStringLiteral("CMDCAN"));
    m_cancel->setGeometry(twipsRect(4710, 450, 735, 300));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &InputForm::cancel);
}

QString InputForm::ask(const QString& prompt, const QString& title, const QString& defaultText) {
    MainWindowLock lock(m_owner);
    setWindowTitle(title);
    m_prompt->setText(prompt);
    fitPrompt(prompt);
    m_line->setText(defaultText);
    m_line->selectAll();
    placeOnOwner();

    m_state = AnswerState::Waiting;
    show();
    placeOnOwner(); // again, now that the window's frame is known
    raise();
    activateWindow();
    m_line->setFocus(Qt::OtherFocusReason);

    // A nested loop rather than a modal dialog, so that the owner's other windows stay usable.
    // A loop ended from outside (the program quitting) counts as a cancel.
    // The form may be deleted meanwhile (its owner destroyed while the program ends); then the
    // answer is a cancel and nothing of the form is touched again.
    QPointer<InputForm> self(this);
    QEventLoop loop;
    m_loop = &loop;
    if (m_state == AnswerState::Waiting)
        loop.exec();
    if (!self)
        return QString();
    m_loop = nullptr;
    if (m_state == AnswerState::Waiting)
        m_state = AnswerState::Cancelled;

    const QString answer = m_state == AnswerState::Ok ? m_line->text() : QString();
    // Hidden first, so that the main window, enabled again, takes back the activation and its
    // focused control gets the keyboard again.
    hide();
    lock.release();
    return answer;
}

void InputForm::confirm() {
    finish(AnswerState::Ok);
}

void InputForm::cancel() {
    finish(AnswerState::Cancelled);
}

void InputForm::finish(AnswerState state) {
    if (m_state != AnswerState::Waiting)
        return;
    m_state = state;
    if (m_loop)
        m_loop->quit();
}

bool InputForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_line && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            confirm();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InputForm::closeEvent(QCloseEvent* event) {
    // There is no close box; a close by other means (the window manager) is a cancel.
    cancel();
    event->ignore();
}

void InputForm::fitPrompt(const QString& prompt) {
    // The designed places; the prompt grows to show every line, and the controls beside and
    // below it move along.
    const QRect label = twipsRect(180, 120, 4275, 765);
    const QSize form(twipsToPixelsX(FormWidth), twipsToPixelsY(FormHeight));
    const QRect screen = availableScreen(m_owner ? m_owner : this);
    const int maxWidth = screen.width() - (form.width() - label.width()) - 16;
    const QSize text = fitTextSize(m_prompt->font(), prompt, label.size(), maxWidth);
    const int dx = text.width() - label.width();
    const int dy = std::min(text.height() - label.height(), std::max(0, screen.height() - form.height() - 48));
    m_prompt->setGeometry(QRect(label.topLeft(), QSize(text.width(), label.height() + dy)));
    m_ok->setGeometry(twipsRect(4710, 120, 735, 300).translated(dx, 0));
    m_cancel->setGeometry(twipsRect(4710, 450, 735, 300).translated(dx, 0));
    const QRect line = twipsRect(120, 990, 5325, 285);
    m_line->setGeometry(line.x(), line.y() + dy, line.width() + dx, line.height());
    setFixedSize(form.width() + dx, form.height() + dy);
}

void InputForm::placeOnOwner() {
    if (!m_owner)
        return;
    // Horizontally centred on the main window, bottom on its bottom, and within the screen.
    const QRect main = m_owner->frameGeometry();
    const QSize own = frameGeometry().size();
    const int left = main.left() + (main.width() - own.width()) / 2;
    const int top = main.top() + main.height() - own.height();
    move(keepOnScreen(QRect(QPoint(left, top), own), availableScreen(m_owner)));
}

} // namespace dialogs
