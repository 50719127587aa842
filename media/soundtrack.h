#pragma once

// The soundtrack of the animations that play a video: their Audio clips mixed, one animation after
// another, into one stereo track at 48000 frames a second; written beside the scene file with the
// movie's frames, or cut into one raw ".pcm" file a video frame when such an animation starts.

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

class Anim;

inline constexpr int kSoundtrackRate = 48000;
inline constexpr int kVideoFramesPerSecond = 25;
// One video frame of sound: 1920 stereo frames.
inline constexpr int kFramesPerVideoFrame = kSoundtrackRate / kVideoFramesPerSecond;

// The animations of the scene's list, in its order, whose video is a Video.
std::vector<Anim*> animsWithVideo();
// The frames an animation takes in the soundtrack: its period at 48000 a second, rounded; 0 for a
// period that is not positive.
long long soundtrackFramesOf(const Anim& anim);
// The sum over the animations with video.
long long soundtrackFrameCount();

// The mix: frames × 2 samples.
struct Soundtrack {
  long long frames = 0;
  std::vector<std::int16_t> samples;
};

// Adds count frames of the stereo clip, read from frame skip on, into the mix buffer from frame
// start on, through the gain envelope lPoint (none: gain 1; one point: its gain; more: the gain
// between the points around each frame's time, the clip ending after the last point). Reads and
// writes stay inside both buffers: a start before the buffer skips that much of the clip.
void mixClip(long long bufferFrames, long long start, long long count, const std::vector<std::int16_t>& clip,
             long long skip, std::vector<float>& buffer, const M_<Vec2<float>>& lPoint);

// Mixes every Audio of every animation with video into one stereo track, saturated to 16 bits. An
// Audio whose file cannot be read is logged and adds nothing. False (with a log line) when the
// track would be longer than a wav file holds.
bool mixSoundtrack(Soundtrack& mix);

// The mix as "output/soundtrack.wav" beside the scene file, then each animation's video frames
// numbered on from the frames of the animations before it. False, with a message, on a failure.
bool writeSoundtrack();

// One ".pcm" file of raw samples per video frame of every animation with video, named by the Video's
// sequence prefix and the frame's number in five digits; files past the mix's end are shorter (or
// empty). A Video without a file gets none (its frames' sound is skipped). False, with a log line, when a file cannot be written; the files after it are not.
bool writeFramePcmFiles(const Soundtrack& mix);
