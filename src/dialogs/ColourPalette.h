#pragma once

// The colour palette of the options dialog (COLVIW): 24 colours in 4 columns by 6 rows, colour n
// at column n mod 4 and row n div 4. Colours 0 to 15 are the classic 16-colour text-mode palette;
// 16 to 23 are light tones that depend on the display (fewer colours on a palette display). Each
// cell is filled with its colour and outlined in black, inset by one pixel inside its quarter of
// the width and sixth of the height.
//
// Releasing the mouse button over the palette reports the point; the owner decides what to do
// with the colour under it (cellAt).

#include <QWidget>

#include <array>

namespace dialogs {

class ColourPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 4;
    static constexpr int Rows = 6;
    static constexpr int Count = Columns * Rows;

    // The 24 Windows colour numbers (0x00BBGGRR) for a display of `displayColours` colours.
    static std::array<quint32, Count> colours(qint64 displayColours);

    explicit ColourPalette(qint64 displayColours, QWidget* parent = nullptr);

    quint32 colour(int index) const { return m_colours.at(size_t(index)); }
    // The number of the cell under `point` (widget coordinates): column = x divided by a quarter
    // of the width, row = y divided by a sixth of the height, both rounded down; -1 outside.
    int cellAt(const QPoint& point) const;
    // The centre of a cell, for tests and keyboard-free driving.
    QPoint cellCentre(int index) const;

signals:
    void released(const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::array<quint32, Count> m_colours;
};

} // namespace dialogs
