// CopyPart: replacing a part by a copy (matched, or rebuilt when the source's triangles use parts that
// are not copied), editing in place, appending to another part or to the part itself, the mirrors,
// inside out and the transforms; a replayed list gives the same result.

#include "edits/copy_part.h"

#include <gtest/gtest.h>

#include "model/color_effect.h"
#include "tests/core/vector_checks.h"
#include "tests/edits/edit_fixture.h"

namespace {

// Small models of three top-level parts go through CopyPart, and the resulting vertices, rings,
// colours and transforms are checked against figures worked out by hand. The constructor builds
// the source square and settles the part and user lists. A test then adjusts the parts, settles
// again if it added triangles, and hands an edit to apply, which builds once and checks the
// ownership rules. Later doBuild calls on the same edit act as replays. The parts and the colour
// list are shared by reference, so a copy's new colours show up in the same list the source uses.
class CopyPartTest : public EditFixture {
 protected:
  // a: a square of two triangles at x = 0 .. 3 (y = 0 and 1), coloured per corner; b, c: empty parts.
  CopyPartTest() : a(addTop("a", 4)), b(addTop("b", 0)), c(addTop("c", 2)) {
    a.coord.value.data[2] = {0, 1, 0};
    a.coord.value.data[3] = {1, 1, 0};
    a.normal.value = M_<Vec3<float>>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    c.normal.value = M_<Vec3<float>>{{0, 1, 0}, {0, 1, 0}};
    addOwnTriangle(a, 0, 1, 3);
    addOwnTriangle(a, 0, 3, 2);
    colours->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    // Corners take colours 0, 1, 2 and then 3, 0, 1. Both corners at vertex 0 thus share colour 0,
    // while those at vertex 3 differ (2 and 0), so sharing can be tested apart from position.
    for (int k = 0; k < 6; ++k) a.triangles.data[k / 3].corners[k % 3].effectIndex = k % 4;
    model->effect.value = colours.get();
    settle();
    // The offset makes it visible whether a copy takes over the source's frame. Tests that mix
    // vertices of a and c in one frame set it back to zero.
    a.translation.value = {2, 3, 4};
  }

  // An empty source list is meaningful: the edit then works on the destinations themselves.
  Ptr<CopyPart> copy(std::initializer_list<Art*> sources, std::initializer_list<Art*> dests) {
    Ptr<CopyPart> edit = new CopyPart();
    for (Art* part : sources) edit->source.value.append(Ptr<Node>(part));
    for (Art* part : dests) edit->dest.value.append(Ptr<Node>(part));
    return edit;
  }

  M_<int> vertexRing(const Art& part, int triangle) {
    M_<int> ring;
    for (const S_Corner& corner : part.triangles[unsigned(triangle)].corners) ring.append(corner.vertex);
    return ring;
  }

  // Looks only in colours, so the answer holds only while the part draws its effect from that
  // node.
  Color3f cornerColour(const Art& part, int triangle, int corner) {
    return colours->color.value[unsigned(part.triangles[unsigned(triangle)].corners[corner].effectIndex)];
  }

