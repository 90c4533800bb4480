#pragma once

// The one-line text input dialog (form InputForm): a prompt, a text line, OK and Cancel. It is not
// modal in the window system's sense: while it waits, the main window is disabled and every other
// window, the destination panel among them, stays usable. Enter in the line confirms and Esc
// cancels; the dialog has no close box.

#include <QDialog>
#include <QPointer>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

class InputForm : public QDialog {
    Q_OBJECT
public:
    enum class AnswerState { Waiting, Ok, Cancelled };

    // `owner` is the main window: disabled while the dialog waits, and the window it is placed on.
    explicit InputForm(QWidget* owner = nullptr);

    // Shows the dialog and lets window messages run until it is answered. Returns the text of
    // the line when confirmed, empty when cancelled (callers treat both empty answers alike).
    QString ask(const QString& prompt, const QString& title, const QString& defaultText);

    void confirm();
    void cancel();

    QLabel* promptLabel() const { return m_prompt; }       // PRMDSP
    QLineEdit* inputLine() const { return m_line; }        // INPLIN
    QPushButton* okButton() const { return m_ok; }         // CMDOK
    QPushButton* cancelButton() const { return m_cancel; } // CMDCAN

public slots:
    void accept() override { confirm(); }
    void reject() override { cancel(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitPrompt(const QString& prompt);
    void placeOnOwner();
    void finish(AnswerState state);

    QPointer<QWidget> m_owner;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_line = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    AnswerState m_state = AnswerState::Waiting;
    QEventLoop* m_loop = nullptr;
};

} // namespace dialogs
