#include "media/wave_marks.h"

#include <gtest/gtest.h>

#include "media/sound_nodes.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/wave_fixture.h"

namespace {

// An analyser on `periods` periods of a sine of 480 samples.
class WaveMarks : public ::testing::Test {
 protected:
  void load(int periods) {
    writeSineWav("sine.wav", 48000, 480, periods, 0.5);
    wave->file.value = "sine.wav";
    wave->update();
  }

  InTempFolder inFolder;
  Ptr<WaveToPoly> wave = new WaveToPoly;
};

}  // namespace

// The update sorts the marks and, once samples are read, drops those past them.
TEST_F(WaveMarks, TheUpdateReadsTheFileAndKeepsTheMarksInside) {
  wave->cycle.value = M_<int>{5000, 30, 4799, 4800};
  wave->cMark.value = 3;
  wave->file.value = "missing.wav";
  wave->update();
  EXPECT_EQ(wave->sampleCount, 0);
  EXPECT_EQ(wave->cycle.value, (M_<int>{30, 4799, 4800, 5000})) << "without samples the marks stay";
  load(10);
  EXPECT_EQ(wave->sampleCount, 4800);
  EXPECT_EQ(wave->sampleRate, 48000);
  EXPECT_NEAR(wave->samples[120], 0.5, 1e-4);
  EXPECT_EQ(wave->cycle.value, (M_<int>{30, 4799}));
  EXPECT_EQ(wave->cMark.value, 1);
}

// The node's buttons: a grid every windowSize / 2 samples (none for a step below 1), the deletion
// of the current mark (not of the last one), and clearing.
TEST_F(WaveMarks, ButtonsLayDeleteAndClearMarks) {
  std::vector<std::int16_t> silence(20000, 0);
  writeWav(1, 48000, 20000, silence.data(), "long.wav");
  wave->file.value = "long.wav";
  wave->update();
  wave->cMark.value = 3;
  wave->addMark.set(true);
  EXPECT_EQ(wave->cycle.value, (M_<int>{0, 4096, 8192, 12288, 16384}));
  EXPECT_EQ(wave->cMark.value, 0);
  wave->windowSize.value = 1;
  wave->addMark.set(true);
  EXPECT_EQ(wave->cycle.value.count, 0);

  wave->cycle.value = M_<int>{10, 20, 30};
  wave->cMark.value = 2;
  wave->deleteMark.set(true);
  EXPECT_EQ(wave->cycle.value, (M_<int>{10, 20}));
  EXPECT_EQ(wave->cMark.value, 1);
  EXPECT_EQ(wave->viewFrom.value, 20);
  wave->deleteMark.set(true);
  wave->deleteMark.set(true);
  EXPECT_EQ(wave->cycle.value, (M_<int>{10})) << "the last mark stays";
  wave->clear.set(true);
  EXPECT_EQ(wave->cycle.value.count, 0);
  EXPECT_EQ(wave->cMark.value, 0);
}

// Snapping climbs from a non-negative sample to the neighbouring maximum and descends from a
// negative one to the minimum; a mark outside the samples stays.
TEST_F(WaveMarks, SnappingFindsTheNeighbouringExtremum) {
  load(2);
  struct Case {
    int mark, snapped;
  } cases[] = {{100, 120}, {150, 120}, {300, 360}, {400, 360}, {0, 120}, {959, 840}};
  for (const Case& c : cases) {
    wave->cycle.value = M_<int>{c.mark};
    wave->cMark.value = 0;
    snapCurrentMark(*wave);
    EXPECT_EQ(wave->cycle.value.data[0], c.snapped) << c.mark;
  }
  wave->cycle.value = M_<int>{5000};
  snapCurrentMark(*wave);
  EXPECT_EQ(wave->cycle.value.data[0], 5000);
}
