/*
 * Lets the user try out a font on a sample label, whose font is the dialog's working state: the
 * list, the size buttons and the bold box read it, change one property and set it back. setSample
 * loads the sample, and sampleChanged then brings the other controls into line with it. The mouse
 * and the keys run the same methods, the keys by way of an event filter on the dialog and its
 * children. pressOk and pressCancel record the outcome in the tag.
 */
#include "presentation/FontForm.h"

#include "platform/Desktop.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace presentation {

namespace {

// The name the sample passes through so that a changed font is created anew.
const QString kResetFontName = QStringLiteral("ＭＳ Ｐ明朝");

} // namespace

FontForm::FontForm(QWidget* parent, const QStringList* screenFonts) : QDialog(parent) {
    setObjectName(QStringLiteral("FontForm"));
    setWindowTitle(QStringLiteral("フォントの変更"));
    setModal(true);

    FONLST = new QListWidget(this);
    FONLST->setObjectName(QStringLiteral("FONLST"));
    SMPDSP = new QLabel(this);
    SMPDSP->setObjectName(QStringLiteral("SMPDSP"));
    SMPDSP->setFrameShape(QFrame::Panel);
    SMPDSP->setFrameShadow(QFrame::Sunken);
    SMPDSP->setMinimumSize(220, 90);
    SMPDSP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BLDSEL = new QCheckBox(QStringLiteral("太字"), this);
    BLDSEL->setObjectName(QStringLiteral("BLDSEL"));
    COLDSP = new QLabel(this);
    COLDSP->setObjectName(QStringLiteral("COLDSP"));
    COLDSP->setAlignment(Qt::AlignCenter);
    SIZBTN[0] = new QPushButton(QStringLiteral("－"), this);
    SIZBTN[0]->setObjectName(QStringLiteral("SIZBTN0"));
    SIZBTN[1] = new QPushButton(QStringLiteral("＋"), this);
    SIZBTN[1]->setObjectName(QStringLiteral("SIZBTN1"));
    OKBTN = new QPushButton(QStringLiteral("OK"), this);
    OKBTN->setObjectName(QStringLiteral("OKBTN"));
    CANBTN = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    CANBTN->setObjectName(QStringLiteral("CANBTN"));
    for (QPushButton* b : {SIZBTN[0], SIZBTN[1], OKBTN, CANBTN})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(FONLST, 0, 0, 4, 1);
    grid->addWidget(SMPDSP, 0, 1, 1, 4);
    grid->addWidget(BLDSEL, 1, 1);
    grid->addWidget(SIZBTN[0], 1, 2);
    grid->addWidget(COLDSP, 1, 3);
    grid->addWidget(SIZBTN[1], 1, 4);
    grid->addWidget(OKBTN, 3, 3);
    grid->addWidget(CANBTN, 3, 4);

    // The loading: the list is built once from the screen's fonts.
    m_registry.registerNames(screenFonts ? *screenFonts : screenFontNames());
    FONLST->addItems(m_registry.offeredNames());

    // A click on the row that is already current changes no row, so itemClicked is needed beside
    // currentRowChanged, which serves the arrow keys. A click on another row runs chooseFont twice
    // with the same result.
    connect(FONLST, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseFont(FONLST->row(item)); });
    connect(FONLST, &QListWidget::currentRowChanged, this, [this](int row) { chooseFont(row); });
    connect(SIZBTN[0], &QPushButton::clicked, this, [this] { changeSize(0); });
    connect(SIZBTN[1], &QPushButton::clicked, this, [this] { changeSize(1); });
    // clicked is not emitted by setChecked, so sampleChanged can set the box without running
    // boldClicked.
    connect(BLDSEL, &QCheckBox::clicked, this, &FontForm::boldClicked);
    connect(OKBTN, &QPushButton::clicked, this, &FontForm::pressOk);
    connect(CANBTN, &QPushButton::clicked, this, &FontForm::pressCancel);

    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Two decimals are written and one closing zero is dropped: 10.5 gives "10.50" and then "10.5".
