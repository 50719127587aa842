#pragma once

// Two commands on the selected part for studying voice spectra in the coordinates of the formant
// landscapes (x seconds, y gain, z -frequency / 10000). Both do nothing unless a part is selected.

#include <vector>

#include "core/string.h"
#include "core/values.h"

// One point of a frequency track: time in seconds, frequency in Hz, gain.
struct FrequencyTrackPoint {
  double time = 0;
  double frequency = 0;
  double gain = 0;
};

// The points of every track of a frequency-track file: two lines skipped, a word and the track
// count on the third, one word, then per track its index, point count, two unused numbers and the
// point records. Blanks, control bytes and commas separate tokens; "#" comments to the line end.
// False with the reason when the text ends before the tracks it names or holds a number that is
// not finite.
bool parseFrequencyTracks(const String& text, std::vector<FrequencyTrackPoint>& points, String& error);

// Alt W (also called importFrequencyTracks): the file of the setting frequencyTrackFile becomes
// the part's geometry, one small triangle flat in x and z around every point. A file that cannot
// be read or parsed is reported and the part kept.
void loadArtFromTextFile();

// Alt T (also called jitterPartDepth): every vertex of the part moves in z by a random amount in
// [-0.01, 0.01).
void jitterArtZ();
