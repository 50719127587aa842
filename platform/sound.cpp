/*
 * Plays short sounds on one shared SDL output and streams 16-bit samples in and out in blocks.
 * Requests for files and system sounds go to the current sink; the built-in one converts the sound
 * and queues it on the shared output, which is opened at first use. Block playback and capture
 * each open a device of their own, whose callback runs on SDL's audio thread and raises a
 * notification when a block boundary is passed. The ring buffer is guarded by SDL's device lock,
 * the captured samples and the notification by mutexes.
 */
#include "platform/sound.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/platform_state.h"

namespace {

// Generated tones use this rate too, so they need no resampling on the shared output.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// tried is kept apart from started so that a failed start is remembered and not repeated at every
// sound.
struct SoundSystem {
  bool tried = false;
  bool started = false;
  std::string error;
  SDL_AudioDeviceID output = 0;
};

// The audio subsystem and output, started on first use and kept until shutDownSound (program
// wiring: a reset would leave the device open with nothing to close it).
SoundSystem g_soundSystem;

SoundSystem& soundSystem() {
  return g_soundSystem;
}

// Returns false so that a caller can record the reason and leave in one statement.
bool fail(const std::string& why) {
  soundSystem().error = why;
  return false;
}

bool openOutput() {
  SoundSystem& system = soundSystem();
  if (system.output) return true;
  if (!startSound()) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kOutputChannels;
  wanted.samples = 1024;
  // With no callback in the request, SDL plays what SDL_QueueAudio supplies. The final 0 allows no
  // format changes, so SDL adapts to the hardware itself and the converted data always fits.
  system.output = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (!system.output) return fail(std::string("no sound output: ") + SDL_GetError());
  return true;
}

// Converts sound to the output's format and queues it in place of what plays.
bool playConverted(const void* data, std::size_t bytes, SDL_AudioFormat format, int channels, int rate) {
  if (!openOutput()) return false;
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return fail("unsupported sound format");
  SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                               kOutputChannels, kOutputRate);
  if (!stream) return fail(std::string("cannot convert sound: ") + SDL_GetError());
  std::vector<Uint8> converted;
  // The flush makes the stream hand out the tail it holds back for resampling; without it the end
  // of the sound would be missing.
  const bool put =
      SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
  if (put) {
    converted.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    // Trims the buffer to what was really delivered; a result of -1 becomes an empty buffer.
    converted.resize(static_cast<std::size_t>(
        std::max(0, SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size())))));
  }
  SDL_FreeAudioStream(stream);
  if (!put) return fail(std::string("cannot convert sound: ") + SDL_GetError());

  const SDL_AudioDeviceID output = soundSystem().output;
  // Dropping what is still queued makes the new sound replace the old one instead of following it.
  SDL_ClearQueuedAudio(output);
  if (SDL_QueueAudio(output, converted.data(), static_cast<Uint32>(converted.size())) != 0)
    return fail(std::string("cannot play sound: ") + SDL_GetError());
  // SDL opens devices paused, so the first sound needs this; later calls change nothing.
  SDL_PauseAudioDevice(output, 0);
  return true;
}

// A short tone with soft ends, so it does not click.
void appendTone(std::vector<std::int16_t>& samples, double frequency, double seconds, double volume) {
  const int count = static_cast<int>(seconds * kOutputRate);
  // The fade is 44100 / 200 = 220 samples, about 5 ms. The envelope is 0 at sample 0, 0.5 at
  // sample 110 and 1 from sample 220, and falls the same way at the end.
  const int fade = kOutputRate / 200;
  for (int i = 0; i < count; ++i) {
    const double envelope = std::min({1.0, i / double(fade), (count - i) / double(fade)});
    const double value = std::sin(2 * M_PI * frequency * i / kOutputRate) * envelope * volume;
    samples.push_back(static_cast<std::int16_t>(value * 32767));
  }
}

SDL_AudioDeviceID openDevice(bool capture, int sampleRate, int channels, int blockFrames,
                             SDL_AudioCallback callback, void* self) {
  if (!startSound()) return 0;
  if (sampleRate <= 0 || channels <= 0 || channels > 8 || blockFrames <= 0) {
    fail("unsupported sound format");
    return 0;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(channels);
  // The cap keeps the size within 16 bits. A block of 8192 frames therefore needs more than one
  // callback, which is why the callbacks track their position instead of assuming one block per
  // call.
  wanted.samples = static_cast<Uint16>(std::min(blockFrames, 4096));
  wanted.callback = callback;
  wanted.userdata = self;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &wanted, nullptr, 0);
  if (!device) fail(std::string(capture ? "no sound input: " : "no sound output: ") + SDL_GetError());
  return device;
}

}  // namespace

bool startSound() {
  SoundSystem& system = soundSystem();
  // A failed start keeps answering false until shutDownSound clears the state.
  if (system.tried) return system.started;
  system.tried = true;
  system.started = SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) == 0;
  if (!system.started) system.error = std::string("no sound: ") + SDL_GetError();
  return system.started;
}

