#pragma once
// Captions that do not show whole in a window as it is laid out now.
#include <QWidget>
#include <string>
#include <vector>

namespace testsupport {

// Checks every visible label, button (push, tool, check, radio), group box and line edit
// of window and of its descendants that has a caption or text: it must be as wide as its
// text needs (a word-wrapped label as high as its lines need; a line edit shows its whole
// text without scrolling), lie inside its parent, and overlap no visible sibling, whichever
// of the two was created first. Push buttons are held to their text's needs, not to the style's
// minimum button width. Returns one line per fault: "objectName \"caption\": what".
std::vector<std::string> captionsNotWhole(const QWidget& window);

}  // namespace testsupport
