#include "media/video_panel.h"

#include <gtest/gtest.h>

#include <fstream>

#include "anim/anim.h"
#include "app/class_key_dispatch.h"
#include "app/key_binding_tables.h"
#include "app/data_folders.h"
#include "app/media_file_actions.h"
#include "core/editor_hooks.h"
#include "ui/file_dialog.h"
#include "core/edit_mode.h"
#include "core/program_state.h"
#include "media/media_files.h"
#include "media/video_operations.h"
#include "nodes/settings.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "tests/app/shell_input.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/video_fixture.h"
#include "ui/control_panel.h"
#include "ui/window_stack.h"

namespace {

constexpr int kWidth = 8, kHeight = 6;

// A 32-bit BMP mask: alpha 0 everywhere but the top-left pixel, which is (200, 100, 50) at alpha
// 255; the header carries the given size.
void writeMask(const std::string& path, int width, int height, int pixelsWritten) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  auto put32 = [&](int at, int value) {
    for (int i = 0; i < 4; ++i) bytes[std::size_t(at + i)] = char((value >> (8 * i)) & 0xFF);
  };
  put32(18, width);
  put32(22, height);
  bytes[28] = 32;
  for (int i = 0; i < pixelsWritten; ++i) {
    const bool topLeft = i == (height - 1) * width;  // rows from the bottom
    const char pixel[4] = {char(50), char(100), char(200), char(topLeft ? 255 : 0)};
    bytes.append(pixel, 4);
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// A Video of the sequence shot0012.png .. shot0016.png (8 x 6, grey 120 .. 160) shown in the video
// panel, its Anim in the node panel, the scene file beside them.
class VideoPanelTest : public ShellInput {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    previousSettings = settingsNode;
    settingsNode = new Settings;
    previousMessages = setMessageSink(&messages);
    previousFileName = currentFileName;
    currentFileName = String((in.folder / "scene.wrl").c_str());
    writeGreySequence(in.folder / "shot", 12, 5, kWidth, kHeight, 4);
    video->file.value = String((in.folder / "shot0012.png").c_str());
    anim->video.value = video.get();
    nodeControlPanel = new ControlPanel;
    nodeControlPanel->showNode(anim.get());
    showWindowOnTop(nodeControlPanel.get());
    showMediaNodePanel(video.get());
    panel = videoControlPanel.get();
  }
  void TearDown() override {
    closeWindow(panel);
    closeWindow(nodeControlPanel.get());
    videoControlPanel = nullptr;
    nodeControlPanel = nullptr;
    currentFileName = previousFileName;
    setMessageSink(previousMessages);
    settingsNode = previousSettings;
    ShellInput::TearDown();
  }

  std::uint32_t framePixel(int x, int y) const {
    return panel->pixels.data[(y + VideoControlPanel::kTitleRow) * panel->width + x] & 0xFFFFFF;
  }
  std::string lastMessage() const { return messages.requests().empty() ? "" : messages.requests().back().text; }

  InTempFolder in;
  Ptr<Video> video = new Video;
  Ptr<Anim> anim = new Anim;
  VideoControlPanel* panel = nullptr;
  RecordingMessageSink messages;
  MessageSink* previousMessages = nullptr;
  Ptr<Settings> previousSettings;
  String previousFileName;
};

}  // namespace

// The panel takes the frame size under its title row and shows file frameOffset + currentFrame; a
// frame of another size leaves the last picture.
TEST_F(VideoPanelTest, ShowsTheCurrentFrameAndKeepsTheLastPictureOverAWrongSizedOne) {
  ASSERT_TRUE(isWindowOpen(panel));
  EXPECT_EQ(panel->width, VideoControlPanel::kMinimumWidth) << "a small picture keeps the title row whole";
  EXPECT_EQ(panel->height, VideoControlPanel::kMinimumHeight);
  EXPECT_EQ(panel->frameOffset, 12);
  EXPECT_EQ(framePixel(3, 2), 0x787878u) << "file 12, grey 120";

  video->currentFrame = 3;
  panel->paint();
  EXPECT_EQ(framePixel(0, 0), 0x969696u) << "file 15, grey 150";
  EXPECT_STREQ(video->frameFileName.text(), (in.folder / "shot0015.png").c_str());

  writeSolidPng(in.folder / "shot0016.png", kWidth + 1, kHeight, {0, 0, 255});
  video->currentFrame = 4;
  panel->paint();
  EXPECT_EQ(framePixel(0, 0), 0x969696u) << "the wider frame is not shown";
}

// The panel's open button asks for a sequence; the chosen file goes to the panel's Video: its name,
// size and first frame.
// The video panel opens at a place of its own: the node panel showing the Anim stays in sight.
TEST_F(VideoPanelTest, OpensClearOfTheNodePanel) {
  const ControlPanel& node = *nodeControlPanel;
  const bool apart = panel->x >= node.x + node.width || node.x >= panel->x + panel->width ||
                     panel->y >= node.y + node.height || node.y >= panel->y + panel->height;
  EXPECT_TRUE(apart) << "video panel at " << panel->x << ", " << panel->y << ", node panel at " << node.x
                     << ", " << node.y << " " << node.width << " x " << node.height;
}

TEST_F(VideoPanelTest, AChosenSequenceResizesThePanel) {
  writeSolidPng(in.folder / "wide_01.png", 300, 50, {255, 0, 0});
  g_editorHooks.openPngSequenceDialog = openPngSequenceCommand;
  const String previousFolder = g_currentFolder;
  g_currentFolder = String(in.folder.path().c_str());
  ASSERT_EQ(panel->fieldButtons.count, 1);
  panel->fieldButtons[0u]->act();
  ASSERT_TRUE(g_fileDialog);
  openChosenPngSequence("wide_01");
  g_currentFolder = previousFolder;
  g_editorHooks.openPngSequenceDialog = nullptr;
  EXPECT_STREQ(video->sequenceName.text(), "wide_01.png");
  EXPECT_EQ(panel->width, 300);
  EXPECT_EQ(panel->height, 50 + VideoControlPanel::kTitleRow);
  EXPECT_EQ(framePixel(299, 49), 0xFF0000u);
}

