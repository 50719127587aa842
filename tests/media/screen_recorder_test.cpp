/*
 * Drives the screen recorder from start through clock blocks and drawn frames to stop, then checks
 * the ring's bytes or the PNG files written from it. The recorder is one program-wide object, so
 * the fixture installs its own folder, time and clock factory before a test and takes them out
 * afterwards. The fake clock decides how far the ring moves: captureSoundBlocks takes the waiting
 * blocks, then captureFrameToRing fills the slots they stand for, and stopRecording writes the
 * ring out. The last test uses SDL's sound capture as the clock instead.
 */
#include "media/screen_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/movie_recording.h"
#include "nodes/settings.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "render/frame_capture.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/video_fixture.h"
#include "tests/peer_programs.h"
#include "ui/png_writer.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"

namespace {

constexpr int kWidth = 4, kHeight = 2;

// A clock whose blocks the test hands out.
class FakeClock : public RecorderClock {
 public:
  explicit FakeClock(bool present) : present_(present) {}
  bool open() override { return present_; }
  void close() override {}
  // Appends kBlockSamples samples of value 7 for each pending block and hands all the blocks over
  // at once. The count is saved before pending is zeroed, so a second call without new blocks
  // returns 0 and adds nothing.
  int takeBlocks(std::vector<std::int16_t>& samples) override {
    const int taken = pending;
    samples.insert(samples.end(), std::size_t(taken) * ScreenRecorder::kBlockSamples, 7);
    pending = 0;
    return taken;
  }
  // Only looks at pending and does not consume it; the answer stays true until takeBlocks empties
  // the clock.
  bool takeNotification() override { return pending > 0; }

  int pending = 0;

 private:
  bool present_;
};

// std::tm counts years from 1900 and months from 0, so 126 and 2 mean March 2026. The fixed time
// makes the folder name predictable: 260305_090703.
std::tm fifthOfMarch2026() {
  std::tm time{};
  time.tm_year = 126;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 9;
  time.tm_min = 7;
  time.tm_sec = 3;
  return time;
}

class ScreenRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousMessages = setMessageSink(&messages);
    previousSettings = settingsNode;
    settingsNode = new Settings;
    ScreenRecorder& recorder = screenRecorder();
    recorder.screenshotFolder = String(in.folder.path().c_str());
    // The prefix carries folders of its own, yet only its last part, "frame", shows up in the file
    // names that frameFile expects.
    recorder.framePrefix = "/scenes/of/mine/frame";
    recorder.localTime = fifthOfMarch2026;
    recorder.makeClock = [this] {
      auto made = std::make_unique<FakeClock>(clockPresent);
      // A borrowed pointer: the recorder owns the clock, and each new recording that asks for one
      // overwrites this. Tests may use it only while a recording runs.
      clock = made.get();
      return std::unique_ptr<RecorderClock>(std::move(made));
    };
  }
  void TearDown() override {
    ScreenRecorder& recorder = screenRecorder();
    // Stopping writes files and may report messages, so it comes first, while the temporary
    // folder, the fixed time and the test's message sink are still in place.
    if (recorder.recording) stopRecording();
    // The factory set in SetUp captures this fixture, so it must not outlive it in the global
    // recorder.
    recorder.makeClock = makeSoundCaptureClock;
    recorder.localTime = nullptr;
    recorder.framePrefix = "";
    recorder.screenshotFolder = "";
    g_mouseX = g_mouseY = 0;
    settingsNode = previousSettings;
    setMessageSink(previousMessages);
  }

  // One drawn frame of one colour after `blocks` blocks of the clock.
  void drawFrame(int blocks, std::uint32_t color) {
    // The blocks must be taken before the frame is captured, because they set how many slots this
    // frame fills. With 0 blocks the frame leaves no trace in the ring.
    clock->pending = blocks;
    captureSoundBlocks();
    const std::vector<std::uint32_t> pixels(kWidth * kHeight, color);
    captureFrameToRing(kWidth, pixels.data(), kWidth, kHeight);
  }
  std::string frameFile(int m) const {
    char name[32];
    std::snprintf(name, sizeof name, "260305_090703/frame%04d.png", m);
    return in.folder / name;
  }

  InTempFolder in;
  RecordingMessageSink messages;
  MessageSink* previousMessages = nullptr;
  Ptr<Settings> previousSettings;
  bool clockPresent = true;
  FakeClock* clock = nullptr;
};

}  // namespace

TEST(RecordingFolders, AreNamedByTheLocalTime) {
  EXPECT_STREQ(recordingFolderName(fifthOfMarch2026()).text(), "260305_090703");
}

