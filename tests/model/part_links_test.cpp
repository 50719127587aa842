// Vertex user lists, the check of the part links with its debug-log lines,
// the combined-mesh triangle test, and removing triangles with their vertices.

#include <gtest/gtest.h>

#include <functional>

#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"
#include "tests/model/model_fixture.h"

namespace {

// A parent with a child: the parent's triangle bridges into the child.
struct Bridge : ModelFixture {
  // Runs after the parent and child members are set up. The parts are rebuilt before the user
  // lists, which are gathered from the model's parts and their triangles.
  Bridge() {
    addOwnTriangle(child, 0, 1, 2);
    addTriangle(parent, &parent, 0, &parent, 1, &child, 2);
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }
  // Must stay declared above child, whose initializer already uses it.
  Part& parent = addTop("parent", 3);
  Part& child = addChild(parent, "child", 3);
};

TEST(VertexUsers, EachUserIsListedOnceInWalkOrder) {
  Bridge f;
  EXPECT_EQ(f.parent.userParts, (M_<Art*>{&f.parent}));
  // The child stands before the parent here, although it comes later in the model. The triangle
  // added next names the child twice more, and the parent must still be listed once.
  EXPECT_EQ(f.child.userParts, (M_<Art*>{&f.child, &f.parent}));
  ModelFixture::addTriangle(f.parent, &f.parent, 2, &f.child, 0, &f.child, 1);
  f.model->rebuildVertexUserLists();
  EXPECT_EQ(f.child.userParts, (M_<Art*>{&f.child, &f.parent}));
  EXPECT_NO_THROW(f.model->validatePartLinks());
  EXPECT_TRUE(f.newLogLines().empty());
}

TEST(VertexUsers, AModelWithoutPartsChecksAndLogsNothing) {
  ModelFixture f;
  f.model->rebuildParts();
  f.model->rebuildVertexUserLists();
  f.model->validatePartLinks();
  EXPECT_TRUE(f.newLogLines().empty());
}

// One way to damage a sound Bridge, with the full message the check has to give for it.
struct LinkFault {
  const char* what;
  std::function<void(Bridge&)> breakIt;
  const char* message;
};

TEST(PartLinkCheck, EachBrokenInvariantIsReportedWithItsPlace) {
  const LinkFault faults[] = {
      {"no corner of its own",
       [](Bridge& f) { ModelFixture::addTriangle(f.parent, &f.child, 0, &f.child, 1, &f.child, 2); },
       "part parent, triangle 1 has no corner of its own"},
      {"a corner in an earlier part",
       [](Bridge& f) { ModelFixture::addTriangle(f.child, &f.child, 0, &f.child, 1, &f.parent, 0); },
       "part child has a triangle corner in a part before it"},
      {"a vertex past the owner's list", [](Bridge& f) { f.child.triangles[0].corners[2].vertex = 3; },
       "part child, triangle 0, corner 2: vertex 3 is outside the 3 vertices of part child"},
      {"a negative vertex", [](Bridge& f) { f.parent.triangles[0].corners[0].vertex = -1; },
       "part parent, triangle 0, corner 0: vertex -1 is outside the 3 vertices of part parent"},
      {"a user list that misses the holder", [](Bridge& f) { f.child.userParts.resize(1); },
       "part child does not list part parent as a user"},
      {"a corner outside the model", [](Bridge& f) { f.child.triangles[0].corners[1].owner = nullptr; },
       "part child, triangle 0 has a corner outside the model's parts"},
  };
  for (const LinkFault& fault : faults) {
    // Built anew for each fault, since the check stops at the first problem and earlier damage
    // would hide the later one.
    Bridge f;
    fault.breakIt(f);
    try {
      f.model->validatePartLinks();
      ADD_FAILURE() << fault.what << " passed";
    } catch (const ModelError& error) {
      EXPECT_STREQ(error.message.text(), fault.message) << fault.what;
    }
    // These faults are reported by the exception alone. Only a user that comes too late also
    // writes to the log, as the next test shows.
    EXPECT_TRUE(f.newLogLines().empty()) << fault.what;
  }
}

TEST(PartLinkCheck, AUserAfterThePartLogsItsTrianglesFirst) {
  Bridge f;
  // A part may only be used by itself or by parts before it, so the child is an invalid user of
  // the parent.
  f.parent.userParts.append(&f.child);
  try {
    f.model->validatePartLinks();
    FAIL() << "a later user passed";
  } catch (const ModelError& error) {
    EXPECT_STREQ(error.message.text(), "part parent is used by part child, which comes after it");
  }
  const auto lines = f.newLogLines();
  ASSERT_EQ(lines.size(), 1u);
  // The line shows the parent's triangle (parent 0, parent 1, child 2) from its last corner to its
  // first. Each corner gives the owner's name, the vertex and the -1 the fixture stored.
  EXPECT_EQ(lines[0], "( child 2 -1 parent 1 -1 parent 0 -1)");
}

TEST(PartLinkCheck, SplitCopiesCountAsVerticesOfTheirPart) {
  Bridge f;
  f.child.triangles[0].corners[2].vertex = 3;
  // A split copy adds one to the valid range: 3 coordinates and 1 copy allow vertices 0 to 3.
  // Without this line the same corner is refused, as in the fault list above.
  f.child.splitSources.append(2);
  EXPECT_NO_THROW(f.model->validatePartLinks());
}

TEST(UnreferencedVertices, EachUnusedVertexIsLoggedThenTheCount) {
  Bridge f;
  // Uses the parent's vertex 2, which the bridging triangle leaves out and which would otherwise
  // be logged as well.
  ModelFixture::addOwnTriangle(f.parent, 2, 1, 0);
  f.model->validatePartLinks();
  EXPECT_TRUE(f.newLogLines().empty());
  f.parent.coord.value.grow(2);  // vertices 3 and 4 unused
  f.model->reportUnreferencedVertices();
  const auto lines = f.newLogLines();
  ASSERT_EQ(lines.size(), 3u);
  // The unused vertices are logged from the highest index down, with the total after them.
  EXPECT_EQ(lines[0], "parent 4");
  EXPECT_EQ(lines[1], "parent 3");
  EXPECT_EQ(lines[2], "unreferenced texCoord count = 2");
}

TEST(MeshTriangles, ATriangleBelongsToThePartHoldingItsSmallestVertex) {
  Bridge f;
  auto* mesh = static_cast<IndexedFaceSet*>(f.model->renderMesh.get());
  // parent holds vertices 0..2, child 3..5.
  mesh->coordIndex.value = {0, 1, 5, -1, 3, 4, 5, -1, 4, 2, 3, -1};
  // The smallest vertex decides, not the first: (0, 1, 5) goes to the parent through 0, and (4, 2,
  // 3) through 2, although two of its corners are the child's.
  EXPECT_TRUE(f.parent.ownsMeshTriangle(0));
  EXPECT_FALSE(f.child.ownsMeshTriangle(0));
  EXPECT_TRUE(f.child.ownsMeshTriangle(1));
  EXPECT_FALSE(f.parent.ownsMeshTriangle(1));
  EXPECT_FALSE(f.child.ownsMeshTriangle(2));  // corner 2 lies below the child's range
  EXPECT_TRUE(f.parent.ownsMeshTriangle(2));
  // Each triangle takes four entries including its -1, so triangle 3 would start at 12, just past
  // the end of the list.
  EXPECT_THROW(f.parent.ownsMeshTriangle(3), M_<int>*);
  EXPECT_THROW(f.parent.ownsMeshTriangle(-1), M_<int>*);
}

TEST(TriangleRemoval, TheOnlyTriangleTakesItsVerticesAlong) {
  ModelFixture f;
  Part& part = f.addTop("part", 3);
  part.normal.value.resize(3);
  // Shorter than the coordinates on purpose: removing three vertices has to cope with a list of
  // two and still empty it.
  part.uvCoord.value.resize(2);
  ModelFixture::addOwnTriangle(part, 0, 1, 2);
  f.model->rebuildParts();
  f.model->rebuildVertexUserLists();
  part.deleteTriangleWithVertices(0);
  EXPECT_EQ(part.triangles.count, 0);
  EXPECT_EQ(part.coord.value.count, 0);
  EXPECT_EQ(part.normal.value.count, 0);
  EXPECT_EQ(part.uvCoord.value.count, 0);
}

TEST(TriangleRemoval, SharedVerticesStayAndLaterCornersMoveDown) {
  Bridge f;
  // parent: (0 1 child2) and (2 1 0); deleting the first frees nothing of the
  // parent, and the child's vertex 2 is still used by the child's own triangle.
  ModelFixture::addOwnTriangle(f.parent, 2, 1, 0);
  // Appending a triangle does not update the user lists, so they are rebuilt before sharing is
  // asked for.
  f.model->rebuildVertexUserLists();
  // The parent's vertex 0 is in both of its triangles, while the child's vertex 0 is only in the
  // child's own.
  EXPECT_TRUE(f.parent.isVertexShared(0));
  EXPECT_FALSE(f.child.isVertexShared(0));
  f.parent.deleteTriangleWithVertices(0);
  EXPECT_EQ(f.parent.coord.value.count, 3);
  EXPECT_EQ(f.child.coord.value.count, 3);

  // Deleting the child's triangle frees vertices 0 and 1 but keeps nothing else.
  ModelFixture::addTriangle(f.parent, &f.parent, 0, &f.child, 2, &f.parent, 1);
  f.model->rebuildVertexUserLists();
  f.child.deleteTriangleWithVertices(0);
  EXPECT_EQ(f.child.coord.value.count, 1);
  // The child's vertices 0 and 1 are gone, so its vertex 2 moves down by two. Corners held by
  // other parts have to be renumbered too, or the parent would point past the child's single
  // vertex.
  EXPECT_EQ(f.parent.triangles[1].corners[1].vertex, 0);  // was 2
  EXPECT_NO_THROW(f.model->validatePartLinks());

  f.child.deleteTriangleWithVertices(7);  // outside: nothing happens
  // Unlike the call above, this one does not ignore a bad index but throws the part.
  EXPECT_THROW(f.child.removeTriangle(7), Art*);
}

}  // namespace
