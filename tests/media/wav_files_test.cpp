/*
 * Checks the writing and reading of 16-bit PCM wav files, along with the sample conversions and
 * the duration limit that go with them. Small helpers assemble headers and chunks as byte strings
 * independently of the writer and reader, so the tests can compare files byte for byte or feed the
 * reader layouts the writer does not produce. Files live in the fixture's temporary folder, and
 * gtest builds a new fixture for each test. Samples travel as one interleaved vector, while counts
 * are in frames, so a stereo vector holds twice as many values as its frame count.
 */
#include "media/wav_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/debug_log.h"
#include "tests/platform/folders_temp.h"
#include "tests/peer_programs.h"

namespace {

// Low byte first, as RIFF stores numbers: 0x1234 becomes 34 12.
std::string le16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The header this program writes, byte by byte.
std::string header44(unsigned channels, unsigned rate, unsigned frames) {
  const unsigned data = channels * 2 * frames;
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence data +
  // 36. Two stereo frames give 8 data bytes and a RIFF size of 44.
  return "RIFF" + le32(data + 36) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(channels) + le32(rate) +
         le32(channels * 2 * rate) + le16(channels * 2) + le16(16) + "data" + le32(data);
}

// The extra bytes count towards the chunk's size: none gives the plain 16, and a two-byte
// extension gives 18.
std::string fmtChunk(unsigned format, unsigned channels, unsigned rate, unsigned bits, const std::string& extra = "") {
  const std::string body = le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
                           le16(channels * bits / 8) + le16(bits) + extra;
  return "fmt " + le32(unsigned(body.size())) + body;
}

// The 4 added to the size covers the "WAVE" tag, which the RIFF size includes.
std::string riff(const std::string& chunks) { return "RIFF" + le32(unsigned(chunks.size() + 4)) + "WAVE" + chunks; }

std::string samples16(std::initializer_list<int> values) {
  std::string bytes;
  // The cast keeps the two's complement bits of a negative sample: -8 becomes 0xFFF8, written F8
  // FF.
  for (int v : values) bytes += le16(unsigned(std::uint16_t(v)));
  return bytes;
}

class WavFiles : public ::testing::Test {
 protected:
  String path(const std::string& name) const { return String((folder / name).c_str()); }
  TempFolder folder;
};

TEST_F(WavFiles, WritesTheFixedHeaderAndTheSamplesByteForByte) {
  struct Case {
    int channels, rate;
    std::vector<std::int16_t> samples;
  };
  // The last case has no frames, and its file must still be a complete 44-byte header with a data
  // size of 0.
  const Case cases[] = {{1, 44100, {0, 1, -1, 32767, -32768}}, {2, 48000, {1, -2, 300, -400}}, {1, 44100, {}}};
  for (const Case& c : cases) {
    const int frames = int(c.samples.size()) / c.channels;
    ASSERT_TRUE(writeWav(c.channels, c.rate, frames, c.samples.data(), path("out.wav")));
    std::string expected = header44(unsigned(c.channels), unsigned(c.rate), unsigned(frames));
    for (std::int16_t s : c.samples) expected += le16(std::uint16_t(s));
    EXPECT_EQ(folder.read("out.wav"), expected) << c.channels << " channels, " << frames << " frames";
  }
}

TEST_F(WavFiles, FloatsSaturateAtTheSixteenBitRangeAndNonFiniteSamplesBecomeSilence) {
  const float inputs[] = {0.5f, 1.5f, -1.5f, 1.0f, -1.0f, -0.99999f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};
  // The scale is 32767 and the fraction is cut towards zero: 0.5 gives 16383.5 and so 16383, and
  // -0.99999 gives -32766. Thus -1.0 maps to -32767, and -32768 appears only by saturation.
  // Infinity becomes 0 rather than the maximum.
  const std::int16_t expected[] = {16383, 32767, -32768, 32767, -32767, -32766, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(floatToPcm16(inputs[i]), expected[i]) << inputs[i];
  EXPECT_EQ(addPcm16(30000, 10000), 32767);
  EXPECT_EQ(addPcm16(-30000, -10000), -32768);
  EXPECT_EQ(addPcm16(100, -300), -200);
}

TEST_F(WavFiles, AWriteThatCannotCreateItsFileFailsAndLeavesNoFile) {
  const std::int16_t one = 1;
  EXPECT_FALSE(writeWav(1, 44100, 1, &one, path("no-such-folder/out.wav")));
  // The writer must not create the missing parent folder either.
  EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
}

TEST_F(WavFiles, ReadsBackWhatItWrote) {
  const std::vector<std::int16_t> stereo = {1, -1, 2, -2, 32767, -32768};
  ASSERT_TRUE(writeWav(2, 48000, 3, stereo.data(), path("s.wav")));
  std::vector<std::int16_t> samples;
  WavHeader header;
  // The last argument is the bytes per frame, 4 for 16-bit stereo, so 12 data bytes count as 3
  // frames.
  EXPECT_EQ(readWav(path("s.wav"), samples, header, 4), 3);
  EXPECT_EQ(samples, stereo);
  EXPECT_EQ(header.channels, 2);
  EXPECT_EQ(header.sampleRate, 48000u);

  std::vector<float> floats;
  const std::vector<std::int16_t> mono = {32767, -16384, 0};
  ASSERT_TRUE(writeWav(1, 44100, 3, mono.data(), path("m.wav")));
  EXPECT_EQ(readWavFloats(path("m.wav"), floats, header, 2), 3);
  ASSERT_EQ(floats.size(), 3u);
  EXPECT_FLOAT_EQ(floats[0], 1.0f);
  // Reading divides by 32767, the same scale as floatToPcm16, so full scale comes back as exactly
  // 1.
  EXPECT_FLOAT_EQ(floats[1], -16384.0f / 32767.0f);
}

TEST_F(WavFiles, FindsTheDataChunkBehindExtendedFormatListAndOtherChunks) {
  const std::string data = "data" + le32(6) + samples16({7, -8, 9});
  // A reader that assumes data at byte 44 fails on all of these. The third LIST declares 5 bytes
  // but occupies 6, because RIFF chunks start at even offsets; skipping only 5 would misread the
  // next tag.
  const std::string layouts[] = {
      riff(fmtChunk(1, 1, 48000, 16, le16(0)) + data),
      riff(fmtChunk(1, 1, 48000, 16) + "LIST" + le32(26) + std::string(26, 'x') + data),
      riff(fmtChunk(1, 1, 48000, 16) + "LIST" + le32(5) + std::string(6, 'x') + data),  // odd size, padded
      riff(fmtChunk(1, 1, 48000, 16) + "fact" + le32(4) + le32(3) + "junk" + le32(100) + std::string(100, 'j') + data),
  };
  for (const std::string& bytes : layouts) {
    folder.write("in.wav", bytes);
    std::vector<std::int16_t> samples;
    WavHeader header;
    ASSERT_EQ(readWav(path("in.wav"), samples, header, 2), 3);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{7, -8, 9}));
  }
}

