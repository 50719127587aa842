// The cage edits of a selected Subdivision, through the keys and the scene tree's menu.

#include "builds/subdivision_build.h"
#include "core/modified.h"
#include "model/change_path.h"
#include "modelling/subdivision_cage_edits.h"
#include "tests/core/vector_checks.h"
#include "tests/modelling/poly_edit_fixture.h"
#include "ui/scene_tree_menu.h"

namespace {

// Each test drives one Subdivision whose part is "skin" and whose scene tree row is selected, so
// that keys sent by press and entries chosen from the row menu act on it. SetUp leaves the default
// cube in place, and setCage swaps in a smaller cage where a test needs one. An edit is then
// judged by the points, the quads of four indices each, and the current face, current corner and
// selected point. Those three carry over from one key to the next, so the order of presses
// matters.
class SubdivisionCage : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    cage = new Subdivision();
    cage->name = "smooth";
    cage->part.set(&addPart("skin", {}));
    model->build.value.append(cage.get());
    settle();
    cage->update();
    selectSceneTreeRowOf(cage.get());
  }
  void TearDown() override {
    g_changedSinceSnapshot = false;  // the edits mark the scene changed
    g_menuSlotNode = nullptr;  // the menu holds the row's parent
    PolyEditTest::TearDown();
  }

  // The cage replaced by the points and quads.
  void setCage(std::initializer_list<Vec3<float>> points, std::initializer_list<int> quads) {
    // The face and corner go back to 0 because the old ones may lie past the new quads. The
    // selected point is left alone, so a test that depends on it sets it after this call.
    cage->point.value = M_<Vec3<float>>(points);
    cage->coordIndex.value = M_<int>(quads);
    cage->currentFace = 0;
    cage->currentCorner = 0;
    cage->update();
  }
  // A reference into the node's own int field, so tests write the selection through it as well as
  // read it.
  int& selected() { return (*cage->fieldInts())[0u]; }
  // Integer division drops a trailing partial quad: five indices count as one face.
  int faces() const { return cage->coordIndex.value.count / 4; }
  M_<int> face(int f) const {
    M_<int> out;
    for (int k = 0; k < 4; ++k) out.append(cage->coordIndex.value[unsigned(4 * f + k)]);
    return out;
  }

  Ptr<Subdivision> cage;
};

TEST_F(SubdivisionCage, FunctionKeysStepFacesAndEAndWStepFacesSharingTheSelectedPoint) {
  // The default cube: faces (0 1 3 2) (5 4 6 7) (4 0 2 6) (1 5 7 3) (4 5 1 0) (2 3 7 6).
  struct Step {
    int key;
    int face;
    int point;
    int corner;
  };
  // Each row starts from the state the row before it left. E from face 0 with point 0 selected
  // reaches face 2 (4 0 2 6), where that point is corner 1, and then face 4 (4 5 1 0), where it is
  // corner 3.
  const Step steps[] = {
      {vkFunction(6), 1, 5, 0},
      {vkFunction(6), 2, 4, 0},
      {vkFunction(5), 1, 5, 0},  // one face back, selecting its first point
      {vkFunction(5), 0, 0, 0},
      {vkFunction(5), 0, 0, 0},  // stays on the first face
      {'E', 2, 0, 1},            // the faces using point 0 after face 0: 2, 4, then round to 0
      {'E', 4, 0, 3},
      {'E', 0, 0, 0},
      {'W', 4, 0, 3},  // and back the other way
      {'W', 2, 0, 1},
  };
  for (const Step& s : steps) {
    press(s.key);
    SCOPED_TRACE(s.key);
    EXPECT_EQ(cage->currentFace, s.face);
    EXPECT_EQ(selected(), s.point);
    EXPECT_EQ(cage->currentCorner, s.corner);
  }
  // The table ends on face 2, so three presses reach face 5 and the other five must change
  // nothing.
  for (int i = 0; i < 8; ++i) press(vkFunction(6));
  EXPECT_EQ(cage->currentFace, 5) << "the last face stays current";
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(cage->point.value.count, 8) << "stepping changes no point";
}

TEST_F(SubdivisionCage, ASelectedPointPastThePointsIsLoweredToTheLast) {
  selected() = 40;
  cage->currentFace = 0;
  syncCurrentFaceToSelection(*cage);
  EXPECT_EQ(selected(), 7);
  EXPECT_EQ(cage->currentFace, 1) << "face 0 does not use point 7; its first use is in face 1";
  EXPECT_EQ(cage->currentCorner, 3);
}

