#include <gtest/gtest.h>

#include <vector>

#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/grouping.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

// Three parts whose triangles all use vertex 0 of part a.
class OwnershipTransfers : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    a = &addPart("a", {{0, 0, 0}, {1, 0, 0}});
    b = &addPart("b", {{0, 1, 0}, {1, 1, 0}});
    c = &addPart("c", {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}});
    addTriangle(*a, *a, 0, *a, 1, *b, 0);
    addTriangle(*a, *a, 0, *b, 1, *b, 0);
    addTriangle(*a, *a, 0, *c, 0, *c, 1);
    settle();
  }
  ImmediatePart *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(OwnershipTransfers, TheSelectedVertexMovesToTheCopiedPartWithEveryTriangleOnIt) {
  selectSceneTreeRowOf(c);
  remember();
  selectVertex(*a, 0);
  pasteOwnershipToVertex();
  expectRulesHold();
  EXPECT_EQ(a->vertexCount(), 1);
  ASSERT_EQ(c->vertexCount(), 4);
  // a comes before c, so the vertex lands before c's own and the selection follows it.
  EXPECT_EQ(c->coord.value[0u], (Vec3<float>{0, 0, 0}));
  int triangles = 0, onTransferred = 0;
  for (Art* part : model->flatParts)
    for (const S_Triangle& t : part->triangles) {
      ++triangles;
      for (const S_Corner& corner : t.corners) onTransferred += corner.owner == c && corner.vertex == 0;
    }
  EXPECT_EQ(triangles, 3);
  EXPECT_EQ(onTransferred, 3);
  EXPECT_EQ(selectedNodeIfAny(), c);
  EXPECT_EQ(model->selectedVertex, 0);
}

TEST_F(OwnershipTransfers, APartHandsAllItsVerticesOverInOrderAndRefusalsChangeNothing) {
  selectVertex(*a, 0);
  pasteOwnershipToVertex();
  EXPECT_EQ(lastMessage(), "A Part node must be copied (Ctrl+C or R) for this command");
  EXPECT_EQ(a->vertexCount(), 2);

  selectSceneTreeRowOf(c);
  remember();
  selectSceneTreeRowOf(b);
  pasteOwnershipToPart();
  expectRulesHold();
  EXPECT_EQ(b->vertexCount(), 0);
  EXPECT_EQ(c->coord.value, (M_<Vec3<float>>{{0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}}));
}

// Handing a vertex to a part earlier in the tree appends it there and renumbers the source's later
// vertices: every triangle keeps its corner points, also in a model whose meshes are stored (bnspe),
// where an immediate part's points are its own and no patch places them again.
TEST_F(OwnershipTransfers, AVertexHandedToAnEarlierPartLeavesEveryCornerInPlace) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "bnspe TRUE" : "bnspe FALSE");
    model->bnspe.value = stored;
    std::vector<Vec3<float>> before;
    for (Art* part : model->flatParts)
      for (int t = 0; t < part->triangles.count; ++t)
        for (int k = 0; k < 3; ++k) before.push_back(cornerPoint(*part, t, k));
    selectSceneTreeRowOf(a);
    remember();
    selectVertex(*c, 0);
    pasteOwnershipToVertex();
    expectRulesHold();
    EXPECT_EQ(c->coord.value, (M_<Vec3<float>>{{1, 2, 0}, {2, 2, 0}}));
    ASSERT_EQ(a->vertexCount(), 3);
    EXPECT_EQ(a->coord.value[2u], (Vec3<float>{0, 2, 0}));
    std::vector<Vec3<float>> after;
    for (Art* part : model->flatParts)
      for (int t = 0; t < part->triangles.count; ++t)
        for (int k = 0; k < 3; ++k) after.push_back(cornerPoint(*part, t, k));
    EXPECT_EQ(after, before);
    TearDown();
    SetUp();
  }
}

