#include "dialogs/OptionForm.h"

#include "dialogs/ColourPalette.h"
#include "dialogs/PickFolder.h"
#include "dialogs/Twips.h"
#include "platform/Desktop.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"

#include <QColorDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace dialogs {

namespace {

namespace keys = settings::keys;

// The client area in twips. The window's outer widths are 5535 and 8235 twips; the client is
// narrower by the two borders.
constexpr int BorderTwips = 120;
// Gives 5415 twips. The group boxes run from 60 to 5355, which leaves a margin of 60, and the help
// label starts at 5460, just beyond the edge.
constexpr int NormalWidth = 5535 - BorderTwips;
constexpr int WideWidth = 8235 - BorderTwips;
constexpr int FormHeight = 6345;

// Colour numbers carry red in the lowest byte, the layout colourNumber writes, so the top byte
// here is blue.
constexpr quint32 ChosenNameColour = 0xFF0000; // blue
constexpr int ButtonTextIndex = 18;            // the system's button-text colour

// The position in kFolders is also the index of NAMLIN and REFBTN and the argument of browse and
// notFoundMessage, so the order must stay the same in all of them.
struct FolderItem {
    const char16_t* label;
    const char16_t* toolTip;
    const char16_t* pickerCaption;
};
const FolderItem kFolders[3] = {
    {u"ｷｬｯｼｭ･ﾌｫﾙﾀﾞｰ (&Ｃ)", u"新しい表示ﾌｫﾙﾀﾞｰを追加", u"キャッシュ･フォルダーの選択"},
    {u"履歴ﾌｫﾙﾀﾞｰ (&H)", u"現在の履歴ﾌｫﾙﾀﾞｰ", u"履歴フォルダーの選択"},
    {u"ﾊﾞｯｸｱｯﾌﾟ･ﾌｫﾙﾀﾞｰ (&B)", u"削除の際ﾊﾞｯｸｱｯﾌﾟされるﾌｧｲﾙの保存先", u"バックアップ・フォルダーの選択"},
};

// The position is the index into the colour array that SetDef receives and values() returns.
// Moving a caption alone would put it beside another item's colour, and a list that is too short
// still compiles, with null pointers at the end.
const char16_t* const kColourNames[OptionColourCount] = {
    u"・表示形式選択ボタンの文字",
    u"・ソート･ボタンの文字",
    u"・レベル切替ボタンの文字",
    u"・押したボタンの背景色",
    u"・ﾘｽﾄの文字の色",
    u"・ﾘｽﾄの背景色",
    u"・選択されたﾘｽﾄの文字の色",
    u"・選択されたﾘｽﾄの背景色",
    u"・ﾘｽﾄの横線の色",
    u"・ﾘｽﾄの縦線の色",
    u"・項目名の文字の色",
    u"・項目名の背景色",
};

// Puts a line break between the lines and none after the last; an empty literal makes a blank
// line.
QString joinedLines(std::initializer_list<const char16_t*> lines) {
    QStringList out;
    for (const char16_t* line : lines)
        out << QString::fromUtf16(line);
    return out.join(u'\n');
}

QString cacheFolderHelp() {
    return joinedLines({u"　■ ｷｬｯｼｭ･ﾌｫﾙﾀﾞｰの設定", u"", u"(1)ｲﾝﾀｰﾈｯﾄ･ｴｸｽﾌﾟﾛｰﾗｰ", u"　　を起動します",
                        u"(2)表示ﾒﾆｭｰ(V)をｸﾘｯｸ", u"(3)ｵﾌﾟｼｮﾝ(O)をｸﾘｯｸ", u"(4)詳細設定のﾀﾌﾞをｸﾘｯｸ", u"(5)設定(E)をｸﾘｯｸ",
                        u"(6)現在のﾌｫﾙﾀﾞ:の後に", u"　　表示されるﾌｫﾙﾀﾞｰ名を", u"　　「Quilb」の",
                        u"　　ｷｬｯｼｭ･ﾌｫﾙﾀﾞｰに設定", u"　　します"});
}

// Only index 2, the backup folder, gets the one-line text. The cache and history boxes share the
// longer one with the browser steps.
QString notFoundMessage(int index) {
    if (index == 2)
        return QStringLiteral("指定されたフォルダーが見つかりません");
    return joinedLines(
        {u"指定されたフォルダーが見つかりません", u"", u"※ Microsoft インターネット・エクスプローラを起動し、",
         u"　　【表示(V)】→【ｵﾌﾟｼｮﾝ(O)】→【詳細設定】",
         u"　を順にクリックして、表示されたフォルダー名を指定して下さい。", u"",
         u"※ このプログラムから、Microsoftインターネット・エクスプローラの設定を変更することはできません。"});
}

// Packs red into the lowest byte, then green, then blue, and drops alpha: red 255, green 128, blue
// 0 becomes 0x0080FF.
quint32 colourNumber(const QColor& colour) {
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

// This queue and the request list below are shared by all forms of the process, so entries left
// over by one form are met by the next.
QList<QColor>& queuedCustomColours() {
    static QList<QColor> colours;
    return colours;
}
QList<QColor>& customRequests() {
    static QList<QColor> list;
    return list;
}

} // namespace

// Qt draws a group box's title in a band as high as its font, higher than the frame captions the
// form was designed for, so the first row inside would lie on the title. The box's contents
// move down by what is missing, the box grows by as much, and so does the form: what lies below
// the box moves down, what spans it grows.
void makeRoomForTitle(QWidget* form, QGroupBox* box) {
    const QList<QWidget*> inside = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int firstTop = box->height();
    for (const QWidget* w : inside)
        firstTop = std::min(firstTop, w->y());
    const int shift = box->fontMetrics().height() + 3 - firstTop;
    if (shift <= 0)
        return;
    for (QWidget* w : inside)
        w->move(w->x(), w->y() + shift);
    const int oldBottom = box->geometry().bottom();
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == box)
            continue;
        if (w->y() > oldBottom)
            w->move(w->x(), w->y() + shift);
        else if (w->geometry().bottom() > oldBottom)
            w->resize(w->width(), w->height() + shift);
    }
    box->resize(box->width(), box->height() + shift);
    form->setFixedHeight(form->height() + shift);
}

