#pragma once

// Dialogs designed for one screen font grow to show their texts whole in the fonts this
// desktop really has: a label becomes as wide as its longest line and as high as its text
// wrapped at that width, never smaller than designed and never wider than the screen allows.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace dialogs {

// The size, in pixels, of a word-wrapped label that shows `text` (lines broken at "\n") whole in
// `font`: at least `designed`, at most `maxWidth` wide.
QSize fitTextSize(const QFont& font, const QString& text, QSize designed, int maxWidth);

// The available area of the screen a window is on (or of the primary screen).
QRect availableScreen(const QWidget* window);

// `frame` moved, as little as possible, so that it lies within `screen`.
QPoint keepOnScreen(const QRect& frame, const QRect& screen);

} // namespace dialogs
