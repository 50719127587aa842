/*
 * Exercises joining and moving vertices between parts by key press, and the search that picks the
 * target. The tests place small triangles at known points, select a vertex, send a key through
 * press() and then read the parts, the selection and the messages. Other tests call
 * findNearestScreenVertex directly to pin down which vertex it prefers. The remaining ones cover
 * parts whose triangles come from a Stem: how a triangle corner maps back to the Stem's index
 * list, how its poly map is loaded into a scratch part, and where a join on a generated part takes
 * effect.
 */
#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"
#include "modelling/poly_edit.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

// Part a's triangle (0, 0) (1, 0) (0, 1) and part b's (1.1, 0) (2, 0) (1.1, 1), both facing the
// viewer; colour entries 0 to 2 are a's corners, 3 to 5 b's.
class VertexJoins : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    a = &addPart("a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b = &addPart("b", {{1.1f, 0, 0}, {2, 0, 0}, {1.1f, 1, 0}});
    addTriangle(*a, *a, 0, *a, 1, *a, 2);
    addTriangle(*b, *b, 0, *b, 1, *b, 2);
    // Entry i is (i / 10, 0, 0), so a corner's colour tells which entry it had.
    for (int i = 0; i < colours->color.value.count; ++i) colours->color.value[unsigned(i)] = {i / 10.0f, 0, 0};
    settle();
  }
  // Reads the entry number back from the red channel: an entry with red 0.3 gives 3, even if the
  // join has renumbered effectIndex in the meantime.
  float entryOf(const S_Corner& corner) { return colours->color.value[unsigned(corner.effectIndex)].r * 10; }
  ImmediatePart* a = nullptr;
  ImmediatePart* b = nullptr;
};

