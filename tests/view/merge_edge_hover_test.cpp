// The edge codes of the patch edge under the mouse: a surface patch's four sides in their test
// order, a NurbsLine's two ends, nothing inside a patch or on a patch whose cage is hidden.

#include "view/merge_edge_hover.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "tests/model/patch_model.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"

namespace {

// A 3 x 3 patch and a three-point line on the integer grid, seen through the identity in
// orthographic view at 0.01 view units a pixel.
class PatchEdgeCodes : public ::testing::Test, public PatchModel {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    perspectiveView = 0;
    savedPixel = viewUnitsPerPixel;
    viewUnitsPerPixel = 0.01f;
    patch = &addPatch("sheet", 3, 3);
    line = &addPatch<NurbsLine>("line", 3, 1);
    patch->cage.value = line->cage.value = true;
  }
  void TearDown() override {
    viewUnitsPerPixel = savedPixel;
    mouseViewPosition = {};
  }
  static int edgeAt(NurbsPatch& p, float x, float y) {
    mouseViewPosition = {x, y, 0};
    return whichPatchEdge(p, Matrix());
  }

  float savedPixel = 0;
  NurbsPatch* patch = nullptr;
  NurbsLine* line = nullptr;
};

TEST_F(PatchEdgeCodes, SidesAreCodedInTheirTestOrderAndALineByItsEnds) {
  const struct {
    float x, y;
    int surface, line;
  } cases[] = {
      {1.5f, 0, 1, 0},      // first row (on the line: between its points)
      {1, 2, 3, 0},         // last row
      {0, 0.5f, 4, 0},      // first column
      {2, 1.5f, 2, 0},      // last column
      {0, 0, 1, 4},         // a corner goes to the first row; the line's first point
      {2, 0.004f, 1, 2},    // under a pixel off the first row; the line's last point
      {1, 1, 0, 0},         // inside the patch
      {1, 0.05f, 0, 0},     // five pixels off the first row
      {3, 1, 0, 0},         // beyond the last column
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edgeAt(*patch, c.x, c.y), c.surface) << c.x << ", " << c.y;
    EXPECT_EQ(edgeAt(*line, c.x, c.y), c.line) << c.x << ", " << c.y;
  }
  patch->cage.value = line->cage.value = false;
  EXPECT_EQ(edgeAt(*patch, 1.5f, 0), 0) << "a hidden cage offers no edge";
  EXPECT_EQ(edgeAt(*line, 0, 0), 0) << "a hidden cage offers no edge";
}

}  // namespace
