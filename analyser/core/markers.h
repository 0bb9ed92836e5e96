#pragma once
// Marker arithmetic of the graph: a typed frequency to the nearest point, the band cell
// limits, the hover read-out's panel texts and the zoom's new range. No widgets.
#include <array>
#include <cstdint>
#include <string>

#include "analyser/core/variables.h"

namespace analyser {

// A frequency typed in MHz, as whole hertz (rounded halves to even). False when the text
// is not a number in the locale's form (or with "."); hz is then untouched. When
// ignoreThousands is set, the locale's thousands separators are dropped first (texts that
// a read-out box wrote). A value beyond the range of hertz saturates, so range checks
// still refuse it.
bool parseMegahertzText(const std::string& text, const Variables& v, bool ignoreThousands, int64_t& hz);

// Index of the point nearest to f: the highest index 0..Samples whose frequency is not
// above f (0 when none is), or the next one when that is strictly nearer; on equal
// distance the lower point stays.
int nearestPoint(const Variables& v, int64_t fHz);

// Band cells hold what the hardware can sweep with some extender: FMinHz up to FMaxHz
// times the largest factor, 16 (so the 70 cm, 23 cm and 13 cm rows can be edited).
inline bool bandCellAccepts(const Variables& v, int64_t fHz) {
    return fHz >= static_cast<int64_t>(v.FMinHz) && fHz <= static_cast<int64_t>(v.FMaxHz) * 16;
}

// The marker frequency box text of point k: N(8, 6) of its frequency in MHz.
std::string markerBoxText(const Variables& v, int k);

// The hover read-out counts where 46 <= x <= GraphWidth - 51 and 20 <= y <= GraphHeight - 20.
bool hoverInsidePlot(const Variables& v, int x, int y);

// The status bar's hover read-out of point `index` (brought inside 0..Samples): panels 1
// to 7, index 0 being panel 1; the panels a mode does not fill are empty.
std::array<std::string, 7> hoverPanelTexts(const Variables& v, int index);

// The range the zoom sweeps: the lower and higher marker frequency as shortest MHz
// texts. Empty texts when both markers stand on the same frequency.
struct ZoomRange {
    std::string start;
    std::string end;
};
ZoomRange zoomRangeOfMarkers(const Variables& v);

// MemoRatio of a memo line placed at row y (y - 20 is never 0 where a line is placed).
inline double memoRatioAt(int graphHeight, int y) { return (graphHeight - 40) / static_cast<double>(y - 20); }

}  // namespace analyser
