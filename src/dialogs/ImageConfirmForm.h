#pragma once

// The image confirmation dialog QueryForm ("画像の確認"): shows one question about images with
// the pictures it concerns and waits for the answer (pageops::ImageQuestionView). It is created
// once and hidden between questions; the picture elements made for a question with several
// candidates stay for later questions.
//
// After Yes or No the answer is available at once while the disabled dialog stays on screen
// for one second (RATTIM, the program's only timer); a question asked within that second reuses
// the visible dialog, so a run of questions does not flicker. All and a picture click hide it.
//
// Tests: setNextAnswers() queues answers; each question then shows itself as usual and is
// answered through the same button handlers, without waiting for a person.

#include "pageops/ImageQuestionView.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class QEventLoop;
class QLabel;
class QPushButton;
class QTimer;

namespace dialogs {

class ImageConfirmForm : public QWidget, public pageops::ImageQuestionView {
    Q_OBJECT

public:
    explicit ImageConfirmForm(QWidget* parent = nullptr);

    // The dialog of the main window (dialogOwner()), made on first use.
    static ImageConfirmForm& instance();

    // pageops::ImageQuestionView
    int ask(const pageops::ImageQuestion& question) override;
    QString sizeText(const QString& path) override;

    // The result of the last question: -1 none yet, 6 Yes, 7 No (Yes shown), 999 No (Yes hidden),
    // 100 All, 0, 1, ... the index of the clicked picture.
    int answer() const { return m_answer; }

    void ShowDialog();
    void HideDialog();

    // Places a picture of natural size `natural` (pixels) inside a box: shrunk with its
    // proportions kept when it is larger in either direction, never enlarged, and centred.
    // All figures are whole twips as the form measures them.
    static QRect fitRect(QSize natural, int left, int top, int width, int height);

    // Tests: the next questions are answered with these codes (see answer()).
    static void setNextAnswers(const QList<int>& answers);

    // The controls, named as the form names them.
    QLabel* Label2 = nullptr;
    QLabel* FILDSP = nullptr;
    QLabel* QRYDSP = nullptr;
    std::vector<QLabel*> QRYVIW;
    std::vector<QLabel*> SIZDSP;
    QPushButton* YESBTN = nullptr;
    QPushButton* ALLBTN = nullptr;
    QPushButton* NOBTN = nullptr;
    QTimer* RATTIM = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void yesClicked();
    void noClicked();
    void allClicked();
    void pictureClicked(int index);
    void ensurePictures(int count);
    void showPicture(int index, const QString& path, int left, int width);
    void clearPictures();
    void fitQuestion(const QString& text);
    int waitForAnswer();
    int innerWidthTwips() const;

    void answered();

    int m_shiftTwips = 0; // how far the question's growth moved the pictures down
    int m_answer = -1;
    QEventLoop* m_wait = nullptr; // the loop of the question waiting for its answer
};

} // namespace dialogs
