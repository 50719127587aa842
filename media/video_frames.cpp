/*
 * Finds the names of a numbered png sequence and reads its frames. Video::update splits the file
 * name into the prefix and digit count that makeFrameFileName can put together again with another
 * number. readPngFrame looks at the header first, so a picture of the wrong size or colour type is
 * turned down before the costlier full decoding.
 */
#include "media/video_frames.h"

#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "media/media_files.h"
#include "platform/device.h"

namespace {

constexpr int kRgbColorType = 2;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int bigEndian32(const unsigned char* bytes) {
  // The top byte is made unsigned before the shift, since 0x80 or more moved up by 24 bits doesn't
  // fit an int.
  return int((unsigned(bytes[0]) << 24) | (unsigned(bytes[1]) << 16) | (unsigned(bytes[2]) << 8) | bytes[3]);
}

bool isPathSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

void VideoFrame::resize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  rgb.assign(std::size_t(newWidth) * std::size_t(newHeight) * 3, 0);
}

String zeroPaddedNumber(long long number, int digits) {
  char text[32];
  // The width is held to 0 to 20, so the text fits the array. 42 at 5 digits gives "00042"; a
  // longer number is not cut.
  std::snprintf(text, sizeof text, "%0*lld", digits < 0 ? 0 : (digits > 20 ? 20 : digits), number);
  return String(text);
}

String makeFrameFileName(const String& prefix, int number, int digits) {
  return prefix + zeroPaddedNumber(number, digits) + ".png";
}

int frameFileNumber(const Video& video, int frame) {
  const M_<int>& refs = video.frameRef.value;
  return frame >= 0 && frame < refs.count ? refs.data[frame] : frame;
}

String folderOfPath(const String& path) {
  const char* text = path.text();
  for (int i = path.length() - 1; i >= 0; --i)
    if (isPathSeparator(text[i])) return path.substring(0, unsigned(i + 1));
  return String();
}

// "shots/walk0012.png" gives the prefix "shots/walk" and a digitCount of 4. Without digits before
// the extension the count is 0 and the prefix holds the whole stem.
void Video::update() {
  const String folder = folderOfPath(file.value);
  const String name = file.value.substring(folder.length());
  const char* text = name.text();
  int extensionAt = name.length();
  // Stops before index 0, so a leading dot doesn't count as an extension.
  for (int i = name.length() - 1; i > 0; --i)
    if (text[i] == '.') {
      extensionAt = i;
      break;
    }
  int digitsAt = extensionAt;
  while (digitsAt > 0 && text[digitsAt - 1] >= '0' && text[digitsAt - 1] <= '9') --digitsAt;
  digitCount = extensionAt - digitsAt;
  sequencePrefix = folder + name.substring(0, unsigned(digitsAt));
  sequenceName = name;
}

bool readPngHeader(const String& path, PngHeader& header) {
  std::FILE* file = std::fopen(path.text(), "rb");
  if (!file) {
    appendDebugLog(String("failed to open png file ") + path);
    return false;
  }
  // Just enough to reach the colour type: 8 signature bytes, the first chunk's length and type,
  // width at 16, height at 20, bit depth at 24, colour type at 25.
  unsigned char bytes[26];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  // The count is tested first because bytes that were not read hold no value.
  if (got < 8 || std::memcmp(bytes, kPngSignature, 8) != 0) {
    appendDebugLog(path + " not recognized as a PNG file");
    return false;
  }
  if (got < sizeof bytes || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
    appendDebugLog(String("Error during init_io of ") + path);
    return false;
  }
  header.width = bigEndian32(bytes + 16);
  header.height = bigEndian32(bytes + 20);
  header.colorType = bytes[25];
  return true;
}

bool readPngFrame(const String& path, int width, int height, VideoFrame& frame) {
  PngHeader header;
  if (!readPngHeader(path, header)) return false;
  if (header.width != width || header.height != height || header.colorType != kRgbColorType) return false;
  DecodedImage image;
  if (!decodePngFile(path.text(), image) || image.width != width || image.height != height) {
    appendDebugLog(String("Error during read_image of ") + path);
    return false;
  }
  // Reached only after a full decode, so a failure leaves the old picture; a frame of the right
  // size reuses its memory.
  if (frame.width != width || frame.height != height) frame.resize(width, height);
  std::uint8_t* out = frame.rgb.data();
  // Writes red, green, blue and drops the top byte: 0xFF102030 becomes 10 20 30. It relies on the
  // image holding exactly width * height pixels.
  for (const std::uint32_t pixel : image.pixels) {
    *out++ = std::uint8_t(pixel >> 16);
    *out++ = std::uint8_t(pixel >> 8);
    *out++ = std::uint8_t(pixel);
  }
  return true;
}
