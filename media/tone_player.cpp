/*
 * Streams a generated tone block by block and uses the playing out of those blocks as the clock of
 * the video panel. followVideoPlayback starts and stops it; in between, serviceTonePlayer waits
 * for the output's notification, writes one new block and moves the panel on by a frame. The calls
 * share g_tonePlayer, whose ToneState carries the sample counter and last volume from block to
 * block so that the joins stay continuous.
 */
#include "media/tone_player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/program_state.h"
#include "media/media_files.h"
#include "media/screen_recorder.h"
#include "media/soundtrack.h"
#include "media/video_frames.h"
#include "media/video_panel.h"
#include "media/wav_files.h"
#include "platform/sound.h"
#include "view/pointer_state.h"

namespace {

constexpr int kPartials = 90;
constexpr int kPartialSpacing = 32;
constexpr int kBandHalfWidth = 192;
constexpr float kSilentDepth = 720;
constexpr int kBlockFrames = kFramesPerVideoFrame;

struct TonePlayer {
  bool playing = false;
  // Held by pointer: the open device calls back into it where it is.
  std::unique_ptr<BlockPlayback> output = std::make_unique<BlockPlayback>();
  ToneState tone;
  std::vector<std::int16_t> block;
};

TonePlayer g_tonePlayer;
EDITOR_STATE(g_tonePlayer)

TonePlayer& tonePlayer() {
  return g_tonePlayer;
}

std::int16_t saturated16(double value) {
  return std::int16_t(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

}  // namespace

void synthesiseTone(std::int16_t* samples, int count, int mouseX, int mouseY, ToneState& state) {
  // A mouse at y 180 gives 1 - 180 / 720 = 0.75.
  const float volume = 1 - mouseY / kSilentDepth;
  const float from = state.previousVolume;
  const int centre = mouseX - 100;
  for (int i = 0; i < count; ++i) {
    // Using i + 1 makes the last sample land exactly on the new volume: from 0 to 1 over 4 samples
    // the steps are 0.25, 0.5, 0.75 and 1.
    const double rampedVolume = from + (i + 1) * double(volume - from) / count;
    double total = 0;
    for (int j = 0; j < kPartials; ++j) {
      const int position = kPartialSpacing * (j + 1);
      // The partials sit at 32, 64 and so on up to 2880. For mouseX 420 the centre is 320, so
      // positions 128 to 512 sound; the weight falls from 1 at the centre to 1/193 at the band's
      // edge.
      if (position < centre - kBandHalfWidth || position > centre + kBandHalfWidth) continue;
      const double weight = 1 - std::abs(centre - position) / 193.0;
      // Partial j makes j turns every 220 samples, so j = 0 adds nothing.
      total += std::sin(2 * std::numbers::pi * j * double(state.sampleCounter + 1) / 220) * weight * rampedVolume *
               (1.0 / (j + 1)) * 0.5;
    }
    samples[i] = saturated16(total * 32767);
    ++state.sampleCounter;
  }
  state.previousVolume = volume;
}

bool startTonePlayer() {
  TonePlayer& player = tonePlayer();
  screenRecorder().framePrefix = folderOfPath(currentFileName) + "frame";
  // The fresh state makes the first block fade in from volume 0.
  player.tone = ToneState{};
  player.block.assign(std::size_t(kBlockFrames) * g_numOfChannels, 0);
  if (!startSound() || !player.output->open(kSoundtrackRate, g_numOfChannels, kBlockFrames)) {
    appendDebugLog(String("The tone player does not start: ") + soundError().c_str());
    return false;
  }
  player.playing = true;
  return true;
}

void stopTonePlayer() {
  TonePlayer& player = tonePlayer();
  player.output->close();
  player.playing = false;
}

bool tonePlayerPlaying() {
  return tonePlayer().playing;
}

void fillToneBlock() {
  TonePlayer& player = tonePlayer();
  if (!player.playing) return;
  synthesiseTone(player.block.data(), int(player.block.size()), g_mouseX, g_mouseY, player.tone);
  player.output->writeBlock(player.block.data(), player.block.size());
}

void serviceTonePlayer() {
  TonePlayer& player = tonePlayer();
  // The output is only asked while playing, and each notification taken pays for one block and one
  // panel frame.
  if (!player.playing || !player.output->notification().take()) return;
  fillToneBlock();
  if (VideoControlPanel* panel = openVideoPanel(); panel && panel->playbackFrame >= 0) {
    ++panel->playbackFrame;
    panel->paint();
  }
}

void releaseVideoPlayback() {
  if (screenRecorder().recording) stopRecording();
  stopTonePlayer();
  videoControlPanel = nullptr;
}

void followVideoPlayback(Node* node, bool playing) {
  auto* anim = dynamic_cast<Anim*>(node);
  auto* video = anim ? dynamic_cast<Video*>(anim->video.value.get()) : nullptr;
  if (!video) return;
  VideoControlPanel* panel = openVideoPanel();
  if (!playing) {
    stopTonePlayer();
    // Only a panel showing this very Video is touched. Its frame is handed to the Video before -1
    // marks playback as over, or the position would be lost.
    if (panel && panel->video() == video && panel->playbackFrame >= 0) {
      video->currentFrame = panel->playbackFrame;
      panel->playbackFrame = -1;
      panel->paint();
    }
    return;
  }
  // The files are written before the tone starts, so the frame clock doesn't run during the mix.
  // If mixing or writing fails, the tone still starts.
  Soundtrack mix;
  if (mixSoundtrack(mix)) writeFramePcmFiles(mix);
  if (!startTonePlayer()) return;
  if (panel && panel->video() == video) {
    // The slider is a fraction of the period: 0.5 of 4 s gives frame 50.
    panel->playbackFrame = int(std::floor(anim->slider.value * anim->period.value * kVideoFramesPerSecond + 0.5));
    panel->paint();
  }
}