  // Members are initialised in declaration order, so a is added before c. It has to precede c in
  // flat order, because a stores the triangles that also use a vertex of c.
  Part& a;
  Part& b;
  Part& c;
  Ptr<ColorEffect> colours = new ColorEffect();
};

TEST_F(CopyPartTest, AReplacedCopyIsMirroredAndAReplayGivesTheSame) {
  // The part has no effect set here and takes the model's; the colour checks below depend on it.
  ASSERT_EQ(a.effectiveEffect, colours.get());
  CopyPart& edit = apply(copy({&a}, {&b}));
  // The edit has already built once unmirrored, so the next build must replace that result: four
  // vertices, not eight.
  edit.mirrorX.value = edit.mirrorY.value = true;
  edit.doBuild();
  expectRulesHold();
  ASSERT_EQ(b.coord.value.count, 4);
  expectNear(b.coord.value[3u], {-1, -1, 0});
  expectNear(b.normal.value[0u], {0, 0, 1});
  // Flipped twice: the winding is the source's.
  EXPECT_EQ(vertexRing(b, 0), (M_<int>{0, 1, 3}));
  expectNear(b.translation.value, {-2, -3, 0});
  EXPECT_EQ(b.triangles[0u].corners[0].owner, &b);
  // The corners name copies of the source's colours, shared where the source's were shared.
  EXPECT_GE(b.triangles[0u].corners[0].effectIndex, 4);
  // Source corners (1, 1) and (0, 0) both use colour 0, so their copies must share one new entry;
  // corner (1, 0) uses colour 3 and must not.
  EXPECT_EQ(b.triangles[1u].corners[1].effectIndex, b.triangles[0u].corners[0].effectIndex);
  EXPECT_NE(b.triangles[1u].corners[0].effectIndex, b.triangles[0u].corners[0].effectIndex);
  EXPECT_EQ(cornerColour(b, 0, 2), cornerColour(a, 0, 2));
  EXPECT_TRUE(listsUser(b, &b));

  const M_<Vec3<float>> first = b.coord.value;
  const M_<S_Triangle> triangles = b.triangles;
  edit.doBuild();
  EXPECT_EQ(b.coord.value, first);
  EXPECT_EQ(vertexRing(b, 1), (M_<int>{triangles[1u].corners[0].vertex, triangles[1u].corners[1].vertex,
                                       triangles[1u].corners[2].vertex}));
  // A replay that mirrored the destination's previous translation again would give 2, 3 here.
  expectNear(b.translation.value, {-2, -3, 0});
  expectRulesHold();
}

TEST_F(CopyPartTest, ASourceUsingAnUncopiedPartIsRebuiltThroughItsMesh) {
  // a's third triangle uses c's vertex 1, which lies 5 above a's frame.
  c.translation.value = {2, 8, 4};
  // One corner belongs to c, so copying a's vertices alone would leave the triangle without its
  // third point.
  addTriangle(a, &a, 1, &c, 1, &a, 3);
  settle();
  a.triangles.data[2].corners[1].effectIndex = 2;
  a.triangles.data[2].corners[0].effectIndex = 1;
  a.triangles.data[2].corners[2].effectIndex = 3;
  apply(copy({&a}, {&b}));
  ASSERT_EQ(b.triangles.count, 3);
  ASSERT_EQ(b.coord.value.count, 5);  // a's four and c's vertex, in a's frame
  // c's vertex 1 is (1, 0, 0) in its own frame; c sits at y = 8 and a at y = 3, which gives y = 5.
  expectNear(b.coord.value[4u], {1, 5, 0});
  expectNear(b.translation.value, {2, 3, 4});
  for (const S_Triangle& t : b.triangles)
    for (const S_Corner& corner : t.corners) EXPECT_EQ(corner.owner, &b);
  EXPECT_EQ(cornerColour(b, 2, 1), (Color3f{0, 0, 1}));
}

TEST_F(CopyPartTest, AnEmptySourceEditsEachDestinationInPlace) {
  Ptr<CopyPart> edit = copy({}, {&a});
  edit->insideOut.value = true;
  edit->translation.value = {0, 0, 1};
  edit->resetTransform.value = true;
  apply(edit);
  // Turning inside out keeps the first corner and swaps the other two: (0, 1, 3) becomes (0, 3,
  // 1).
  EXPECT_EQ(vertexRing(a, 0), (M_<int>{0, 3, 1}));
  // The edit's own translation goes into the coordinates, while the reset clears only the part's
  // transform.
  expectNear(a.coord.value[1u], {1, 0, 1});
  expectNear(a.translation.value, {0, 0, 0});
}

TEST_F(CopyPartTest, OnlyTheFirstPairsOfUnequalListsAreCopiedAndNonPartsAreRefused) {
  Ptr<CopyPart> edit = copy({&a, &c}, {&b});
  apply(edit);
  EXPECT_EQ(b.coord.value.count, 4);
  // c has no destination to pair with and keeps its two vertices.
  EXPECT_EQ(c.coord.value.count, 2);

  Ptr<CopyPart> bad = copy({&a}, {&b});
  // The field holds plain nodes, so a colour node can be stored; the refusal comes when the edit
  // builds.
  bad->dest.value.data[0] = colours.get();
  EXPECT_THROW(bad->doBuild(), ModelError);
}

TEST_F(CopyPartTest, AnAppendedCopyFollowsTheDestinationsOwnTriangles) {
  Ptr<CopyPart> edit = copy({&a}, {&c});
  edit->add.value = true;
  edit->mirrorZ.value = true;
  // A triangle already in c shows that appending keeps it at index 0 and puts the copies at 1 and
  // 2.
  addOwnTriangle(c, 0, 1, 1);
  settle();
  apply(edit);
  ASSERT_EQ(c.coord.value.count, 6);
  ASSERT_EQ(c.triangles.count, 3);
  EXPECT_EQ(vertexRing(c, 1), (M_<int>{2, 5, 3}));  // a's (0, 1, 3) moved past c's vertices, flipped
  // The flip swapped the last two corners, so the copy's corner 1 carries the colour of the
  // source's corner 2.
  EXPECT_EQ(cornerColour(c, 1, 1), cornerColour(a, 0, 2));
  EXPECT_TRUE(listsUser(c, &c));
}

TEST_F(CopyPartTest, ASourceUsingAnotherPartIsAppendedThroughItsMesh) {
  a.translation.value = {0, 0, 0};
  addTriangle(a, &a, 1, &c, 1, &a, 3);
  settle();
  for (S_Corner& corner : a.triangles.data[2].corners) corner.effectIndex = 2;
  Ptr<CopyPart> edit = copy({&a}, {&b});
  edit->add.value = true;
  apply(edit);
  ASSERT_EQ(b.triangles.count, 3);
  ASSERT_EQ(b.coord.value.count, 5);
  expectNear(b.coord.value[4u], {1, 0, 0});  // c's vertex, held by b now
  for (const S_Triangle& t : b.triangles)
    for (const S_Corner& corner : t.corners) EXPECT_EQ(corner.owner, &b);
  EXPECT_EQ(cornerColour(b, 2, 1), (Color3f{0, 0, 1}));
}

TEST_F(CopyPartTest, ASelfAppendDoublesThePartMirroredAboutTheMiddle) {
  Ptr<CopyPart> edit = copy({}, {&a});
  edit->add.value = true;
  // No axis flag is set, yet x is mirrored: over the range 0 to 1 it becomes 1 - x, and y stays.
  edit->mirrorAboutHalf = true;
  apply(edit);
  ASSERT_EQ(a.coord.value.count, 8);
  expectNear(a.coord.value[5u], {0, 0, 0});  // x = 1 becomes 0
  expectNear(a.coord.value[4u], {1, 0, 0});
  ASSERT_EQ(a.triangles.count, 4);
  // Triangle (0, 1, 3) moved past four vertices is (4, 5, 7), and the single mirror turns it to
  // (4, 7, 5).
  EXPECT_EQ(vertexRing(a, 2), (M_<int>{4, 7, 5}));
  EXPECT_EQ(cornerColour(a, 2, 2), cornerColour(a, 0, 1));
  // The colour is equal but the entry is separate, so recolouring the copy's entry leaves the
  // original alone.
  EXPECT_NE(a.triangles[2u].corners[2].effectIndex, a.triangles[0u].corners[1].effectIndex);
}

TEST_F(CopyPartTest, ASelfAppendOfAPartUsingAnotherPartGoesThroughATemporaryPart) {
  a.translation.value = {0, 0, 0};
  addTriangle(a, &a, 1, &c, 1, &a, 3);
  settle();
  for (S_Corner& corner : a.triangles.data[2].corners) corner.effectIndex = 0;
  // Counted before the edit, so a temporary part left in the model would show.
  const int parts = model->flatParts.count;
  Ptr<CopyPart> edit = copy({}, {&a});
  edit->add.value = true;
  edit->mirrorX.value = true;
  apply(edit);
  EXPECT_EQ(model->flatParts.count, parts);
  ASSERT_EQ(a.triangles.count, 6);
  ASSERT_EQ(a.coord.value.count, 9);  // four, then the mesh's four and c's vertex
  // Index 8 is the four old vertices plus the mesh's last, c's (1, 0, 0), mirrored in x.
  expectNear(a.coord.value[8u], {-1, 0, 0});
  for (int t = 3; t < 6; ++t)
    for (const S_Corner& corner : a.triangles[unsigned(t)].corners) EXPECT_EQ(corner.owner, &a);
}

TEST_F(CopyPartTest, TheTransformFlagsBakeCopyAndReset) {
  b.scale.value = {2, 2, 2};
  Ptr<CopyPart> edit = copy({&a}, {&b});
  edit->staticTransform.value = true;
  apply(edit);
  // The destination's scale of 2 is baked into the vertex, while a's translation is not; the scale
  // itself stays set.
  expectNear(b.coord.value[1u], {2, 0, 0});
  expectNear(b.scale.value, {2, 2, 2});

  edit->copyTransform.value = true;
  edit->doBuild();
  // With both flags on, the destination's transform ends up as identity.
  expectNear(b.scale.value, {1, 1, 1});
  expectNear(b.translation.value, {0, 0, 0});

  edit->staticTransform.value = false;
  a.rotation.value = {1, 0, 0, 0.5f};
  edit->doBuild();
  expectNear(b.translation.value, {2, 3, 4});
  EXPECT_EQ(b.rotation.value, a.rotation.value);
  EXPECT_TRUE(model->transformChanged);

  // The node's own scale applies to the copy; a zero-angle rotation about another axis moves nothing.
  edit->copyTransform.value = false;
  edit->scale.value = {1, 3, 1};
  edit->rotation.value = {1, 0, 0, 0};
  edit->doBuild();
  // Vertex 2 is (0, 1, 0) in the source, and each build starts from there, so y is 1 × 3 with
  // nothing left from the earlier scale of 2.
  expectNear(b.coord.value[2u], {0, 3, 0});
}

}  // namespace
