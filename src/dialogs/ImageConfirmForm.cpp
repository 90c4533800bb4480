/*
 * Asks one question about images at a time and blocks the caller in a nested event loop until a
 * button or a picture is clicked. ask() fills in the texts, lets fitQuestion() settle the form's
 * size, places the pictures and then calls waitForAnswer(). The click handlers store the code in
 * m_answer and end the loop through answered(). The buttons' hidden state is also data: it decides
 * which No code is returned and where the focus goes, so it may be reset only after the answer is
 * in.
 */
#include "dialogs/ImageConfirmForm.h"

#include "dialogs/DialogOwner.h"
#include "dialogs/MainWindowLock.h"
#include "dialogs/TextFit.h"
#include "dialogs/Twips.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"

#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace dialogs {

namespace {

// One queue serves all instances; waitForAnswer() takes one entry from its front per question.
QList<int>& nextAnswers() {
    static QList<int> answers;
    return answers;
}

// Picture boxes of the form, in twips.
constexpr int PictureTop = 1650;
// The rows stack without overlapping: pictures end at 1650 + 1935 = 3585, sizes run from 3630 to
// 3810, and the buttons start at 3900.
constexpr int PictureHeight = 1935;
constexpr int SizeTop = 3630;
constexpr int SizeWidth = 975;
constexpr int SizeHeight = 180;

QImage loadPicture(const QString& path) {
    QImageReader reader(platform::hostPath(path));
    // The format is recognised from the data, so a picture with the wrong extension still loads. A
    // failed read gives a null image, which showPicture() tests for.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // An explicit hide keeps the button from appearing along with the form; ask() shows the ones
    // that the question needs.
    button->hide();
    return button;
}

} // namespace

