#pragma once

// The font dialog "フォントの変更" with which the user chooses the page list's font: the font
// list FONLST, the sample label SMPDSP, the bold check box BLDSEL "太字", the size display
// COLDSP and the size buttons SIZBTN(0) "－" / SIZBTN(1) "＋", OKBTN "OK" and CANBTN "ｷｬﾝｾﾙ".
// It is created once and kept hidden between uses; its result is its tag ("OK" after OKBTN,
// empty after CANBTN). The font list is built on the first load only.
//
// The dialog sees its keys first: Enter is OKBTN, the keypad's "*" toggles BLDSEL, the
// keypad's plus and minus keys are SIZBTN(1) and SIZBTN(0).

#include "presentation/FontRegistry.h"

#include <QDialog>
#include <QFont>

#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace presentation {

class FontForm : public QDialog {
    Q_OBJECT

public:
    // screenFonts: the names to register; screenFontNames() when not given.
    explicit FontForm(QWidget* parent = nullptr, const QStringList* screenFonts = nullptr);

    static constexpr double kSizeStep = 0.75;
    static constexpr double kMinSize = 8.0;
    static constexpr double kMaxSize = 17.0;

    QListWidget* FONLST = nullptr;
    QLabel* SMPDSP = nullptr;
    QCheckBox* BLDSEL = nullptr;
    QLabel* COLDSP = nullptr;
    std::array<QPushButton*, 2> SIZBTN{};
    QPushButton* OKBTN = nullptr;
    QPushButton* CANBTN = nullptr;

    QString tag() const { return m_tag; }
    void clearTag() { m_tag.clear(); }

    // Gives the sample the font, then the text (a non-empty text updates the dialog).
    void setSample(const QFont& font, const QString& text);
    QFont sampleFont() const;

    // The size as COLDSP shows it: "#.0#" followed by " Point" ("9.75 Point", "9.0 Point").
    static QString sizeText(double points);

    // The dialog's controls, also what the keys run.
    void chooseFont(int row);
    void changeSize(int button); // 0: minus, 1: plus
    void boldClicked();
    void pressOk();
    void pressCancel();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sampleChanged();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    FontRegistry m_registry;
    QString m_tag;
    bool m_inUpdate = false;
    bool m_showAgain = false;
};

} // namespace presentation
