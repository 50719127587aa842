/*
 * Gathers the Audio clips of the animations that play a video into one interleaved 16-bit track,
 * then stores it as a wav file along with the movie's frames or as raw blocks per video frame.
 * mixSoundtrack sums the clips in a float buffer and converts to 16 bits only at the end, so
 * overlapping clips may pass the 16-bit range on the way. The animations lie end to end: a running
 * offset places each one, and the passes that write video frames walk the same list in the same
 * order to stay aligned with the mix.
 */
#include "media/soundtrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "media/media_files.h"
#include "media/video_frames.h"
#include "media/video_operations.h"
#include "media/wav_files.h"
#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/message_box.h"

namespace {

constexpr int kChannels = g_numOfChannels;

Video* videoOf(const Anim& anim) {
  return dynamic_cast<Video*>(anim.video.value.get());
}

// Rounds to the nearest whole frame: 2.5 s at 25 a second is 62.5 and gives 63. The negated
// comparison also turns a NaN into 0, and the cap at kMaxWavSamples keeps the integer cast in
// range.
long long roundedFrames(double seconds, int perSecond) {
  const double frames = std::floor(seconds * perSecond + 0.5);
  if (!(frames > 0)) return 0;
  return frames > double(kMaxWavSamples) ? kMaxWavSamples : (long long)frames;
}

long long videoFramesOf(const Anim& anim) {
  return roundedFrames(anim.period.value, kVideoFramesPerSecond);
}

// The gain of the envelope at t seconds: between the point at or before t and the next one; false
// once t lies past the last point.
class Envelope {
 public:
  explicit Envelope(const M_<Vec2<float>>& points) : points_(points) {}

  // current_ only moves forward, so one Envelope must be asked with times that never fall.
  // Reaching the last point already counts as the end: with points at 0 s and 2 s, t = 2 gives
  // false.
  bool gainAt(double t, float& gain) {
    while (current_ + 1 < points_.count && points_.data[current_ + 1].x <= t) ++current_;
    if (current_ + 1 >= points_.count) return false;
    const Vec2<float>& p = points_.data[current_];
    const Vec2<float>& q = points_.data[current_ + 1];
    // Before the first point the quotient is negative, and the clamp then holds that point's gain.
    const double along = std::clamp((t - p.x) / (double(q.x) - p.x), 0.0, 1.0);
    gain = float(p.y + (q.y - p.y) * along);
    return true;
  }

 private:
  const M_<Vec2<float>>& points_;
  int current_ = 0;
};

// Drops the fraction towards zero (-1.9 becomes -1) and clamps before the cast, since a float
// outside the 16-bit range has no defined conversion; a NaN becomes silence.
std::int16_t saturatedPcm(float value) {
  const float truncated = std::trunc(value);
  if (!(truncated == truncated)) return 0;
  return std::int16_t(std::clamp(truncated, -32768.0f, 32767.0f));
}

void mixAudio(const Anim& anim, const Audio& audio, long long offset, long long bufferFrames,
              std::vector<float>& buffer) {
  std::vector<std::int16_t> clip;
  WavHeader header;
  long long frames = readWav(audio.file.value, clip, header, 2 * kChannels);
  if (frames <= 0) {
    appendDebugLog(String("The soundtrack leaves out ") + audio.file.value + ": it could not be read as a wav file");
    return;
  }
  // The delay is in seconds from the animation's own place in the track: 0.5 s in an animation at
  // offset 96000 starts at frame 120000.
  const long long start = (long long)std::trunc(double(audio.delay.value) * kSoundtrackRate + double(offset));
  long long skip = 0;
  const long long length = soundtrackFramesOf(anim);
  // A synced clip longer than its animation is cut to the animation's length and read from the
  // sound that belongs to the first entry of frameRef: at 25 steps a second and a first entry of
  // 50, 1920 * 50 = 96000 frames are skipped. Without the sync a clip may run on into the next
  // animation's stretch.
  if (audio.videoSync.value && frames > length) {
    frames = length;
    const Video* video = videoOf(anim);
    if (video && video->frameRef.value.count > 0)
      skip = (long long)(kSoundtrackRate / std::max(1, anim.stepsPerSecond.value)) * video->frameRef.value.data[0];
  }
  mixClip(bufferFrames, start, frames, clip, skip, buffer, audio.lPoint.value);
}

}  // namespace

std::vector<Anim*> animsWithVideo() {
  std::vector<Anim*> anims;
  for (int i = 0; i < animList.count; ++i)
    if (animList.data[i] && videoOf(*animList.data[i])) anims.push_back(animList.data[i]);
  return anims;
}

long long soundtrackFramesOf(const Anim& anim) {
  return roundedFrames(anim.period.value, kSoundtrackRate);
}

long long soundtrackFrameCount() {
  long long frames = 0;
  for (const Anim* anim : animsWithVideo()) frames += soundtrackFramesOf(*anim);
  return frames;
}

