// The one writer of png images: every png the program writes (recorder and video frames,
// screenshots and movie frames, baked textures) goes through writePng. The request describes the
// image; the header is checked first, problems are told in a message box captioned
// "kuPNG file processor", and the result is a plain success flag.
#pragma once

#include <png.h>

#include <cstdint>

#include "core/string.h"

inline constexpr const char* kPngMessageCaption = "kuPNG file processor";

struct PngWriteRequest {
  // Where to write; null asks for a name with the save dialog.
  const char* fileName = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  // 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha.
  int colorType = 0;
  int interlace = 0;  // non-zero: Adam7
  int paletteCount = 0;
  const png_color* palette = nullptr;
  double gamma = 0;  // written only when above 0
  int textCount = 0;
  const png_text* text = nullptr;
  int writeTime = 0;  // non-zero: a time chunk of the current time
  const png_byte* transAlpha = nullptr;
  int transCount = 0;
  const png_color_16* transColor = nullptr;
  // The image row by row, or null to take it from pixels: row i at pixels + i x width x 3.
  png_bytep* rows = nullptr;
  png_write_status_ptr rowWritten = nullptr;
  const std::uint8_t* pixels = nullptr;
};

// 1 when the file was written; 0 otherwise, after telling the user why. With no file name the save
// dialog opens and 0 is answered: the image, kept, is written once a name is chosen (a cancelled
// dialog writes nothing and says nothing). The file appears whole or not at all: it is written
// beside the target and renamed into place.
int writePng(const PngWriteRequest& request);

// 1 when width, height, bit depth, colour type and palette count make a png; else 0 after a message.
int validatePngHeader(const PngWriteRequest& request);

// An 8-bit RGB image of width x height pixels, three bytes a pixel, top row first.
bool writeRgbPng(const String& path, const std::uint8_t* rgb, int width, int height);
