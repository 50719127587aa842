/*
 * Keeps a clip's slider, play and pause fields in step when one of them is set, and starts or
 * stops sound and video along with them. The handlers write value directly to change a field
 * without its handler, and use set where the slider's handler must ask for a new evaluation.
 * Playing rests on startTime, from which the frame step measures elapsed time.
 */
#include "anim/anim.h"

#include <algorithm>
#include <cmath>

#include "core/debug_log.h"
#include "core/file_names.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "platform/sound.h"

namespace {

// The scene's wav file: the open scene's name with the wav extension.
void startSceneWav() {
  String name = currentFileName;
  if (!setWavExtension(name)) return;
  if (!playWavFileAsync(name.text()))
    appendDebugLog(String("could not play ") + name + String(": ") + String(soundError().c_str()));
}

}  // namespace

Anim::Anim() {
  setFields(&slider, &timeLine, &select, &play, &pause, &loop, &zoom, &period, &stepsPerSecond, &speed,
            &playFrom, &copy, &paste, &remove, &video, &soundTrack, &children, &onFrame);
}

Anim::~Anim() {
  // Goes backwards so that an erase shifts no entry still to be checked.
  for (int i = animList.count - 1; i >= 0; --i)
    if (animList[unsigned(i)] == this) animList.erase(i);
}

void Anim::setSlider(const float& fraction) {
  // A looping clip turns 1.2 into 0, not 0.2; a NaN fails both comparisons and takes the last
  // branch.
  if (fraction < 0)
    slider.value = 0;
  else if (fraction <= 1)
    slider.value = fraction;
  else
    slider.value = loop.value ? 0.0f : 1.0f;
  evaluateOnce = 1;
}

void Anim::setPlay(const bool& on) {
  play.value = on;
  pause.value = !on;
  if (on) {
    // With playFrom 0.5 and a period of 4, the start lies 2 seconds before this frame.
    startTime = g_frameTime - playFrom.value * period.value;
    if (period.value > zoom.value) timelineStart = playFrom.value;
    if (hasCompositionSoundTrack()) startSceneWav();
    if (hasVideo()) videoPlaybackChanged(this, true);
    return;
  }
  // Needs play.value already false, since the snap returns early while the clip plays.
  snapFractionToStep();
  if (hasCompositionSoundTrack()) stopSound();
  if (hasVideo()) videoPlaybackChanged(this, false);
}

void Anim::setPause(const bool& on) {
  pause.value = on;
  play.value = !on;
  if (on) {
    snapFractionToStep();
    if (hasCompositionSoundTrack()) stopSound();
    if (hasVideo()) videoPlaybackChanged(this, false);
    return;
  }
  startTime = g_frameTime - slider.value * period.value;
  if (hasCompositionSoundTrack()) startSceneWav();
  if (hasVideo()) videoPlaybackChanged(this, true);
}

void Anim::setStepsPerSecond(const int& steps) {
  stepsPerSecond.value = std::max(steps, 1);
  snapFractionToStep();
}

void Anim::snapFractionToStep() {
  if (period.value < 0.000001) {
    slider.set(0);
    return;
  }
  if (play.value) return;
  // Worked in double and kept as a double, so a very long clip cannot overflow the count.
  const double frames = std::max(1.0, std::floor(period.value * stepsPerSecond.value + 0.5));
  // A period of 2 at 25 steps has 50 frames of 0.02, so 0.313 goes to frame 16, 0.32.
  const float step = float(1 / frames);
  const float n = std::floor(float(slider.value / step + 0.5f));
  slider.set(n * step);
}

bool Anim::hasVideo() const {
  const Node* shown = video.value.get();
  return shown && shown->typeId() == int(NodeTypeId::Video);
}

bool Anim::hasCompositionSoundTrack() const {
  if (soundTrack.value.count == 0) return false;
  const Node* first = soundTrack.value.data[0].get();
  return first && first->typeId() == int(NodeTypeId::Composition);
}
