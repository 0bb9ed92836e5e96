#pragma once
// What a graph pass shows the user to read off: the marker lines and their rows of boxes,
// the SWR minimum, the memo line, the big read-outs, and from the two markers the L or C,
// bandwidth and Q, cable length and cable loss.
//
// The pass draws the lines and big read-outs itself and collects the texts of the boxes
// in a plain list; the main window writes them into its controls afterwards. Boxes that
// a pass leaves alone (the marker rows on an image-file or printer pass, the cable boxes
// outside their modes) have no entry, so they keep their last texts.
#include <optional>
#include <string>
#include <vector>

#include "analyser/core/variables.h"

namespace analyser {

// One text for one control of the main window, named by its objectName.
struct BoxText {
    std::string control;
    std::string text;
    friend bool operator==(const BoxText&, const BoxText&) = default;
};

struct GraphReadouts {
    // In the order the pass writes them; a control may appear more than once, the last
    // entry wins.
    std::vector<BoxText> Boxes;
    // LabelFrM1 of the L/C calculator; set only while the main window is the active one.
    std::optional<std::string> CalculatorLabel;
};

struct GraphControls;
struct GraphPass;

// "F : <marker 1 in MHz> Mhz (M1)", the L/C calculator's frequency line.
std::string calculatorLabelText(const Variables& v);

// The read-out steps of one pass; DrawGraph runs the first before anything is drawn and
// the second after the curves.
void calculatorLabelStep(const Variables& v, const GraphControls& controls, GraphReadouts& out);
void readoutStepsAfterCurves(GraphPass& pass, GraphReadouts& out);

// Text of the memo line drawn at pixel row y of the screen graph: the scale values at its
// height, prefixed "Memo " near the top (where it stands below the line), else "Memo = ".
std::string memoLineText(const Variables& v, int y);

// Index of the lowest SWR among points 1..Samples; the first one wins a tie, and 0 when
// no point lies below 200. Point 0 is never a candidate.
int swrMinimumIndex(const Variables& v);

}  // namespace analyser
