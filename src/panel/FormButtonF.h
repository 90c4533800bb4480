#pragma once

// Push buttons painted directly on a window's drawing surface: each button is a rectangle
// with a 3D frame that looks raised or pressed. The owner draws the buttons' contents; this
// module draws the frames, sinks the contents by one pixel while a button is down, and finds
// the button under the mouse. Rectangles and points are in twips.

#include <array>

namespace platform {
class Surface;
}

namespace panel {

struct ButtonSet {
    static constexpr int MaxButtons = 41;
    int count = 0;
    int originX = 0; // twips added to every rectangle
    int originY = 0;
    int lastPressed = 0;
    std::array<bool, MaxButtons> pressed{};
    std::array<int, MaxButtons> left{}, top{}, right{}, bottom{};
    // Read when the set is first painted: the pixel size in twips and the kind of display
    // (256 colours or fewer use the darker greens of the pressed look).
    int pixelX = 0;
    int pixelY = 0;
    bool paletteDisplay = false;
};

// Stores the rectangle of button i (0-based, below MaxButtons) and makes it raised.
void DefineButton(ButtonSet& set, int i, int left, int top, int right, int bottom);
// Draws every button in its current look.
void PaintAll(ButtonSet& set, platform::Surface& surface);
// The first button whose rectangle holds the point (left and top edges inside, right and
// bottom edges outside), or -1.
int HitTest(const ButtonSet& set, int x, int y);
// Presses the button under the point when it is raised (its contents sink by one pixel) and
// remembers it as the last pressed. The button's number, or -1 when there is none.
int PressAt(ButtonSet& set, platform::Surface& surface, int x, int y);
// Raises the last pressed button if it is down and returns its number (0 before any press).
int Release(ButtonSet& set, platform::Surface& surface);

} // namespace panel