OptionForm::OptionForm(qint64 displayColours, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("OptionForm"));
    setWindowTitle(QStringLiteral("オプション設定"));
    setModal(true);
    setFixedSize(twipsToPixelsX(NormalWidth), twipsToPixelsY(FormHeight));

    // The folders: boxes 0 and 1 in the browser frame, box 2 below it.
    auto* browserFrame = new QGroupBox(QStringLiteral("ｲﾝﾀｰﾈｯﾄ・ﾌﾞﾗｳｻﾞでの詳細設定"), this);
    browserFrame->setGeometry(twipsRect(60, 60, 5295, 1440));
    for (int i = 0; i < 3; ++i) {
        QWidget* parent = i < 2 ? static_cast<QWidget*>(browserFrame) : this;
        const int left = i < 2 ? 120 : 180;
        const int top = i < 2 ? 240 + 600 * i : 1590;
        auto* label = new QLabel(QString::fromUtf16(kFolders[i].label), parent);
        label->setGeometry(twipsRect(left, top, 3600, 225));
        NAMLIN[i] = new QLineEdit(parent);
        NAMLIN[i]->setObjectName(QStringLiteral("NAMLIN%1").arg(i));
        NAMLIN[i]->setGeometry(twipsRect(left, top + 240, 4215, 300));
        NAMLIN[i]->setToolTip(QString::fromUtf16(kFolders[i].toolTip));
        NAMLIN[i]->installEventFilter(this);
        label->setBuddy(NAMLIN[i]);
        REFBTN[i] = new QPushButton(QStringLiteral("参照"), parent);
        REFBTN[i]->setObjectName(QStringLiteral("REFBTN%1").arg(i));
        REFBTN[i]->setGeometry(twipsRect(left + 4275, top + 225, 780, 330));
        REFBTN[i]->setAutoDefault(false);
        connect(REFBTN[i], &QPushButton::clicked, this, [this, i] { browse(i); });
    }

    // The cache folder's caption writes its access key as a full-width "Ｃ", which no keyboard
    // types; Alt+C reaches the box all the same.
    auto* cacheKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), this);
    connect(cacheKey, &QShortcut::activated, this, [this] {
        NAMLIN[0]->setFocus(Qt::ShortcutFocusReason);
        NAMLIN[0]->selectAll();
    });

    // The colours: twelve items on the left, the palette and the custom colour on the right.
    auto* colourFrame = new QGroupBox(QStringLiteral("色　指定"), this);
    colourFrame->setGeometry(twipsRect(60, 2250, 5295, 3480));
    for (int i = 0; i < OptionColourCount; ++i) {
        const int top = 270 + 255 * i;
        COLNAM[i] = new QLabel(QString::fromUtf16(kColourNames[i]), colourFrame);
        COLNAM[i]->setObjectName(QStringLiteral("COLNAM%1").arg(i));
        COLNAM[i]->setGeometry(twipsRect(120, top, 2820, 225));
        COLNAM[i]->installEventFilter(this);
        COLDSP[i] = new QLabel(colourFrame);
        COLDSP[i]->setObjectName(QStringLiteral("COLDSP%1").arg(i));
        COLDSP[i]->setGeometry(twipsRect(3000, top, 420, 225));
        COLDSP[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        COLDSP[i]->setAutoFillBackground(true);
        COLDSP[i]->installEventFilter(this);
    }
    COLVIW = new ColourPalette(displayColours, colourFrame);
    COLVIW->setGeometry(twipsRect(3540, 270, 1620, 2250));
    connect(COLVIW, &ColourPalette::released, this, &OptionForm::paletteReleased);
    COLBTN = new QPushButton(QStringLiteral("ｶｽﾀﾑ色"), colourFrame);
    COLBTN->setObjectName(QStringLiteral("COLBTN"));
    COLBTN->setGeometry(twipsRect(3540, 2640, 1620, 375));
    COLBTN->setToolTip(QStringLiteral("ｻﾝﾌﾟﾙにない色を指定"));
    COLBTN->setAutoDefault(false);
    connect(COLBTN, &QPushButton::clicked, this, &OptionForm::customColour);

    OKBTN = new QPushButton(QStringLiteral("OK"), this);
    OKBTN->setObjectName(QStringLiteral("OKBTN"));
    OKBTN->setGeometry(twipsRect(2880, 5850, 1170, 375));
    OKBTN->setDefault(true);
    connect(OKBTN, &QPushButton::clicked, this, &OptionForm::accept);
    CANBTN = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    CANBTN->setObjectName(QStringLiteral("CANBTN"));
    CANBTN->setGeometry(twipsRect(4185, 5850, 1170, 375));
    CANBTN->setAutoDefault(false);
    connect(CANBTN, &QPushButton::clicked, this, &OptionForm::reject);

    // The help label lies right of the normal width: it is seen only while the dialog is widened.
    CMTDSP = new QLabel(this);
    CMTDSP->setObjectName(QStringLiteral("CMTDSP"));
    CMTDSP->setGeometry(twipsRect(5460, 60, WideWidth - 5460 - 60, FormHeight - 120));
    CMTDSP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CMTDSP->setTextFormat(Qt::PlainText);
    CMTDSP->setAutoFillBackground(true);
    QPalette help = CMTDSP->palette();
    help.setColor(QPalette::Window, platform::resolveColour(0xE0E0E0));
    help.setColor(QPalette::WindowText, platform::resolveColour(0x800000));
    CMTDSP->setPalette(help);

    // One-line captions designed for a smaller screen font: each grows to its text's height,
    // keeping its bottom, so that no caption is cut at the top or the bottom.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label == CMTDSP || label->wordWrap())
            continue;
        const int needed = label->sizeHint().height();
        if (needed > label->height())
            label->setGeometry(label->x(), label->y() - (needed - label->height()), label->width(), needed);
    }
    makeRoomForTitle(this, browserFrame);
    makeRoomForTitle(this, colourFrame);

    showChosen();
}

