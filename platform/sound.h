// Sound output and capture.
//
// Short sounds play asynchronously on one output, each new one replacing the one playing, the
// way system sounds and the composition preview behave. The tone player streams blocks into a
// looping two-block buffer and the recorder captures blocks of input; both tell the main loop
// through a SoundNotification, which also wakes a main loop that is waiting for input.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Starts the sound system (once; later calls answer the first result until shutDownSound).
// False when no audio driver can run; the reason is in soundError().
bool startSound();
void shutDownSound();
std::string soundError();

// Plays 16-bit samples (interleaved when there are several channels) without waiting, replacing
// whatever plays. False, with soundError() set, when there is no sound output.
bool playSamplesAsync(const std::vector<std::int16_t>& samples, int sampleRate, int channels);

// Plays a wav file without waiting, through the installed sound sink. False when it cannot be
// read or played.
bool playWavFileAsync(const std::string& path);

// Plays one of the short built-in sounds, through the installed sound sink: "SystemDefault" or
// "SystemExclamation" (an unknown name plays the default one).
bool playSystemSound(const std::string& name);

// Silences the short sounds (through the installed sound sink).
void stopSound();
bool soundIsPlaying();

// Where wav playback, the built-in sounds and their silencing go: the default sink plays through
// the sound output, tests install a recording sink that plays nothing.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual bool playWavFile(const std::string& path) = 0;
  virtual bool playSystemSound(const std::string& name) = 0;
  virtual void stop() = 0;
};

// Keeps every request in order: a played file's path, or "" for a stop; and the names of the
// built-in sounds played. Playing succeeds.
class RecordingSoundSink : public SoundSink {
 public:
  bool playWavFile(const std::string& path) override;
  bool playSystemSound(const std::string& name) override;
  void stop() override;
  const std::vector<std::string>& requests() const { return requests_; }
  const std::vector<std::string>& systemSounds() const { return systemSounds_; }

 private:
  std::vector<std::string> requests_;
  std::vector<std::string> systemSounds_;
};

// Installs a sink (null restores the sound output) and returns the one it replaces.
SoundSink* setSoundSink(SoundSink* sink);

// The samples of a built-in sound at 44100 Hz, mono.
std::vector<std::int16_t> systemSoundSamples(const std::string& name);

// An auto-reset event set by the sound thread and taken by the main thread. Each time it is
// set, an event of eventType() is pushed to the input queue so a main loop that waits for input
// wakes up.
class SoundNotification {
 public:
  void signal();
  // True when set since the last take; resets it.
  bool take();
  // Waits at most timeoutMs for the event and takes it.
  bool wait(int timeoutMs);
  static std::uint32_t eventType();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// A looping output buffer of two blocks. The notification is set each time playback passes the
// end of a block; the main thread then writes the next block.
class BlockPlayback {
 public:
  BlockPlayback() = default;
  BlockPlayback(const BlockPlayback&) = delete;
  BlockPlayback& operator=(const BlockPlayback&) = delete;
  ~BlockPlayback();

  bool open(int sampleRate, int channels, int blockFrames);
  void close();
  bool isOpen() const { return device_ != 0; }

  // Writes the next block (blockFrames × channels values; fewer are padded with silence).
  void writeBlock(const std::int16_t* samples, std::size_t count);
  SoundNotification& notification() { return notification_; }

 private:
  static void play(void* self, std::uint8_t* stream, int length);

  std::uint32_t device_ = 0;
  std::vector<std::int16_t> buffer_;  // two blocks
  std::size_t playPosition_ = 0;
  std::size_t writePosition_ = 0;
  SoundNotification notification_;
};

// Sound input in blocks. The notification is set whenever a whole block has been captured.
class SoundCapture {
 public:
  static constexpr int kBlocksKept = 8;  // older blocks are dropped when nobody takes them

  SoundCapture() = default;
  SoundCapture(const SoundCapture&) = delete;
  SoundCapture& operator=(const SoundCapture&) = delete;
  ~SoundCapture();

  bool open(int sampleRate, int channels, int blockFrames);
  void close();
  bool isOpen() const { return device_ != 0; }

  // Appends the whole blocks captured since the last call to `samples`; answers their number.
  int takeBlocks(std::vector<std::int16_t>& samples);
  SoundNotification& notification() { return notification_; }

 private:
  static void capture(void* self, std::uint8_t* stream, int length);

  std::uint32_t device_ = 0;
  std::size_t blockValues_ = 0;
  std::mutex mutex_;
  std::vector<std::int16_t> pending_;  // whole blocks, then the part of the next one
  std::size_t captured_ = 0;           // values captured since opening
  SoundNotification notification_;
};
