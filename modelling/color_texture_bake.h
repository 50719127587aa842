#pragma once

// The colour-to-texture bake: a Stem's poly map (its first source part, whose vertices lie in the
// unit square) places every triangle in a 2048 x 2048 RGB image, and the painted corner colours of
// the Stem's first destination part (its ColorEffect) fill it, interpolated across each triangle.

#include <cstdint>
#include <vector>

class Stem;
class String;

inline constexpr int kBakeSize = 2048;

// The image of the Stem's bake: kBakeSize x kBakeSize pixels of 3 bytes (red, green, blue), rows from
// the top, white where no triangle lies; texture y = 0 is the bottom row. False (the image left
// empty) when the Stem has no source part, no destination part coloured by a ColorEffect, a
// destination with fewer triangles or vertices than the source, or a corner naming no vertex or
// colour.
bool bakeStemColors(Stem& stem, std::vector<std::uint8_t>& image);

// Bakes the selected Stem into a png file at the path. False after a message: a selection or parts
// the bake cannot use ("Stem must have source and destination parts with equal triangle and coord
// length"), or a write that failed (the old file stays).
bool bakeColorToTexture(const String& path);
