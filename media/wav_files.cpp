/*
 * Converts between float samples and 16-bit PCM, and reads and writes RIFF WAVE files with
 * little-endian numbers built byte by byte, whatever the machine's own order. Writing assembles
 * the complete file in memory before it goes to disk. Reading loads the complete file, lets
 * parseWavLayout walk the chunks to the sample data and then decodes from the offset found. The
 * parser passes only 16-bit PCM with one or two channels, and the readers report failure as 0
 * frames.
 */
#include "media/wav_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "core/debug_log.h"
#include "media/sound_nodes.h"
#include "platform/file_ops.h"

int checkedSampleCount(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) throw WavDurationFault{};
  const double count = double(seconds) * kSoundSampleRate;
  // The limit is the smaller of the wav maximum and the int range, which keeps the cast below
  // defined. A fraction of a sample is dropped.
  if (count > double(std::min<std::int64_t>(kMaxWavSamples, std::numeric_limits<int>::max())))
    throw WavDurationFault{};
  return int(count);
}

std::int16_t floatToPcm16(float x) {
  // Infinities become silence like NaN, rather than full scale.
  if (!std::isfinite(x)) return 0;
  const double scaled = std::trunc(double(x) * 32767.0);
  // The limits are tested before the cast, because converting an out-of-range double to a 16-bit
  // integer is undefined. 0.5 gives 16383, -1 gives -32767 and -1.1 stops at -32768.
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return std::int16_t(scaled);
}

void floatsToPcm16(const float* floats, std::int16_t* pcm, int count) {
  for (int i = 0; i < count; ++i) pcm[i] = floatToPcm16(floats[i]);
}

// The sum is formed in int and clamped, so 30000 + 10000 gives 32767 instead of wrapping to a
// negative sample.
std::int16_t addPcm16(std::int16_t a, std::int16_t b) {
  const int sum = int(a) + int(b);
  return std::int16_t(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Takes exactly four characters and no terminator, so a shorter tag needs its padding space, as
// "fmt " has.
void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::uint32_t get16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

}  // namespace

bool writeWav(int channels, int rate, int frames, const std::int16_t* samples, const String& fileName) {
  // Multiplying in 64 bits keeps a large frame count from wrapping round to a value under the
  // limit.
  if (channels < 1 || frames < 0 || std::int64_t(frames) * channels > kMaxWavSamples) return false;
  const std::uint32_t dataSize = std::uint32_t(channels) * 2u * std::uint32_t(frames);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + dataSize);
  putTag(bytes, "RIFF");
  // The RIFF size leaves out its own tag and size field: 100 mono frames are 200 data bytes, so
  // 236 is stored in a file of 244 bytes.
  put32(bytes, dataSize + 36);
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  // The format chunk has 16 bytes, and the format code 1 after it means uncompressed PCM.
  put32(bytes, 16);
  put16(bytes, 1);
  put16(bytes, std::uint32_t(channels));
  put32(bytes, std::uint32_t(rate));
  // Bytes a second, then bytes a frame: stereo at 44100 gives 176400 and 4.
  put32(bytes, std::uint32_t(channels * 16 * rate / 8));
  put16(bytes, std::uint32_t(channels * 16 / 8));
  put16(bytes, 16);
  putTag(bytes, "data");
  put32(bytes, dataSize);
  for (std::int64_t i = 0; i < std::int64_t(frames) * channels; ++i) put16(bytes, std::uint16_t(samples[i]));
  return writeWholeFile(fileName.text(), bytes.data(), bytes.size());
}

bool writeCompositionWav(Composition& composition, const String& fileName) {
  // The composition's samples must already hold sampleCount floats, since that many are read from
  // them.
  composition.pcmSamples.resize(std::size_t(composition.sampleCount));
  floatsToPcm16(composition.samples.data(), composition.pcmSamples.data(), composition.sampleCount);
  return writeWav(1, kSoundSampleRate, composition.sampleCount, composition.pcmSamples.data(), fileName);
}

