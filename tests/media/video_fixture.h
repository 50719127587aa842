// Png sequences for the video tests: frames of one colour, named by a prefix, a number and digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "platform/device.h"

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline bool writeSolidPng(const std::string& path, int width, int height, Rgb color) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {color.r, color.g, color.b});
  return writePngRgb(path, rgb.data(), width, height);
}

// Frame k of the sequence is grey k * 10 (so each file tells which one was read).
inline void writeGreySequence(const std::string& prefix, int first, int count, int width, int height, int digits) {
  for (int k = first; k < first + count; ++k) {
    std::string number = std::to_string(k);
    if (int(number.size()) < digits) number.insert(0, std::size_t(digits) - number.size(), '0');
    const auto grey = std::uint8_t(k * 10);
    writeSolidPng(prefix + number + ".png", width, height, {grey, grey, grey});
  }
}

inline Rgb firstPixelOf(const std::string& path) {
  DecodedImage image;
  if (!decodePngFile(path, image) || image.pixels.empty()) return {1, 2, 3};
  const std::uint32_t p = image.pixels[0];
  return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
}

// Whether a line logged since `from` contains the text.
inline bool loggedSince(int from, const char* text) {
  const M_<String>& lines = debugLogLines();
  for (int i = from; i < lines.count; ++i)
    if (std::string(lines.data[i].text()).find(text) != std::string::npos) return true;
  return false;
}
