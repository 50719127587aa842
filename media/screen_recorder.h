#pragma once

// F11's screen recorder. The sound-capture device is only its clock: every 1920 samples at 48000 a
// second (40 ms) it wakes the main loop, which draws one frame; the frame goes into a ring of the
// last 250 frames (10 seconds at 25 a second), repeated into every ring slot that passed since the
// previous frame, so slow drawing still gives 25 frames a second. Stopping writes the ring, oldest
// frame first, as numbered png files into a folder named by the time under the screenshot folder.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "core/string.h"

// The source of the 40 ms blocks that time a recording.
class RecorderClock {
 public:
  virtual ~RecorderClock() = default;
  // False when there is no capture device.
  virtual bool open() = 0;
  virtual void close() = 0;
  // Appends the whole blocks captured since the last call; answers their number.
  virtual int takeBlocks(std::vector<std::int16_t>& samples) = 0;
  // True when a block ended since the last call.
  virtual bool takeNotification() = 0;
};

// The default capture device: mono, 16 bits, 48000 a second, in blocks of 1920 samples.
std::unique_ptr<RecorderClock> makeSoundCaptureClock();

struct ScreenRecorder {
  static constexpr int kRingFrames = 250;
  static constexpr int kBlockSamples = 1920;

  bool recording = false;
  int width = 0, height = 0;
  // kRingFrames frames of width x height RGB pixels, rows from the top; white at the start.
  std::vector<std::uint8_t> ring;
  std::vector<std::int16_t> soundRing;
  // The slot the next block fills, and the slot it was at when the previous frame was captured.
  int ringIndex = 0;
  int lastCapturedIndex = 0;
  std::unique_ptr<RecorderClock> clock;
  // Where the time-named folders go (ends with "/"), set by the shell.
  String screenshotFolder;
  // Put before each frame's number: the base name of the tone player's frame prefix, else empty.
  String framePrefix;
  // Makes the clock a recording starts; the sound-capture device unless a test replaces it.
  std::function<std::unique_ptr<RecorderClock>()> makeClock = makeSoundCaptureClock;
  // The local time the folder is named by; the system's unless a test replaces it.
  std::function<std::tm()> localTime;

  std::uint8_t* frame(int slot) { return ring.data() + std::size_t(slot) * std::size_t(width) * height * 3; }
};

ScreenRecorder& screenRecorder();

// F11: stops a recording, or starts one of the back buffer's size (after the program's windows when
// the setting screenshotWindows is on, else of the 3D view alone). Without a capture device or the
// memory for the ring nothing records, and the user is told why.
void toggleRecording();
// Starts a recording of frames of the size; false (flags cleared, the user told) when it cannot.
bool startRecording(int width, int height);
// Stops, writes the frames and frees the rings.
void stopRecording();

// The blocks captured since the last frame move the ring on; the frame routine runs it before each
// captured frame.
void captureSoundBlocks();
// Copies a frame (0x00RRGGBB pixels, rows from the top, pixelsPerRow apart) into every slot from
// the previous frame's up to the current one, with the pointer's picture when screenshotMouse is on.
void captureFrameToRing(int width, const std::uint32_t* pixels, int pixelsPerRow, int height);
// The same copy of one frame into an RGB buffer of width x height (the movie output's).
void copyFrameToBuffer(int pixelsPerRow, int width, int height, const std::uint32_t* pixels, void* buffer);
// True when the clock ticked since the last call (the main loop then draws one frame).
bool takeRecorderTick();

// The folder name of a time: "yymmdd_hhmmss".
String recordingFolderName(const std::tm& time);
// Writes the ring, oldest first, as <folder><prefix><m in 4 digits>.png through the program's png
// writer; false when the folder cannot be made or a frame cannot be written (the user is told, and
// the frames after it are not tried).
bool writeRecordedFrames();

// The icon-sheet cell and offset of the pointer's picture for a cursor id, and while a view drag
// runs; the cell is empty (width 0) when nothing is drawn.
struct PointerPicture {
  int cellX = 0, cellY = 0, width = 0, height = 0;
  int offsetX = 0, offsetY = 0;
};
PointerPicture pointerPictureFor(int cursorId, bool viewDragging);