// Each frame fills every ring slot the clock passed since the frame before, so slow drawing repeats
// frames; a tick without a whole block stores nothing; slots never filled stay white, and the files
// run from the oldest slot on.
TEST_F(ScreenRecorderTest, SlowFramesRepeatAndTheRingIsWrittenOldestFirst) {
  ASSERT_TRUE(startRecording(kWidth, kHeight));
  drawFrame(1, 0xFF0000);
  drawFrame(3, 0x00FF00);
  drawFrame(0, 0x123456);
  drawFrame(2, 0x0000FF);
  // 1 + 3 + 0 + 2 blocks move the index to 6, which is now also the oldest slot of the ring.
  EXPECT_EQ(screenRecorder().ringIndex, 6);
  stopRecording();
  EXPECT_FALSE(g_recordingScreen);
  for (int m = 0; m < ScreenRecorder::kRingFrames; ++m) ASSERT_TRUE(std::filesystem::exists(frameFile(m))) << m;
  EXPECT_FALSE(std::filesystem::exists(frameFile(250)));
  EXPECT_EQ(firstPixelOf(frameFile(0)), (Rgb{255, 255, 255}));
  // Writing starts at slot 6, so files 0 to 243 hold the untouched slots 6 to 249. Slot 0 (red)
  // becomes file 244, slots 1 to 3 (green) files 245 to 247, and slots 4 and 5 (blue) files 248
  // and 249.
  EXPECT_EQ(firstPixelOf(frameFile(243)), (Rgb{255, 255, 255}));
  EXPECT_EQ(firstPixelOf(frameFile(244)), (Rgb{255, 0, 0}));
  for (int m = 245; m < 248; ++m) EXPECT_EQ(firstPixelOf(frameFile(m)), (Rgb{0, 255, 0})) << m;
  for (int m = 248; m < 250; ++m) EXPECT_EQ(firstPixelOf(frameFile(m)), (Rgb{0, 0, 255})) << m;
  EXPECT_TRUE(screenRecorder().ring.empty()) << "the ring is freed";
  // pngcheck is an outside program, so this stricter check of the PNG format runs only where it is
  // installed.
  if (peerInstalled("pngcheck")) {
    EXPECT_EQ(std::system(("pngcheck -q '" + frameFile(249) + "' >/dev/null").c_str()), 0);
  }
}

TEST_F(ScreenRecorderTest, FailuresAreReportedAndLeaveNoRecording) {
  clockPresent = false;
  // Both flags are raised beforehand to show that a failed start clears them, not merely that it
  // leaves them alone.
  g_recordingScreen = g_capture3dOnly = true;
  EXPECT_FALSE(startRecording(kWidth, kHeight));
  EXPECT_FALSE(g_recordingScreen || g_capture3dOnly || g_captureAfterUi || g_movieRecording);
  EXPECT_FALSE(screenRecorder().recording);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_NE(messages.requests()[0].text.find("no sound input"), std::string::npos);

  clockPresent = true;
  // 2^20 by 2^20 pixels at 3 bytes each come to 3 TiB for a single slot. The product of the two
  // sides does not fit a 32-bit int either.
  EXPECT_FALSE(startRecording(1 << 20, 1 << 20)) << "a ring beyond the machine's memory";
  EXPECT_NE(messages.requests().back().text.find("not enough memory"), std::string::npos);

  // A plain file named "taken" stands where a folder is needed, so no subfolder can be made below
  // it. Starting still succeeds; the failure shows only when stopRecording writes.
  in.folder.write("taken", "a file where the folder should go");
  screenRecorder().screenshotFolder = String((in.folder / "taken/").c_str());
  ASSERT_TRUE(startRecording(kWidth, kHeight));
  stopRecording();
  EXPECT_NE(messages.requests().back().text.find("could not be made"), std::string::npos);

  // A frame that cannot be written is told by the program's png writer, once.
  screenRecorder().screenshotFolder = String(in.folder.path().c_str());
  // A folder sitting at the path of frame 0 keeps a file from being opened there. This works only
  // because the fixed local time makes the path known in advance.
  std::filesystem::create_directories(frameFile(0));
  ASSERT_TRUE(startRecording(kWidth, kHeight));
  const size_t before = messages.requests().size();
  stopRecording();
  ASSERT_EQ(messages.requests().size(), before + 1);
  EXPECT_EQ(messages.requests().back().caption, kPngMessageCaption);
  EXPECT_NE(messages.requests().back().text.find("frame0000.png"), std::string::npos);
}

// Each picture gives a cell's x and y, its width and height, and its offset from the mouse. Cursor
// 103 takes the cell at x 384 during a drag and 288 otherwise; cursor 0 gives an 11 by 21 picture
// with no offset.
TEST(PointerPictures, FollowTheCursorAndTheViewDrags) {
  struct Case {
    int cursor;
    bool dragging;
    PointerPicture picture;
  } cases[] = {
      {103, true, {384, 209, 24, 24, -11, -11}},   {103, false, {288, 209, 24, 24, -11, -11}},
      {116, false, {96, 305, 32, 32, -2, -30}},    {107, false, {64, 305, 32, 32, -16, -13}},
      {109, false, {0, 305, 32, 32, -7, -7}},      {118, false, {160, 305, 32, 32, -7, -7}},
      {0, false, {469, 209, 11, 21, 0, 0}},
  };
  for (const Case& c : cases) {
    const PointerPicture p = pointerPictureFor(c.cursor, c.dragging);
    EXPECT_EQ(std::tie(p.cellX, p.cellY, p.width, p.height, p.offsetX, p.offsetY),
              std::tie(c.picture.cellX, c.picture.cellY, c.picture.width, c.picture.height, c.picture.offsetX,
                       c.picture.offsetY))
        << c.cursor;
  }
}

