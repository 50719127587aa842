#pragma once

// The frames of a png sequence: file names from a prefix and a number, and the reading of one
// frame into an RGB picture of a given size.

#include <cstdint>
#include <vector>

#include "core/string.h"

class Video;

// An RGB picture, 3 bytes a pixel, rows from the top.
struct VideoFrame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;

  // A black picture of the size.
  void resize(int newWidth, int newHeight);
  std::uint8_t* row(int y) { return rgb.data() + std::size_t(y) * std::size_t(width) * 3; }
};

// The prefix, then the number padded with leading "0" to at least digits characters, then ".png".
String makeFrameFileName(const String& prefix, int number, int digits);
// The number padded with leading "0" to at least digits characters.
String zeroPaddedNumber(long long number, int digits);

// The file number timeline frame i shows: frameRef[i] inside the list, else i.
int frameFileNumber(const Video& video, int frame);

// The folder part of a path: the text up to and including its last "/" (or "\"); empty without one.
String folderOfPath(const String& path);

// The size and colour type of a png file from its header. Failures are logged ("failed to open png
// file", "not recognized as a PNG file", "Error during init_io") and give false.
struct PngHeader {
  int width = 0, height = 0;
  int colorType = 0;
};
bool readPngHeader(const String& path, PngHeader& header);

// Reads an RGB png of exactly the given size into the frame (resized to it). A failure to read is
// logged; another size or colour type gives false silently. On false the frame keeps its pixels.
bool readPngFrame(const String& path, int width, int height, VideoFrame& frame);
