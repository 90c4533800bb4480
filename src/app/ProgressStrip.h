#pragma once

// The progress bar of the catalogue phases, drawn on the main window below the save button:
// 160 to 2760 twips wide, 150 twips high, in a sunken frame (grey one pixel outside, black two
// pixels outside, white on the lower and right edges). A phase clears it in the highlight-text
// colour and fills it from the left in the highlight colour in 50 steps. A long command shows
// its count on it, in a bar as high as the command buttons it stands over.

#include <QWidget>

namespace app {

class ProgressStrip : public QWidget {
public:
    explicit ProgressStrip(QWidget* parent);

    // Places the bar: its top 60 twips below `buttonTop` (pixels), in twips per pixel tx, ty.
    void place(int buttonTop, int tx, int ty);
    void clearBar();
    void setFilled(int steps); // 0 to 50
    // A text drawn across the bar, centred (empty: none).
    void setText(const QString& text);
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_filled = 0;
    QString m_text;
};

} // namespace app