TEST_F(OwnershipTransfers, F9RebuildsEveryModelAndAltRResetsTheRotations) {
  // A second model inside a group and a third in a PROTO body, each with a pending mesh.
  Ptr<Group> group = new Group();
  Ptr<Quiltex> grouped = new Quiltex(), declared = new Quiltex();
  group->children.value.append(grouped.get());
  currentScene->children.value.append(group.get());
  Ptr<ProtoDeclare> proto = new ProtoDeclare();
  Ptr<ProtoBody> body = new ProtoBody();
  body->children.value.append(declared.get());
  proto->protoBody.value = body.get();
  currentScene->children.value.append(proto.get());
  a->rotation.set(Rotation{0, 1, 0, 1});
  a->translation.set(Vec3<float>{1, 2, 3});
  for (Quiltex* m : {model.get(), grouped.get(), declared.get()}) m->meshDirty = false;
  selectSceneTreeRowOf(currentScene.get());
  press(0x78);
  for (Quiltex* m : {model.get(), grouped.get(), declared.get()}) EXPECT_TRUE(m->renderMesh) << m;
  press('R', false, true);
  EXPECT_EQ(a->rotation.value, Rotation{});
  EXPECT_EQ(a->translation.value, (Vec3<float>{1, 2, 3}));
}

class CloseVertices : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    upper = &addPart("upper", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    lower = &addPart("lower", {{0.0009f, 0.0009f, 0.0009f}, {1, -1, 0}, {1.001f, 0, 0}});
    addTriangle(*upper, *upper, 0, *upper, 1, *upper, 2);
    addTriangle(*lower, *lower, 0, *lower, 1, *lower, 2);
    settle();
  }
  ImmediatePart *upper = nullptr, *lower = nullptr;
};

TEST_F(CloseVertices, CloseVerticesAreHandedOverWithinTheRangeOnEveryAxis) {
  selectSceneTreeRowOf(upper);
  remember();
  selectSceneTreeRowOf(lower);
  pasteOwnershipToCloseVertices();
  expectRulesHold();
  EXPECT_EQ(lower->vertexCount(), 2);  // (1.001, 0, 0) lies 0.001 from (1, 0, 0) on x: it stays
  EXPECT_EQ(upper->vertexCount(), 4);
}

TEST_F(CloseVertices, ShiftJAsksBeforePastingIntoAnEarlierPart) {
  // Copied part later in the tree: joined at once, lower's triangle now uses upper's... no question.
  selectSceneTreeRowOf(lower);
  remember();
  selectSceneTreeRowOf(upper);
  ASSERT_TRUE(press('J', false, false, true));
  EXPECT_TRUE(messages.requests().empty());
  expectRulesHold();
  EXPECT_EQ(upper->vertexCount(), 2);

  // Copied part earlier: the question comes first; Cancel leaves everything as it was.
  TearDown();
  SetUp();
  selectSceneTreeRowOf(upper);
  remember();
  selectSceneTreeRowOf(lower);
  messages.queueAnswer(answerCancel);
  press('J', false, false, true);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].style, uint32_t(messageOkCancel | messageIconQuestion));
  EXPECT_EQ(lower->vertexCount(), 3);
  EXPECT_EQ(upper->vertexCount(), 3);
  // OK runs the reverse pair only: lower's triangles keep their part.
  messages.queueAnswer(answerOk);
  press('J', false, false, true);
  expectRulesHold();
  EXPECT_EQ(lower->triangles.count, 1);
  EXPECT_EQ(upper->vertexCount() + lower->vertexCount(), 5);
}

TEST_F(CloseVertices, TheJoinOverAllShownPartsPastesIntoTheLaterPart) {
  Art& hidden = addPart("hidden", {{0, 0, 0}, {0, 0, 0}, {0, -1, 0}});
  addTriangle(hidden, hidden, 0, hidden, 1, hidden, 2);
  lower->coord.value[0u] = {0, 0, 0};
  settle();
  hidden.show = false;
  selectSceneTreeRowOf(upper);
  joinCloseVerticesMacro();
  expectRulesHold();
  // The hidden part's own twin vertices are not joined; its vertex at the origin is shared.
  EXPECT_EQ(hidden.vertexCount(), 3);
  EXPECT_EQ(upper->vertexCount(), 2);
  EXPECT_EQ(lower->vertexCount(), 2);
  EXPECT_EQ(upper->triangles[0u].corners[0].owner, &hidden);
}

}  // namespace