TEST_F(WavFiles, HostileFilesAreRefusedAndLeaveTheBufferAsItWas) {
  // A valid format chunk, so the cases built on it can be refused only for what follows it.
  const std::string good = fmtChunk(1, 1, 48000, 16);
  const std::string cases[] = {
      "",
      "RIFF",
      riff(fmtChunk(3, 1, 48000, 32) + "data" + le32(4) + "abcd"),        // float samples
      riff(fmtChunk(1, 1, 48000, 8) + "data" + le32(4) + "abcd"),         // 8 bits
      riff(fmtChunk(1, 3, 48000, 16) + "data" + le32(6) + "abcdef"),      // three channels
      riff(fmtChunk(1, 0, 48000, 16) + "data" + le32(4) + "abcd"),        // no channel
      riff(good + "data" + le32(0x7FFFFFF0) + "abcd"),                    // data past the end
      riff(good + "LIST" + le32(0xFFFFFFF0) + "abcd"),                    // chunk past the end
      riff(good),                                                         // no data chunk
      riff("data" + le32(2) + "ab" + good),                               // data before fmt
      riff("fmt " + le32(8) + "abcdefgh" + "data" + le32(2) + "ab"),      // short fmt
      "RIFX" + std::string(40, '\0'),
  };
  for (const std::string& bytes : cases) {
    folder.write("bad.wav", bytes);
    // The 42 here and the 9 below are sentinels: a refused file must change neither the samples
    // nor the header.
    std::vector<std::int16_t> samples = {42};
    WavHeader header;
    header.channels = 9;
    EXPECT_EQ(readWav(path("bad.wav"), samples, header, 2), 0) << bytes.size();
    EXPECT_EQ(samples, std::vector<std::int16_t>{42});
    EXPECT_EQ(header.channels, 9);
  }
  std::vector<std::int16_t> samples;
  WavHeader header;
  EXPECT_EQ(readWav(path("missing.wav"), samples, header, 2), 0);
}