// The pointer's picture goes over the copied frame at the mouse, only while screenshotMouse is on.
TEST_F(ScreenRecorderTest, ThePointerIsDrawnAtTheMouseWhenAsked) {
  constexpr int kSide = 64;
  const std::vector<std::uint32_t> pixels(kSide * kSide, 0x808080);
  std::vector<std::uint8_t> plain(kSide * kSide * 3), withPointer(kSide * kSide * 3);
  g_mouseX = g_mouseY = 32;
  g_viewCursor.chosen = 109;
  copyFrameToBuffer(kSide, kSide, kSide, pixels.data(), plain.data());
  EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](std::uint8_t v) { return v == 0x80; }));
  settingsNode->screenshotMouse.value = true;
  copyFrameToBuffer(kSide, kSide, kSide, pixels.data(), withPointer.data());
  EXPECT_NE(plain, withPointer);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Cursor 109 has offset -7 and a 32 by 32 cell, so with the mouse at 32 it covers 25 up to
      // but not including 57 in both directions. Pixels outside must keep their grey.
      const bool inCell = x >= 25 && x < 57 && y >= 25 && y < 57;
      if (inCell) continue;
      ASSERT_EQ(withPointer[std::size_t(y * kSide + x) * 3], 0x80) << x << " " << y;
    }
}

// Every captured ring slot holds the drawn pixels as RGB bytes, clipped to the recorded size, whatever
// the alignment each row of each slot starts at: 37 columns make rows of 111 bytes.
TEST_F(ScreenRecorderTest, RingFramesHoldThePixelsAsRgb) {
  constexpr int kColumns = 37, kRows = 5, kDrawnColumns = 41, kDrawnRows = 6;
  ASSERT_TRUE(startRecording(kColumns, kRows));
  std::vector<std::uint32_t> pixels(kDrawnColumns * kDrawnRows);
  // The odd multiplier gives each pixel its own 32-bit value, so a shifted row or column is
  // noticed. Pixel 1 is 0x9E3779B1 and must be stored as 37 79 B1, its top byte dropped.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u);
  // Three waiting blocks make the single frame below fill slots 0, 1 and 2 and leave slot 3
  // untouched.
  clock->pending = 3;
  captureSoundBlocks();
  captureFrameToRing(kDrawnColumns, pixels.data(), kDrawnColumns, kDrawnRows);
  for (int slot = 0; slot < 3; ++slot) {
    const std::uint8_t* frame = screenRecorder().frame(slot);
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kColumns; ++x) {
        // The source row is 41 pixels wide and the stored row 37, so each side needs its own
        // stride; mixing them would shift every row after the first.
        const std::uint32_t p = pixels[std::size_t(y * kDrawnColumns + x)];
        const std::uint8_t* rgb = frame + std::size_t(y * kColumns + x) * 3;
        ASSERT_EQ((Rgb{rgb[0], rgb[1], rgb[2]}), (Rgb{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)}))
            << slot << " " << x << " " << y;
      }
  }
  EXPECT_EQ(screenRecorder().frame(3)[0], 255) << "a slot not reached stays white";
}

// The real clock: the capture device (SDL's file driver here) moves the ring on in 40 ms blocks.
TEST(SoundCaptureClock, TicksInWholeBlocks) {
  TempFolder folder;
  shutDownSound();
  // SDL reads its driver choice when audio is opened, so sound is shut down above and these
  // variables are set before startRecording opens it again.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", (folder / "in.raw").c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (folder / "out.raw").c_str(), 1);
  folder.write("in.raw", std::string(960000, '\0'));
  ScreenRecorder& recorder = screenRecorder();
  ASSERT_TRUE(startRecording(2, 2)) << soundError();
  bool ticked = false;
  // Waits in 10 ms steps for at most about 3 seconds, so a device that never delivers fails the
  // test instead of hanging it.
  for (int i = 0; i < 300 && !ticked; ++i) {
    ticked = takeRecorderTick();
    if (!ticked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ticked);
  captureSoundBlocks();
  // More than one block may have arrived by now, so only a lower bound can be checked.
  EXPECT_GE(recorder.ringIndex, 1);
  recorder.screenshotFolder = String(folder.path().c_str());
  stopRecording();
  shutDownSound();
  unsetenv("SDL_AUDIODRIVER");
}