int OptionForm::normalWidthTwips() {
    return NormalWidth;
}

void OptionForm::SetDef(const std::array<quint32, OptionColourCount>& colours, const QString& viewFolder,
                        const QString& historyFolder, const QString& backupFolder, settings::SettingsStore& store,
                        bool commonDialogAvailable) {
    m_store = &store;
    m_tag.clear();
    for (int i = 0; i < OptionColourCount; ++i)
        setSwatch(i, colours[size_t(i)]);
    NAMLIN[0]->setText(viewFolder);
    NAMLIN[1]->setText(historyFolder);
    NAMLIN[2]->setText(backupFolder);
    COLBTN->setEnabled(commonDialogAvailable);
    // Once the browser's cache was found, its history folder is the browser's and not edited here.
    // Checked at every showing, since a scan may set the flag while the program runs.
    const bool browserFound = store.readFlag(keys::IE3_Installed, 0);
    NAMLIN[1]->setEnabled(!browserFound);
    REFBTN[1]->setEnabled(!browserFound);
    setClientWidth(NormalWidth);
}

// Reads the boxes as they are now, unchecked; accept runs missingFolderBox first.
OptionValues OptionForm::values() const {
    OptionValues v;
    v.viewFolder = NAMLIN[0]->text();
    v.historyFolder = NAMLIN[1]->text();
    v.backupFolder = NAMLIN[2]->text();
    v.colours = m_colours;
    return v;
}