QString FontForm::sizeText(double points) {
    QString text = QString::number(points, 'f', 2);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text + QStringLiteral(" Point");
}

// The font goes in first because sampleChanged reads it back from the label. With an empty text
// the other controls keep showing the earlier font.
void FontForm::setSample(const QFont& font, const QString& text) {
    SMPDSP->setFont(font);
    // The sample's lines are separated by code 13; the label breaks lines at code 10.
    QString shown = text;
    shown.replace(QChar(13), QChar(10));
    SMPDSP->setText(shown);
    if (!text.isEmpty())
        sampleChanged();
}

QFont FontForm::sampleFont() const {
    return SMPDSP->font();
}

// setCurrentRow emits currentRowChanged, and m_inUpdate makes chooseFont ignore it, so the sample
// keeps the font it was given. A family that is not in the list leaves the current row as it is.
void FontForm::sampleChanged() {
    m_inUpdate = true;
    const QString family = SMPDSP->font().family();
    for (int row = 0; row < FONLST->count(); ++row) {
        if (FONLST->item(row)->text().compare(family, Qt::CaseInsensitive) == 0) {
            FONLST->setCurrentRow(row);
            break;
        }
    }
    BLDSEL->setChecked(SMPDSP->font().bold());
    COLDSP->setText(sizeText(SMPDSP->font().pointSizeF()));
    m_inUpdate = false;
    m_showAgain = true;
}

void FontForm::chooseFont(int row) {
    if (m_inUpdate || row < 0 || row >= FONLST->count())
        return;
    QFont font = SMPDSP->font();
    font.setFamily(FONLST->item(row)->text());
    SMPDSP->setFont(font);
    COLDSP->setText(sizeText(SMPDSP->font().pointSizeF()));
}

// Steps from the size in use: 9.0 goes down to 8.25, and the next step, 7.5, is below kMinSize and
// only beeps. Upwards 16.5 is the last size reached from there, as 17.25 is above kMaxSize.
void FontForm::changeSize(int button) {
    const double size = SMPDSP->font().pointSizeF() + (button == 1 ? kSizeStep : -kSizeStep);
    if (size < kMinSize || size > kMaxSize) {
        platform::beep();
        return;
    }
    QFont font = SMPDSP->font();
    font.setPointSizeF(size);
    SMPDSP->setFont(font);
    COLDSP->setText(sizeText(SMPDSP->font().pointSizeF()));
}

void FontForm::boldClicked() {
    QFont font = SMPDSP->font();
    const QString family = font.family();
    font.setFamily(kResetFontName);
    SMPDSP->setFont(font);
    font.setFamily(family);
    font.setBold(BLDSEL->isChecked());
    SMPDSP->setFont(font);
}

void FontForm::pressOk() {
    FONLST->setFocus();
    m_tag = QStringLiteral("OK");
    accept();
}

void FontForm::pressCancel() {
    FONLST->setFocus();
    m_tag.clear();
    reject();
}

bool FontForm::event(QEvent* event) {
    // Acts once after a setSample with text, so that later activations leave the focus where the
    // user put it.
    if (event->type() == QEvent::WindowActivate && m_showAgain) {
        m_showAgain = false;
        raise();
        FONLST->setFocus();
    }
    return QDialog::event(event);
}

// Returns true for a key it has used up. Enter is tested before the keypad check, so both Enter
// keys work, while "*", plus and minus on the main keys are left to the focused control.
bool FontForm::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        pressOk();
        return true;
    }
    if (!keypad)
        return false;
    switch (key) {
    case Qt::Key_Asterisk:
        BLDSEL->setChecked(!BLDSEL->isChecked());
        boldClicked();
        return true;
    case Qt::Key_Plus:
        changeSize(1);
        return true;
    case Qt::Key_Minus:
        changeSize(0);
        return true;
    default:
        return false;
    }
}

// A used key is stopped here, before the watched widget sees it. Other keys go on as usual, and
// one that a child ignores can come past again, since the dialog is filtered too.
bool FontForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace presentation
