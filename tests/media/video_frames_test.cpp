/*
 * Checks how a video's chosen file is split into the parts of a numbered sequence name, how a
 * timeline frame becomes a file number and a file name, and how a png is read into a frame. The
 * name tests touch no files; the reading test writes its own pictures into a temporary folder.
 */
#include "media/video_frames.h"

#include <gtest/gtest.h>

#include "media/media_files.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/video_fixture.h"

TEST(VideoSequenceNames, SplitTheChosenFileIntoPrefixDigitsAndName) {
  // Only digits at the end of the name, before the extension, are counted: shot0012 gives 4. The
  // dot in the folder dir.v2 starts no extension, so x12 still gives 2.
  struct Case {
    const char* file;
    const char* prefix;
    int digits;
    const char* name;
  } cases[] = {
      {"C:\\seq\\shot0012.png", "C:\\seq\\shot", 4, "shot0012.png"},
      {"/frames/take.png", "/frames/take", 0, "take.png"},
      {"/frames/0007.png", "/frames/", 4, "0007.png"},
      {"dir.v2/x12", "dir.v2/x", 2, "x12"},
      {"", "", 0, ""},
  };
  for (const Case& c : cases) {
    Video video;
    video.file.value = c.file;
    video.update();
    EXPECT_STREQ(video.sequencePrefix.text(), c.prefix) << c.file;
    EXPECT_EQ(video.digitCount, c.digits) << c.file;
    EXPECT_STREQ(video.sequenceName.text(), c.name) << c.file;
  }
}

TEST(VideoSequenceNames, FrameFileNamesPadToTheDigitsAndNeverCut) {
  EXPECT_STREQ(makeFrameFileName("C:\\seq\\shot", 15, 4).text(), "C:\\seq\\shot0015.png");
  EXPECT_STREQ(makeFrameFileName("shot", 12345, 4).text(), "shot12345.png");
  EXPECT_STREQ(makeFrameFileName("take", 3, 0).text(), "take3.png");
}

// frameRef maps timeline frames to file numbers inside the list; past it the frame is the number.
TEST(VideoSequenceNames, FrameRefMapsTimelineFramesInsideTheList) {
  Video video;
  video.frameRef.value = M_<int>{5, 5, 6};
  const int expected[] = {5, 5, 6, 3};
  for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(frameFileNumber(video, frame), expected[frame]) << frame;
  EXPECT_EQ(frameFileNumber(video, 12), 12) << "an offset past the list never consults it";
}

TEST(PngFrames, ReadOnlyRgbFilesOfTheAskedSizeAndKeepThePictureOtherwise) {
  InTempFolder in;
  ASSERT_TRUE(writeSolidPng("red.png", 4, 3, {200, 10, 20}));
  ASSERT_TRUE(writeSolidPng("small.png", 2, 3, {0, 255, 0}));
  in.folder.write("text.png", "not a picture at all");
  VideoFrame frame;
  ASSERT_TRUE(readPngFrame("red.png", 4, 3, frame));
  // 4 * 3 pixels of 3 bytes make 36, so index 35 is the last pixel's blue.
  ASSERT_EQ(frame.rgb.size(), 36u);
  EXPECT_EQ(frame.rgb[0], 200);
  EXPECT_EQ(frame.rgb[35], 20);

  struct Case {
    const char* file;
    const char* logged;
  } refusals[] = {
      {"small.png", nullptr},
      {"missing.png", "failed to open png file"},
      {"text.png", "not recognized as a PNG file"},
  };
  for (const Case& c : refusals) {
    // Taken before the read, so that only lines logged by this case are searched.
    const int from = debugLogLines().count;
    EXPECT_FALSE(readPngFrame(c.file, 4, 3, frame)) << c.file;
    EXPECT_TRUE(!c.logged || loggedSince(from, c.logged)) << c.file;
    // small.png has no red, so a first byte of 200 shows that the refused picture did not
    // overwrite the frame.
    EXPECT_EQ(frame.rgb[0], 200) << c.file << ": the last picture stays";
  }
}
