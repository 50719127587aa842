/*
 * Exercises the index and length rows that the panel adds for groups of list fields, from plain
 * clamping and growth up to nodes that override them. Each test fills a node, shows it in the
 * panel, finds a row by its group's first field and presses part 1 for up or part 0 for down.
 * Later tests cover parts whose rows walk the selected control points, and a lathe whose edits
 * carry over to a Stem above it in the scene tree. Those use globals such as currentScene,
 * sceneTreeRows and g_pointCursor, which must be put back after the panel has let go of the node.
 */
#include "ui/element_selectors.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/paint_modes.h"
#include "core/scene.h"
#include "effects/bezier_effects.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/bezier_point_editing.h"
#include "nodes/deformers.h"
#include "nodes/list_element_operations.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "tests/ui/panel_fixture.h"

namespace {

class ElementSelectorsTest : public PanelTest {
 protected:
  // The selector row of the group whose first field is given.
  template <class B>
  B* selector(int firstField) {
    // The cast picks the kind of row and fieldIndex picks the group, since a group has both an
    // index row and a length row. The result is null when the panel has no such row.
    for (const Ptr<FieldButton>& b : panel->fieldButtons)
      if (auto* s = dynamic_cast<B*>(b.get()); s && s->fieldIndex == firstField) return s;
    return nullptr;
  }
  void grow(int part) { press(selector<LengthButton>(FieldsNode::points), part); }
};

TEST_F(ElementSelectorsTest, TheIndexStaysInsideTheGroup) {
  for (int i = 0; i < 3; ++i) node->pointsField.value.append(Vec3<float>{float(i), 0, 0});
  // With three elements the valid indices are 0 to 2, so 7 has to come down to 2 during layout.
  node->groupIndex[0] = 7;
  panel->showNode(node.get());
  EXPECT_EQ(node->groupIndex[0], 2) << "the layout clamps an index past the list";
  auto* index = selector<IndexButton>(FieldsNode::points);
  EXPECT_EQ(std::string(index->valueText().text()), "2");
  press(index, 1);
  EXPECT_EQ(node->groupIndex[0], 2);
  // Three presses from index 2 give 1, 0 and 0 again, so the last one tests the lower bound.
  press(index, 0);
  press(index, 0);
  press(index, 0);
  EXPECT_EQ(node->groupIndex[0], 0);
  EXPECT_EQ(std::string(selector<LengthButton>(FieldsNode::points)->valueText().text()), "3");
  // The list is emptied without a new layout, so the existing row has to cope with a length that
  // changed under it.
  node->pointsField.value.resize(0);
  press(index, 1);
  EXPECT_EQ(node->groupIndex[0], 0) << "an empty group keeps index 0";
  EXPECT_EQ(std::string(index->valueText().text()), "");
}

TEST_F(ElementSelectorsTest, LengthStepsByTheInitialLengthFromEmptyAndByTheIncrementAfter) {
  // With these settings the length goes 0, 4, 5, 6 on the way up and 6, 5, 4, 0 on the way down.
  node->props[FieldsNode::points].initElLen = 4;
  node->props[FieldsNode::points].incElLen = 1;
  panel->showNode(node.get());
  const int upFromEmpty[] = {4, 5, 6};
  for (int expected : upFromEmpty) {
    grow(1);
    EXPECT_EQ(node->pointsField.value.count, expected);
    EXPECT_EQ(node->groupIndex[0], expected - 1) << "the index follows the new last element";
  }
  grow(0);
  grow(0);
  EXPECT_EQ(node->pointsField.value.count, 4);
  // At 4, which equals initElLen, a step down goes straight to 0 and not to 3, mirroring the first
  // step up.
  grow(0);
  EXPECT_EQ(node->pointsField.value.count, 0) << "down from initElLen empties the group";
  grow(0);
  EXPECT_EQ(node->pointsField.value.count, 0) << "never negative";
  EXPECT_EQ(node->groupIndex[0], 0);
}

TEST_F(ElementSelectorsTest, NewElementsComeFromTheInitialValueTheLastElementOrTheIncrement) {
  // The three fields of this group each take another route: points has a text for the first
  // element and one for later ones, weights repeats its last element, and fix has no texts at all.
  node->props[FieldsNode::points].initElVal = "1 2 3";
  node->props[FieldsNode::points].incElVal = "9 9 9";
  node->props[FieldsNode::weights].flags |= SAME_AS_LAST;
  node->props[FieldsNode::weights].initElVal = "0.25";
  panel->showNode(node.get());
  grow(1);
  EXPECT_EQ(node->pointsField.value[0], (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(node->weightsField.value[0], 0.25f);
  EXPECT_EQ(node->fixField.value.count, 1) << "a field without texts takes the new length";
  // Moves the element away from its initial 0.25, so that the next one can show whether it was
  // copied from the last element or built from the text again.
  node->weightsField.value[0] = 0.75f;
  grow(1);
  EXPECT_EQ(node->pointsField.value[1], (Vec3<float>{9, 9, 9}));
  EXPECT_EQ(node->weightsField.value[1], 0.75f) << "sameAsLast repeats the last element";
  EXPECT_EQ(node->fixField.value.count, 2);
}

TEST_F(ElementSelectorsTest, KeysAreRespacedEvenlyAndDisableLenLocksTheLength) {
  panel->showNode(node.get());
  auto* keys = selector<LengthButton>(FieldsNode::key);
  // Each press spreads the keys over 0 to 1 again, so three keys end up at 0, 1/2 and 1.
  for (int i = 0; i < 3; ++i) press(keys, 1);
  ASSERT_EQ(node->keyField.value.count, 3);
  EXPECT_EQ(node->keyField.value[0], 0);
  EXPECT_EQ(node->keyField.value[1], 0.5f);
  EXPECT_EQ(node->keyField.value[2], 1);
  // The values list belongs to the same group as the keys and grows with them.
  EXPECT_EQ(node->valuesField.value.count, 3);
  // Set after the layout, so the row must look at the flag when it is pressed.
  node->props[FieldsNode::key].flags |= DISABLE_LEN;
  press(keys, 1);
  EXPECT_EQ(node->keyField.value.count, 3);
}

// A node that grows its groups itself.
class OwnGrowth : public FieldsNode, public ListElementOperations {
 public:
  // Returning true claims the change and the selector then leaves the lists alone. Returning false
  // hands the group back to the plain growth rules, but the call is recorded either way.
  bool changeGroupLength(int firstField, int part) override {
    calls.push_back({firstField, part});
    return firstField == points;
  }
  std::vector<std::pair<int, int>> calls;
};

TEST_F(ElementSelectorsTest, ANodeWithItsOwnElementOperationsTakesTheChange) {
  Ptr<OwnGrowth> own = new OwnGrowth;
  panel->showNode(own.get());
  press(selector<LengthButton>(FieldsNode::points), 1);
  EXPECT_EQ(own->pointsField.value.count, 0) << "the node's operation did the whole change";
  press(selector<LengthButton>(FieldsNode::key), 1);
  EXPECT_EQ(own->keyField.value.count, 1) << "a group the node declines grows by the plain rules";
  ASSERT_EQ(own->calls.size(), 2u);
  EXPECT_EQ(own->calls[0], (std::pair<int, int>{FieldsNode::points, 1}));
  // Leaves the panel without a node before the local pointer goes out of scope.
  panel->layoutNode(nullptr);
}

// A FuseSurface's baseCoord arrows add or remove one group of qty points.
TEST_F(ElementSelectorsTest, TheFuseSurfacesArrowsAddAndRemoveWholeGroups) {
  using Points = M_<Vec2<float>>;
  // The list holds numOf groups of qty points, with part 1 for up and 0 for down. In the first
  // case qty is 2, so the last two of three points are repeated, giving five points and numOf 2.
  // Taking away the only group empties the list and sets qty to 0, while numOf stays at 1.
  const struct {
    const char* name;
    int part;
    Points before;
    int numOf, qty;
    Points after;
    int numOfAfter, qtyAfter;
  } cases[] = {
      {"up repeats the last group", 1, {{1, 1}, {2, 2}, {3, 3}}, 1, 2, {{1, 1}, {2, 2}, {3, 3}, {2, 2}, {3, 3}}, 2, 2},
      {"up with qty 0 only counts", 1, {{1, 1}}, 1, 0, {{1, 1}}, 2, 0},
      {"down drops the last group", 0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 2, 2, {{1, 1}, {2, 2}}, 1, 2},
      {"down with qty 0 keeps the points", 0, {{1, 1}}, 3, 0, {{1, 1}}, 2, 0},
      {"down on the only group empties", 0, {{1, 1}, {2, 2}}, 1, 2, {}, 1, 0},
      {"an empty list stays", 1, {}, 1, 2, {}, 1, 2},
  };
  if (builtInTypeCount == 0) registerNodeTypes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<FuseSurface> fusion = new FuseSurface;
    fusion->baseCoord.value = c.before;
    fusion->numOf.value = c.numOf;
    fusion->qty.value = c.qty;
    panel->showNode(fusion.get());
    // The row is looked up by the index of baseCoord, the first field of its group.
    press(selector<LengthButton>(fusion->fieldIndex(&fusion->baseCoord)), c.part);
    EXPECT_EQ(fusion->baseCoord.value, c.after);
    EXPECT_EQ(fusion->numOf.value, c.numOfAfter);
    EXPECT_EQ(fusion->qty.value, c.qtyAfter);
    panel->layoutNode(nullptr);
  }
}

TEST_F(ElementSelectorsTest, UnfixingTheFirstOrLastPointIsRefusedWithAMessage) {
  RecordingMessageSink sink;
  MessageSink* previous = setMessageSink(&sink);
  // Of four points, 0 and 3 are the ends and are refused, while 1 is an inner point and may
  // change. Only the refusals post a message, hence two requests below.
  EXPECT_FALSE(selectedPointMayToggleFix(0, 4));
  EXPECT_FALSE(selectedPointMayToggleFix(3, 4));
  EXPECT_TRUE(selectedPointMayToggleFix(1, 4));
  // Restored before the ASSERT below, which returns from the test on failure and would leave the
  // global sink pointing at a dead local.
  setMessageSink(previous);
  ASSERT_EQ(sink.requests().size(), 2u);
  EXPECT_EQ(sink.requests()[0].text,
            "you can not unfix a control point that is the first or last control point");
}

// A curve whose fix check refuses: the fix editor leaves the flag as it was.
class RefusingCurve : public FieldsNode, public BezierPointEditing {
 public:
  bool allowFixToggle(bool) override { return false; }
  int addPoint() override { return 0; }
  int removeSelectedPoint() override { return 0; }
};

TEST_F(ElementSelectorsTest, TheFixEditorAsksTheCurveFirst) {
  Ptr<RefusingCurve> curve = new RefusingCurve;
  // The flag and the point give the group one element, so the editor has something to toggle at
  // index 0.
  curve->fixField.value.append(true);
  curve->pointsField.value.append(Vec3<float>{});
  panel->showNode(curve.get());
  for (const Ptr<FieldButton>& b : panel->fieldButtons)
    if (b->field == &curve->fixField) b->act();
  EXPECT_TRUE(curve->fixField.value[0]);
  panel->layoutNode(nullptr);
}

// A node that marks its current part when its index changes.
class Marker : public FieldsNode, public MarkPart {
 public:
  void markCurrentPart() override { ++marks; }
  int markedPartIndex() override { return -1; }
  int marks = 0;
};

TEST_F(ElementSelectorsTest, TheIndexArrowMarksThePartOfASelectedMarkPart) {
  Ptr<Marker> marker = new Marker;
  marker->pointsField.value.append(Vec3<float>{});
  currentScene = new Scene;
  // The selected node is found through the scene tree: selLine 0 names row 0, and that row holds
  // the marker.
  sceneTreeRows.resize(1);
  sceneTreeRows.edit(0).node = marker.get();
  currentScene->selLine.value = 0;
  panel->showNode(marker.get());
  // There is only one point, so the index cannot move up, yet the part is still expected to be
  // marked once.
  press(selector<IndexButton>(FieldsNode::points), 1);
  EXPECT_EQ(marker->marks, 1);
  panel->layoutNode(nullptr);
  // The rows and the scene are global and are given up here, after the panel has dropped the
  // marker.
  sceneTreeRows.releaseStorage();
  currentScene.release();
}

TEST_F(ElementSelectorsTest, APartAnimatingItsControlPointsStepsThroughTheSelectedPoints) {
  if (builtInTypeCount == 0) registerNodeTypes();
  Ptr<Quiltex> model = new Quiltex;
  Ptr<Part> part = new Part;
  part->model = model.get();
  part->coord.value = {Vec3<float>{0, 0, 0}, Vec3<float>{1, 0, 0}};
  // With this flag and ownershipPaletteMode both on, the part's coord rows count the selected
  // control points, three here, in place of its two vertices.
  model->animCPActive = true;
  ownershipPaletteMode = true;
  selectedControlPoints.resize(3);
  g_pointCursor = 7;
  panel->showNode(part.get());
  const int coord = part->fieldIndex(&part->coord);
  IndexButton* index = selector<IndexButton>(coord);
  LengthButton* length = selector<LengthButton>(coord);
  ASSERT_TRUE(index && length);
  EXPECT_EQ(std::string(index->valueText().text()), "0") << "a cursor past the points starts again";
  EXPECT_EQ(std::string(length->valueText().text()), "3");
  // From cursor 0 the four presses give 1, 2, 2 and 2, stopping at the last of the three points.
  for (int i = 0; i < 4; ++i) press(index, 1);
  EXPECT_EQ(g_pointCursor, 2);
  press(length, 1);
  EXPECT_EQ(part->coord.value.count, 2) << "the length arrows leave the vertices alone";

  // Turning off this one flag is enough to bring the same two buttons back to the vertices, with
  // no new layout.
  ownershipPaletteMode = false;
  EXPECT_EQ(std::string(length->valueText().text()), "2") << "no animation panel: the vertices again";
  press(index, 1);
  EXPECT_EQ(g_pointCursor, 2);
  panel->layoutNode(nullptr);
  selectedControlPoints.resize(0);
  g_pointCursor = 0;
}

TEST_F(ElementSelectorsTest, APartsCoordRowShowsMovesAndSelectsTheControlPointUnderTheCursor) {
  if (builtInTypeCount == 0) registerNodeTypes();
  Ptr<Quiltex> model = new Quiltex;
  Ptr<Part> part = new Part;
  part->model = model.get();
  part->coord.value = {Vec3<float>{0, 0, 0}};
  Ptr<NurbsPatch> patch = new NurbsPatch;
  patch->point.value = {Vec3<float>{1, 2, 3}, Vec3<float>{4, 5, 6}};
  patch->weight.value = {1, 1};
  patch->dim.value = {2, 1};
  patch->uJoinEnds.value = false;
  model->animCPActive = true;
  ownershipPaletteMode = true;
  selectedControlPoints.resize(0);
  // The selection order is the reverse of the patch's order: cursor 0 means patch point 1, at 4 5
  // 6, and cursor 1 means patch point 0, at 1 2 3.
  selectedControlPoints.append({patch.get(), 1});
  selectedControlPoints.append({patch.get(), 0});
  g_pointCursor = 5;
  panel->showNode(part.get());
  FieldButton* row = nullptr;
  // The group's selector rows can carry the same field as the value editor, so they are filtered
  // out.
  for (const Ptr<FieldButton>& b : panel->fieldButtons)
    if (b->field == &part->coord && !isElementSelector(*b)) row = b.get();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::string(row->valueText().text()), "4 5 6") << "a cursor past the points starts again";
  EXPECT_EQ(g_pointCursor, 0);
  int selectedPoint = 0;
  press(row, 3);  // y up
  EXPECT_GT(patch->point.value[1u].y, 5);
  EXPECT_EQ(patch->fieldInt(selectedPoint), 1) << "the stepped point is its patch's selected point";
  // The cursor moves on to patch point 0, but the patch keeps point 1 selected, because only
  // stepping a value selects a point in the patch.
  press(selector<IndexButton>(part->fieldIndex(&part->coord)), 1);
  EXPECT_EQ(g_pointCursor, 1);
  EXPECT_EQ(patch->fieldInt(selectedPoint), 1) << "the selector only moves the cursor";
  EXPECT_EQ(part->coord.value[0u], (Vec3<float>{0, 0, 0})) << "the vertices stay";
  // The cursor now stands on patch point 0, so that is the point which would have become 7 7 7.
  EXPECT_FALSE(row->parseText("7 7 7", 0, *row->properties)) << "typing changes nothing";
  EXPECT_EQ(patch->point.value[0u], (Vec3<float>{1, 2, 3}));

  ownershipPaletteMode = false;
  EXPECT_EQ(std::string(row->valueText().text()), "0 0 0") << "no animation panel: the vertex again";
  press(row, 1);
  EXPECT_GT(part->coord.value[0u].x, 0);
  panel->layoutNode(nullptr);
  selectedControlPoints.resize(0);
  g_pointCursor = 0;
}

// A lathe selected below a surface generator whose Stem follows the lathe's segments: the rows
// Stem, SurfaceGenerator, BezierLathe.
class LinkedLatheTest : public ElementSelectorsTest {
 protected:
  void SetUp() override {
    ElementSelectorsTest::SetUp();
    if (builtInTypeCount == 0) registerNodeTypes();
    stem->sync.value = true;
    stem->bands.value = {4, 8};
    // Points 0, 2 and 4 are fixed and bound two segments, 0 to 2 and 2 to 4, which pair with the
    // Stem's 4 and 8 bands.
    lathe->point.value = {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 4}};
    lathe->fix.value = {true, false, true, false, true};
    lathe->update();
    currentScene = new Scene;
    sceneTreeRows.resize(3);
    Node* rows[] = {stem.get(), generator.get(), lathe.get()};
    for (int r = 0; r < 3; ++r) {
      sceneTreeRows.edit(r).node = rows[r];
      // A depth equal to the row number nests each row under the one before, so the lathe lies
      // below the generator and the generator below the Stem.
      sceneTreeRows.edit(r).depth = r;
    }
    currentScene->selLine.value = 2;
  }
  void TearDown() override {
    // The panel lets go of its node first, then the global rows and scene are given up, and the
    // base fixture goes last.
    panel->layoutNode(nullptr);
    sceneTreeRows.releaseStorage();
    currentScene.release();
    ElementSelectorsTest::TearDown();
  }
  void selectPoint(int b) {
    int group = 0;
    lathe->setFieldInt(group, b);
  }
  FieldButton* fixEditor() {
    // Takes the check box of the fix list, which acts on the lathe's selected point, so
    // selectPoint has to be called before act.
    for (const Ptr<FieldButton>& b : panel->fieldButtons)
      if (b->field == &lathe->fix && !isElementSelector(*b)) return b.get();
    return nullptr;
  }
  int stemSelection() {
    int first = 0;
    return stem->fieldInt(first);
  }