ImageConfirmForm::ImageConfirmForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("QueryForm"));
    setWindowTitle(QStringLiteral("画像の確認"));
    setGeometry(twipsRect(90, 345, 7530, 4320));
    // The size cannot be changed by the user; fitQuestion() sets a new fixed size for each
    // question.
    setFixedSize(size());

    Label2 = new QLabel(QStringLiteral("画像ファイル名"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #008000;"));
    Label2->move(twipsToPixelsX(510), twipsToPixelsY(120));
    Label2->adjustSize();

    QFont big(QStringLiteral("ＭＳ Ｐゴシック"));
    big.setPointSize(12);
    FILDSP = new QLabel(this);
    FILDSP->setObjectName(QStringLiteral("FILDSP"));
    FILDSP->setFont(big);
    FILDSP->setAlignment(Qt::AlignCenter);
    FILDSP->setFrameShape(QFrame::Box);
    FILDSP->setAutoFillBackground(true);
    FILDSP->setStyleSheet(QStringLiteral("background: white;"));
    FILDSP->setGeometry(twipsRect(1830, 60, 3915, 300));

    QFont normal(QStringLiteral("ＭＳ Ｐゴシック"));
    normal.setPointSizeF(9.75);
    QRYDSP = new QLabel(this);
    QRYDSP->setObjectName(QStringLiteral("QRYDSP"));
    QRYDSP->setFont(normal);
    QRYDSP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRYDSP->setWordWrap(true);
    QRYDSP->setGeometry(twipsRect(90, 570, 7305, 1065));

    ensurePictures(1);

    YESBTN = makeButton(this, "YESBTN", QStringLiteral("はい (&Y)"), twipsRect(1440, 3900, 1500, 315));
    ALLBTN = makeButton(this, "ALLBTN", QStringLiteral("総て (&A)"), twipsRect(3090, 3900, 1500, 315));
    NOBTN = makeButton(this, "NOBTN", QStringLiteral("いいえ (&N)"), twipsRect(4770, 3900, 1500, 315));
    connect(YESBTN, &QPushButton::clicked, this, &ImageConfirmForm::yesClicked);
    connect(NOBTN, &QPushButton::clicked, this, &ImageConfirmForm::noClicked);
    connect(ALLBTN, &QPushButton::clicked, this, &ImageConfirmForm::allClicked);

    RATTIM = new QTimer(this);
    RATTIM->setObjectName(QStringLiteral("RATTIM"));
    // The click handlers call start(1000), which replaces this interval. The timer is not
    // single-shot, so HideDialog() has to stop it.
    RATTIM->setInterval(2000);
    connect(RATTIM, &QTimer::timeout, this, &ImageConfirmForm::HideDialog);
}

ImageConfirmForm& ImageConfirmForm::instance() {
    // The form belongs to the main window and goes with it; a later main window (tests make
    // several) gets a form of its own.
    static QPointer<ImageConfirmForm> form;
    // The QPointer turns null when the main window deletes the form, so a dead form is never
    // returned. A change of owner also leads to a new form.
    if (!form || form->parentWidget() != dialogOwner())
        form = new ImageConfirmForm(dialogOwner());
    return *form;
}

void ImageConfirmForm::setNextAnswers(const QList<int>& answers) {
    // Replaces the queue, so answers left over from an earlier call are dropped.
    nextAnswers() = answers;
}

int ImageConfirmForm::innerWidthTwips() const {
    // Uses the present width, so it has to be called after fitQuestion() has set it. The lower
    // bound of 1 keeps a reported scale of 0 from making the width 0.
    return width() * qMax(1, platform::twipsPerPixelX());
}

void ImageConfirmForm::ShowDialog() {
    // The previous answer may have left the timer running; without this stop it would hide the new
    // question.
    RATTIM->stop();
    show();
    raise();
    // Undoes the disabling done by Yes and No. It must come before setFocus(), which does nothing
    // on a disabled widget.
    setEnabled(true);
    platform::setPointer(platform::Pointer::Default);
    // The focus goes to No when Yes is not offered or its caption starts with 削除 (delete), so a
    // stray key press does not confirm a deletion.
    if (YESBTN->isHidden() || YESBTN->text().startsWith(QStringLiteral("削除")))
        NOBTN->setFocus();
    else
        YESBTN->setFocus();
}

void ImageConfirmForm::HideDialog() {
    RATTIM->stop();
    hide();
}

void ImageConfirmForm::yesClicked() {
    m_answer = pageops::answer::Yes;
    RATTIM->start(1000);
    // The form stays visible until the timer fires; disabling it keeps a second click from
    // changing the answer.
    setEnabled(false);
    answered();
}

void ImageConfirmForm::noClicked() {
    // This reads the hidden state of Yes while the question is still set up; waitForAnswer() hides
    // the buttons only afterwards.
    m_answer = YESBTN->isHidden() ? pageops::answer::NoAlone : pageops::answer::No;
    RATTIM->start(1000);
    setEnabled(false);
    answered();
}

void ImageConfirmForm::allClicked() {
    m_answer = pageops::answer::All;
    HideDialog();
    answered();
}

void ImageConfirmForm::pictureClicked(int index) {
    m_answer = index;
    HideDialog();
    answered();
}

void ImageConfirmForm::answered() {
    // There is no loop when the answer came from the queue; m_answer alone then tells
    // waitForAnswer() not to wait.
    if (m_wait)
        m_wait->quit();
}

void ImageConfirmForm::closeEvent(QCloseEvent* event) {
    // The form has no close box; a close from the window manager counts as No.
    event->ignore();
    // A negative m_answer means a question is still open. Once it is answered, a further close
    // request is ignored.
    if (isEnabled() && m_answer < 0)
        noClicked();
}

bool ImageConfirmForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The position of the clicked label in QRYVIW is itself the answer. The mouse button is
        // not checked, so releasing any of them counts.
        for (int i = 0; i < int(QRYVIW.size()); ++i) {
            if (watched == QRYVIW[i] && isEnabled()) {
                pictureClicked(i);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Both lists grow together and never shrink, so an index valid in QRYVIW is valid in SIZDSP. The
// form, as parent, owns the labels; the geometry given here is provisional until showPicture()
// sets the real one.
void ImageConfirmForm::ensurePictures(int count) {
    while (int(QRYVIW.size()) < count) {
        const int k = int(QRYVIW.size());
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("QRYVIW%1").arg(k));
        picture->setFrameShape(QFrame::Box);
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(twipsRect(90, PictureTop, 1575, PictureHeight));
        picture->installEventFilter(this);
        picture->hide();
        QRYVIW.push_back(picture);
        auto* size = new QLabel(QStringLiteral("9999×9999"), this);
        size->setObjectName(QStringLiteral("SIZDSP%1").arg(k));
        size->setAlignment(Qt::AlignCenter);
        size->setGeometry(twipsRect(420, SizeTop, SizeWidth, SizeHeight));
        size->hide();
        SIZDSP.push_back(size);
    }
}

QRect ImageConfirmForm::fitRect(QSize natural, int left, int top, int width, int height) {
    int w = natural.width() * qMax(1, platform::twipsPerPixelX());
    int h = natural.height() * qMax(1, platform::twipsPerPixelY());
    // A picture that fits is only centred, and the test for zero sizes protects the divisions. For
    // 1000×500 pixels at 15 twips each, 15000×7500 must fit into 7530×1935: the box ratio 3.89
    // exceeds the picture's 2, so the height becomes 1935 and the width 3870, leaving (7530 -
    // 3870) / 2 = 1830 on each side.
    if (w > 0 && h > 0 && (h > height || w > width)) {
        const double ratio = double(w) / double(h);
        if (double(width) / double(height) >= ratio) {
            h = height;
            w = int(ratio * height);
        } else {
            w = width;
            h = int(width / ratio);
        }
    }
    return QRect(left + (width - w) / 2, top + (height - h) / 2, w, h);
}

QString ImageConfirmForm::sizeText(const QString& path) {
    QImageReader reader(platform::hostPath(path));
    reader.setDecideFormatFromContent(true);
    // Asks the reader for the dimensions without calling read(). When they cannot be determined,
    // the text is empty.
    const QSize size = reader.size();
    if (!size.isValid())
        return QString();
    return QString::number(size.width()) + QStringLiteral("×") + QString::number(size.height());
}

// ensurePictures() must already have made this index, and fitQuestion() must have set m_shiftTwips
// for this question.
void ImageConfirmForm::showPicture(int index, const QString& path, int left, int width) {
    QLabel* picture = QRYVIW[index];
    QLabel* size = SIZDSP[index];
    const QImage image = loadPicture(path);
    QRect box;
    if (image.isNull()) {
        // A damaged file or one that is not a picture: an empty framed box says so, and the
        // question goes on with the buttons.
        picture->setPixmap(QPixmap());
        picture->setText(QStringLiteral("（表示できません）"));
        box = QRect(left, PictureTop + m_shiftTwips, width, PictureHeight);
        size->setText(QString());
    } else {
        // A QLabel holds either text or a pixmap, and setting one drops the other, so the pixmap
        // has to be set last here and the text last in the branch above.
        picture->setText(QString());
        box = fitRect(image.size(), left, PictureTop + m_shiftTwips, width, PictureHeight);
        const QSize pixels(twipsToPixelsX(box.width()), twipsToPixelsY(box.height()));
        picture->setPixmap(QPixmap::fromImage(image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // Shows the picture's own size in pixels, not the reduced size on screen.
        size->setText(QString::number(image.width()) + QStringLiteral("×") + QString::number(image.height()));
    }
    picture->setGeometry(twipsRect(box.left(), box.top(), box.width(), box.height()));
    picture->show();
    // The size label is centred under the fitted picture, not under its column: a box at 1830 with
    // width 3870 puts it at 1830 + (3870 - 975) / 2 = 3277.
    size->setGeometry(
        twipsRect(box.left() + (box.width() - SizeWidth) / 2, SizeTop + m_shiftTwips, SizeWidth, SizeHeight));
    size->show();
}

void ImageConfirmForm::clearPictures() {
    for (size_t i = 0; i < QRYVIW.size(); ++i) {
        QRYVIW[i]->setPixmap(QPixmap());
        QRYVIW[i]->setText(QString());
        QRYVIW[i]->hide();
        SIZDSP[i]->hide();
    }
}

int ImageConfirmForm::ask(const pageops::ImageQuestion& question) {
    QString text = question.text;
    // Turns carriage returns into line feeds, so that the label and the measuring in fitQuestion()
    // work on the same line breaks.
    text.replace(QChar(13), QChar(10));
    QRYDSP->setText(text);
    // This has to run before the pictures are placed, because it sets both their downward shift
    // and the form width they share.
    fitQuestion(text);
    FILDSP->setText(question.fileName);
    YESBTN->setText(question.yesCaption);
    // An empty caption means the button is not offered; No is offered with every question.
    YESBTN->setVisible(!question.yesCaption.isEmpty());
    NOBTN->setText(question.noCaption);
    NOBTN->setVisible(true);
    ALLBTN->setText(question.allCaption);
    ALLBTN->setVisible(!question.allCaption.isEmpty());
    const int n = int(question.pictures.size());
    ensurePictures(n);
    const int inner = innerWidthTwips();
    // Each picture gets an equal column: a width of 7530 and three pictures give columns of 2510
    // starting at 0, 2510 and 5020. With no pictures the body never runs, so there is no division
    // by zero.
    for (int k = 0; k < n; ++k)
        showPicture(k, question.pictures[k], (inner / n) * k, inner / n);
    return waitForAnswer();
}

void ImageConfirmForm::fitQuestion(const QString& text) {
    // The question grows to show every line (a full path in the 「追加」 line, the ｷｬﾝｾﾙ line);
    // the pictures, their sizes and the buttons move down by as much, and the form widens
    // within the screen, keeping the buttons centred.
    const QRect designed = twipsRect(90, 570, 7305, 1065);
    const QSize form = twipsRect(0, 0, 7530, 4320).size();
    const QRect screen = availableScreen(parentWidget() ? parentWidget() : this);
    const QSize fit =
        fitTextSize(QRYDSP->font(), text, designed.size(), screen.width() - (form.width() - designed.width()) - 16);
    const int dx = fit.width() - designed.width();
    // The extra height is limited to what the screen leaves beyond the designed form, less 48
    // pixels, and is never negative because of a small screen.
    const int dy = std::min(fit.height() - designed.height(), std::max(0, screen.height() - form.height() - 48));
    QRYDSP->setGeometry(QRect(designed.topLeft(), QSize(fit.width(), designed.height() + dy)));
    // showPicture() works in twips, so the pixel shift is converted: 20 pixels at 15 twips give
    // 300, and the pictures start at 1950 instead of 1650.
    m_shiftTwips = dy * qMax(1, platform::twipsPerPixelY());
    const struct {
        QPushButton* button;
        int left;
    } buttons[] = {{YESBTN, 1440}, {ALLBTN, 3090}, {NOBTN, 4770}};
    for (const auto& b : buttons)
        b.button->setGeometry(twipsRect(b.left, 3900, 1500, 315).translated(dx / 2, dy));
    setFixedSize(form.width() + dx, form.height() + dy);
    // A form still visible from the previous question may now reach past the screen edge, so it is
    // moved back.
    if (isVisible())
        move(keepOnScreen(frameGeometry(), screen));
}

int ImageConfirmForm::waitForAnswer() {
    platform::setPointer(platform::Pointer::Default);
    QWidget* mainWindow = dialogOwner();
    // Taken before the main window is disabled, since disabling moves the focus away. The QPointer
    // covers a control that is deleted while the question is open.
    const QPointer<QWidget> focus = mainWindow ? mainWindow->focusWidget() : nullptr;
    if (mainWindow)
        setMainWindowEnabled(mainWindow, false);
    ShowDialog();
    // From here on -1 means that the question is open; closeEvent() and the test before the loop
    // rely on it.
    m_answer = -1;
    if (!nextAnswers().isEmpty()) {
        // A queued reply runs the real click handler, so the timer, the hiding and the choice
        // between the two No codes work as for a person. A code that is none of the button answers
        // is taken as a picture index.
        const int reply = nextAnswers().takeFirst();
        if (reply == pageops::answer::Yes)
            yesClicked();
        else if (reply == pageops::answer::No || reply == pageops::answer::NoAlone)
            noClicked();
        else if (reply == pageops::answer::All)
            allClicked();
        else
            pictureClicked(reply);
    }
    if (m_answer < 0) {
        // The window messages keep running, so the rest of the program stays painted; the
        // main window is disabled so no other command starts.
        QEventLoop loop;
        m_wait = &loop;
        loop.exec();
        // The loop is a local object, so the pointer must not outlive this block; a later click
        // would otherwise call quit() on a destroyed loop.
        m_wait = nullptr;
    }
    platform::setPointer(platform::Pointer::Hourglass);
    if (mainWindow) {
        // The window is enabled before the focus is restored, because a control in a disabled
        // window cannot take it.
        setMainWindowEnabled(mainWindow, true);
        // The control that had the keyboard before the question gets it back.
        if (focus && focus->isVisible()) {
            mainWindow->activateWindow();
            focus->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    // After Yes or No the form may remain on screen for the rest of its second, but without
    // buttons and pictures. Hiding them also gives the next question a clean start when it has
    // fewer pictures.
    YESBTN->hide();
    NOBTN->hide();
    ALLBTN->hide();
    clearPictures();
    return m_answer;
}

} // namespace dialogs
