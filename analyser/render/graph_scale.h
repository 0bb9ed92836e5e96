#pragma once
// Value <-> pixel mappings of the analyser graph.

namespace analyser {

// Pixel row (before the plot's +21 offset) of `value` on a scale of `height` pixels that
// runs from `low` to `high`:
//   d = height / (|low| + |high|) * (|low| + value); d = height - d when `invert`;
//   result = d rounded half to even.
// Computed in extended precision. A result beyond the int range saturates; NaN gives 0.
int ScaleY(int height, bool invert, double high, double low, double value);

// Sample index under pixel column `x`: (x - 46) * pointsPerPixel rounded half to even.
// Not clamped: a column right of the last point gives `Samples` + 1 or more, one left of
// column 46 a negative index. Callers that index the point arrays use sampleAtXClamped.
int SampleAtX(int x, double pointsPerPixel);

// SampleAtX limited to the meaningful points 0 .. samples.
int sampleAtXClamped(int x, double pointsPerPixel, int samples);

}  // namespace analyser
