#pragma once

// The capture of a finished frame for the screen recorder and the movie output, which set these
// flags: the back buffer is read back after the 3D scene (g_capture3dOnly) or after the windows and
// the heads-up text (g_captureAfterUi), and handed on through the recorder's hooks.

#include <cstdint>
#include <vector>

// The capture (editor state).
struct FrameCaptureState {
  // Set by the recorder and the movie output.
  bool capture3dOnly = false;
  bool captureAfterUi = false;
  // While set the frame goes to the screen recorder, else into movieFrameBuffer (the movie output's
  // buffer, not owned).
  bool recordingScreen = false;
  void* movieFrameBuffer = nullptr;
  // Set by the recorder and the movie output while frames are drawn only when they ask for one; the
  // main loop then waits for input or a request instead of drawing idle frames.
  bool renderOnEvent = false;
  // The pixels of the last read-back, kept so that each frame's read reuses the storage.
  std::vector<uint32_t> pixels;
};
extern FrameCaptureState g_frameCapture;
// The design names of its members.
inline auto& g_capture3dOnly = g_frameCapture.capture3dOnly;
inline auto& g_captureAfterUi = g_frameCapture.captureAfterUi;
inline auto& g_recordingScreen = g_frameCapture.recordingScreen;
inline auto& g_movieFrameBuffer = g_frameCapture.movieFrameBuffer;
// Older spellings of its members.
inline auto& g_renderOnEvent = g_frameCapture.renderOnEvent;

// Reads the back buffer back and hands it on; a failed read skips this frame's capture with one log
// line.
void captureBackBuffer();
