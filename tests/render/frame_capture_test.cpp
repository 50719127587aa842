// The frame's read-back for the recorder and the movie, the heads-up lines of the picked point and
// the tug, and the gizmo scene over the scene.

#include "render/frame_capture.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "render/gizmo_scene.h"
#include "tests/render/model_builders.h"
#include "tests/render/recording_device.h"
#include "tests/render/scene_builders.h"

namespace {

// A recording device whose back buffer reads back as one colour, or fails to.
class ReadBackDevice : public RecordingDevice {
 public:
  // Set to false, the read-back is still noted among the calls but returns false and leaves the
  // pixels untouched.
  bool readable = true;
  bool readBackBuffer(std::vector<uint32_t>& pixels) override {
    note("readBack");
    if (!readable) return false;
    // The four bytes of the colour all differ, so a swapped channel order would show up in
    // firstPixel.
    pixels.assign(size_t(backBufferWidth()) * size_t(backBufferHeight()), 0xFF102030u);
    return true;
  }
};

// Call counts and last arguments of the capture hooks. It lives in a global because the hook
// lambdas capture nothing, and SetUp clears it for each test.
struct Captured {
  int recorded = 0, sounds = 0, movieFrames = 0;
  int width = 0, pixelsPerRow = 0, height = 0;
  uint32_t firstPixel = 0;
  void* movieBuffer = nullptr;
};
Captured g_captured;

class FrameCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The raw pointer is taken before g_device becomes the owner, so tests can still read the
    // calls and set readable. It is valid until TearDown resets g_device.
    auto owned = std::make_unique<ReadBackDevice>();
    device = owned.get();
    g_device = std::move(owned);
    g_captured = Captured{};
    g_editorHooks.pollSoundCapture = [] { ++g_captured.sounds; };
    g_editorHooks.captureFrameToRecorder = [](int width, const uint32_t* pixels, int perRow, int height) {
      ++g_captured.recorded;
      g_captured.width = width;
      g_captured.pixelsPerRow = perRow;
      g_captured.height = height;
      g_captured.firstPixel = pixels[0];
    };
    // Only the buffer's address is kept and nothing is written through it, so a test may pass the
    // address of any object.
    g_editorHooks.copyFrameToMovieBuffer = [](int, int, int, const uint32_t*, void* buffer) {
      ++g_captured.movieFrames;
      g_captured.movieBuffer = buffer;
    };
    // The square has two triangles, so each time it is drawn the device notes "drawIndexed 4 2",
    // where the 2 is the triangle count. The tests count scene and gizmo squares by that text.
    openScene({0, 0, 0}, {coloredSquare({1, 0, 0}, 0, 0, 1, 1)});
  }
  // Hooks, flags, scene and settings are globals that outlive the test, so each one set here or in
  // a test body must be put back or the next test inherits it. The device goes last, after the
  // nodes drawn on it.
  void TearDown() override {
    g_editorHooks.pollSoundCapture = nullptr;
    g_editorHooks.captureFrameToRecorder = nullptr;
    g_editorHooks.copyFrameToMovieBuffer = nullptr;
    g_capture3dOnly = g_captureAfterUi = g_recordingScreen = false;
    g_movieFrameBuffer = nullptr;
    g_gizmoScene = Ptr<Node>();
    g_gizmoSceneVisible = g_tugActive = false;
    settingsNode = Ptr<Settings>();
    sceneTreeRows.resize(0);
    currentScene = Ptr<Scene>();
    g_device.reset();
  }
  ReadBackDevice* device = nullptr;
};

TEST_F(FrameCaptureTest, TheSceneAloneGoesToTheRecorderBeforeTheDeferredShapesAndText) {
  g_capture3dOnly = g_recordingScreen = true;
  renderFrame();
  EXPECT_EQ(g_captured.sounds, 1);
  EXPECT_EQ(g_captured.recorded, 1);
  EXPECT_EQ(g_captured.width, 64);
  EXPECT_EQ(g_captured.pixelsPerRow, 64);
  EXPECT_EQ(g_captured.height, 64);
  EXPECT_EQ(g_captured.firstPixel, 0xFF102030u);
  // find gives the position of the first matching call, so the opaque square has to be drawn
  // before the pixels are read.
  EXPECT_LT(device->find("drawIndexed 4 2"), device->find("readBack"));
  EXPECT_EQ(g_captured.movieFrames, 0);
}

TEST_F(FrameCaptureTest, AfterTheWindowsAFrameGoesIntoTheMovieBuffer) {
  int buffer = 0;
  g_captureAfterUi = true;
  g_movieFrameBuffer = &buffer;
  // The FPS text serves as a marker for the interface drawing: it must be noted before the
  // read-back for the movie frame to contain it.
  settingsNode = made<Settings>();
  settingsNode->showFPS.value = true;
  renderFrame();
  EXPECT_EQ(g_captured.movieFrames, 1);
  EXPECT_EQ(g_captured.movieBuffer, &buffer);
  // 4294967040 is 0xFFFFFF00, opaque yellow in ARGB.
  EXPECT_LT(device->find("text FPS    0.00 @0-18 110 4294967040"), device->find("readBack"));
}

