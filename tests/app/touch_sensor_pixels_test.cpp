// A press on a model beside a TouchSensor, in the running shell on the real device: the press finds
// the model where the frame shows it, also under a Transform that turns it about a centre, and the
// sensor's handler moves another shape in the next frame. A camera body that the mode does not
// show takes no press.

#include <gtest/gtest.h>

#include <vector>

#include "app/open_file.h"
#include "commands/edit_modes.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "nodes/function.h"
#include "nodes/viewpoint.h"
#include "tests/app/drag_pixel_shell.h"

namespace {

constexpr int kSize = 96;

// The blue triangle lies near the origin, but its Transform turns it half a turn about the centre
// (2, 0, 0): it is drawn around x = 4. Each touch moves the red box one unit to the right.
const char* const kHingedScene =
    "#VRML V2.0 utf8\n"
    "Viewpoint { position 0 0 10 }\n"
    "Transform { center 2 0 0 rotation 0 0 1 3.14159 children [\n"
    "  DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "    skeleton DEF arm ImmediatePart { color [ 0 0 1 0 0 1 0 0 1 ] coord [-1 -1 0, 1 -1 0, 0 1 0] } }\n"
    "  DEF door TouchSensor { void onTouchTime(double t){\n"
    "    M.translation = Vec3f(M.translation.x + 1, 0, 0);\n"
    "  } }\n"
    "] }\n"
    "DEF M Transform { translation -3 0 0 children Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 emissiveColor 1 0 0 } }\n"
    "  geometry Box { size 1 1 1 } } }\n";

// The pixels of one colour in the frame: how many, and where they lie on average.
struct Spot {
  int count = 0;
  Pixel centre;
};

class TouchSensorPixels : public DragPixelShell {
 protected:
  TouchSensorPixels() : DragPixelShell(kSize) {}
  void TearDown() override {
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    DragPixelShell::TearDown();
  }

  static std::vector<uint32_t> drawnFrame() {
    for (int frame = 0; frame < 3; ++frame) renderFrame();
    std::vector<uint32_t> pixels;
    g_device->readBackBuffer(pixels);
    return pixels;
  }

  static Spot spotOf(const std::vector<uint32_t>& pixels, Rgb colour) {
    Spot spot;
    long columns = 0, rows = 0;
    for (int row = 0; row < kSize && pixels.size() == size_t(kSize) * kSize; ++row)
      for (int column = 0; column < kSize; ++column)
        if (colorNear(pixels[size_t(row) * kSize + size_t(column)], colour, 60)) {
          columns += column;
          rows += row;
          ++spot.count;
        }
    if (spot.count) spot.centre = {int(columns / spot.count), int(rows / spot.count)};
    return spot;
  }

  static void click(Pixel at) {
    mouse(WindowEventKind::mouseMove, at);
    mouse(WindowEventKind::buttonDown, at);
    mouse(WindowEventKind::buttonUp, at);
  }

  // Opens the scene and enters poly-edit mode, where a press picks the scene's triangles; a frame
  // drawn first in animation mode shows the viewpoint's camera body there.
  void openHinged(bool animationFirst) {
    documents.write("hinged.wrl", kHingedScene);
    ASSERT_TRUE(openFileByPath(String((documents / "hinged.wrl").c_str())));
    if (animationFirst) {
      setAnimationMode();
      drawnFrame();
    }
    setPolyEditMode();
  }
};

TEST_F(TouchSensorPixels, APressOnTheModelWhereItIsDrawnFiresTheSensorOfItsGroup) {
  if (IsSkipped()) return;
  openHinged(false);
  std::vector<uint32_t> frame = drawnFrame();
  const Spot triangle = spotOf(frame, {0, 0, 255});
  const Spot box = spotOf(frame, {255, 0, 0});
  ASSERT_GT(triangle.count, 10) << "the model is drawn";
  ASSERT_GT(box.count, 10) << "the box is drawn";
  ASSERT_GT(triangle.centre.x, kSize * 3 / 4) << "turned about its centre, the model stands far right";

  // Where the model would stand turned about its own origin nothing is drawn: a press there misses.
  click({kSize / 2, kSize / 2});
  const Spot still = spotOf(drawnFrame(), {255, 0, 0});
  EXPECT_NEAR(still.centre.x, box.centre.x, 1) << "a press on nothing touches nothing";

  click(triangle.centre);
  const Spot moved = spotOf(drawnFrame(), {255, 0, 0});
  ASSERT_GT(moved.count, 10);
  EXPECT_GT(moved.centre.x - still.centre.x, 4) << "the touch moved the box right";
}

// The current viewpoint's camera body stands at the eye: shown in animation mode, it is hidden again
// in poly-edit mode, and a press there reaches the model and its sensor, not the viewpoint.
TEST_F(TouchSensorPixels, AHiddenCameraBodyTakesNoPress) {
  if (IsSkipped()) return;
  openHinged(true);
  const std::vector<uint32_t> frame = drawnFrame();
  const Spot triangle = spotOf(frame, {0, 0, 255});
  const Spot box = spotOf(frame, {255, 0, 0});
  ASSERT_GT(triangle.count, 10);
  ASSERT_GT(box.count, 10);
  click(triangle.centre);
  EXPECT_EQ(dynamic_cast<Viewpoint*>(selectedNodeIfAny()), nullptr) << "the press did not select the viewpoint";
  EXPECT_GT(spotOf(drawnFrame(), {255, 0, 0}).centre.x - box.centre.x, 4) << "the touch moved the box right";
}

}  // namespace
