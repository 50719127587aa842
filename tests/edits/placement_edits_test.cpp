// Place and CenterJoint, and the part-transform routines they move parts with.

#include <gtest/gtest.h>

#include <numbers>

#include "edits/part_vertex_transforms.h"
#include "edits/place.h"
#include "tests/edits/edit_fixture.h"

namespace {

// Builds small parts, applies an edit and compares the stored vertices and part transforms with
// positions worked out by hand. The Placing tests turn, scale and shift whole parts; the
// CenterJoints tests move a part's pivot and check that vertices and children take the opposite
// shift. Tests that add parts settle the model before applying an edit, and positions wanted for
// comparison are read before that, since the edits rewrite vertices in place.
constexpr float kQuarter = std::numbers::pi_v<float> / 2;

class Placing : public EditFixture {
 protected:
  // a: (0,0,0) (1,0,0) (2,0,0) with child c: (0,0,0) (1,0,0); b: (0,0,0) (1,0,0).
  void threeParts() {
    // Calling this again, as the loops below do, makes new parts and points a, b and c at them, so
    // each case starts from unplaced vertices.
    a = &addTop("a", 3);
    c = &addChild(*a, "c", 2);
    b = &addTop("b", 2);
    settle();
  }

  Ptr<Place> place(std::initializer_list<Art*> parts) {
    Ptr<Place> edit = new Place();
    for (Art* each : parts) edit->part.value.append(each);
    return edit;
  }

