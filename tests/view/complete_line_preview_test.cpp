// The complete line tool's preview: the segments and colours of the chains and their mirror images
// after the cage part of the line set, the anchor alone for a cut that does not continue, and the
// arrow at the hover line.

#include "view/complete_line_preview.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "tests/model/insert_record.h"
#include "tests/model/patch_model.h"

namespace {

bool sameColour(const Color3f& a, const Color3f& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

class CompleteLinePreview : public ::testing::Test, public PatchModel {
 protected:
  CompleteLinePreview() {
    if (builtInTypeCount == 0) registerNodeTypes();
    currentScene = new Scene();
    // The cage part: one segment the preview must keep.
    coordIndex = M_<int>{0, 1, -1};
    points = M_<Vec3<float>>{{9, 9, 9}, {8, 8, 8}};
    colors = M_<Color3f>{{0, 1, 1}, {0, 1, 1}};
    state.cageCoordCount = 2;
    state.cageIndexCount = 3;
  }
  ~CompleteLinePreview() override { currentScene.release(); }

  void draw(bool wholeChain = true) { drawControlLineInsertPreview(state, {coordIndex, points, colors}, wholeChain); }
  int segments() const { return (coordIndex.count - 3) / 3; }
  void expectCageKept() const {
    ASSERT_GE(points.count, 2);
    EXPECT_EQ(points[0].x, 9);
    EXPECT_EQ(points[1].x, 8);
    EXPECT_EQ(coordIndex[2], -1);
  }

  CompleteLineState state;
  M_<int> coordIndex;
  M_<Vec3<float>> points;
  M_<Color3f> colors;
};

TEST_F(CompleteLinePreview, AColumnRecordDrawsOneSegmentPerRowStepAtItsT) {
  NurbsPatch& patch = addPatch("p", 5, 5);
  state.pending.append(record(&patch, 2, true, 0, 4));
  draw();
  expectCageKept();
  ASSERT_EQ(segments(), 4);
  EXPECT_EQ(points.count, 2 + 8);
  EXPECT_EQ(colors.count, points.count);
  EXPECT_FLOAT_EQ(points[2].x, 2.25f);
  EXPECT_FLOAT_EQ(points[2].y, 0);
  EXPECT_FLOAT_EQ(points[3].y, 1);
  EXPECT_TRUE(sameColour(colors[2], {0.8f, 0.5f, 0}));
  EXPECT_EQ(coordIndex[3], 2);
  EXPECT_EQ(coordIndex[5], -1);

  draw();  // drawn again from the cage's counts, not appended
  EXPECT_EQ(segments(), 4);

  state.highlighting = 1;
  state.highlightFrom = 0;
  draw();
  EXPECT_TRUE(sameColour(colors[2], {1, 0.5f, 0.5f}));
}

TEST_F(CompleteLinePreview, ARecordOnASelfMirroredPatchAlsoDrawsItsImageOnThePatch) {
  NurbsPatch& patch = addPatch("p", 9, 3);
  patch.mirror.value = true;
  state.pending.append(record(&patch, 1, true, 0, 2));
  draw();
  ASSERT_EQ(segments(), 4);
  // The image: line 9 - 1 - 1 = 7, a quarter of the way back towards column 6.
  EXPECT_FLOAT_EQ(points[6].x, 6.75f);
  EXPECT_TRUE(sameColour(colors[6], {1, 0.5f, 0.5f}));
}

TEST_F(CompleteLinePreview, ACutThatDoesNotContinueDrawsTheAnchorAloneAndNoAlternative) {
  NurbsPatch& a = addPatch("a", 5, 3);
  NurbsPatch& b = addPatch("b", 5, 3);
  state.cutMode = true;
  state.pending.append(record(&a, 2, true, 0, 2));
  state.pending.append(record(&b, 2, true, 0, 2));
  state.pending[1].anchor = true;
  state.alternative.append(record(&a, 2, true, 2, 0));
  draw(false);
  ASSERT_EQ(segments(), 2);
  EXPECT_FLOAT_EQ(points[2].x, 2.25f);
  draw(true);
  EXPECT_EQ(segments(), 6) << "the whole chain and the alternative";
}

TEST_F(CompleteLinePreview, NothingIsDrawnWhereTheKnotsAreNotQuadraticSplinesOrTheArrowDegenerates) {
  NurbsPatch& even = addPatch("even", 4, 3);  // integer clamped knots
  state.pending.append(record(&even, 1, true, 0, 2));
  draw();
  EXPECT_EQ(segments(), 0);
  expectCageKept();

  NurbsPatch& flat = addPatch("flat", 5, 5);
  state.pending.resize(0);
  state.pending.append(record(&flat, 2, true, 0, 4));
  state.mode = 3;
  state.hoverPatch = &flat;
  state.hoverAlongColumn = true;
  state.hoverPoint = 2 * 5 + 2;
  state.hoverT = 0.25f;
  state.hoverAscending = true;
  draw();
  EXPECT_EQ(segments(), 4 + 2) << "the line and the arrow's two strokes";
  EXPECT_TRUE(sameColour(colors[colors.count - 1], {1, 0, 0}));

  for (Vec3<float>& p : flat.designPoint.value) p.y = 0;  // every row on one screen line
  draw();
  EXPECT_EQ(segments(), 4) << "no arrow";
}

}  // namespace
