// Control points and ownership groups: which cage points a rectangle offers, the regrouping of the
// points inside a rectangle (own and other parts, mirror points, twins) and the merge of an imported
// model's ownership by weight.

#include "commands/control_point_regrouping.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "anim/anim.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "model/art.h"
#include "nurbs/cage_display.h"
#include "model/ownership_groups.h"
#include "nodes/cp_morpher.h"
#include "platform/message_box.h"
#include "nodes/function.h"
#include "nodes/viewpoint.h"
#include "script/words.h"
#include "tests/commands/palette_window_fixture.h"
#include "tests/model/patch_model.h"
#include "view/geometry_2d.h"
#include "view/view_camera.h"

namespace {

// The view is the identity, so a design point (column, row, 0) lies at view (column, row).
void setRectangle(float x0, float y0, float x1, float y1) {
  // The callers give the left x and the larger y first, then the right x and the smaller y; both
  // depths are 0.
  selectionRectangle = {x0, y0, 0, x1, y1, 0};
}

// Indices are kept in the order the callback gets them, so a comparison also checks the order of
// the walk.
std::vector<int> offered(NurbsPatch& patch) {
  std::vector<int> out;
  forEachShownPointInside(patch, isPointInSelectionRectangle, [&](int i) { out.push_back(i); });
  return out;
}

// Drops the node of each entry; tests that care which patch a point belongs to check it
// separately.
std::vector<int> ownedIndices(const Art& part) {
  std::vector<int> out;
  for (const ControlPoint& point : part.allottedPoints) out.push_back(point.index);
  return out;
}

class ControlPointGroups : public ::testing::Test, public PatchModel {
 protected:
  void SetUp() override {
    // Camera matrix and perspective flag are globals; an identity matrix without perspective lets
    // the rectangles be written in design coordinates.
    cachedCameraMatrix = Matrix{};
    perspectiveView = false;
    palette.open(true);
  }
  void TearDown() override {
    palette.close();
    // The rectangle is global too, so it is emptied here rather than left to the next test.
    selectionRectangle = {};
  }
  // A 3 x 3 patch and two parts, a owning every point in groups [4 | rest], b owning none.
  NurbsPatch& ownedGrid() {
    NurbsPatch& patch = addPatch("grid", 3, 3);
    a = &addTop("a", 0);
    b = &addTop("b", 0);
    a->mirror.value = b->mirror.value = false;
    prepare();
    for (int i = 0; i < 9; ++i) a->allottedPoints.append(ControlPoint{&patch, i});
    // Group sizes count entries from the front of the list: the first four points, 0 to 3, form
    // group 0, and the other five the last group, which has no size or weight of its own.
    a->coordGroup.value = M_<int>{4};
    a->weight.value = M_<float>{0.5f};
    return patch;
  }