void shutDownSound() {
  SoundSystem& system = soundSystem();
  // The device is closed before the subsystem it belongs to is released.
  if (system.output) SDL_CloseAudioDevice(system.output);
  if (system.started) SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
  // Clears tried and the error text as well, so sound can be started afresh later.
  system = SoundSystem{};
}

std::string soundError() {
  return soundSystem().error;
}

// Goes straight to the shared output, even when another sink is installed.
bool playSamplesAsync(const std::vector<std::int16_t>& samples, int sampleRate, int channels) {
  return playConverted(samples.data(), samples.size() * sizeof(std::int16_t), AUDIO_S16SYS, channels,
                       sampleRate);
}

namespace {

bool playWavThroughOutput(const std::string& path) {
  if (!startSound()) return false;
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes))
    return fail("cannot read " + path + ": " + SDL_GetError());
  const bool played = playConverted(data, bytes, spec.format, spec.channels, spec.freq);
  // The samples can be freed at once, since playConverted has queued a converted copy.
  SDL_FreeWAV(data);
  return played;
}

void stopOutput() {
  // The device stays open and running, ready for the next sound.
  if (soundSystem().output) SDL_ClearQueuedAudio(soundSystem().output);
}

class OutputSink : public SoundSink {
 public:
  bool playWavFile(const std::string& path) override { return playWavThroughOutput(path); }
  bool playSystemSound(const std::string& name) override {
    return playSamplesAsync(systemSoundSamples(name), kOutputRate, 1);
  }
  void stop() override { stopOutput(); }
};

// The sound output as a sink (program wiring: it holds nothing). Where sounds go now is
// g_platformState.soundSink.
struct SoundOutput {
  OutputSink sink;
};
SoundOutput g_soundOutput;

SoundSink& currentSoundSink() {
  return g_platformState.soundSink ? *g_platformState.soundSink : g_soundOutput.sink;
}

}  // namespace

bool playWavFileAsync(const std::string& path) {
  return currentSoundSink().playWavFile(path);
}

bool RecordingSoundSink::playWavFile(const std::string& path) {
  requests_.push_back(path);
  return true;
}

bool RecordingSoundSink::playSystemSound(const std::string& name) {
  systemSounds_.push_back(name);
  return true;
}

void RecordingSoundSink::stop() {
  // A stop is kept as an empty entry among the file requests, which preserves its place in their
  // order.
  requests_.emplace_back();
}

SoundSink* setSoundSink(SoundSink* sink) {
  // The result is never null, since the built-in sink stands in when none is installed. Passing it
  // back later restores the earlier state.
  SoundSink* previous = &currentSoundSink();
  // The built-in sink is stored as null, the same as the start-up value.
  g_platformState.soundSink = sink == &g_soundOutput.sink ? nullptr : sink;
  return previous;
}

std::vector<std::int16_t> systemSoundSamples(const std::string& name) {
  std::vector<std::int16_t> samples;
  // Two falling tones, 0.23 s together; every other name gets the same single tone.
  if (name == "SystemExclamation") {
    appendTone(samples, 880, 0.09, 0.4);
    appendTone(samples, 660, 0.14, 0.4);
  } else {
    appendTone(samples, 587, 0.12, 0.35);
  }
  return samples;
}

bool playSystemSound(const std::string& name) {
  return currentSoundSink().playSystemSound(name);
}

void stopSound() {
  currentSoundSink().stop();
}

bool soundIsPlaying() {
  const SDL_AudioDeviceID output = soundSystem().output;
  // Counts only bytes still queued on the shared output, so it can turn false while the device
  // finishes its last buffer, and it ignores block playback.
  return output && SDL_GetQueuedAudioSize(output) > 0;
}

// ---------------------------------------------------------------------------------------------
// Notification

std::uint32_t SoundNotification::eventType() {
  // The static registers the event type once per process, so each notification shares it. SDL
  // answers (Uint32)-1 when no types are left.
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void SoundNotification::signal() {
  bool wasSet;
  {
    std::lock_guard lock(mutex_);
    wasSet = set_;
    set_ = true;
  }
  // Notified after the lock is released, so a woken waiter can take the mutex at once.
  changed_.notify_all();
  // Only the change from unset to set pushes an event: ten signals before a take() leave one event
  // in the queue, not ten.
  if (wasSet || eventType() == static_cast<Uint32>(-1)) return;
  SDL_Event event{};
  event.type = eventType();
  SDL_PushEvent(&event);  // fails harmlessly when no input queue runs
}

bool SoundNotification::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(set_, false);
}

bool SoundNotification::wait(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so an earlier signal returns at once, and spurious
  // wake-ups do not end the wait.
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; });
  // Takes the signal as take() does; after a time-out with no signal this answers false.
  return std::exchange(set_, false);
}

// ---------------------------------------------------------------------------------------------
// Block playback

BlockPlayback::~BlockPlayback() {
  close();
}

