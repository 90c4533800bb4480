#include "app/ProgressStrip.h"

#include "platform/Desktop.h"
#include "settings/SettingKeys.h"

#include <QPainter>

namespace app {

namespace {
constexpr int kSteps = 50;
constexpr int kFrame = 2; // pixels of frame on every side
} // namespace

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ProgressStrip::place(int buttonTop, int tx, int ty) {
    const int left = 160 / tx;
    const int right = 2760 / tx;
    const int top = buttonTop + 60 / ty;
    setGeometry(left - kFrame, top - kFrame, right - left + 2 * kFrame, 150 / ty + 2 * kFrame);
}

void ProgressStrip::clearBar() {
    m_filled = 0;
    update();
}

void ProgressStrip::setFilled(int steps) {
    m_filled = qBound(0, steps, kSteps);
    update();
}

void ProgressStrip::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width();
    const int h = height();
    // Sunken frame: black outermost at top and left, grey inside it, white on the lower and
    // right edges.
    p.fillRect(0, 0, w, h, Qt::white);
    p.fillRect(0, 0, w - 1, h - 1, Qt::black);
    p.fillRect(1, 1, w - 2, h - 2, QColor(0x80, 0x80, 0x80));
    const QRect bar(kFrame, kFrame, w - 2 * kFrame, h - 2 * kFrame);
    p.fillRect(bar, platform::resolveColour(settings::keys::SysHighlightText));
    const int filledWidth = bar.width() * m_filled / kSteps;
    const QRect filled(bar.left(), bar.top(), filledWidth, bar.height());
    p.fillRect(filled, platform::resolveColour(settings::keys::SysHighlight));
    if (m_text.isEmpty())
        return;
    // The text in the colour of the other part of the bar on each side of the fill's edge.
    p.setClipRect(filled);
    p.setPen(platform::resolveColour(settings::keys::SysHighlightText));
    p.drawText(bar, Qt::AlignCenter, m_text);
    p.setClipRect(QRect(filled.right() + 1, bar.top(), bar.width() - filledWidth, bar.height()));
    p.setPen(platform::resolveColour(settings::keys::SysHighlight));
    p.drawText(bar, Qt::AlignCenter, m_text);
}

} // namespace app
