#include "core/values.h"

namespace {

// Components outside 0..1 (and NaN) are held to the byte's range, so they never
// spill into the neighbouring bytes of the word.
unsigned byteOf(float component) {
  double scaled = double(component) * 255;
  if (!(scaled > 0)) return 0;
  if (scaled >= 255) return 255;
  return unsigned(scaled);
}

unsigned rgbBytes(const Color3f& c) {
  return (byteOf(c.r) << 16) | (byteOf(c.g) << 8) | byteOf(c.b);
}

}  // namespace

unsigned Color3f::toArgb() const {
  return 0xFF000000u | rgbBytes(*this);
}

unsigned Color3f::toArgbWithAlpha(float alpha) const {
  return (byteOf(alpha) << 24) | rgbBytes(*this);
}

Color3f Color3f::fromRgb(unsigned word) {
  return Color3f{float((word >> 16) & 0xFF) / 255, float((word >> 8) & 0xFF) / 255, float(word & 0xFF) / 255};
}