TEST_F(SubdivisionCage, MExtrudesTheCurrentEdgeAndTheMenuExtrudesTheFace) {
  // With corner 0 current the edge runs from point 0 to point 1. The new quad passes it from 1 to
  // 0, so both quads keep the same winding.
  setCage({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
  press('M');
  ASSERT_EQ(cage->point.value.count, 6);
  expectNear(cage->point.value[4u], {0, -1, 0});
  expectNear(cage->point.value[5u], {1, -1, 0});
  EXPECT_EQ(face(1), (M_<int>{4, 5, 1, 0}));
  EXPECT_GT(cage->polygons.count, 1) << "the polygon list follows";

  // A fresh single quad, so the count is the moved face plus one side per edge: 1 + 4 = 5. Side k
  // is (k, k+1, k+5, k+4), with the corners wrapping round after 3.
  setCage({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
  chooseFromRowMenu("extrude face");
  ASSERT_EQ(faces(), 5);
  ASSERT_EQ(cage->point.value.count, 8);
  EXPECT_EQ(face(0), (M_<int>{4, 5, 6, 7})) << "the face moves onto the copies";
  EXPECT_EQ(face(1), (M_<int>{0, 1, 5, 4}));
  EXPECT_EQ(face(4), (M_<int>{3, 0, 4, 7}));
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(cage->point.value[unsigned(4 + k)], cage->point.value[unsigned(k)]) << "the copies sit on the old points";
}

TEST_F(SubdivisionCage, JWeldsTheSelectedPointToTheNearestFrontFacingCornerOnTheScreen) {
  // Point 4 lies 0.1 to the right of point 1, nearer than any corner of its own quad.
  const auto twoQuads = [this] {
    setCage({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1.1f, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1.1f, 1, 0}},
            {0, 1, 2, 3, 4, 5, 6, 7});
    selected() = 4;
  };
  twoQuads();
  ASSERT_EQ(findSubdivisionWeldTarget(*cage), 1) << "the view looks down -z: both quads face it";
  press('J');
  EXPECT_EQ(cage->point.value.count, 7) << "the welded point is compacted away";
  // Point 4 became 1, and 5, 6 and 7 each moved down by one to close the gap.
  EXPECT_EQ(face(1), (M_<int>{1, 4, 5, 6}));

  // Wound the other way, the left quad faces away: its corners are no candidates.
  setCage({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1.1f, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1.1f, 1, 0}},
          {3, 2, 1, 0, 4, 5, 6, 7});
  selected() = 4;
  // Point 5 is 0.9 away and point 7 is 1 away. Point 1, at 0.1, would win if the left quad still
  // counted.
  EXPECT_EQ(findSubdivisionWeldTarget(*cage), 5) << "the right quad's nearest corner other than 4";

  // The same cage and selection that welded above, so the missing part alone accounts for the
  // eight points.
  twoQuads();
  cage->part.set(nullptr);
  press('J');
  EXPECT_EQ(cage->point.value.count, 8) << "without a part nothing is welded";
}

TEST_F(SubdivisionCage, ShiftJMergesPointsWithinTheToleranceOnly) {
  struct Case {
    Vec3<float> offset;
    int points;
  };
  for (const Case& c : {Case{{0.00005f, 0.00005f, 0.00005f}, 7}, Case{{0.0002f, 0, 0}, 8}}) {
    SCOPED_TRACE(c.points);
    // The last point is at y = 1.5 rather than 1 to keep it off point 2; points 1 and 4 are the
    // one pair close enough to test.
    setCage({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1 + c.offset.x, c.offset.y, c.offset.z}, {2, 0, 0},
             {2, 1, 0}, {1, 1.5f, 0}},
            {0, 1, 2, 3, 4, 5, 6, 7});
    press('J', false, false, true);
    EXPECT_EQ(cage->point.value.count, c.points);
    // Points are taken from the last: point 4 gathers point 1.
    if (c.points == 7) {
      // Point 1 is the one dropped: 2 becomes 1, 3 becomes 2 and 4 becomes 3, so (0 1 2 3) reads
      // (0 3 1 2).
      EXPECT_EQ(face(0), (M_<int>{0, 3, 1, 2}));
    }
  }
}

TEST_F(SubdivisionCage, ShiftLCutsAtTheSelectedXAndShiftXMirrors) {
  setCage({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {0, 1, 2, 3, 1, 4, 5, 2});
  selected() = 1;
  press('L', false, false, true);
  ASSERT_EQ(faces(), 1) << "the quad wholly at or left of x = 1 goes";
  EXPECT_EQ(cage->point.value.count, 4);
  // Points 0 and 3 lose their last face. The rest, 1, 2, 4 and 5, become 0 to 3, which turns (1 4
  // 5 2) into (0 2 3 1).
  EXPECT_EQ(face(0), (M_<int>{0, 2, 3, 1})) << "renumbered after compaction";
  EXPECT_EQ(cage->point.value[0u], (Vec3<float>{1, 0, 0}));

  setCage({{-.25f, -.25f, .25f}, {.25f, -.25f, .25f}, {-.25f, .25f, .25f}, {.25f, .25f, .25f},
           {-.25f, -.25f, -.25f}, {.25f, -.25f, -.25f}, {-.25f, .25f, -.25f}, {.25f, .25f, -.25f}},
          {0, 1, 3, 2, 5, 4, 6, 7, 4, 0, 2, 6, 1, 5, 7, 3, 4, 5, 1, 0, 2, 3, 7, 6});
  press('X', false, false, true);
  // The mirrored points coincide with points of the cube but are not merged: 8 + 8 = 16.
  ASSERT_EQ(cage->point.value.count, 16);
  ASSERT_EQ(faces(), 12);
  EXPECT_EQ(cage->polygons.count, 12);
  EXPECT_EQ(cage->point.value[9u], (Vec3<float>{-.25f, -.25f, .25f}));
  // Face 0 is (0 1 3 2); adding 8 gives (8 9 11 10), and reversing that gives the expected order.
  EXPECT_EQ(face(6), (M_<int>{10, 11, 9, 8})) << "the mirrored faces are wound the other way";
  EXPECT_EQ(face(11), (M_<int>{14, 15, 11, 10}));
}

TEST_F(SubdivisionCage, DeleteRemovesTheCurrentFaceAndRebuildsThePart) {
  cage->currentFace = 5;
  press(vkDelete);
  runUpdateStep();  // the frame after the key
  EXPECT_EQ(faces(), 5);
  EXPECT_EQ(cage->currentFace, 4) << "moved back inside the faces";
  EXPECT_GT(asPart(cage->part.value.get())->coord.value.count, 0) << "the build cycle refined the cage";

  setCage({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {0, 1, 2, 3, 1, 4, 5, 2});
  press(vkDelete);
  EXPECT_EQ(cage->point.value.count, 4);
  EXPECT_EQ(face(0), (M_<int>{0, 2, 3, 1}));
  press(vkDelete);
  EXPECT_EQ(cage->coordIndex.value.count, 0);
  EXPECT_EQ(cage->point.value.count, 0) << "no face uses any point";
  press(vkDelete);  // nothing left: nothing happens
  EXPECT_EQ(cage->currentFace, 0);
}

TEST_F(SubdivisionCage, ABrokenCageIsReportedAndLeftAsItIs) {
  struct Case {
    const char* what;
    M_<int> quads;
  };
  const Case cases[] = {{"not whole quads", M_<int>{0, 1, 2, 3, 1}}, {"an index past the points", M_<int>{0, 1, 2, 9}},
                        {"a negative index", M_<int>{0, -1, 2, 3}}};
  for (const Case& c : cases) {
    for (int key : {int('M'), int(vkDelete), int('E'), vkFunction(6)}) {
      SCOPED_TRACE(std::string(c.what) + " key " + std::to_string(key));
      // Both lists are written anew for each key, so that one key's result can't affect the next.
      cage->point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
      cage->coordIndex.value = c.quads;
      const size_t before = messages.requests().size();
      press(key);
      EXPECT_EQ(cage->coordIndex.value, c.quads);
      EXPECT_EQ(cage->point.value.count, 4);
      // An ASSERT, since without a new message the next line would look at an older one.
      ASSERT_EQ(messages.requests().size(), before + 1);
      EXPECT_NE(lastMessage().find("smooth"), std::string::npos) << lastMessage();
    }
  }
}

}  // namespace