bool BlockPlayback::open(int sampleRate, int channels, int blockFrames) {
  // The old callback must have stopped before the buffer it reads is replaced.
  close();
  // Room for two blocks of silence: 1024 frames of 2 channels give 2 * 1024 * 2 = 4096 values. The
  // lower bound of 1 keeps the buffer from being empty, while openDevice still refuses the bad
  // arguments.
  buffer_.assign(2 * static_cast<std::size_t>(std::max(blockFrames, 1)) *
                     static_cast<std::size_t>(std::max(channels, 1)),
                 0);
  playPosition_ = writePosition_ = 0;
  device_ = openDevice(false, sampleRate, channels, blockFrames, &BlockPlayback::play, this);
  if (device_) SDL_PauseAudioDevice(device_, 0);
  return device_ != 0;
}

void BlockPlayback::close() {
  // SDL waits for a running callback to finish here, so afterwards nothing else touches the
  // buffer.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void BlockPlayback::writeBlock(const std::int16_t* samples, std::size_t count) {
  const std::size_t block = buffer_.size() / 2;
  if (!device_ || block == 0) return;
  // The count is in single values, not frames; anything beyond one block is cut off.
  count = std::min(count, block);
  SDL_LockAudioDevice(device_);
  std::copy(samples, samples + count, buffer_.begin() + static_cast<std::ptrdiff_t>(writePosition_));
  // Silences the rest of the half, where older samples would otherwise play again. With a block of
  // 2048 values and 1500 given, 548 zeros follow.
  std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(writePosition_ + count),
            buffer_.begin() + static_cast<std::ptrdiff_t>(writePosition_ + block), 0);
  // Switches between the two halves: 0, 2048, then 4096 % 4096 = 0 again.
  writePosition_ = (writePosition_ + block) % buffer_.size();
  SDL_UnlockAudioDevice(device_);
}

void BlockPlayback::play(void* self, std::uint8_t* stream, int length) {
  BlockPlayback& playback = *static_cast<BlockPlayback*>(self);
  const std::size_t block = playback.buffer_.size() / 2;
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  bool passedBlockEnd = false;
  for (std::size_t i = 0; i < count; ++i) {
    // Reading never waits for the writer: if no new block comes, the old contents are played
    // again.
    out[i] = playback.buffer_[playback.playPosition_];
    playback.playPosition_ = (playback.playPosition_ + 1) % playback.buffer_.size();
    // True at the middle and at the wrap to 0. Several block ends within one callback still give a
    // single signal.
    passedBlockEnd |= playback.playPosition_ % block == 0;
  }
  if (passedBlockEnd) playback.notification_.signal();
}

// ---------------------------------------------------------------------------------------------
// Capture

SoundCapture::~SoundCapture() {
  close();
}

bool SoundCapture::open(int sampleRate, int channels, int blockFrames) {
  // Closing first ends the old callback, so the fields below can be reset without the mutex.
  close();
  blockValues_ =
      static_cast<std::size_t>(std::max(blockFrames, 1)) * static_cast<std::size_t>(std::max(channels, 1));
  pending_.clear();
  captured_ = 0;
  device_ = openDevice(true, sampleRate, channels, blockFrames, &SoundCapture::capture, this);
  if (device_) SDL_PauseAudioDevice(device_, 0);
  return device_ != 0;
}

void SoundCapture::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

int SoundCapture::takeBlocks(std::vector<std::int16_t>& samples) {
  std::lock_guard lock(mutex_);
  // Only whole blocks are handed out: 5000 waiting values with a block of 2048 give 2 blocks, and
  // 904 stay for the next call.
  const std::size_t blocks = blockValues_ ? pending_.size() / blockValues_ : 0;
  const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(blocks * blockValues_);
  // Appends to the caller's vector; what it already holds is kept.
  samples.insert(samples.end(), pending_.begin(), end);
  pending_.erase(pending_.begin(), end);
  return static_cast<int>(blocks);
}

void SoundCapture::capture(void* self, std::uint8_t* stream, int length) {
  SoundCapture& capture = *static_cast<SoundCapture*>(self);
  const auto* in = reinterpret_cast<const std::int16_t*>(stream);
  const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  bool blockDone;
  {
    std::lock_guard lock(capture.mutex_);
    const std::size_t block = capture.blockValues_;
    // The quotient changes when a block boundary is crossed: with a block of 2048, going from 2000
    // to 2100 values moves it from 0 to 1.
    blockDone = (capture.captured_ + count) / block != capture.captured_ / block;
    capture.captured_ += count;
    capture.pending_.insert(capture.pending_.end(), in, in + count);
    const std::size_t kept = kBlocksKept * block;
    if (capture.pending_.size() > kept + block) {
      // Drops the oldest samples in whole blocks, so later blocks still begin on a block boundary.
      // For a block of 1000 and kept at 4000, 5300 waiting values lose 1300 / 1000 * 1000 = 1000
      // and leave 4300.
      const std::size_t drop = (capture.pending_.size() - kept) / block * block;
      capture.pending_.erase(capture.pending_.begin(),
                             capture.pending_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
  }
  // Signalled outside the lock, so a reader woken by it does not run into the mutex held here.
  if (blockDone) capture.notification_.signal();
}
