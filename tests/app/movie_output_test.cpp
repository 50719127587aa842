// The animation's movie commands from the animation menu and F12's screenshot: frame counts and names,
// the movie's extension, the encoder's arguments (batch text and argument vector), refusals that write
// nothing, frames showing the animation at their slider positions, and the screenshot's name.

#include "app/movie_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "anim/anim.h"
#include "app/current_file.h"
#include "app/data_folders.h"
#include "core/editor_hooks.h"
#include "core/scene.h"
#include "media/screen_recorder.h"
#include "media/wav_files.h"
#include "nodes/export_options.h"
#include "platform/device.h"
#include "platform/message_box.h"
#include "platform/spawn.h"
#include "render/frame_capture.h"
#include "tests/app/recording_programs.h"
#include "tests/peer_programs.h"
#include "tests/platform/folders_temp.h"
#include "tests/render/recording_device.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/window.h"

namespace {

// Every pixel read back carries the open animation's slider in its red channel.
class SliderDevice : public RecordingDevice {
 public:
  Anim* anim = nullptr;
  bool readBackBuffer(std::vector<uint32_t>& pixels) override {
    const uint32_t red = anim ? uint32_t(anim->slider.value * 200 + 0.5f) : 0;
    pixels.assign(size_t(backBufferWidth()) * size_t(backBufferHeight()), 0xFF000000u | (red << 16) | 0x3040);
    return true;
  }
};

class MovieOutput : public SceneTreeTest {
 public:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    previousSink = setMessageSink(&messages);
    open("DEF walk Anim { period 4 stepsPerSecond 25 }\n");
    anim = dynamic_cast<Anim*>(currentScene->children.value[0].get());
    movie = new ExportMovie();
    movie->avi.value = false;
    currentScene->exportMovie.value = movie.get();
    animPanel = new ControlPanel;
    showWindowOnTop(animPanel.get());
    animPanel->showNode(anim);
    previousPath = g_currentFilePath;
    g_currentFilePath = String((folder / "walk.qltx").c_str());
  }
  void TearDown() override {
    animPanel->layoutNode(nullptr);
    animPanel = nullptr;
    g_currentFilePath = previousPath;
    g_editorHooks.copyFrameToMovieBuffer = nullptr;
    g_device.reset();
    setMessageSink(previousSink);
    resetUserInterface();
    SceneTreeTest::TearDown();
  }
  void chooseFormat(bool mpg, bool mp4, bool avi, bool flv) {
    movie->mpg.value = mpg;
    movie->mp4.value = mp4;
    movie->avi.value = avi;
    movie->flv.value = flv;
  }
  std::string lastMessage() const {
    return messages.requests().empty() ? std::string() : messages.requests().back().text;
  }
  std::string encoder() const { return encoderProgram(); }

  TempFolder folder;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  Anim* anim = nullptr;
  Ptr<ExportMovie> movie;
  Ptr<ControlPanel> animPanel;
  String previousPath;
};

TEST_F(MovieOutput, FrameCountsDigitsAndNames) {
  struct Case {
    int steps;
    double period;
    int count, digits;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {9, 1, 10, 2, "walk00.png", "walk09.png"},
      {99, 1, 100, 3, "walk000.png", "walk099.png"},
      {25, 4, 101, 3, "walk000.png", "walk100.png"},
  };
  for (const Case& c : cases) {
    anim->stepsPerSecond.value = c.steps;
    anim->period.value = c.period;
    const MovieFrames frames = movieFramesOf(*anim);
    EXPECT_EQ(frames.count, c.count);
    EXPECT_EQ(frames.digits, c.digits);
    EXPECT_STREQ(movieFrameName("walk", 0, frames.digits).text(), c.first);
    EXPECT_STREQ(movieFrameName("walk", frames.count - 1, frames.digits).text(), c.last);
  }
}

