#pragma once

// The wave analyser's own panel: the waveform of a WaveToPoly's samples with its cycle marks, the
// node's buttons in the title row, and the mouse on the marks. One panel serves every WaveToPoly;
// selecting one in the scene tree opens it clear of the node panel.

#include "core/ptr.h"
#include "core/string.h"
#include "media/media_panels.h"
#include "ui/canvas.h"
#include "ui/control_panel.h"

class WaveToPoly;

class WaveToPolyControlPanel : public ControlPanel {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 225;
  // The waveform's zero line and the pixels per unit of sample value.
  static constexpr int kZeroLine = 125;
  static constexpr int kScale = 100;

  // Takes the node, 800 x 225, with its buttons (open, viewFrom, zoom, convert, cMark, nextCycle,
  // addMark, deleteMark, sawTooth) in the title row.
  void showNode(Node* node) override;
  void paint() override;
  // In the waveform: a click adds, selects or deletes marks (Right Ctrl or Delete held).
  bool leftDown(int x, int y) override;
  // In the panel: the view moves on to the next mark.
  bool rightDown(int x, int y) override;

  // The sample under a panel column.
  int sampleAt(int panelX) const;
  // The chosen wave file becomes the node's: its file, the title, the samples and the picture.
  void setWaveFile(const String& path);
  WaveToPoly* wave() const;

  // The file's name without folder and extension.
  String fileTitle;
};


// A WaveToPoly shows in the panel, which opens just below the top window at a place of its own, clear
// of the node panel and the tool bars; other nodes change nothing.
void showWaveToPolyPanel(Node* node);

// The waveform area of the panel: white from row 25 down, the file's title, the grey zero line, the
// samples from viewFrom on as black lines with a red tick on each, the marks as blue lines (the
// current one red).
void paintWaveArea(Canvas canvas, const WaveToPoly& wave, const String& fileTitle);