TEST_F(VertexJoins, TheFourKeysJoinOrMoveTheSelectedVertexOntoTheNearestOne) {
  struct Case {
    const char* name;
    int key;
    bool ctrl, alt;
    int aVertices;        // a's vertices afterwards
    int aCornerEntry;     // the first colour entry of a's corner 1
    int bCornerEntry;     // the first colour entry of b's corner 0
    bool joined;          // a's corner 1 names b's vertex 0
  };
  // Part a's vertex 1 at (1, 0) lies 0.1 from b's vertex 0 at (1.1, 0), the nearest one. The
  // corners there start with entries 1 and 3, so the two entry columns show which colour each side
  // ends up with.
  const Case cases[] = {
      {"J keeps the destination colour", 'J', false, false, 2, 3, 3, true},
      {"Ctrl J keeps both colours", 'J', true, false, 2, 1, 3, true},
      {"Alt J keeps the source colour", 'J', false, true, 2, 1, 1, true},
      {"Alt M moves only", 'M', false, true, 3, 1, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A join removes a vertex from a, so each case needs fresh parts. The fixture is torn down
    // before it is set up again, and the last SetUp is matched by the TearDown that gtest runs
    // itself.
    TearDown();
    SetUp();
    selectVertex(*a, 1);
    ASSERT_TRUE(press(c.key, c.ctrl, c.alt));
    expectRulesHold();
    const S_Corner& corner = a->triangles[0u].corners[1];
    EXPECT_EQ(a->vertexCount(), c.aVertices);
    // The comparison allows for rounding, since i / 10 times 10 need not come back exactly in
    // float.
    EXPECT_FLOAT_EQ(entryOf(corner), float(c.aCornerEntry));
    EXPECT_FLOAT_EQ(entryOf(b->triangles[0u].corners[0]), float(c.bCornerEntry));
    // Compared with c.joined rather than just expected true, so Alt M must also leave the corner
    // off b's vertex, although the two points then coincide.
    EXPECT_EQ(corner.owner == b && corner.vertex == 0, c.joined);
    EXPECT_EQ(cornerPoint(*a, 0, 1), (Vec3<float>{1.1f, 0, 0}));
    if (!c.joined) continue;
    // After a join the destination is selected and the selection starts again.
    EXPECT_EQ(selectedNodeIfAny(), b);
    EXPECT_EQ(model->selectedTriangle, 0);
    EXPECT_EQ(model->selectedCorner, 0);
  }
}

TEST_F(VertexJoins, RefusesWithoutAPartAndFindsNothingPastTheVertices) {
  selectSceneTreeRowOf(model.get());
  // The key counts as handled even when the command refuses; the refusal shows in the message and
  // in the unchanged vertex count.
  EXPECT_TRUE(press('J'));
  EXPECT_EQ(lastMessage(), "A Part node must be selected for this command");
  EXPECT_EQ(a->vertexCount(), 3);

  // Part a has vertices 0 to 2, so 3 is the first index past the end. Both bad indices must give
  // an empty optional.
  EXPECT_FALSE(findNearestScreenVertex(*a, 3, false));
  EXPECT_FALSE(findNearestScreenVertex(*a, -1, false));
}

TEST_F(VertexJoins, NoPolyEditKeyLogsThatItIsNotAvailable) {
  // The log is shared with earlier tests, so only lines from this count onwards are checked.
  const int logStart = debugLogLines().count;
  selectVertex(*a, 1);
  // The selection is made once and the keys run one after another, each on whatever the previous
  // one left. Only the log matters here, not whether a key found something to do.
  for (int key : {'J', 'M', 'B', 'U', 'I', 'F', 'P', 'Q', 'Y', 'S'}) press(key);
  for (int key : {'J', 'H'}) press(key, true);
  for (int key : {'B', 'D', 'L', 'M', 'X'}) press(key, false, true);
  // The codes 0x72 to 0x78 are F3 to F9.
  for (int key = 0x72; key <= 0x78; ++key) press(key);
  for (int i = logStart; i < debugLogLines().count; ++i)
    EXPECT_EQ(std::string(debugLogLines()[unsigned(i)].text()).find("not available"), std::string::npos)
        << debugLogLines()[unsigned(i)].text();
}

class NearestScreenVertex : public PolyEditTest {};

TEST_F(NearestScreenVertex, SkipsBackFacesAndHiddenParts) {
  Art& p = addPart("p", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}});
  Art& near = addPart("near", {{0.1f, 0, 0}, {0.1f, -1, 0}, {1, -1, 0}});
  Art& far = addPart("far", {{0.5f, 0, 0}, {1.5f, 0, 0}, {0.5f, -1, 0}});
  addTriangle(p, p, 0, p, 1, p, 2);
  // Clockwise on the screen: turned away from the viewer.
  addTriangle(near, near, 0, near, 2, near, 1);
  addTriangle(far, far, 0, far, 2, far, 1);
  settle();
  std::optional<ScreenVertex> found = findNearestScreenVertex(p, 0, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->owner, &far);
  EXPECT_EQ(found->vertex, 0);

  // The swap reverses the winding without moving a point, so near now faces the viewer and its
  // vertex at distance 0.1 beats far's at 0.5. There is no settle() in between: the search must
  // read the corners and the show flag as they stand.
  std::swap(near.triangles[0u].corners[1], near.triangles[0u].corners[2]);
  found = findNearestScreenVertex(p, 0, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->owner, &near);
  near.show = false;
  found = findNearestScreenVertex(p, 0, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->owner, &far);
}

TEST_F(NearestScreenVertex, ATriangleUnderTheVertexWinsOverANearerVertex) {
  Art& p = addPart("p", {{0, 0, 0}, {-5, 0, 0}, {-5, -5, 0}});
  // This triangle contains the origin, where p's vertex 0 lies. Its closest corner is (-1, -1),
  // about 1.41 away, against 0.2 for the near part, which faces the viewer too but does not cover
  // the origin. Distance alone would therefore choose near.
  Art& under = addPart("under", {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}});
  Art& near = addPart("near", {{0.2f, 0, 0}, {0.2f, 1, 0}, {-1, 1, 0}});
  addTriangle(p, p, 0, p, 2, p, 1);
  addTriangle(under, under, 0, under, 1, under, 2);
  addTriangle(near, near, 0, near, 1, near, 2);
  settle();
  std::optional<ScreenVertex> found = findNearestScreenVertex(p, 0, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->owner, &under);
  EXPECT_EQ(found->vertex, 0);
  // The result names the part that owns the vertex and the part that holds the triangle
  // separately, because a triangle may use another part's vertices. Here they are the same.
  EXPECT_EQ(found->triangleArt, &under);
  EXPECT_EQ(found->corner, 0);
}