TEST_F(FrameCaptureTest, AFailedReadBackSkipsTheCaptureWithOneLogLine) {
  device->readable = false;
  g_capture3dOnly = g_recordingScreen = true;
  // The log is shared by the whole process, so the test compares against the count before the
  // frame instead of expecting an exact total.
  int logStart = debugLogLines().count;
  renderFrame();
  EXPECT_EQ(g_captured.recorded, 0);
  EXPECT_EQ(debugLogLines().count, logStart + 1);
  // A failed read-back costs only the capture; the frame is still presented.
  EXPECT_EQ(device->count("present"), 1);
}

TEST_F(FrameCaptureTest, TheGizmoSceneIsDrawnUnlessTuggingAndTheTugIsSaid) {
  // g_gizmoScene takes its own reference before the temporary Ptr dies at the end of the
  // statement.
  g_gizmoScene = coloredSquare({0, 1, 0}, -1, -1, 0, 0).get();
  g_gizmoSceneVisible = true;
  renderFrame();
  // One draw is the scene's square, the other the gizmo's.
  EXPECT_EQ(device->count("drawIndexed 4 2"), 2);
  settingsNode = made<Settings>();
  settingsNode->showFPS.value = true;
  g_tugActive = true;
  // Calls pile up over frames, so without clearing them the next count would include the two draws
  // above.
  device->calls.clear();
  renderFrame();
  EXPECT_EQ(device->count("drawIndexed 4 2"), 1);
  EXPECT_GE(device->find("text tug @220-238 30 4294967040"), 0);

  // In select-object mode a model the object tool picked keeps the handles off; a picked handle
  // or another mode shows them.
  g_tugActive = false;
  // TearDown does not restore the object tool, so the test saves it here and puts it back itself.
  Ptr<TransformObj> savedTool = g_transformObj;
  g_transformObj = new TransformObj;
  // One draw means the scene's square alone, two mean the gizmo came too. Changing either the mode
  // or the grab value of the first case is enough to bring the gizmo back.
  const struct {
    int mode, grab, draws;
  } cases[] = {{kSelectObjectModeBit, 4, 1}, {kSelectObjectModeBit, 2, 2}, {kModellingModeBit, 4, 2}};
  for (const auto& c : cases) {
    currentScene->mode.value = c.mode;
    g_transformObj->grabMode = c.grab;
    device->calls.clear();
    renderFrame();
    EXPECT_EQ(device->count("drawIndexed 4 2"), c.draws) << c.mode << " " << c.grab;
  }
  g_transformObj = savedTool;
}

TEST_F(FrameCaptureTest, ThePickedPointOfTheSelectedPartIsShown) {
  ModelFixture f;
  Part& part = f.addTop("arm", 0);
  addSquare(part, 0, 0, 1, 1, 0);
  part.translation.value = {1, 0, 0};
  // The square's corners take entries 0 to 3, so picked corner 1 has the second colour, whose red
  // 0.5 is the "0.50" expected below.
  f.model->effect.value = colorEffect({{1, 0, 0}, {0.5f, 0.25f, 1}, {1, 1, 1}, {1, 1, 1}});
  f.model->rebuildParts();
  f.model->gatherEffectParts();
  f.model->resolvePartEffects();
  f.model->pickedPart = &part;
  f.model->pickedTriangle = 0;
  f.model->pickedCorner = 1;
  f.model->pickedCoordIndex = 1;
  SceneTreeListItem row;
  row.node = &part;
  sceneTreeRows.append(row);
  settingsNode = made<Settings>();
  settingsNode->showFPS.value = true;
  const std::string yellow = " 4294967040";
  renderFrame();
  EXPECT_GE(device->find("text color @20-38 50" + yellow), 0);
  EXPECT_GE(device->find("text 0.50 @20-38 90 4294909984"), 0);
  // The coordinate is shown with the part's translation applied: corner 1 lies at x = 1 in the
  // part, and the translation adds 1.
  EXPECT_GE(device->find("text coord   2.000   0.000   0.000 @40-58 290" + yellow), 0);
  EXPECT_GE(device->find("text coordIndex 1 @60-78 120" + yellow), 0);
  EXPECT_GE(device->find("text triangle arm: 0 @80-98 150" + yellow), 0);
  EXPECT_GE(device->find("text triangleCorner B @100-118 160" + yellow), 0);

  // A picked index at the coordinate count shows only the frames per second.
  f.model->pickedCoordIndex = 4;
  device->calls.clear();
  renderFrame();
  // The square has four coordinates, so 4 is the first index out of range. The colour line has to
  // vanish along with the index line.
  EXPECT_EQ(device->find("text coordIndex 4 @60-78 120" + yellow), -1);
  EXPECT_EQ(device->count("text color @20-38 50" + yellow), 0);
}

}  // namespace
