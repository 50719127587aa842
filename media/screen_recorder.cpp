/*
 * Records the picture on screen into a ring of RGB frames, with blocks of sound input as the
 * clock: one block is one frame. For each drawn picture captureSoundBlocks has to run first, since
 * it moves the ring index on by the blocks that arrived, and captureFrameToRing then copies the
 * picture into the slots passed over. Starting allocates the rings and opens the clock; stopping
 * closes the clock, writes the ring as numbered PNG files and empties it. The same pixel and
 * pointer copying also serves single frames going to a caller's buffer.
 */
#include "media/screen_recorder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <new>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/movie_recording.h"
#include "media/video_frames.h"
#include "nodes/settings.h"
#include "platform/device.h"
#include "platform/folders.h"
#include "platform/memory_info.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "render/frame_capture.h"
#include "render/renderer.h"
#include "ui/canvas.h"
#include "ui/png_writer.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"

namespace {

constexpr int kCaptureRate = 48000;
constexpr std::uint8_t kWhite = 255;

// The clock used for real recordings: it counts time by mono blocks of kBlockSamples from the
// sound input.
class SoundCaptureClock : public RecorderClock {
 public:
  bool open() override {
    // The capture is opened only if the sound system started; either failure makes startRecording
    // give up.
    return startSound() && capture_.open(kCaptureRate, 1, ScreenRecorder::kBlockSamples);
  }
  void close() override { capture_.close(); }
  int takeBlocks(std::vector<std::int16_t>& samples) override { return capture_.takeBlocks(samples); }
  bool takeNotification() override { return capture_.notification().take(); }

 private:
  SoundCapture capture_;
};

void tellUser(const String& text) {
  showMessage(text.text(), messageOk | messageIconExclamation);
}

// While recording, exactly one of g_captureAfterUi and g_capture3dOnly is set, and
// g_movieRecording goes with the latter. With recording false all four are cleared, whatever
// withWindows says.
void setCaptureFlags(bool recording, bool withWindows) {
  g_recordingScreen = recording;
  g_captureAfterUi = recording && withWindows;
  g_capture3dOnly = recording && !withWindows;
  g_movieRecording = recording && !withWindows;
}

std::tm systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The name after the last "/" or "\".
String baseNameOf(const String& path) {
  return path.substring(folderOfPath(path).length());
}

bool allocateRings(ScreenRecorder& recorder, int width, int height) {
  // The product is taken in 64 bits because a whole ring can exceed an int; one 1920 x 1080 frame
  // alone is 6,220,800 bytes.
  const std::uint64_t bytes = std::uint64_t(ScreenRecorder::kRingFrames) * std::uint64_t(width) * height * 3;
  const std::uint64_t physical = physicalMemoryBytes();
  // A ring over half the physical memory is refused before it is tried. If the memory size is
  // reported as 0 this test is skipped and only a failed allocation refuses.
  if (physical && bytes > physical / 2) return false;
  try {
    recorder.ring.assign(std::size_t(bytes), kWhite);
    recorder.soundRing.assign(std::size_t(ScreenRecorder::kRingFrames) * ScreenRecorder::kBlockSamples, 0);
  } catch (const std::bad_alloc&) {
    // The first ring may have succeeded before the second failed, so both are emptied;
    // writeRecordedFrames takes an empty ring to mean there is nothing to write.
    recorder.ring = {};
    recorder.soundRing = {};
    return false;
  }
  return true;
}

void releaseRings(ScreenRecorder& recorder) {
  recorder.ring = {};
  recorder.soundRing = {};
}

// One row of pixels as RGB bytes.
void copyRow(std::uint8_t* out, const std::uint32_t* in, int columns) {
  for (int x = 0; x < columns; ++x) {
    // The top byte is dropped: 0xFF336699 is stored as 33, 66, 99.
    const std::uint32_t p = in[x];
    *out++ = std::uint8_t(p >> 16);
    *out++ = std::uint8_t(p >> 8);
    *out++ = std::uint8_t(p);
  }
}

// Bytes 2, 1, 0 of each of four pixels in the low twelve bytes, the top four cleared.
[[gnu::target("ssse3")]] inline __m128i rgbOfFour(const std::uint32_t* in) {
  // A selector of -1 makes the shuffle write 0, which lets streamRow OR a neighbouring group into
  // the top four bytes.
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), order);
}

