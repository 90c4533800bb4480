#pragma once

// The image confirmation dialog as the image questions see it: it shows one question with its
// pictures and buttons and waits for the answer. The dialog (dialogs::ImageConfirmForm)
// implements it; tests answer it directly.

#include <QString>
#include <QStringList>

namespace pageops {

// The answer codes of a question.
namespace answer {
inline constexpr int Yes = 6;       // YESBTN
inline constexpr int No = 7;        // NOBTN while YESBTN is shown
inline constexpr int NoAlone = 999; // NOBTN while YESBTN is hidden
inline constexpr int All = 100;     // ALLBTN
// 0, 1, 2, ...: the index of the picture that was clicked.
} // namespace answer

struct ImageQuestion {
    QString fileName;     // FILDSP
    QString text;         // QRYDSP, lines separated by CR
    QStringList pictures; // files shown side by side, left to right (full paths)
    QString yesCaption;   // empty: YESBTN hidden
    QString noCaption;    // NOBTN, always shown
    QString allCaption;   // empty: ALLBTN hidden
};

class ImageQuestionView {
public:
    virtual ~ImageQuestionView() = default;

    // Shows the question and waits for the answer (one of the codes above).
    virtual int ask(const ImageQuestion& question) = 0;
    // The size text of a picture, its width and height in pixels joined by "×" ("120×60"); empty
    // when the file cannot be read as a picture.
    virtual QString sizeText(const QString& path) = 0;
};

} // namespace pageops
