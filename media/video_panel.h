#pragma once

// The video panel: the current frame of a Video's png sequence under a title row that shows the
// frame number, the sequence's name and the open button. One panel serves every Video; selecting
// one in the scene tree opens it beside the node panel.

#include "core/ptr.h"
#include "core/string.h"
#include "media/media_panels.h"
#include "media/video_frames.h"
#include "ui/control_panel.h"

class Anim;
class Video;

class VideoControlPanel : public ControlPanel {
 public:
  static constexpr int kTitleRow = 25;
  static constexpr int kSequenceNameX = 160;
  // The panel is never smaller: its title row and frame stay whole around a small picture.
  static constexpr int kMinimumWidth = 240;
  static constexpr int kMinimumHeight = 60;

  // Takes the node, reads the sequence's size from its chosen file and sizes itself to the frame
  // under the title row (at least kMinimumWidth x kMinimumHeight).
  void showNode(Node* node) override;
  // The title row, then the frame file of the current (or playing) frame; a frame that cannot be
  // read leaves the last picture.
  void paint() override;
  // The panel has no context menu: a right click in it goes nowhere else.
  bool rightDown(int x, int y) override { return contains(x, y); }

  // The Video's sequence names, the number in the chosen file's name and the frame size of that file
  // (a fresh black picture); a file that cannot be read keeps the previous size.
  void loadSequenceInfo();
  // The chosen png becomes the Video's file; the panel follows its size and paints.
  void setVideoFile(const String& path);
  Video* video() const;
  // The file number the panel shows: frameOffset plus the playback frame while the video plays, else
  // plus the Video's currentFrame, through its frameRef.
  int shownFileNumber() const;

  // The number in the chosen file's name.
  int frameOffset = 0;
  // The playing animation's frame while its video plays; -1 otherwise.
  int playbackFrame = -1;
  // The picture read last (its size is the sequence's); holds a frame once one was read.
  VideoFrame frame;
  bool frameRead = false;

 private:
  void fitToFrame();
};


// A Video shows in the panel, which opens just below the top window; other nodes change nothing.
void showVideoPanel(Node* node);
// The panel showing a Video, when one is open.
VideoControlPanel* openVideoPanel();
// The media nodes' own panels beside the node panel: a Video's frames, a WaveToPoly's waveform.
void showMediaNodePanel(Node* node);
// The Anim's Video (when its video field holds one) shows the frame of the slider; the open video
// panel repaints when the frame changed.
void syncVideoFrameToSlider(Anim& anim);
