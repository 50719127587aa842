/*
 * Shows the png frames of one Video in a single shared panel and keeps it in step with the
 * animation's slider. showVideoPanel creates the panel on first use and hands it the node; paint
 * then turns the current frame into a file name, reads that file into frame and copies it under
 * the title row. The size of frame has to be known before a picture can be read, so showNode and
 * setVideoFile load the sequence info, fit the panel and paint, in that order. Other code reaches
 * the panel through openVideoPanel, which answers null unless the window is open on a Video.
 */
#include "media/video_panel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "media/media_files.h"
#include "media/wave_panel.h"
#include "nodes/settings.h"
#include "nodes/visual_aid.h"
#include "ui/canvas.h"
#include "ui/window_stack.h"

MediaPanels g_mediaPanels;
EDITOR_STATE(g_mediaPanels)

namespace {

constexpr int kButtonSize = 24;
constexpr int kFrameTextX = 64;
constexpr int kOpenButtonX = 120;
constexpr int kTextBaseline = 16;
// A frame of more pixels than this is refused: the panel keeps one picture of the size in memory.
constexpr long long kMaxFramePixels = 1ll << 26;

// The value of the digits that end the chosen file's name before its extension; 0 without digits.
int trailingNumber(const Video& video) {
  // With the prefix "run/img" and 4 digits, "run/img0012.png" yields "0012" and so 12; the fixed
  // base 10 keeps leading zeros from meaning octal.
  const String digits = video.file.value.substring(video.sequencePrefix.length(), unsigned(video.digitCount));
  const long long value = std::strtoll(digits.text(), nullptr, 10);
  return value > INT_MAX ? INT_MAX : int(value);
}

}  // namespace

Video* VideoControlPanel::video() const {
  return dynamic_cast<Video*>(shownNode.get());
}

void VideoControlPanel::loadSequenceInfo() {
  Video* shown = video();
  if (!shown) return;
  shown->update();
  // Set before the header is read, so the offset follows a newly chosen file even when its picture
  // cannot be used.
  frameOffset = trailingNumber(*shown);
  PngHeader header;
  if (!readPngHeader(shown->file.value, header)) return;
  // The product is taken in 64 bits because 60000 x 60000 would already overflow int.
  if (header.width <= 0 || header.height <= 0 || (long long)header.width * header.height > kMaxFramePixels) {
    appendDebugLog(shown->file.value + " has a frame size the video panel cannot show");
    return;
  }
  frame.resize(header.width, header.height);
  // The resized picture holds no frame of this sequence yet, so paint must not draw it until a
  // read succeeds.
  frameRead = false;
}

void VideoControlPanel::fitToFrame() {
  // A 1920 x 1080 frame asks for 1920 x 1105, a 100 x 20 one for the minimum of 240 x 60. Without
  // a frame size the panel keeps its present size, raised to the minimum if needed.
  const int wanted = std::max(frame.width > 0 ? frame.width : width, kMinimumWidth);
  const int wantedHeight = std::max(frame.height > 0 ? frame.height + kTitleRow : height, kMinimumHeight);
  if (wanted != width || wantedHeight != height) resize(wanted, wantedHeight);
}

void VideoControlPanel::showNode(Node* node) {
  // The button was made for the previous node's open field, so it goes before the node changes.
  fieldButtons.resize(0);
  shownNode = node;
  Video* shown = video();
  if (shown) {
    loadSequenceInfo();
    fitToFrame();
    if (FieldButton* open = newFieldButton(shown, shown->fieldIndex(&shown->open),
                                           &shown->propertiesAt(shown->fieldIndex(&shown->open)), kOpenButtonX,
                                           0, *this)) {
      open->width = open->height = kButtonSize;
      fieldButtons.append(Ptr<FieldButton>(open));
    }
  }
  refreshSelectedVisualAid();
  paint();
}

int VideoControlPanel::shownFileNumber() const {
  const Video* shown = video();
  if (!shown) return 0;
  // Playback frame 0 counts as playing, which is why the idle value is -1.
  return frameFileNumber(*shown, frameOffset + (playbackFrame >= 0 ? playbackFrame : shown->currentFrame));
}

// XOR with 0xFFFFFF is its own inverse, so applying it again takes the base's inversion off and
// the title texts and the frame are drawn in plain colours before finishPaint.
void VideoControlPanel::paint() {
  ControlPanel::paint();
  Video* shown = video();
  if (!shown) return;
  // The base painted and inverted its part; the frame goes under the same inversion.
  if (settingsNode && settingsNode->invertWindowColor.value)
    for (int i = 0; i < pixels.count; ++i) pixels.data[i] ^= 0xFFFFFF;
  Canvas c = canvas();
  String frameText("frame: ");
  frameText.appendInt(shown->currentFrame);
  canvasDrawText(c, frameText, kFrameTextX, kTextBaseline, 0);
  canvasDrawText(c, shown->sequenceName, kSequenceNameX, kTextBaseline, 0);
  shown->frameFileName = makeFrameFileName(shown->sequencePrefix, shownFileNumber(), shown->digitCount);
  if (frame.width > 0 && readPngFrame(shown->frameFileName, frame.width, frame.height, frame)) frameRead = true;
  if (frameRead) {
    const int rows = std::min(frame.height, height - kTitleRow);
    const int columns = std::min(frame.width, width);
    for (int y = 0; y < rows; ++y) {
      const std::uint8_t* in = frame.row(y);
      // Panel rows are width pixels long whatever the frame's width, so the stride is width. Red
      // 18, green 52 and blue 86 are packed as 0x123456.
      std::uint32_t* out = reinterpret_cast<std::uint32_t*>(pixels.data) + std::size_t(y + kTitleRow) * width;
      for (int x = 0; x < columns; ++x, in += 3)
        out[x] = (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
    }
  }
  finishPaint();
}

void VideoControlPanel::setVideoFile(const String& path) {
  Video* shown = video();
  if (!shown) return;
  shown->file.set(path);
  loadSequenceInfo();
  fitToFrame();
  paint();
}

void showVideoPanel(Node* node) {
  if (!dynamic_cast<Video*>(node)) return;
  if (!videoControlPanel) videoControlPanel = new VideoControlPanel;
  // A node already shown keeps its button and picture; the paint at the end still brings its frame
  // up to date.
  if (videoControlPanel->shownNode.get() != node) videoControlPanel->showNode(node);
  if (!isWindowOpen(videoControlPanel.get())) {
    placePanelClearOfOthers(*videoControlPanel);
    insertWindowBelowTop(videoControlPanel.get());
  }
  videoControlPanel->paint();
}

VideoControlPanel* openVideoPanel() {
  if (!videoControlPanel || !videoControlPanel->video() || !isWindowOpen(videoControlPanel.get())) return nullptr;
  return videoControlPanel.get();
}

void showMediaNodePanel(Node* node) {
  showWaveToPolyPanel(node);
  showVideoPanel(node);
}

void syncVideoFrameToSlider(Anim& anim) {
  auto* video = dynamic_cast<Video*>(anim.video.value.get());
  if (!video) return;
  // Rounds to the nearest step: slider 0.5 of a 4 second period at 24 steps a second is frame 48.
  // An unchanged frame returns early, which saves reading the png again.
  const int frame = int(double(anim.slider.value) * anim.period.value * anim.stepsPerSecond.value + 0.5);
  if (frame == video->currentFrame) return;
  video->currentFrame = frame;
  if (VideoControlPanel* panel = openVideoPanel()) panel->paint();
}