TEST_F(VideoPanelTest, PeriodFromTheFilesFoundAndKeptWithFewerThanTwo) {
  setPeriodFromVideo();
  EXPECT_EQ(video->frameRef.value, (M_<int>{0, 1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(anim->period.value, 4.0 / 25);

  writeSolidPng(in.folder / "solo7.png", kWidth, kHeight, {1, 1, 1});
  panel->setVideoFile(String((in.folder / "solo7.png").c_str()));
  setPeriodFromVideo();
  EXPECT_DOUBLE_EQ(anim->period.value, 4.0 / 25) << "one file keeps the period";
  EXPECT_NE(lastMessage().find("period stays"), std::string::npos) << lastMessage();
}

TEST(VideoFrameRepeat, RepeatsTheEntryInPlace) {
  struct Case {
    M_<int> before;
    int first, count;
    M_<int> after;
  } cases[] = {
      {{3, 4, 5}, 1, 2, {3, 4, 4, 4, 5}},
      {{0, 1, 2}, 2, 1, {0, 1, 2, 2}},
      {{0, 1, 2}, 3, 2, {0, 1, 2}},
      {{}, 0, 2, {}},
      {{7}, 0, 0, {7}},
  };
  for (const Case& c : cases) {
    Video video;
    video.frameRef.value = c.before;
    repeatVideoFrame(video, c.first, c.count);
    EXPECT_EQ(video.frameRef.value, c.after) << c.first << " " << c.count;
  }
}

// Output frames go beside the scene file, numbered from the first number with the sequence's
// digits, each holding its frameRef file; a frame without an entry stops with a message.
TEST_F(VideoPanelTest, OutputFramesAreWrittenBesideTheSceneFile) {
  video->frameRef.value = M_<int>{14, 12, 16};
  ASSERT_TRUE(writeVideoOutputFrames(*video, 7, 3));
  EXPECT_EQ(firstPixelOf(in.folder / "output/frame0007.png"), (Rgb{140, 140, 140}));
  EXPECT_EQ(firstPixelOf(in.folder / "output/frame0008.png"), (Rgb{120, 120, 120}));
  EXPECT_EQ(firstPixelOf(in.folder / "output/frame0009.png"), (Rgb{160, 160, 160}));

  EXPECT_FALSE(writeVideoOutputFrames(*video, 0, 4));
  EXPECT_NE(lastMessage().find("no entry in the video's frameRef"), std::string::npos) << lastMessage();
  currentFileName = "";
  EXPECT_FALSE(writeVideoOutputFrames(*video, 0, 1));
}

// Ctrl M in the animation mode blends the mask over the selected frames: each file once, even where
// frameRef repeats it; alpha 0 keeps (frame x 255) >> 8, alpha 255 gives (mask x 255) >> 8.
TEST_F(VideoPanelTest, CtrlMBlendsTheMaskOverEachSelectedFileOnce) {
  clearKeyMaps();
  fillInitialKeyMaps();
  registerShortcutKeys();
  currentScene->mode.value = kAnimationModeBit;
  writeSolidPng(in.folder / "shot0012.png", kWidth, kHeight, {255, 255, 255});
  writeSolidPng(in.folder / "shot0013.png", kWidth, kHeight, {100, 100, 100});
  settingsNode->alphaMaskFile.value = String((in.folder / "mask.bmp").c_str());
  video->frameRef.value = M_<int>{12, 12, 13, 14};
  anim->period.value = 1;
  anim->stepsPerSecond.value = 2;
  anim->selectionStart = 0;
  anim->selectionEnd = 1;  // n = 1 x 1 x 2 rounded: timeline frames 0 .. 2, files 12, 12, 13

  struct BadMask {
    int width, height, pixels;
  } badMasks[] = {{kWidth, kHeight, kWidth * kHeight - 1}, {kWidth + 1, kHeight, (kWidth + 1) * kHeight}};
  for (const BadMask& bad : badMasks) {
    writeMask(in.folder / "mask.bmp", bad.width, bad.height, bad.pixels);
    keyCommandCtrlM();
    EXPECT_NE(lastMessage().find("is not a 32-bit BMP picture"), std::string::npos) << lastMessage();
    EXPECT_EQ(firstPixelOf(in.folder / "shot0012.png"), (Rgb{255, 255, 255}));
  }

  writeMask(in.folder / "mask.bmp", kWidth, kHeight, kWidth * kHeight);
  keyDown(vkControl, vkLeftControl);
  keyDown('M');
  keyUp('M');
  keyUp(vkControl, vkLeftControl);
  VideoFrame frame;
  ASSERT_TRUE(readPngFrame((in.folder / "shot0012.png").c_str(), kWidth, kHeight, frame));
  EXPECT_EQ((Rgb{frame.rgb[0], frame.rgb[1], frame.rgb[2]}), (Rgb{199, 99, 49})) << "mask x 255 >> 8";
  EXPECT_EQ(frame.rgb[3], 254) << "file 12 blended once: 255 gives 254, not 253";
  ASSERT_TRUE(readPngFrame((in.folder / "shot0013.png").c_str(), kWidth, kHeight, frame));
  EXPECT_EQ(frame.rgb[3], 99);
  EXPECT_EQ(firstPixelOf(in.folder / "shot0014.png"), (Rgb{140, 140, 140})) << "past the selection";
}