// An index out of range keeps the earlier choice, so -1 does not clear it.
void OptionForm::chooseItem(int index) {
    if (index < 0 || index >= OptionColourCount)
        return;
    m_chosen = index;
    showChosen();
}

void OptionForm::browse(int index) {
    if (index < 0 || index > 2 || !NAMLIN[size_t(index)]->isEnabled())
        return;
    QLineEdit* box = NAMLIN[size_t(index)];
    QString folder;
    // Repeats until the picker gives an existing folder or nothing. Each round starts again from
    // the box's text, so a refused folder is not carried over, and an empty result leaves the box
    // unchanged.
    for (;;) {
        if (index == 0) {
            CMTDSP->setText(cacheFolderHelp());
            setClientWidth(WideWidth);
        }
        folder = PickFolder(QString::fromUtf16(kFolders[index].pickerCaption), box->text());
        // Narrowed before the result is looked at, so that the early return and the message both
        // find the normal width; another round widens it again.
        if (index == 0)
            setClientWidth(NormalWidth);
        raise();
        activateWindow();
        if (folder.isEmpty())
            return;
        if (util::FolderExists(folder))
            break;
        platform::messageBox(this, notFoundMessage(index));
    }
    box->setText(folder);
    box->setFocus();
    box->selectAll();
}

void OptionForm::customColour() {
    if (m_chosen < 0) {
        platform::beep();
        return;
    }
    const quint32 current = m_colours[size_t(m_chosen)];
    const QColor initial = platform::resolveColour(current);
    // Recorded before the queue is consulted, so a request answered from the queue is listed too.
    customRequests().append(initial);
    // A default QColor is invalid and stays so when the dialog is cancelled, which the check at
    // the end relies on.
    QColor chosen;
    if (!queuedCustomColours().isEmpty()) {
        chosen = queuedCustomColours().takeFirst();
    } else {
        QColorDialog dialog(initial, this);
        dialog.setWindowTitle(QStringLiteral("色の設定"));
        // Qt's own dialog, so that it speaks Japanese like the rest of the program.
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedColor();
    }
    // A cancelled dialog leaves the swatch as it was (a system colour stays a system colour).
    if (chosen.isValid())
        setSwatch(m_chosen, colourNumber(chosen));
}

void OptionForm::paletteReleased(const QPoint& point) {
    if (m_chosen < 0) {
        platform::beep();
        return;
    }
    // A negative cell means the release hit no colour, and the swatch keeps its own.
    const int cell = COLVIW->cellAt(point);
    if (cell >= 0)
        setSwatch(m_chosen, COLVIW->colour(cell));
}