  OpenPaletteWindow palette;
  Art* a = nullptr;
  Art* b = nullptr;
};

// The rectangle covers every grid used, so the result depends on the patch's kind alone. Points
// are numbered row by row: in a 5 x 4 patch, inner rows 1 and 2 with odd columns 1 and 3 give 5 +
// 1, 5 + 3, 10 + 1 and 10 + 3, that is 6, 8, 11 and 13.
TEST_F(ControlPointGroups, ThePatchOffersItsCagePointsByItsKind) {
  setRectangle(-100, 100, 100, -100);
  struct Case {
    const char* what;
    int nU, nV;
    bool showAll, joinEnds, cageDriven, cage;
    std::vector<int> points;
  };
  const std::vector<int> all9{0, 1, 2, 3, 4, 5, 6, 7, 8};
  // Row 2 (10 to 14) and column 2 (2, 7, 17, 22) are left out of the 25 points.
  const std::vector<int> s5{0, 1, 3, 4, 5, 6, 8, 9, 15, 16, 18, 19, 20, 21, 23, 24};
  // Odd counts get quadratic spline knots, even counts integer clamped ones (tests/model/patch_model.h).
  const Case cases[] = {
      {"showAll: every point", 3, 3, true, false, false, true, all9},
      {"cage FALSE: nothing", 3, 3, true, false, false, false, {}},
      {"joined ends, cage-driven: inner rows, odd inner columns", 5, 4, false, true, true, true, {6, 8, 11, 13}},
      {"joined ends, one row: the inner columns", 5, 1, false, true, false, true, {1, 2, 3}},
      {"joined ends: odd columns of every row", 5, 2, false, true, false, true, {1, 3, 6, 8}},
      {"quadratic v knots, cage-driven: odd inner rows and columns", 5, 5, false, false, true, true,
       {6, 8, 16, 18}},
      {"quadratic v knots, 5 x 5: rows and columns 0, 1, 3, 4", 5, 5, false, false, false, true, s5},
      {"quadratic v knots, one row: every column", 5, 1, false, false, false, true, {0, 1, 2, 3, 4}},
      {"integer knots: every point", 4, 4, false, false, false, true,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"integer knots, cage-driven: the inner points", 4, 4, false, false, true, true, {5, 6, 9, 10}},
      {"quadratic u knots, cage-driven: inner rows, odd inner columns", 5, 4, false, false, true, true,
       {6, 8, 11, 13}},
      {"quadratic u knots: odd columns of every row", 5, 4, false, false, false, true,
       {1, 3, 6, 8, 11, 13, 16, 18}},
      {"quadratic u knots, one column: every row", 1, 4, false, false, false, true, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    NurbsPatch& patch = addPatch(c.what, c.nU, c.nV);
    patch.showAll.value = c.showAll;
    patch.uJoinEnds.value = c.joinEnds;
    patch.cage.value = c.cage;
    patch.inCage = c.cageDriven;
    EXPECT_EQ(offered(patch), c.points) << c.what;
  }
}

// The rectangle's edges run through the eight outer points of the grid, which leaves only point 4,
// at (1, 1), strictly inside.
TEST_F(ControlPointGroups, OnlyPointsStrictlyInsideAreOffered) {
  NurbsPatch& patch = addPatch("grid", 3, 3);
  setRectangle(0, 2, 2, 0);
  EXPECT_EQ(offered(patch), std::vector<int>{4}) << "points on the rectangle's edges are outside";
}

// Group 0 of a held 0, 1, 2, 3 and loses 0 and 3, so its size falls from 4 to 2. The empty size
// list of b means that its three points all sit in its last group.
TEST_F(ControlPointGroups, PointsInsideJoinTheChosenGroupAndLeaveTheirOldPart) {
  NurbsPatch& patch = ownedGrid();
  setRectangle(-0.5f, 2.5f, 0.5f, -0.5f);  // column 0: points 0, 3, 6
  regroupControlPointsInRectangle(*b);
  EXPECT_EQ(ownedIndices(*b), (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(ownedIndices(*a), (std::vector<int>{1, 2, 4, 5, 7, 8})) << "group by group, model order inside";
  EXPECT_EQ(a->coordGroup.value, M_<int>{2}) << "group 0 kept points 1 and 2";
  EXPECT_EQ(b->coordGroup.value.count, 0);
  EXPECT_EQ(a->allottedPoints.data[0].node, &patch);
}

// A morph names points by their position in the part's list, so regrouping has to renumber it. The
// new list of a is 1, 2, 4, 5, 7, 8: point 5 moves to position 3 and point 8 stays at position 5.
// Point 0 has left, and its key value goes with it, so the first value kept is the one with z = 2.
TEST_F(ControlPointGroups, MorphsKeepTheirPointsAndDropThoseTheirPartGaveUp) {
  NurbsPatch& patch = ownedGrid();
  Ptr<CPMorpher> morpher = new CPMorpher();
  morpher->key.value = M_<float>{0};
  morpher->cpIndex.value = M_<int>{0, 5, 8};  // positions in a's list: points 0, 5 and 8
  morpher->keyValue.value = M_<Vec3<float>>{Vec3<float>{0, 0, 1}, Vec3<float>{0, 0, 2}, Vec3<float>{0, 0, 3}};
  Ptr<MemberFunction> onFrame = new MemberFunction();
  // The two words, the morpher's field followed by the part's node, tie this morph to part a.
  onFrame->words.push_back(std::make_unique<W_Field>(morpher.get(), String("morph")));
  onFrame->words.push_back(std::make_unique<W_Node>(a));
  Ptr<Anim> anim = new Anim();
  anim->onFrame.value = onFrame.get();
  animList.append(anim.get());
  setRectangle(-0.5f, 2.5f, 0.5f, -0.5f);  // column 0 goes to b
  regroupControlPointsInRectangle(*b);
  // Taken off the global list before the first ASSERT, which would leave the test early on a
  // failure and keep the entry there.
  animList.resize(animList.count - 1);
  ASSERT_EQ(ownedIndices(*a), (std::vector<int>{1, 2, 4, 5, 7, 8}));
  EXPECT_EQ(morpher->cpIndex.value, (M_<int>{3, 5})) << "points 5 and 8 at their new places; 0 left a";
  ASSERT_EQ(morpher->keyValue.value.count, 2);
  EXPECT_EQ(morpher->keyValue.value.data[0].z, 2.0f);
  EXPECT_EQ(a->allottedPoints.data[3].node, &patch);
}

TEST_F(ControlPointGroups, ARectangleCatchingNothingOnlyRebuildsTheListsWithoutDuplicates) {
  NurbsPatch& patch = ownedGrid();
  // Points 8 and 0 now stand in both lists, and are added to b against model order to show that
  // the rebuilt list is sorted. Group 0 of a loses point 0 and so shrinks from 4 to 3.
  b->allottedPoints.append(ControlPoint{&patch, 8});
  b->allottedPoints.append(ControlPoint{&patch, 0});
  setRectangle(50, 51, 51, 50);
  regroupControlPointsInRectangle(*a);
  EXPECT_EQ(ownedIndices(*a), (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "points listed twice stay with b, the later part";
  EXPECT_EQ(ownedIndices(*b), (std::vector<int>{0, 8}));
  EXPECT_EQ(a->coordGroup.value, M_<int>{3});
}

TEST_F(ControlPointGroups, APartWhoseListsDoNotFitTheModelRefusesAndNothingChanges) {
  NurbsPatch& patch = ownedGrid();
  Ptr<NurbsPatch> stray = new NurbsPatch();
  struct Case {
    const char* what;
    ControlPoint extra;
    M_<float> weights;
  };
  const Case cases[] = {
      {"fewer weights than groups", ControlPoint{&patch, 0}, M_<float>{}},
      {"a point past the patch's points", ControlPoint{&patch, 40}, M_<float>{0.5f}},
      {"a point of a patch outside the model", ControlPoint{stray.get(), 0}, M_<float>{0.5f}},
  };
  // The rectangle does catch column 0, so unchanged lists show a refusal and not an empty
  // selection.
  setRectangle(-0.5f, 2.5f, 0.5f, -0.5f);
  for (const Case& c : cases) {
    // Each case replaces the whole list of b and the weights of a, so nothing carries over from
    // the case before.
    b->allottedPoints = M_<ControlPoint>{c.extra};
    a->weight.value = c.weights;
    RecordingMessageSink messages;
    MessageSink* previous = setMessageSink(&messages);
    regroupControlPointsInRectangle(*b);
    // The sink is a local of this loop pass, so the previous one must be back before an ASSERT can
    // return.
    setMessageSink(previous);
    ASSERT_FALSE(messages.requests().empty()) << c.what;
    EXPECT_NE(messages.requests().back().text.find("part "), std::string::npos) << c.what;
    EXPECT_EQ(a->allottedPoints.count, 9) << c.what;
    EXPECT_EQ(b->allottedPoints.count, 1) << c.what;
  }
}

// In a grid three columns wide, column 0 mirrors to column 2, so points 0, 3, 6 bring 2, 5, 8 into
// play. Where those go depends on whether b has a partner and on whether both have the same number
// of groups.
TEST_F(ControlPointGroups, MirrorPointsFollowByTheTwinRule) {
  struct Case {
    const char* what;
    bool twin;
    int twinGroups;
    std::vector<int> toB, toA;
  };
  const Case cases[] = {
      {"no twin: the mirror column joins the same group", false, 0, {0, 2, 3, 5, 6, 8}, {}},
      {"a twin with as many groups takes the mirror points", true, 0, {0, 3, 6}, {2, 5, 8}},
      {"a twin with other groups leaves them", true, 1, {0, 3, 6}, {}},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, so that no points owned in the last one count in this one; a
    // and b are set anew to its parts.
    model = new Quiltex();
    NurbsPatch& patch = addPatch("grid", 3, 3);
    patch.mirror.value = true;
    a = &addTop("a", 0);
    b = &addTop("b", 0);
    prepare();
    b->mirror.value = true;
    a->mirror.value = false;
    b->mirrorPartner = c.twin ? a : nullptr;
    // The added groups are empty: their number alone makes the twin differ from b, which has no
    // sized group.
    for (int g = 0; g < c.twinGroups; ++g) {
      a->coordGroup.value.append(0);
      a->weight.value.append(0.5f);
    }
    setRectangle(-0.5f, 2.5f, 0.5f, -0.5f);
    regroupControlPointsInRectangle(*b);
    EXPECT_EQ(ownedIndices(*b), c.toB) << c.what;
    EXPECT_EQ(ownedIndices(*a), c.toA) << c.what;
  }
}

// The imported part has points 0 and 1 in a group of weight 0.5 and point 4 in its last group. As
// arm has only weights 0.25 and 1.0, a group for 0.5 is put between them, which turns sizes 0, 0
// into 0, 2, 0. Point 4 follows all sized groups and so lands in arm's last group.
TEST_F(ControlPointGroups, ImportedOwnershipJoinsTheGroupsOfTheSameWeight) {
  NurbsPatch& patch = addPatch("grid", 3, 3);
  Art& arm = addTop("arm", 0);
  prepare();
  arm.coordGroup.value = M_<int>{0, 0};
  arm.weight.value = M_<float>{0.25f, 1.0f};

  Ptr<Quiltex> file = new Quiltex();
  Ptr<Part> fileArm = new Part();
  fileArm->name = "arm";
  file->skeleton.value.append(fileArm.get());
  file->rebuildParts();
  fileArm->coordGroup.value = M_<int>{2};
  fileArm->weight.value = M_<float>{0.5f};
  // The imported entries point at the receiving model's patch, not at one in the imported model.
  for (int i : {0, 1, 4}) fileArm->allottedPoints.append(ControlPoint{&patch, i});

  mergeOwnershipByWeight(*model, *file);
  EXPECT_EQ(arm.weight.value, (M_<float>{0.25f, 0.5f, 1.0f})) << "0.5 goes between with an empty group";
  EXPECT_EQ(arm.coordGroup.value, (M_<int>{0, 2, 0}));
  EXPECT_EQ(ownedIndices(arm), (std::vector<int>{0, 1, 4})) << "the rest of the imported list: the last group";
}

}  // namespace
