#pragma once

// Pictures as png bytes in memory, for the tests that hand the device an image.

#include <png.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

// A png of 0xAARRGGBB pixels, rows from the top; with alpha or as plain RGB.
inline std::vector<unsigned char> encodePng(const std::vector<uint32_t>& pixels, int width, int height, bool alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  std::vector<unsigned char> bytes;
  for (uint32_t p : pixels) {
    bytes.push_back(uint8_t(p >> 16));
    bytes.push_back(uint8_t(p >> 8));
    bytes.push_back(uint8_t(p));
    if (alpha) bytes.push_back(uint8_t(p >> 24));
  }
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr);
  std::vector<unsigned char> png(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), 0, nullptr));
  png.resize(size);
  return png;
}