TEST_F(WavFiles, ARateOrChannelCountOtherThanTheRecordersIsLoggedAndReadAnyway) {
  const std::vector<std::int16_t> mono = {5, 6};
  ASSERT_TRUE(writeWav(1, 44100, 2, mono.data(), path("m.wav")));
  // The log may already hold lines, so the expected ones are counted from here.
  const int before = debugLogLines().count;
  std::vector<std::int16_t> samples;
  WavHeader header;
  EXPECT_EQ(readWav(path("m.wav"), samples, header, 2), 2);
  const M_<String>& lines = debugLogLines();
  ASSERT_EQ(lines.count, before + 2);
  // The rate is compared before the channels, and the order of the lines is part of the check.
  EXPECT_STREQ(lines[unsigned(before)].text(), "***warning wavHeader.sampleRate != g_sampleRate");
  EXPECT_STREQ(lines[unsigned(before + 1)].text(), "***warning wavHeader.numChannels != g_numOfChannels");
}

TEST_F(WavFiles, AStereoFileReadAtTwoBytesPerFrameGetsZerosWhereTheDataEnds) {
  const std::vector<std::int16_t> stereo = {1, 2, 3, 4};
  ASSERT_TRUE(writeWav(2, 48000, 2, stereo.data(), path("s.wav")));
  std::vector<std::int16_t> samples;
  WavHeader header;
  // The 8 data bytes at 2 bytes per frame count as 4 frames. The buffer is sized for 4 frames of
  // the header's 2 channels, 8 samples, of which the file fills the first 4.
  EXPECT_EQ(readWav(path("s.wav"), samples, header, 2), 4);
  EXPECT_EQ(samples, (std::vector<std::int16_t>{1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST_F(WavFiles, DurationsAreCheckedBeforeAnythingIsAllocated) {
  EXPECT_EQ(checkedSampleCount(2), 88200);
  EXPECT_EQ(checkedSampleCount(0), 0);
  // NaN fails every ordered comparison, so a test for negative or too large values alone would let
  // it through. 1e6 seconds at 44100 Hz is 44.1 billion samples, beyond a 32-bit int.
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e6f})
    EXPECT_THROW(checkedSampleCount(bad), WavDurationFault) << bad;
}

// sox's soxi, when installed, agrees on channels, rate and length of every kind written.
TEST_F(WavFiles, SoxiReadsTheWrittenFiles) {
  REQUIRE_PEER("soxi");
  struct Case {
    int channels, rate, frames;
  };
  for (const Case& c : {Case{1, 44100, 4410}, Case{2, 48000, 480}, Case{1, 44100, 0}}) {
    std::vector<std::int16_t> samples(std::size_t(c.channels * c.frames), 100);
    ASSERT_TRUE(writeWav(c.channels, c.rate, c.frames, samples.data(), path("x.wav")));
    // Each call overwrites the same report, so its text is returned before the next one runs.
    // Standard error goes there too, which puts soxi's own complaint in the failure message.
    const auto soxi = [&](const char* option) {
      const std::string command = std::string("soxi ") + option + " '" + (folder / "x.wav") + "' > '" +
                                  (folder / "report.txt") + "' 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << folder.read("report.txt");
      return folder.read("report.txt");
    };
    EXPECT_EQ(soxi("-c"), std::to_string(c.channels) + "\n");
    EXPECT_EQ(soxi("-r"), std::to_string(c.rate) + "\n");
    // soxi -s counts samples per channel, so the stereo case expects 480, not 960.
    EXPECT_EQ(soxi("-s"), std::to_string(c.frames) + "\n");
  }
}

}  // namespace
