#pragma once

// The options dialog (form OptionForm, "オプション設定"): the three folders the program cannot find
// by itself (cache, history, backup), each with a browse button that runs the folder picker, and
// the twelve colours of the main window, chosen from a palette of 24 colours or with the colour
// dialog ("ｶｽﾀﾑ色"). A fixed dialog without minimise and maximise boxes.
//
// A click on a colour item's name or swatch makes it the chosen item (its name turns blue); a
// palette click or the custom colour then gives the chosen swatch its new colour. Without a chosen
// item both only beep. The chosen item survives hiding the dialog: the form is kept for the life
// of the program (OptionsDialog.h).
//
// Enter in a folder box moves to the next enabled box, from the last one to OKBTN. OK stores the
// values (storeOptionValues) and gives the tag "OK"; cancel, Esc and the close box store nothing
// and leave the tag empty. OK refuses, with the browse button's message, an enabled folder box
// whose folder does not exist and an empty cache-folder box (the history and backup boxes may be
// empty); the dialog stays open on that box.

#include "dialogs/OptionsDialog.h"

#include <QColor>
#include <QDialog>
#include <QList>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

class ColourPalette;

class OptionForm : public QDialog {
    Q_OBJECT
public:
    explicit OptionForm(qint64 displayColours, QWidget* owner = nullptr);

    // Sets the twelve swatches and the three boxes; called before each showing. `store` is where
    // OK writes and where the IE3_Installed rule is read; it must outlive the showing.
    void SetDef(const std::array<quint32, OptionColourCount>& colours, const QString& viewFolder,
                const QString& historyFolder, const QString& backupFolder, settings::SettingsStore& store,
                bool commonDialogAvailable);

    QString resultTag() const { return m_tag; } // "OK" after OKBTN, else empty
    OptionValues values() const;

    int chosenItem() const { return m_chosen; } // -1 when none
    void chooseItem(int index);
    quint32 swatchColour(int index) const { return m_colours.at(size_t(index)); }

    // REFBTN(index): runs the folder picker until it returns an existing folder or nothing.
    void browse(int index);
    // COLBTN: the colour dialog for the chosen swatch.
    void customColour();
    // A release over the palette at `point` (palette coordinates).
    void paletteReleased(const QPoint& point);

    // Controls, named as the program refers to them.
    std::array<QLineEdit*, 3> NAMLIN{};
    std::array<QPushButton*, 3> REFBTN{};
    std::array<QLabel*, OptionColourCount> COLNAM{};
    std::array<QLabel*, OptionColourCount> COLDSP{};
    ColourPalette* COLVIW = nullptr;
    QPushButton* COLBTN = nullptr;
    QPushButton* OKBTN = nullptr;
    QPushButton* CANBTN = nullptr;
    QLabel* CMTDSP = nullptr;

    // Client widths in twips: normal, and widened while the cache folder's help text is shown.
    static int normalWidthTwips();

    // Tests: each queued colour is returned by one following colour dialog without showing it
    // (an invalid colour stands for a cancel); the initial colours the dialogs were opened with.
    static void setNextCustomColours(const QList<QColor>& colours);
    static QList<QColor> customColourRequests();

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first enabled folder box that OK cannot take (a folder that does not exist, or an empty
    // cache folder), or -1.
    int missingFolderBox() const;
    void setSwatch(int index, quint32 colour);
    void showChosen();
    void setClientWidth(int twips);

    settings::SettingsStore* m_store = nullptr;
    std::array<quint32, OptionColourCount> m_colours{};
    int m_chosen = -1;
    QString m_tag;
};

} // namespace dialogs