TEST_F(NearestScreenVertex, TiesKeepTheLaterPart) {
  Art& p = addPart("p", {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}});
  // The first vertices of left and right are both about 0.707 from the origin, and both triangles
  // face the viewer without covering it, so only the order of the parts can decide.
  Art& left = addPart("left", {{-0.5f, 0.5f, 0}, {-1.5f, 1, 0}, {-1.5f, 0.5f, 0}});
  Art& right = addPart("right", {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {1.5f, 1, 0}});
  addTriangle(p, p, 0, p, 2, p, 1);
  addTriangle(left, left, 0, left, 1, left, 2);
  addTriangle(right, right, 0, right, 1, right, 2);
  settle();
  std::optional<ScreenVertex> found = findNearestScreenVertex(p, 0, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->owner, &right);
}

// A generated part: its triangles come from builds, so a join to another part's vertex changes
// nothing.
TEST_F(VertexJoins, OnAGeneratedPartAJoinToAnotherPartChangesNothing) {
  Ptr<Part> generated = new Part();
  generated->coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The skeleton is refilled to put the generated part ahead of a and b. Its points equal a's, so
  // another part's vertex lies at distance 0 from the selected one.
  model->skeleton.value.resize(0);
  for (Art* part : {static_cast<Art*>(generated.get()), static_cast<Art*>(a), static_cast<Art*>(b)})
    model->skeleton.value.append(part);
  addTriangle(*generated, *generated, 0, *generated, 1, *generated, 2);
  settle();
  selectVertex(*generated, 1);
  // A copy, not a reference, so that the colour index can be compared with its value before the
  // key.
  const S_Triangle before = generated->triangles[0u];
  press('J');
  EXPECT_EQ(generated->vertexCount(), 3);
  EXPECT_EQ(generated->triangles[0u].corners[1].owner, generated.get());
  EXPECT_EQ(generated->triangles[0u].corners[1].effectIndex, before.corners[1].effectIndex);
  EXPECT_TRUE(messages.requests().empty());
}

// A Stem's index list: a mirrored Stem without a partner maps its mirrored half back, corners 1
// and 2 swapped; a partner with the list stands in for an empty one.
TEST(StemCornerIndex, MapsMirroredHalvesBackOntoTheIndexList) {
  Ptr<Stem> stem = new Stem();
  stem->coordIndex.value = M_<int>{10, 11, 12, 13, 14, 15};
  stem->firstGeneratedTriangle = 4;
  struct Case {
    bool mirror;
    int triangle, corner;
    int position, mappedCorner, entry;
  };
  // The list holds two triangles and starts at triangle 4. Unmirrored, triangle 5 corner 2 is
  // position (5 - 4) * 3 = 3, entry 15. Mirrored, triangle 6 is the first of the second half, so
  // it maps to position 0, and corner 1 becomes 2, entry 12. A position of 6 is past the list and
  // gives -1.
  const Case cases[] = {
      {false, 5, 2, 3, 2, 15},  {false, 6, 0, 6, 0, -1}, {true, 6, 1, 0, 2, 12},
      {true, 7, 2, 3, 1, 14},   {true, 6, 0, 0, 0, 10},  {true, 8, 0, 6, 0, -1},
  };
  for (const Case& c : cases) {
    stem->mirror.value = c.mirror;
    const StemCorner at = stemCoordIndexOfCorner(*stem, c.triangle, c.corner);
    EXPECT_EQ(at.stem, stem.get());
    EXPECT_EQ(at.position, c.position);
    EXPECT_EQ(at.corner, c.mappedCorner);
    EXPECT_EQ(at.coordIndex, c.entry);
  }
  Ptr<Stem> empty = new Stem();
  empty->mirror.value = true;
  empty->mirrorStem = stem.get();
  // The list read is the partner's: triangle 1 starts at position 3, corner 2 becomes 1, and
  // position 4 holds 14.
  const StemCorner at = stemCoordIndexOfCorner(*empty, 1, 2);
  EXPECT_EQ(at.stem, stem.get());
  EXPECT_EQ(at.corner, 1);
  EXPECT_EQ(at.coordIndex, 14);
  empty->mirrorStem = nullptr;
}

