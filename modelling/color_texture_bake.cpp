/*
 * Paints the corner colours of one part into a texture laid out by another. The selected Stem
 * supplies both: triangle i of the source part gives the place, triangle i of the destination part
 * gives the colours. Each such triangle is slightly enlarged, its bounding box is sampled, and
 * samples strictly inside it are coloured by interpolating along two edges and then across the
 * row. Where triangles overlap, the later one wins.
 */
#include "modelling/color_texture_bake.h"

#include <algorithm>

#include "core/selection.h"
#include "core/string.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/stem.h"
#include "platform/device.h"
#include "platform/message_box.h"
#include "ui/message_window.h"
#include "ui/png_writer.h"

namespace {

// Growth about the centroid. Because the inside test is strict, a sample exactly on an edge would
// stay white; with a centroid x of 0.5, a corner at x = 1 moves to 1.00005, so the last column's
// sample at 1 can be covered.
constexpr float kEnlarge = 1.0001f;

struct Corner {
  float x, y;
  Color3f color;
};

float cross(float ax, float ay, float bx, float by) {
  return ax * by - ay * bx;
}

// Strictly inside: the three edge cross products are non-zero and of one sign.
bool inside(const Corner (&c)[3], float px, float py) {
  const float a = cross(c[2].x - c[1].x, c[2].y - c[1].y, px - c[1].x, py - c[1].y);
  const float b = cross(c[1].x - c[0].x, c[1].y - c[0].y, px - c[0].x, py - c[0].y);
  const float d = cross(c[0].x - c[2].x, c[0].y - c[2].y, px - c[2].x, py - c[2].y);
  return (a > 0 && b > 0 && d > 0) || (a < 0 && b < 0 && d < 0);
}

Color3f mix(const Color3f& a, const Color3f& b, float t) {
  return {a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t};
}

// The colour at (x, y) by scanline interpolation between the rising and the falling edge; false
// when the sample finds no pair of edges or lies outside them (clockwise triangles give none).
bool scanlineColor(const Corner (&c)[3], float x, float y, Color3f& color) {
  int rising = -1;
  for (int e = 0; e < 3 && rising < 0; ++e) {
    const Corner &s = c[e], &t = c[(e + 1) % 3];
    // The caller has found the sample strictly inside, so y is never the height of a level edge
    // and the divisions below do not meet a zero height.
    if (s.y <= y && t.y >= y) rising = e;
  }
  if (rising < 0) return false;
  const Corner &rs = c[rising], &re = c[(rising + 1) % 3];
  const float ar = (y - rs.y) / (re.y - rs.y);
  const float xr = rs.x + (re.x - rs.x) * ar;
  const Color3f cr = mix(rs.color, re.color, ar);
  for (int k = 1; k <= 2; ++k) {
    const int e = (rising + k) % 3;
    const Corner &s = c[e], &t = c[(e + 1) % 3];
    if (!(s.y >= y && t.y <= y)) continue;
    const float af = (y - t.y) / (s.y - t.y);
    const float xf = t.x + (s.x - t.x) * af;
    const Color3f cf = mix(t.color, s.color, af);
    // The rising edge must be the right one. For corners (0,0), (1,0), (0,1) and the sample (0.25,
    // 0.25), xr is 0.75 and xf is 0, so the colour is one third of the rising edge's and two
    // thirds of the falling edge's.
    if (!(xr >= x && x >= xf)) return false;
    color = mix(cf, cr, (x - xf) / (xr - xf));
    return true;
  }
  return false;
}

std::uint8_t byteOf(float component) {
  // Truncates rather than rounds, so 0.5 gives 127; components below 0 or above 1 end at 0 or 255.
  return std::uint8_t(std::clamp(int(255 * component), 0, 255));
}

void rasterise(Corner (&c)[3], std::vector<std::uint8_t>& image) {
  const float cx = (c[0].x + c[1].x + c[2].x) / 3, cy = (c[0].y + c[1].y + c[2].y) / 3;
  for (Corner& corner : c) {
    corner.x = kEnlarge * corner.x - (kEnlarge * cx - cx);
    corner.y = kEnlarge * corner.y - (kEnlarge * cy - cy);
  }
  const float last = kBakeSize - 1;
  const float minX = std::min({c[0].x, c[1].x, c[2].x}), maxX = std::max({c[0].x, c[1].x, c[2].x});
  const float minY = std::min({c[0].y, c[1].y, c[2].y}), maxY = std::max({c[0].y, c[1].y, c[2].y});
  // The box is only a first selection, clamped to the image so that corners outside the unit
  // square write nothing beyond it; the inside test decides on each sample.
  const int rowFrom = std::max(0, int(last * minY)),
            rowTo = std::min(kBakeSize - 1, int(last * maxY + 1) - 1);
  const int colFrom = std::max(0, int(last * minX)),
            colTo = std::min(kBakeSize - 1, int(last * maxX + 1) - 1);
  for (int j = rowFrom; j <= rowTo; ++j) {
    const float py = float(j + 1) / kBakeSize;
    for (int k = colFrom; k <= colTo; ++k) {
      const float px = float(k + 1) / kBakeSize;
      Color3f color;
      if (!inside(c, px, py) || !scanlineColor(c, px, py, color)) continue;
      // Texture y grows upwards while image rows run downwards: j = 0 lands in row 2047, the
      // bottom one.
      std::uint8_t* pixel = &image[(std::size_t(kBakeSize - 1 - j) * kBakeSize + k) * 3];
      pixel[0] = byteOf(color.r);
      pixel[1] = byteOf(color.g);
      pixel[2] = byteOf(color.b);
    }
  }
}

bool validIndex(int index, int count) {
  return index >= 0 && index < count;
}

// The corners of source triangle i with the colours of destination triangle i; false when a corner
// names no vertex or colour.
bool triangleCorners(const Art& source, const Art& dest, const ColorEffect& colors, int i, Corner (&c)[3]) {
  const S_Triangle& st = source.triangles.data[i];
  const S_Triangle& dt = dest.triangles.data[i];
  const M_<Vec3<float>>& coords = source.coord.value;
  const M_<Color3f>& palette = colors.color.value;
  for (int k = 0; k < 3; ++k) {
    // Position and colour come from different parts, so both indices are checked against their own
    // list before either is used.
    const int vertex = st.corners[k].vertex, entry = dt.corners[k].effectIndex;
    if (!validIndex(vertex, coords.count) || !validIndex(entry, palette.count)) return false;
    c[k] = {coords.data[vertex].x, coords.data[vertex].y, palette.data[entry]};
  }
  return true;
}

}  // namespace