// Boxes are tried in order and the first failure wins: with boxes 0 and 2 both wrong the result is
// 0, and box 2 is reported only at a later OK.
int OptionForm::missingFolderBox() const {
    for (int i = 0; i < 3; ++i) {
        const QLineEdit* box = NAMLIN[size_t(i)];
        if (!box->isEnabled())
            continue; // not the user's to correct here
        const QString folder = box->text();
        // An empty history or backup box means "none"; the list needs a view folder.
        if (folder.isEmpty() ? i == 0 : !util::FolderExists(folder))
            return i;
    }
    return -1;
}

void OptionForm::accept() {
    // A folder that does not exist would be stored and, for the cache folder, leave the page list
    // empty at every start: the box is refused with its browse button's message.
    if (const int missing = missingFolderBox(); missing >= 0) {
        platform::messageBox(this, notFoundMessage(missing));
        QLineEdit* box = NAMLIN[size_t(missing)];
        box->setFocus();
        box->selectAll();
        return;
    }
    const OptionValues v = values();
    // Without an earlier SetDef there is no store, and the dialog still closes as confirmed.
    if (m_store)
        storeOptionValues(*m_store, v);
    // Set before the base call, which closes the dialog and signals its end, so that whoever
    // reacts to that already finds the tag.
    m_tag = QStringLiteral("OK");
    QDialog::accept();
}

// Edited boxes and swatches keep their values here until the next SetDef overwrites them.
void OptionForm::reject() {
    m_tag.clear();
    QDialog::reject();
}

bool OptionForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (int i = 0; i < 3; ++i) {
                if (watched != NAMLIN[size_t(i)])
                    continue;
                // OKBTN is the fallback when no later box is enabled. Enter in box 0 with box 1
                // disabled skips to box 2; Enter in box 2 goes to OKBTN.
                QWidget* next = OKBTN;
                for (int j = i + 1; j < 3; ++j) {
                    if (NAMLIN[size_t(j)]->isEnabled()) {
                        next = NAMLIN[size_t(j)];
                        break;
                    }
                }
                next->setFocus();
                // Swallows the key even though the focus has moved; passed on, it could still
                // press the default button.
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < OptionColourCount; ++i) {
            if (watched == COLNAM[size_t(i)] || watched == COLDSP[size_t(i)]) {
                chooseItem(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The index is not checked, so callers must pass one from 0 to OptionColourCount - 1. The number
// is stored unresolved, so a system colour is not frozen to its present shade.
void OptionForm::setSwatch(int index, quint32 colour) {
    m_colours[size_t(index)] = colour;
    QPalette palette = COLDSP[size_t(index)]->palette();
    palette.setColor(QPalette::Window, platform::resolveColour(colour));
    // A plain frame is drawn in the WindowText colour, so this keeps the swatch's outline black
    // whatever its fill.
    palette.setColor(QPalette::WindowText, Qt::black);
    COLDSP[size_t(index)]->setPalette(palette);
}

// Recolours all names rather than just two, so the former choice needs no remembering; with
// m_chosen at -1 no name matches.
void OptionForm::showChosen() {
    const QColor chosen = platform::resolveColour(ChosenNameColour);
    const QColor other = platform::systemColour(ButtonTextIndex);
    for (int i = 0; i < OptionColourCount; ++i) {
        QPalette palette = COLNAM[size_t(i)]->palette();
        palette.setColor(QPalette::WindowText, i == m_chosen ? chosen : other);
        COLNAM[size_t(i)]->setPalette(palette);
    }
}

// The height stays as the constructor fixed it.
void OptionForm::setClientWidth(int twips) {
    setFixedWidth(twipsToPixelsX(twips));
}

// Replaces what is still queued, so an empty list clears the queue.
void OptionForm::setNextCustomColours(const QList<QColor>& colours) {
    queuedCustomColours() = colours;
}

QList<QColor> OptionForm::customColourRequests() {
    QList<QColor> out;
    // The swap hands over the list and empties it, so a second call in a row returns nothing.
    out.swap(customRequests());
    return out;
}

} // namespace dialogs
