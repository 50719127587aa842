#pragma once

// RIFF WAVE files of 16-bit PCM samples: the program writes a fixed 44-byte header followed by
// the samples, little-endian, channels interleaved; it reads any such file whose chunks lead to
// a "data" chunk, walking the chunks by their sizes.

#include <cstdint>
#include <vector>

#include "core/string.h"

class Composition;

// The header fields up to bits per sample, as stored at offsets 0..35.
struct WavHeader {
  std::uint32_t chunkSize = 0;
  std::uint16_t audioFormat = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t byteRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
};

// The recorder's and the soundtrack's rate and channel count, against which read files are
// checked (a difference is only logged).
inline constexpr std::uint32_t g_sampleRate = 48000;
inline constexpr int g_numOfChannels = 2;

// The most frames of one channel a wav file's 32-bit sizes can count.
inline constexpr std::int64_t kMaxWavSamples = (0xFFFFFFFFll - 36) / 2;

// The sample count of a duration at 44100 per second, truncated. A duration that is negative,
// not finite or longer than a wav file holds throws WavDurationFault.
struct WavDurationFault {};
int checkedSampleCount(float seconds);

// x * 32767 truncated toward zero and saturated to -32768..32767; a non-finite x gives 0.
std::int16_t floatToPcm16(float x);
void floatsToPcm16(const float* floats, std::int16_t* pcm, int count);
// The sum of two samples, saturated.
std::int16_t addPcm16(std::int16_t a, std::int16_t b);

// Writes the header and `frames` frames of `channels` samples. The file is written whole under
// a temporary name and renamed over the target; false when anything failed (nothing replaced).
bool writeWav(int channels, int rate, int frames, const std::int16_t* samples, const String& fileName);

// Converts the composition's rendered samples to 16 bits and writes them mono at 44100 Hz.
bool writeCompositionWav(Composition& composition, const String& fileName);

// Where a file's samples lie, found by walking its chunks.
struct WavLayout {
  WavHeader header;
  std::size_t dataOffset = 0;
  std::uint32_t dataSize = 0;
};

// Parses the bytes of a wav file; false when it is not 16-bit PCM of 1 or 2 channels or a size
// runs past the end of the bytes.
bool parseWavLayout(const std::vector<std::uint8_t>& bytes, WavLayout& layout);

// Reads a whole file; false when it cannot be opened or read.
bool readFileBytes(const String& fileName, std::vector<std::uint8_t>& bytes);

// Reads a wav file's samples: frames = data size / bytesPerFrame; the buffer gets channels x
// frames samples (those the data does not hold are 0). Answers frames, or 0 when the file is
// refused (the buffer and header are then left as they were). A rate other than g_sampleRate or
// a channel count other than g_numOfChannels is logged and read as it is.
int readWav(const String& fileName, std::vector<std::int16_t>& samples, WavHeader& header, int bytesPerFrame);
// The same, converting the first frames samples to floats (x / 32767).
int readWavFloats(const String& fileName, std::vector<float>& samples, WavHeader& header, int bytesPerFrame);