  Part* a = nullptr;
  Part* b = nullptr;
  Part* c = nullptr;
};

TEST_F(Placing, WithoutStaticTransformOnlyTheFirstPartTakesTheTransform) {
  threeParts();
  Ptr<Place> edit = place({a, b});
  edit->staticTransform.value = false;
  edit->translation.value = {1, 2, 3};
  edit->scale.value = {2, 2, 2};
  edit->rotation.value = {0, 1, 0, 1};
  apply(edit);
  expectNear(a->translation.value, {1, 2, 3});
  expectNear(a->scale.value, {2, 2, 2});
  EXPECT_EQ(a->rotation.value, (Rotation{0, 1, 0, 1}));
  expectNear(b->translation.value, {0, 0, 0});
  // With staticTransform off, the transform is written to the part's own fields and the vertices
  // stay. usesPart() follows the same switch and denies using a.
  expectNear(point(*a, 2), {2, 0, 0});
  M_<Art*> related;
  EXPECT_FALSE(edit->usesPart(a, related));
  edit->staticTransform.value = true;
  EXPECT_TRUE(edit->usesPart(a, related));
}

TEST_F(Placing, EachAlignedAxisPutsTheAnchorVertexOnTheTranslation) {
  const struct {
    bool x, y, z;
    int tranVertex;
  } cases[] = {
      {true, true, true, -1},  {true, false, false, 1},  {false, true, false, 2},
      {false, false, true, 7}, {false, false, false, 1},
  };
  for (const auto& k : cases) {
    threeParts();
    Ptr<Place> edit = place({a});
    edit->alignX.value = k.x;
    edit->alignY.value = k.y;
    edit->alignZ.value = k.z;
    edit->tranVertex.value = k.tranVertex;
    edit->scale.value = {2, 2, 2};
    edit->rotation.value = {0, 0, 1, kQuarter};
    edit->translation.value = {5, 6, 7};
    // The cast turns -1 into a huge unsigned number, so -1 and 7 alike fall back to the last of
    // the three vertices, index 2.
    const int anchor = unsigned(k.tranVertex) >= 3u ? 2 : k.tranVertex;
    const Vec3<float> turned = edit->rotation.value.rotateVector(point(*a, anchor));
    const Vec3<float> shaped{2 * turned.x, 2 * turned.y, 2 * turned.z};
    apply(edit);
    EXPECT_EQ(edit->multiply.value.x, k.x ? -1 : 0);
    const Vec3<float> at = point(*a, anchor);
    // An aligned axis lands on the translation, another keeps the turned and scaled offset. With
    // only x aligned, vertex 1 goes from (1, 0, 0) to (0, 1, 0), then (0, 2, 0), and ends at (5,
    // 8, 7).
    EXPECT_NEAR(at.x, k.x ? 5 : 5 + shaped.x, 1e-5f) << k.tranVertex;
    EXPECT_NEAR(at.y, k.y ? 6 : 6 + shaped.y, 1e-5f) << k.tranVertex;
    EXPECT_NEAR(at.z, k.z ? 7 : 7 + shaped.z, 1e-5f) << k.tranVertex;
  }
}

TEST_F(Placing, DescendantsDecidesWhetherChildPartsMove) {
  for (bool descendants : {true, false}) {
    threeParts();
    Ptr<Place> edit = place({a, b});
    edit->descendants.value = descendants;
    edit->translation.value = {0, 1, 0};
    apply(edit);
    expectNear(point(*a, 0), {0, 1, 0});
    expectNear(point(*b, 1), {1, 1, 0});
    expectNear(point(*c, 1), {1, descendants ? 1.0f : 0.0f, 0});
  }
}

TEST_F(Placing, TheSwitchesAreRebuiltFromMultiply) {
  Place edit;
  // update() derives the three switches from multiply, where -1 stands for an aligned axis, so the
  // alignZ set by hand is lost again.
  edit.multiply.value = {-1, 0, 0};
  edit.alignZ.value = true;
  edit.update();
  EXPECT_TRUE(edit.alignX.value);
  EXPECT_FALSE(edit.alignY.value);
  EXPECT_FALSE(edit.alignZ.value);
  edit.doBuild();  // no parts: only multiply follows the switches
  expectNear(edit.multiply.value, {-1, 0, 0});
}

TEST_F(Placing, AnImmediatePartKeepsItsVerticesWhileItsChildrenMove) {
  Ptr<ImmediatePart> held = new ImmediatePart();
  held->coord.value = {Vec3<float>{1, 0, 0}};
  model->skeleton.value.append(held.get());
  Part& child = addChild(*held, "child", 2);
  settle();
  Matrix up;
  up.setTranslation(0, 1, 0);
  transformPartVertices(*held, up);
  expectNear(held->coord.value.data[0], {1, 0, 0});
  expectNear(point(child, 1), {1, 1, 0});
  // This second shift adds to the first, which reached the child through its parent: y goes from 0
  // to 1 to 2.
  transformPartOwnVertices(child, up);
  expectNear(point(child, 1), {1, 2, 0});
}

class CenterJoints : public EditFixture {
 protected:
  Ptr<CenterJoint> joint(Art& target, int from, int count) {
    Ptr<CenterJoint> edit = new CenterJoint();
    edit->part.value = &target;
    edit->fromVertex.value = from;
    edit->numOf.value = count;
    return edit;
  }
  // World position of a vertex of a part under untransformed ancestors: the vertex plus the
  // translations up the tree.
  static Vec3<float> world(Art& part, int vertex) {
    Vec3<float> p = part.coord.value[unsigned(vertex)];
    for (Art* at = &part; at; at = at->parentPart)
      p = {p.x + at->translation.value.x, p.y + at->translation.value.y, p.z + at->translation.value.z};
    return p;
  }
};

TEST_F(CenterJoints, ThePivotMovesAndNothingMovesInTheWorld) {
  Part& p = addTop("p", 4);
  Part& child = addChild(p, "child", 1);
  Ptr<ImmediatePart> held = new ImmediatePart();
  held->coord.value = {Vec3<float>{0, 0, 0}};
  p.part.value.append(held.get());
  settle();
  const Vec3<float> before = world(p, 3), childBefore = world(child, 0);
  Ptr<CenterJoint> edit = joint(p, 1, 2);  // the mean of (1,0,0) and (2,0,0)
  edit->translation.value = {0, 1, 0};
  apply(edit);
  // The pivot is the mean (1.5, 0, 0) plus the translation (0, 1, 0). Subtracting it from each
  // vertex cancels the part's new translation, so vertex 3 is stored as (1.5, -1, 0) and still
  // stands at x = 3.
  expectNear(p.translation.value, {1.5f, 1, 0});
  expectNear(point(p, 0), {-1.5f, -1, 0});
  expectNear(world(p, 3), before);
  expectNear(world(child, 0), childBefore);
  expectNear(held->translation.value, {0, 0, 0});  // only Part children compensate
  M_<Art*> related;
  EXPECT_TRUE(edit->usesPart(&p, related));
  EXPECT_FALSE(edit->usesPart(&child, related));
}

TEST_F(CenterJoints, AnImmediatePartCompensatesEveryChildAndCountZeroUsesTheTranslation) {
  Ptr<ImmediatePart> p = new ImmediatePart();
  p->coord.value = {Vec3<float>{4, 0, 0}};
  model->skeleton.value.append(p.get());
  Ptr<ImmediatePart> held = new ImmediatePart();
  p->part.value.append(held.get());
  settle();
  Ptr<CenterJoint> edit = joint(*p, 0, 0);
  edit->translation.value = {0, 0, 2};
  apply(edit);
  // With a count of zero no vertices are averaged and the pivot is (0, 0, 2) alone; the vertex and
  // the child both move back by it.
  expectNear(p->coord.value.data[0], {4, 0, -2});
  expectNear(held->translation.value, {0, 0, -2});
}

TEST_F(CenterJoints, ABackwardStartCountsThroughTheEarlierParts) {
  Part& first = addTop("first", 3);
  first.coord.value.data[2] = {7, 8, 9};
  Part& p = addTop("p", 2);
  settle();
  // Start -1 is the vertex just before p's own in flat order, which is the last one of the earlier
  // part, so the pivot becomes (7, 8, 9).
  apply(joint(p, -1, 1));
  expectNear(p.translation.value, {7, 8, 9});
  expectNear(point(p, 1), {-6, -8, -9});
  expectNear(point(first, 2), {7, 8, 9});
}

TEST_F(CenterJoints, ABadRangeLogsTheWarningAndMovesNothing) {
  addTop("first", 2);
  Part& p = addTop("p", 3);
  settle();
  // p has 3 vertices and the part before it 2. The ranges run past p's end, begin before the
  // earlier part, or run over the end of the earlier part they start in; in the last two, adding
  // start and count would overflow an int.
  const struct {
    int from, count;
  } cases[] = {{2, 2}, {0, 4}, {-3, 1}, {-1, 2}, {2147483647, 1}, {1, 2147483647}};
  for (const auto& k : cases) {
    apply(joint(p, k.from, k.count));
    expectNear(point(p, 2), {2, 0, 0});
    expectNear(p.translation.value, {0, 0, 0});
  }
  const std::vector<std::string> lines = newLogLines();
  ASSERT_EQ(lines.size(), std::size(cases));
  EXPECT_EQ(lines[0], "Warning, bad values in CenterJoint for partp");
}

}  // namespace
