/*
 * Drives the commands that paint, adjust, separate and join the colours at triangle corners. A
 * corner does not hold a colour but an index into the ColorEffect's list, so corners naming one
 * entry change together. The fixture gives all six corners white entries of their own and sets a
 * known palette colour; the tests then select a vertex, run a command and compare both colours and
 * indices.
 */
#include <gtest/gtest.h>

#include "modelling/poly_edit_commands.h"
#include "nodes/paint_tools.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

// Part a's triangle, and part b's triangle that uses a's vertex 1 (b comes later, so a holds it).
class CornerColours : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    savedPalette_ = currentPalette;
    currentPalette = new Palette();
    currentPalette->color.value = {0.2f, 0.4f, 0.6f};
    a = &addPart("a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b = &addPart("b", {{2, 0, 0}, {2, 1, 0}});
    addTriangle(*a, *a, 0, *a, 1, *a, 2);
    addTriangle(*a, *a, 1, *b, 0, *b, 1);
    settle();
  }
  void TearDown() override {
    currentPalette = savedPalette_;
    PolyEditTest::TearDown();
  }
  // Returns the entry itself, so writing through it recolours each corner that shares the index.
  Color3f& colourOf(int triangle, int corner) {
    return colours->color.value[unsigned(a->triangles[unsigned(triangle)].corners[corner].effectIndex)];
  }
  ImmediatePart *a = nullptr, *b = nullptr;

 private:
  Ptr<Palette> savedPalette_;
};

TEST_F(CornerColours, CtrlHRecoloursTheMatchingCornersOnThePartsVertices) {
  // A difference of 0.00001 is enough to make this another colour, so the command must pass the
  // corner by.
  colourOf(0, 0) = {1, 1, 0.99999f};  // differs in the last place
  selectVertex(*a, 2);
  ASSERT_TRUE(press('H', true));
  const Color3f paint{0.2f, 0.4f, 0.6f};
  EXPECT_EQ(colourOf(0, 1), paint);
  EXPECT_EQ(colourOf(0, 2), paint);
  EXPECT_EQ(colourOf(1, 0), paint);       // a's vertex in the triangle that reaches b
  EXPECT_EQ(colourOf(1, 1), (Color3f{}));  // b's own vertices keep their colour
  EXPECT_EQ(colourOf(0, 0), (Color3f{1, 1, 0.99999f}));

  selectSceneTreeRowOf(model.get());
  press('H', true);
  EXPECT_EQ(lastMessage(), "An immediate *blue* Part node must be selected for this command");
}

TEST_F(CornerColours, ScalingAndSteppingTheSelectedCornersColour) {
  struct Case {
    int key;
    Color3f from, to;
  };
  // Plus and minus scale by 1.005 and 0.995, the other keys step one channel by 0.01, and results
  // stay within 0 to 1: 0.995 + 0.01 ends at 1, and 0.004 - 0.01 ends at 0.
  const Case cases[] = {
      {vkPlus, {1, 0.5f, 0}, {1, 0.5025f, 0}},  {vkMinus, {1, 0.5f, 0}, {0.995f, 0.4975f, 0}},
      {vkRightBracket, {0.995f, 0, 0}, {1, 0, 0}}, {vkLeftBracket, {0.004f, 0, 0}, {0, 0, 0}},
      {vkQuote, {0, 0.5f, 0}, {0, 0.51f, 0}},     {vkPeriod, {0, 0, 0.5f}, {0, 0, 0.49f}},
  };
  for (const Case& c : cases) {
    selectVertex(*a, 2);
    Color3f& colour = colourOf(model->selectedTriangle, model->selectedCorner);
    colour = c.from;
    press(c.key, true);
    // Looked up again, so the check reads whichever entry the selected corner names after the key.
    Color3f& now = colourOf(model->selectedTriangle, model->selectedCorner);
    EXPECT_NEAR(now.r, c.to.r, 1e-6f) << c.key;
    EXPECT_NEAR(now.g, c.to.g, 1e-6f) << c.key;
    EXPECT_NEAR(now.b, c.to.b, 1e-6f) << c.key;
  }
}

TEST_F(CornerColours, BreakingTheColourAwayKeepsItButNoLongerSharesIt) {
  a->triangles[0u].corners[1].effectIndex = a->triangles[1u].corners[0].effectIndex;
  selectVertex(*a, 1);
  // Vertex 1 is used by both triangles, so the corner to break away is named outright, after
  // selectVertex, which releases triangleArt.
  model->triangleArt = a;
  model->selectedTriangle = 0;
  model->selectedCorner = 1;
  const Color3f before = colourOf(0, 1);
  press('B', false, true);
  EXPECT_EQ(colourOf(0, 1), before);
  EXPECT_NE(a->triangles[0u].corners[1].effectIndex, a->triangles[1u].corners[0].effectIndex);
  // Changing the other corner's entry would show through here if the two still shared it.
  colourOf(1, 0) = {0, 0, 0};
  EXPECT_EQ(colourOf(0, 1), before);
}

TEST_F(CornerColours, PaintingAPartAndJoiningMatchingColours) {
  selectVertex(*a, 0);
  paintImmediatePart();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(colourOf(0, k), (Color3f{0.2f, 0.4f, 0.6f}));
  // The corners on vertex 1 began with separate entries, and painting made their colours equal,
  // which is what lets them join.
  joinMatchingColors();
  // Corners on one vertex with equal colours now share one entry.
  EXPECT_EQ(a->triangles[0u].corners[1].effectIndex, a->triangles[1u].corners[0].effectIndex);
  selectSceneTreeRowOf(currentScene.get());
  joinMatchingColors();
  EXPECT_EQ(lastMessage(), "A Part node or a Quiltex node must be selected for this command");
}

}  // namespace