TEST_F(MovieOutput, TheExtensionPrefersMpgThenMp4ThenAviThenFlv) {
  struct Case {
    bool mpg, mp4, avi, flv;
    const char* extension;
  };
  const Case cases[] = {
      {true, true, true, true, ".mpg"}, {false, true, true, false, ".mp4"}, {false, false, true, true, ".avi"},
      {false, false, false, true, ".flv"}, {false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    chooseFormat(c.mpg, c.mp4, c.avi, c.flv);
    EXPECT_STREQ(movieExtension(*currentScene).text(), c.extension);
  }
}

// The batch file holds the direct run's line, the files by their names and the percent sign doubled;
// the sound beside the model is an input before the movie's options, and avi asks for its codec even
// when mp4 names the movie.
TEST_F(MovieOutput, TheBatchFileHoldsTheEncodersLineAndSaysItHasBeenCreated) {
  chooseFormat(true, false, false, false);
  outputBatchFile();
  EXPECT_EQ(folder.read("walk.bat"),
            "\"" + encoder() + "\" -r 25 -f image2 -i walk%%03d.png -q:v 1 walk.mpg\r\npause");
  EXPECT_EQ(lastMessage(), "walk.bat\n\nhas been created");

  chooseFormat(false, true, true, false);
  folder.write("walk.mp3", "sound");
  outputBatchFile();
  EXPECT_EQ(folder.read("walk.bat"), "\"" + encoder() +
                                         "\" -r 25 -f image2 -i walk%%03d.png -i walk.mp3 -vcodec msmpeg4v2 "
                                         "-q:v 1 walk.mp4\r\npause");
}

// Without an animation panel, a movie format or a file name, and with a name the batch interpreter would
// split: a message, and nothing is written.
TEST_F(MovieOutput, RefusalsSayWhyAndWriteNothing) {
  struct Case {
    const char* what;
    void (*arrange)(MovieOutput&);
    const char* says;
  };
  const Case cases[] = {
      {"no panel", [](MovieOutput& t) { t.animPanel->layoutNode(nullptr); }, "An animation must be open"},
      {"no format", [](MovieOutput& t) { t.chooseFormat(false, false, false, false); }, "A movie format"},
      {"no name", [](MovieOutput&) { g_currentFilePath = String(); }, "The model must be saved first"},
      {"blank", [](MovieOutput& t) { g_currentFilePath = String((t.folder / "my walk.qltx").c_str()); },
       "The batch file can not name the frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chooseFormat(true, false, false, false);
    animPanel->showNode(anim);
    g_currentFilePath = String((folder / "walk.qltx").c_str());
    c.arrange(*this);
    const size_t before = messages.requests().size();
    outputBatchFile();
    ASSERT_EQ(messages.requests().size(), before + 1);
    EXPECT_EQ(lastMessage().rfind(c.says, 0), 0u) << lastMessage();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  }
}

// Each frame is drawn at its slider position and written beside the model; then the encoder gets the
// frames, the sound and the movie by their whole paths, blanks and quotes kept, the movie's codec after
// the inputs, and the old movie is removed.
TEST_F(MovieOutput, TheScreenshotMovieWritesEachFrameAtItsPositionAndStartsTheEncoder) {
  const std::string odd = folder.path() + "it's a \"walk\"/";
  std::filesystem::create_directories(odd);
  g_currentFilePath = String((odd + "walk.qltx").c_str());
  anim->stepsPerSecond.value = 4;
  anim->period.value = 1;
  chooseFormat(false, false, true, false);
  std::ofstream(odd + "walk.avi") << "old movie";
  std::ofstream(odd + "walk.wav") << "sound";
  auto device = std::make_unique<SliderDevice>();
  device->anim = anim;
  g_device = std::move(device);
  g_editorHooks.copyFrameToMovieBuffer = copyFrameToBuffer;
  ProgramRecorder recorder({"ffmpeg"});
  if (encoder() != "ffmpeg") GTEST_SKIP() << "an encoder lies beside the test program";

  outputScreenshotMovie();

  for (int i = 0; i < 5; ++i) {
    DecodedImage image;
    ASSERT_TRUE(decodePngFile(odd + "walk" + std::to_string(i) + ".png", image)) << i;
    ASSERT_EQ(image.width, 64);
    EXPECT_EQ((image.pixels[0] >> 16) & 0xFF, uint32_t(i * 50)) << "frame " << i << " shows slider " << i / 4.0;
  }
  EXPECT_FALSE(std::filesystem::exists(odd + "walk.avi"));
  EXPECT_EQ(recorder.recorded("ffmpeg"), "-r\n4\n-f\nimage2\n-i\n" + odd + "walk%01d.png\n-i\n" + odd +
                                             "walk.wav\n-vcodec\nmsmpeg4v2\n-q:v\n1\n" + odd + "walk.avi\n");
  EXPECT_FALSE(g_capture3dOnly || g_captureAfterUi);
  EXPECT_EQ(g_movieFrameBuffer, nullptr);
  if (peerInstalled("pngcheck")) {
    const std::string frame = folder.path() + "walk0.png";
    std::filesystem::copy_file(odd + "walk0.png", frame);
    EXPECT_EQ(std::system(("pngcheck -q " + frame + " >/dev/null").c_str()), 0);
  }
}

// With the encoder installed, the movie it makes from the frames and the sound beside the model has a
// picture per frame in the chosen codec and the sound track.
TEST_F(MovieOutput, TheInstalledEncoderMakesTheMovieFromTheFramesAndTheSound) {
  REQUIRE_PEER("ffmpeg");
  REQUIRE_PEER("ffprobe");
  if (encoder() != "ffmpeg") GTEST_SKIP() << "an encoder lies beside the test program";
  anim->stepsPerSecond.value = 4;
  anim->period.value = 1;
  chooseFormat(false, false, true, false);
  const std::vector<std::int16_t> silence(8000, 0);
  ASSERT_TRUE(writeWav(1, 8000, int(silence.size()), silence.data(), String((folder / "walk.wav").c_str())));
  auto device = std::make_unique<SliderDevice>();
  device->anim = anim;
  g_device = std::move(device);
  g_editorHooks.copyFrameToMovieBuffer = copyFrameToBuffer;

  outputScreenshotMovie();

  // The program does not wait for the encoder: the movie is read once the encoder has finished it.
  const std::string probe = "ffprobe -v error -count_frames -show_entries stream=codec_type,codec_name,nb_read_frames "
                            "-of csv=p=0 '" + folder.path() + "walk.avi' 2>/dev/null";
  std::string streams;
  for (int i = 0; i < 200 && streams.find("msmpeg4v2,video,5") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    streams = peerOutput(probe);
  }
  EXPECT_NE(streams.find("msmpeg4v2,video,5"), std::string::npos) << streams;
  EXPECT_NE(streams.find(",audio,"), std::string::npos) << streams;
}

TEST(ScreenshotName, TheLocalTimeNamesTheFile) {
  std::tm time{};
  time.tm_year = 126;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 9;
  time.tm_min = 7;
  time.tm_sec = 3;
  EXPECT_STREQ(screenshotFileName(time).text(), "260305_090703.png");
}

}  // namespace
