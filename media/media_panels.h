#pragma once

// The media panels (editor state): each is made at first use.

#include "core/ptr.h"

class VideoControlPanel;
class WaveToPolyControlPanel;

struct MediaPanels {
  Ptr<VideoControlPanel> video;
  Ptr<WaveToPolyControlPanel> waveToPoly;
};
extern MediaPanels g_mediaPanels;
// The design names of its members.
inline auto& videoControlPanel = g_mediaPanels.video;
inline auto& waveToPolyControlPanel = g_mediaPanels.waveToPoly;