// The same row stored past the cache: a ring frame is read again only when the recording is written,
// so its lines are not read in before being overwritten and the frame does not push the drawing's
// data out of the cache. Sixteen pixels make three aligned 16-byte stores.
[[gnu::target("ssse3")]] void streamRow(std::uint8_t* out, const std::uint32_t* in, int columns) {
  int x = 0;
  // Streaming stores need a 16-byte aligned address, and a row can start anywhere, so single
  // pixels are copied until one is reached. An address 1 past a boundary needs five pixels, 15
  // bytes; no start needs more than 15 pixels.
  for (; x < columns && (reinterpret_cast<std::uintptr_t>(out) & 15) != 0; ++x, out += 3) copyRow(out, in + x, 1);
  for (; x + 16 <= columns; x += 16, out += 48) {
    const __m128i a = rgbOfFour(in + x), b = rgbOfFour(in + x + 4), c = rgbOfFour(in + x + 8),
                  d = rgbOfFour(in + x + 12);
    auto* to = reinterpret_cast<__m128i*>(out);
    // Each group holds 12 bytes: the first store is a and 4 bytes of b, the second the other 8 of
    // b and 8 of c, the third the last 4 of c and all of d.
    _mm_stream_si128(to, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_stream_si128(to + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_stream_si128(to + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  // The fewer than 16 pixels left over go by plain stores.
  copyRow(out, in + x, columns - x);
}

bool canStreamRows() {
  // Asked once and kept. Without this test a processor lacking SSSE3 would fault on the shuffle in
  // rgbOfFour.
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  return ssse3;
}

// Copies the pixels into an RGB frame of width x height, clipped to both; streamed, the frame's rows
// bypass the cache.
void copyPixels(std::uint8_t* rgb, int width, int height, const std::uint32_t* pixels, int pixelsPerRow,
                int pixelWidth, int pixelHeight, bool streamed) {
  // Where the source is smaller than the frame, the uncovered part keeps its earlier bytes, which
  // are white in a fresh ring.
  const int rows = std::min(height, pixelHeight), columns = std::min(width, pixelWidth);
  streamed = streamed && canStreamRows();
  for (int y = 0; y < rows; ++y) {
    const std::uint32_t* in = pixels + std::size_t(y) * pixelsPerRow;
    // Rows step by the frame's full width, not by the clipped columns, so a narrow source still
    // lands in the right place.
    std::uint8_t* out = rgb + std::size_t(y) * width * 3;
    if (streamed)
      streamRow(out, in, columns);
    else
      copyRow(out, in, columns);
  }
  // The streamed stores are seen before anything that follows reads the frame.
  if (streamed) _mm_sfence();
}

void drawPointer(std::uint8_t* rgb, int width, int height) {
  if (!settingsNode || !settingsNode->screenshotMouse.value || g_viewCursor.hidden) return;
  const PointerPicture picture =
      pointerPictureFor(g_viewCursor.chosen, g_middleDrag || g_rightDrag || g_ctrlRightDrag);
  if (picture.width == 0) return;
  canvasBlendIconRgb(rgb, width, height, g_mouseX + picture.offsetX, g_mouseY + picture.offsetY, picture.cellX,
                     picture.cellY, picture.width, picture.height);
}

void copyFrameWithPointer(std::uint8_t* rgb, int width, int height, const std::uint32_t* pixels, int pixelsPerRow,
                          int pixelWidth, int pixelHeight, bool streamed) {
  copyPixels(rgb, width, height, pixels, pixelsPerRow, pixelWidth, pixelHeight, streamed);
  // The pointer goes on last, as the pixels would overwrite it. Its position is the one at copying
  // time, so slots filled by one call show it in nearly the same place.
  drawPointer(rgb, width, height);
}

}  // namespace

std::unique_ptr<RecorderClock> makeSoundCaptureClock() {
  return std::make_unique<SoundCaptureClock>();
}

ScreenRecorder g_screenRecorder;
EDITOR_STATE(g_screenRecorder)

ScreenRecorder& screenRecorder() {
  return g_screenRecorder;
}

PointerPicture pointerPictureFor(int cursorId, bool viewDragging) {
  // A view drag overrides the chosen cursor and shows the same picture as cursor 102.
  if (viewDragging) return {384, 209, 24, 24, -11, -11};
  switch (cursorId) {
    case 102: return {384, 209, 24, 24, -11, -11};
    case 103: return {288, 209, 24, 24, -11, -11};
    case 104: return {336, 209, 24, 24, -11, -11};
    case 105:
    case 116: return {96, 305, 32, 32, -2, -30};
    case 107: return {64, 305, 32, 32, -16, -13};
    case 108: return {32, 305, 32, 32, -16, -13};
    case 109: return {0, 305, 32, 32, -7, -7};
    case 117: return {128, 305, 32, 32, -7, -7};
    case 118: return {160, 305, 32, 32, -7, -7};
    default: return {469, 209, 11, 21, 0, 0};
  }
}

// Either everything is ready and recording is set, or the capture flags are cleared again, the
// user is told and false is returned. A size of 0 is refused before anything is allocated.
bool startRecording(int width, int height) {
  ScreenRecorder& recorder = screenRecorder();
  if (width <= 0 || height <= 0 || !allocateRings(recorder, width, height)) {
    setCaptureFlags(false, false);
    tellUser("The screen is not recorded: there is not enough memory for ten seconds of frames");
    return false;
  }
  recorder.width = width;
  recorder.height = height;
  // Equal indices mean no slot is due, so no picture is stored before the first sound block
  // arrives.
  recorder.ringIndex = recorder.lastCapturedIndex = 0;
  recorder.clock = recorder.makeClock ? recorder.makeClock() : nullptr;
  if (!recorder.clock || !recorder.clock->open()) {
    recorder.clock = nullptr;
    releaseRings(recorder);
    setCaptureFlags(false, false);
    tellUser(String("The screen is not recorded: there is no sound input to time the frames (") +
             soundError().c_str() + ")");
    return false;
  }
  // Set last, because captureFrameToRing checks this flag and not whether the ring has been
  // allocated.
  recorder.recording = true;
  return true;
}

void stopRecording() {
  ScreenRecorder& recorder = screenRecorder();
  if (recorder.clock) recorder.clock->close();
  recorder.clock = nullptr;
  recorder.recording = false;
  setCaptureFlags(false, false);
  // Writing needs the ring, its index and the frame size, so the rings are released only
  // afterwards, whether or not the write succeeded.
  writeRecordedFrames();
  releaseRings(recorder);
}

void toggleRecording() {
  if (screenRecorder().recording) return stopRecording();
  const bool withWindows = settingsNode && settingsNode->screenshotWindows.value;
  // The flags go up before the start is attempted; startRecording takes them down if it fails.
  setCaptureFlags(true, withWindows);
  const int width = g_device ? g_device->backBufferWidth() : 0;
  const int height = g_device ? g_device->backBufferHeight() : 0;
  startRecording(width, height);
}

void captureSoundBlocks() {
  ScreenRecorder& recorder = screenRecorder();
  // Done before the early return, so a call that brings no blocks leaves an empty range and the
  // next captureFrameToRing copies nothing.
  recorder.lastCapturedIndex = recorder.ringIndex;
  if (!recorder.recording || !recorder.clock) return;
  std::vector<std::int16_t> samples;
  const int blocks = recorder.clock->takeBlocks(samples);
  for (int b = 0; b < blocks; ++b) {
    // A block counted without its samples still advances the index below, keeping the frames in
    // time; its sound slot then keeps what it held.
    const std::size_t have = samples.size() / ScreenRecorder::kBlockSamples;
    if (std::size_t(b) < have)
      std::memcpy(recorder.soundRing.data() + std::size_t(recorder.ringIndex) * ScreenRecorder::kBlockSamples,
                  samples.data() + std::size_t(b) * ScreenRecorder::kBlockSamples,
                  ScreenRecorder::kBlockSamples * sizeof(std::int16_t));
    recorder.ringIndex = (recorder.ringIndex + 1) % ScreenRecorder::kRingFrames;
  }
}

void captureFrameToRing(int width, const std::uint32_t* pixels, int pixelsPerRow, int height) {
  ScreenRecorder& recorder = screenRecorder();
  if (!recorder.recording || !pixels) return;
  // If the index went from 5 to 8, slots 5, 6 and 7 all get this picture, so slow drawing repeats
  // frames instead of shortening the recording. Slot 8 waits for the next block.
  for (int slot = recorder.lastCapturedIndex; slot != recorder.ringIndex;
       slot = (slot + 1) % ScreenRecorder::kRingFrames)
    copyFrameWithPointer(recorder.frame(slot), recorder.width, recorder.height, pixels, pixelsPerRow, width, height,
                         true);
}

// The buffer must hold width * height * 3 bytes; the size serves for both source and target, so
// nothing is clipped.
void copyFrameToBuffer(int pixelsPerRow, int width, int height, const std::uint32_t* pixels, void* buffer) {
  if (!buffer || !pixels) return;
  copyFrameWithPointer(static_cast<std::uint8_t*>(buffer), width, height, pixels, pixelsPerRow, width, height,
                       false);
}

bool takeRecorderTick() {
  ScreenRecorder& recorder = screenRecorder();
  return recorder.recording && recorder.clock && recorder.clock->takeNotification();
}

String recordingFolderName(const std::tm& time) {
  char name[32];
  // tm_year counts from 1900 and tm_mon from 0: year 124, month 2, day 5 at 14:07:09 gives
  // "240305_140709".
  std::snprintf(name, sizeof name, "%.2i%.2i%.2i_%.2i%.2i%.2i", (time.tm_year + 1900 - 2000) % 100,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  return String(name);
}

bool writeRecordedFrames() {
  ScreenRecorder& recorder = screenRecorder();
  if (recorder.ring.empty()) return false;
  const std::tm time = recorder.localTime ? recorder.localTime() : systemLocalTime();
  const String folder = recorder.screenshotFolder + recordingFolderName(time) + "/";
  if (!createFolderPath(folder.text())) {
    tellUser(String("The recorded frames were not written: the folder ") + folder + " could not be made");
    return false;
  }
  // Only the last part of framePrefix is used, so a folder within it does not redirect the files.
  const String prefix = folder + baseNameOf(recorder.framePrefix);
  for (int m = 0; m < ScreenRecorder::kRingFrames; ++m) {
    // ringIndex is the slot to be overwritten next and so the oldest: with 5, file 0000 comes from
    // slot 5 and the last file from slot 4. A recording shorter than the ring therefore begins
    // with white frames.
    const int slot = (recorder.ringIndex + m) % ScreenRecorder::kRingFrames;
    const String path = prefix + zeroPaddedNumber(m, 4) + ".png";
    // The png writer names the file it could not write; the frames after it would fail alike.
    if (!writeRgbPng(path, recorder.frame(slot), recorder.width, recorder.height)) return false;
  }
  return true;
}