  Ptr<Stem> stem = new Stem;
  Ptr<SurfaceGenerator> generator = new SurfaceGenerator;
  Ptr<BezierLathe> lathe = new BezierLathe;
};

TEST_F(LinkedLatheTest, FixingAndUnfixingAPointSplitsAndJoinsTheStemsSegments) {
  panel->showNode(lathe.get());
  // Fixing point 1 cuts the segment from 0 to 2 in two. The first half keeps its 4 bands and the
  // new entry goes in behind it, ahead of the 8.
  selectPoint(1);
  fixEditor()->act();
  EXPECT_TRUE(lathe->fix.value[1]);
  EXPECT_EQ(stem->bands.value, (M_<int>{4, 16, 8})) << "a new segment of 16 bands after point 1";
  // Unfixing point 2 joins the segments on both sides of it. The entry that started there, with 8
  // bands, goes, and the 16 before it stays.
  selectPoint(2);
  fixEditor()->act();
  EXPECT_FALSE(lathe->fix.value[2]);
  EXPECT_EQ(stem->bands.value, (M_<int>{4, 16})) << "the segment that started at point 2 is gone";

  stem->sync.value = false;
  selectPoint(3);
  fixEditor()->act();
  EXPECT_EQ(stem->bands.value, (M_<int>{4, 16})) << "an unlinked Stem keeps its segments";
}

