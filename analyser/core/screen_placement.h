#pragma once
// Where windows go on the screens: plain rectangles in the coordinates of window
// positions (a window's position is that of its frame's top left corner).

namespace analyser {

// An area windows may take on one screen (the screen less its panels).
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct WindowPosition {
    int left = 0;
    int top = 0;
};

// The position nearest to `wanted` at which a window of the given size lies wholly in
// `area`. A window wider or higher than the area keeps its left or top edge on the
// area's, so its title bar stays within reach.
WindowPosition keepWholeOnScreen(WindowPosition wanted, int width, int height, const ScreenArea& area);

}  // namespace analyser