TEST(ScratchParts, LoadTheStemsPolyMapWithItsColoursAndOwnCoordinates) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  Ptr<Stem> stem = new Stem();
  stem->coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  stem->coordIndex.value = M_<int>{0, 1, 2, 2, 1, 3};
  stem->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
  stem->slide.value = {0.25f, 0.5f};
  Ptr<Part> edited = new Part();
  Ptr<ColorEffect> effect = new ColorEffect();
  edited->effectiveEffect = effect.get();
  Art& scratch = scratchPartFor(*edited);
  // The second load into the same scratch part must give the same counts, so loading replaces the
  // old contents instead of adding to them.
  for (int load = 0; load < 2; ++load) {
    loadScratchPart(scratch, *stem);
    ASSERT_EQ(scratch.vertexCount(), 4);
    ASSERT_EQ(scratch.triangles.count, 2);
    // The slide of (0.25, 0.5) set above must not shift the loaded point.
    EXPECT_EQ(scratch.coord.value[3u], (Vec3<float>{1, 1, 0}));
    // This corner is index list entry 5, which names point 3. Its colour is therefore colour 3,
    // (1, 1, 0); counting by corner would give colour 5, (1, 0, 1).
    const S_Corner& corner = scratch.triangles[1u].corners[2];
    EXPECT_EQ(corner.vertex, 3);
    auto* colours = dynamic_cast<ColorEffect*>(scratch.effectiveEffect);
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->color.value.count, 6);
    // The stored colours go with the poly-map points.
    EXPECT_EQ(colours->color.value[unsigned(corner.effectIndex)], (Color3f{1, 1, 0}));
  }
  Ptr<Part> textured = new Part();
  EXPECT_NE(&scratchPartFor(*textured), &scratch);
  releaseScratchParts();
}

}  // namespace

namespace {

// A part generated by a Stem whose single source is an immediate part: the join is made in the
// source, where the Stem picks it up on its next build.
TEST_F(PolyEditTest, AJoinOnAGeneratedPartIsMadeInTheStemsImmediateSource) {
  Ptr<Part> generated = new Part();
  generated->name = "generated";
  model->skeleton.value.append(generated.get());
  ImmediatePart& source = addPart("source", {});
  // Both parts get identical points and triangles, so an index found in the generated part means
  // the same vertex in the source. Vertices 1 and 3 are 0.05 apart and are the pair to be joined.
  for (Art* part : {static_cast<Art*>(generated.get()), static_cast<Art*>(&source)}) {
    part->coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.05f, 0, 0}, {2, 0, 0}, {1.05f, 1, 0}};
    addTriangle(*part, *part, 0, *part, 1, *part, 2);
    addTriangle(*part, *part, 3, *part, 4, *part, 5);
  }
  // The source lies elsewhere: only the generated part is on the screen where the vertex is.
  for (Vec3<float>& p : source.coord.value) p.y += 10;
  Ptr<NurbsPatch> patch = new NurbsPatch();
  Ptr<Stem> stem = new Stem();
  stem->store.value = true;
  stem->part.value.append(generated.get());
  stem->source.value.append(&source);
  patch->stem.value.append(stem.get());
  settle();
  // The patch has to be listed for the Stem behind the generated part to be found; the end of the
  // test takes it out again to show this.
  listInTree(*patch);
  selectVertex(*generated, 1);
  ASSERT_EQ(model->selectedTriangle, 0);
  press('J');
  EXPECT_EQ(source.vertexCount(), 5);
  // The two corners are compared with each other instead of with a fixed number, because removing
  // a vertex renumbers those after it.
  EXPECT_EQ(source.triangles[0u].corners[1].vertex, source.triangles[1u].corners[0].vertex);
  expectRulesHold();

  // Without a Stem that owns the triangles nothing happens.
  unlistFromTree(*patch);
  selectVertex(*generated, 1);
  press('J');
  EXPECT_EQ(source.vertexCount(), 5);
}

}  // namespace