void mixClip(long long bufferFrames, long long start, long long count, const std::vector<std::int16_t>& clip,
             long long skip, std::vector<float>& buffer, const M_<Vec2<float>>& lPoint) {
  // A start of -100 with a count of 1000 becomes start 0, count 900, and 100 more clip frames
  // skipped, so the rest keeps its timing.
  if (start < 0) {  // the part before the buffer is left out
    skip -= start;
    count += start;
    start = 0;
  }
  const long long clipFrames = (long long)clip.size() / kChannels;
  skip = std::max(0ll, skip);
  // The smallest of the request, the room left in the buffer and the clip left after the skip. It
  // can be negative, for a start past the buffer or a skip past the clip, so the return must come
  // before the pointers are formed.
  count = std::min({count, bufferFrames - start, clipFrames - skip});
  if (count <= 0) return;
  float* out = buffer.data() + start * kChannels;
  const std::int16_t* in = clip.data() + skip * kChannels;
  const long long samples = count * kChannels;
  if (lPoint.count <= 1) {
    const float gain = lPoint.count == 1 ? lPoint.data[0].y : 1.0f;
    for (long long i = 0; i < samples; ++i) out[i] += in[i] * gain;
    return;
  }
  Envelope envelope(lPoint);
  float gain = 0;
  for (long long frame = 0; frame < count; ++frame) {
    // Envelope time runs from the first frame written here, not from the clip's own beginning.
    if (!envelope.gainAt(double(frame) / kSoundtrackRate, gain)) return;
    for (int c = 0; c < kChannels; ++c) out[frame * kChannels + c] += in[frame * kChannels + c] * gain;
  }
}

bool mixSoundtrack(Soundtrack& mix) {
  const long long frames = soundtrackFrameCount();
  // The wav limit counts single samples, hence the division by the channels; the test comes before
  // the buffer is allocated.
  if (frames > kMaxWavSamples / kChannels) {
    appendDebugLog("The soundtrack of the videos would be longer than a wav file holds: it is not mixed");
    return false;
  }
  std::vector<float> buffer(std::size_t(frames) * kChannels, 0.0f);
  long long offset = 0;
  for (const Anim* anim : animsWithVideo()) {
    for (int i = 0; i < anim->soundTrack.value.count; ++i)
      if (auto* audio = dynamic_cast<const Audio*>(anim->soundTrack.value.data[i].get()))
        mixAudio(*anim, *audio, offset, frames, buffer);
    // Adds the same rounded lengths that soundtrackFrameCount summed, so the stretches fill the
    // buffer exactly.
    offset += soundtrackFramesOf(*anim);
  }
  mix.frames = frames;
  mix.samples.resize(buffer.size());
  std::transform(buffer.begin(), buffer.end(), mix.samples.begin(), saturatedPcm);
  return true;
}

bool writeSoundtrack() {
  if (currentFileName.length() == 0) {
    showMessage("The soundtrack was not written: the scene has no file name to write it beside",
                messageOk | messageIconExclamation);
    return false;
  }
  const String folder = folderOfPath(currentFileName) + "output";
  if (!createFolderPath(folder.text())) {
    showMessage((String("The folder ") + folder + " could not be made").text(), messageOk | messageIconExclamation);
    return false;
  }
  Soundtrack mix;
  if (!mixSoundtrack(mix)) return false;
  const String path = folder + "/soundtrack.wav";
  if (!writeWav(kChannels, kSoundtrackRate, int(mix.frames), mix.samples.data(), path)) {
    showMessage((String("The soundtrack ") + path + " could not be written").text(), messageOk | messageIconExclamation);
    return false;
  }
  long long number = 0;
  // The numbers run on across animations: after one of 2 s, the next starts at frame 50.
  for (Anim* anim : animsWithVideo()) {
    const long long count = videoFramesOf(*anim);
    if (!writeVideoOutputFrames(*videoOf(*anim), int(number), int(count))) return false;
    number += count;
  }
  return true;
}

bool writeFramePcmFiles(const Soundtrack& mix) {
  constexpr std::size_t kBlock = std::size_t(kFramesPerVideoFrame) * kChannels;
  std::size_t position = 0;
  for (Anim* anim : animsWithVideo()) {
    Video& video = *videoOf(*anim);
    // Refreshes sequencePrefix from the current file name before the paths below are built from
    // it.
    video.update();
    const long long frames = videoFramesOf(*anim);
    if (video.file.value.length() == 0) {  // no sequence to write beside: its frames' sound is left out
      // The position still moves on, otherwise the following animations would get this one's
      // sound.
      position += std::size_t(frames) * kBlock;
      continue;
    }
    for (long long k = 0; k < frames; ++k) {
      const String path = video.sequencePrefix + zeroPaddedNumber(k, 5) + ".pcm";
      // Held at the mix's end so that the unsigned subtraction below can't wrap. A mix of 5000
      // samples gives files of 3840, 1160 and then 0 samples.
      const std::size_t from = std::min(position, mix.samples.size());
      const std::size_t count = std::min(kBlock, mix.samples.size() - from);
      if (!writeWholeFile(path.text(), mix.samples.data() + from, count * sizeof(std::int16_t))) {
        appendDebugLog(String("The sound of the video frames stops at ") + path + ": it could not be written");
        return false;
      }
      position += kBlock;
    }
  }
  return true;
}
