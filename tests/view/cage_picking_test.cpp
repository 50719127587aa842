// The selection rectangle over cage faces and coarse-cage quads.

#include "view/cage_picking.h"

#include <gtest/gtest.h>

#include "core/edit_mode.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "model/cage_table.h"
#include "tests/model/patch_model.h"
#include "view/geometry_2d.h"

namespace {

// Gives each test a scene and a selection rectangle of its own with both selection lists empty,
// and puts the globals back afterwards, since the picking functions take their input from them and
// leave their result there.
class CagePicking : public ::testing::Test, public PatchModel {
 protected:
  CagePicking() {
    if (builtInTypeCount == 0) registerNodeTypes();
    savedScene = currentScene;
    savedRectangle = selectionRectangle;
    currentScene = new Scene();  // a camera that shows model x and y as they are
    currentScene->mode.value = kModellingModeBit;  // backface select off
    g_selectedCageFaces.resize(0);
    g_selectedCageQuads.resize(0);
  }
  ~CagePicking() override {
    currentScene = savedScene;
    selectionRectangle = savedRectangle;
    g_selectedCageFaces.resize(0);
    g_selectedCageQuads.resize(0);
  }
  // y grows upwards here, so top is the larger value.
  void rectangle(float left, float top, float right, float bottom) {
    selectionRectangle = SelectionRectangle{left, top, 0, right, bottom, 0};
  }
  // Appends one face to the cage table as a run: its n corners, each carrying the count n, then n
  // + 1 blank entries. Four corners take 4 + 5 = 9 entries. The start index returned is what
  // g_selectedCageFaces lists for the face.
  int addFace(NurbsPatch& patch, std::initializer_list<int> corners) {
    const int start = model->cageTable.count;
    for (int index : corners) model->cageTable.append(CtrlPolyPoint{&patch, uint16_t(index), int16_t(corners.size())});
    for (size_t k = 0; k <= corners.size(); ++k) model->cageTable.append(CtrlPolyPoint{});
    return start;
  }

  Ptr<Scene> savedScene;
  SelectionRectangle savedRectangle;
};

TEST_F(CagePicking, TheRectangleTouchesFacesByCornerEdgeOrFromInside) {
  NurbsPatch& p = addPatch("p", 9, 9);
  prepare();
  // A point's index is row * 9 + column in this patch, so 80 is row 8, column 8.
  const int big = addFace(p, {0, 8, 80, 72});     // (0, 0) to (8, 8), counter-clockwise
  const int small = addFace(p, {0, 1, 10, 9});    // (0, 0) to (1, 1)
  const int far = addFace(p, {60, 61, 70, 69});   // (6, 6) to (7, 7)
  struct Case {
    const char* name;
    float left, top, right, bottom;
    M_<int> picked;
  };
  // Each case needs a different test. The first rectangle meets no corner or edge of the big face
  // and is found only because it lies within it. The third crosses the small face's right edge at
  // x = 1 but holds none of its corners. The fourth holds the far face's corner (7, 7).
  const Case cases[] = {
      {"wholly inside the big face", 3, 4, 4, 3, {big}},
      {"a corner inside", 0.5f, 1.5f, 1.5f, 0.5f, {big, small}},
      {"crossing an edge only", 0.5f, 0.7f, 3, 0.3f, {big, small}},
      {"over the far face's corner", 6.9f, 7.1f, 7.1f, 6.9f, {big, far}},
      {"outside every face", 9, 10, 10, 9, {}},
  };
  for (const Case& c : cases) {
    g_selectedCageFaces.resize(0);
    rectangle(c.left, c.top, c.right, c.bottom);
    pickCageRuns(*model);
    EXPECT_EQ(g_selectedCageFaces, c.picked) << c.name;
  }
  // Picking again adds nothing twice and keeps the list ascending.
  g_selectedCageFaces = M_<int>{far, big};
  // The far face lies outside this rectangle and stays in the list, so a pick adds to what is
  // there instead of replacing it.
  rectangle(0.5f, 1.5f, 1.5f, 0.5f);
  pickCageRuns(*model);
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{big, small, far}));
}

TEST_F(CagePicking, BackfaceSelectPassesOverFacesTurnedAway) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  const int front = addFace(p, {0, 1, 4, 3});  // counter-clockwise on the screen: faces the viewer
  // The same square with its corners in the opposite order, so it runs clockwise on the screen.
  const int back = addFace(p, {0, 3, 4, 1});
  rectangle(0.2f, 0.8f, 0.8f, 0.2f);
  pickCageRuns(*model);
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{front, back}));
  g_selectedCageFaces.resize(0);
  // The bit is added with |= so that modelling mode stays on.
  currentScene->mode.value |= kBackfaceSelectModeBit;
  pickCageRuns(*model);
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{front}));
}

TEST_F(CagePicking, QuadsOfTheCoarseCageAreSortedAndTakenOnce) {
  NurbsPatch& a = addPatch("a", 5, 5);
  NurbsPatch& b = addPatch("b", 3, 3);
  // Moves b 10 to the right, out of reach of the rectangle laid over a.
  for (Vec3<float>& point : b.designPoint.value) point.x += 10;
  b.weightPoints();
  prepare();
  rectangle(1, 3, 3, 1);  // the middle of a, touching all four of its quads
  pickCageQuads(*model, false);
  // Each quad is stored as four corner entries, so four quads give 16.
  ASSERT_EQ(g_selectedCageQuads.count, 16);
  // Coarse quads span two grid steps. In rows of five points they begin at columns 0 and 2 of rows
  // 0 and 2: 0, 2, 10 and 12.
  const int firsts[] = {0, 2, 10, 12};
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ(g_selectedCageQuads[unsigned(4 * q)].node, &a);
    EXPECT_EQ(g_selectedCageQuads[unsigned(4 * q)].index, firsts[q]);
  }
  EXPECT_EQ(g_selectedCageQuads[1u].index, 2);
  EXPECT_EQ(g_selectedCageQuads[2u].index, 12);
  EXPECT_EQ(g_selectedCageQuads[3u].index, 10);
  rectangle(10.5f, 1.5f, 11.5f, 0.5f);  // b's one quad, added to a's
  pickCageQuads(*model, true);
  ASSERT_EQ(g_selectedCageQuads.count, 20);
  // Entries 0 to 15 are still a's; b comes after a in the model, so its quad follows.
  EXPECT_EQ(g_selectedCageQuads[16u].node, &b);
  pickCageQuads(*model, true);
  EXPECT_EQ(g_selectedCageQuads.count, 20) << "a quad picked again is kept once";
  pickCageQuads(*model, false);
  EXPECT_EQ(g_selectedCageQuads.count, 4) << "without adding the list starts again";
  // An inside-out patch takes its corners the other way round.
  b.insideOut.value = true;
  pickCageQuads(*model, false);
  ASSERT_EQ(g_selectedCageQuads.count, 4);
  // The quad's corners run 0, 2, 8, 6 on a normal patch of three columns; turned inside out they
  // run 0, 6, 8, 2.
  EXPECT_EQ(g_selectedCageQuads[1u].index, 6);
  EXPECT_EQ(g_selectedCageQuads[3u].index, 2);
}

}  // namespace