bool readFileBytes(const String& fileName, std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.text(), "rb"), &std::fclose);
  if (!file) return false;
  bytes.clear();
  std::uint8_t block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.insert(bytes.end(), block, block + got);
  // fread also returns 0 on an error, so the flag tells a failure from the end of the file; after
  // a failure bytes holds the part read so far.
  return !std::ferror(file.get());
}

bool parseWavLayout(const std::vector<std::uint8_t>& bytes, WavLayout& layout) {
  const std::size_t size = bytes.size();
  if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  // Filled in a local and copied only on success, so a refused file leaves the caller's layout as
  // it was.
  WavLayout found;
  found.header.chunkSize = get32(bytes.data() + 4);
  bool haveFormat = false;
  std::size_t pos = 12;
  while (pos + 8 <= size) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::uint32_t chunkSize = get32(chunk + 4);
    // The loop condition guarantees 8 bytes from pos on, so the subtraction cannot wrap. Past this
    // test the whole chunk lies inside the buffer.
    if (chunkSize > size - pos - 8) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) return false;
      WavHeader& h = found.header;
      h.audioFormat = std::uint16_t(get16(chunk + 8));
      h.channels = std::uint16_t(get16(chunk + 10));
      h.sampleRate = get32(chunk + 12);
      h.byteRate = get32(chunk + 16);
      h.blockAlign = std::uint16_t(get16(chunk + 20));
      h.bitsPerSample = std::uint16_t(get16(chunk + 22));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The sample format must be known before the data is accepted, so a data chunk ahead of the
      // format chunk is refused.
      if (!haveFormat) return false;
      const WavHeader& h = found.header;
      if (h.audioFormat != 1 || h.bitsPerSample != 16 || h.channels < 1 || h.channels > 2) return false;
      found.dataOffset = pos + 8;
      found.dataSize = chunkSize;
      layout = found;
      return true;
    }
    pos += 8 + std::size_t(chunkSize) + (chunkSize & 1);  // chunks are padded to even sizes
  }
  return false;
}

namespace {

bool readWavLayout(const String& fileName, std::vector<std::uint8_t>& bytes, WavLayout& layout) {
  if (!readFileBytes(fileName, bytes) || !parseWavLayout(bytes, layout)) return false;
  // Differing rates or channel counts are only logged; the samples are handed on without
  // conversion.
  if (layout.header.sampleRate != g_sampleRate)
    appendDebugLog("***warning wavHeader.sampleRate != g_sampleRate");
  if (layout.header.channels != g_numOfChannels)
    appendDebugLog("***warning wavHeader.numChannels != g_numOfChannels");
  return true;
}

}  // namespace

int readWav(const String& fileName, std::vector<std::int16_t>& samples, WavHeader& header, int bytesPerFrame) {
  std::vector<std::uint8_t> bytes;
  WavLayout layout;
  if (bytesPerFrame < 1 || !readWavLayout(fileName, bytes, layout)) return 0;
  // The caller's bytesPerFrame sets the count, not the header's block size. For 400 data bytes of
  // stereo, 4 gives 100 frames and 200 values; 2 gives 200 frames and 400 values, of which the 200
  // beyond the data stay 0.
  const std::size_t frames = layout.dataSize / std::uint32_t(bytesPerFrame);
  if (frames > std::size_t(std::numeric_limits<int>::max())) return 0;
  const std::size_t wanted = frames * layout.header.channels;
  const std::size_t held = layout.dataSize / 2;
  samples.assign(wanted, 0);
  const std::uint8_t* data = bytes.data() + layout.dataOffset;
  for (std::size_t i = 0; i < std::min(wanted, held); ++i) samples[i] = std::int16_t(get16(data + 2 * i));
  header = layout.header;
  return int(frames);
}

int readWavFloats(const String& fileName, std::vector<float>& samples, WavHeader& header, int bytesPerFrame) {
  std::vector<std::int16_t> pcm;
  WavHeader read;
  const int frames = readWav(fileName, pcm, read, bytesPerFrame);
  // Samples and header keep their old contents when nothing was read.
  if (frames == 0) return 0;
  samples.resize(std::size_t(frames));
  for (int i = 0; i < frames; ++i) samples[std::size_t(i)] = float(pcm[std::size_t(i)]) * (1.0f / 32767.0f);
  header = read;
  return frames;
}