TEST_F(LinkedLatheTest, TheSelectorsKeepTheStemInStepWithTheLathe) {
  panel->showNode(lathe.get());
  // The up arrow takes the lathe from point 2 to 3, so the Stem's element has to be 2.
  selectPoint(2);
  press(selector<IndexButton>(0), 1);
  EXPECT_EQ(stemSelection(), 2) << "the Stem's element follows one behind the lathe's point";

  LengthButton* length = selector<LengthButton>(0);
  // The lathe gains a point but no segment, so there are still two bands and two distances. The
  // heights have one entry more and are the running sums of the distances: 0, 1, 2.
  press(length, 1);
  EXPECT_EQ(lathe->point.value.count, 6);
  EXPECT_EQ(stem->bands.value, (M_<int>{4, 8}));
  EXPECT_EQ(stem->yDistance.value, (M_<float>{1, 1}));
  EXPECT_EQ(stem->height.value, (M_<float>{0, 1, 2}));
  EXPECT_EQ(stemSelection(), 3);

  selectPoint(2);  // a fixed inner point: the segment starting there goes with it
  press(length, 0);
  EXPECT_EQ(lathe->point.value.count, 5);
  EXPECT_EQ(stem->bands.value, (M_<int>{4}));
}

TEST_F(LinkedLatheTest, AnUnlinkedStemWithoutBandsBecomesLinked) {
  // In the first test an unlinked Stem that has bands keeps them. Here the bands are empty as
  // well, and then the press on the lathe's length links the Stem again.
  stem->sync.value = false;
  stem->bands.value.resize(0);
  panel->showNode(lathe.get());
  press(selector<LengthButton>(0), 1);
  EXPECT_TRUE(stem->sync.value);
  EXPECT_EQ(stem->bands.value.count, 2) << "the Stem took the lathe's segments";
}

TEST_F(LinkedLatheTest, AStemsOwnLengthArrowsUnlinkItAndABandOnlyStemStaysPut) {
  stem->yDistance.set(M_<float>{1, 1});  // a Stem without distances links itself again on update
  panel->showNode(stem.get());
  // The two bands become three through the Stem's own row, and that alone clears sync.
  press(selector<LengthButton>(stem->fieldIndex(&stem->bands)), 1);
  EXPECT_FALSE(stem->sync.value) << "editing its lists by hand ends the link";
  EXPECT_EQ(stem->bands.value.count, 3);

  stem->staves.value.resize(0);
  // Switched on again so that the last check can tell whether the refused press still broke the
  // link.
  stem->sync.value = true;
  panel->showNode(stem.get());
  press(selector<LengthButton>(stem->fieldIndex(&stem->bands)), 1);
  EXPECT_EQ(stem->bands.value.count, 3) << "a Stem without staves but with bands is left alone";
  EXPECT_TRUE(stem->sync.value);
}

}  // namespace