bool bakeStemColors(Stem& stem, std::vector<std::uint8_t>& image) {
  image.clear();
  if (stem.source.value.count == 0 || stem.part.value.count == 0) return false;
  Art* source = asPart(stem.source.value.data[0].get());
  Art* dest = asPart(stem.part.value.data[0].get());
  if (!source || !dest) return false;
  auto* colors = dynamic_cast<ColorEffect*>(dest->effectiveEffect);
  // The destination may be larger than the source; its surplus triangles are not painted.
  if (!colors || dest->triangles.count < source->triangles.count ||
      dest->coord.value.count < source->coord.value.count)
    return false;
  // Painting goes into a separate buffer that is swapped in at the end, so a bad corner halfway
  // leaves the caller's image empty. A source without triangles yields an all-white image and
  // true.
  std::vector<std::uint8_t> pixels(std::size_t(kBakeSize) * kBakeSize * 3, 255);
  for (int i = 0; i < source->triangles.count; ++i) {
    Corner c[3];
    if (!triangleCorners(*source, *dest, *colors, i, c)) return false;
    rasterise(c, pixels);
  }
  image.swap(pixels);
  return true;
}

bool bakeColorToTexture(const String& path) {
  auto* stem = dynamic_cast<Stem*>(selectedNodeIfAny());
  std::vector<std::uint8_t> image;
  if (!stem || !bakeStemColors(*stem, image)) {
    showMessage(messageIconInformation,
                String("Stem must have source and destination parts with equal triangle and coord length"));
    return false;
  }
  return writeRgbPng(path, image.data(), kBakeSize, kBakeSize);
}
