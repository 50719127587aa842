#include <gtest/gtest.h>

#include <cmath>

#include "edits/copy_part.h"
#include "edits/mesh_edits.h"
#include "model/stem.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

// A fan of three triangles around vertex 0 of part fan, and a lone triangle in part lone.
class VertexEdits : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    fan = &addPart("fan", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
    lone = &addPart("lone", {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}});
    addTriangle(*fan, *fan, 0, *fan, 1, *fan, 2, {1, 0, 0});
    addTriangle(*fan, *fan, 0, *fan, 2, *fan, 3, {0, 1, 0});
    addTriangle(*fan, *fan, 0, *fan, 3, *fan, 4, {0, 0, 1});
    addTriangle(*lone, *lone, 0, *lone, 1, *lone, 2);
    settle();
  }
  Color3f colourOf(const Art& holder, int triangle, int corner) {
    return colours->color.value[unsigned(holder.triangles[unsigned(triangle)].corners[corner].effectIndex)];
  }
  // An empty top part.
  Ptr<Part> addEmptyPart(const char* name) {
    Ptr<Part> part = new Part();
    part->name = name;
    model->skeleton.value.append(part.get());
    return part;
  }
  // A TransferOwnership that keeps the source's first two vertices and hands the others to dest.
  static Ptr<TransferOwnership> handOnAllButTwo(Art& source, Art& dest) {
    Ptr<TransferOwnership> transfer = new TransferOwnership();
    transfer->source.value = &source;
    transfer->dest.value = M_<Ptr<Node>>{Ptr<Node>(&source), Ptr<Node>(&dest)};
    transfer->numOf.value = M_<int>{1};
    transfer->qty.value = M_<int>{2};
    return transfer;
  }
  // The key on the part's vertex 0 in the colour-coded ownership view, its triangle 0 held by holder.
  void pressOnOwnedVertex(int key, Art& part, Art& holder) {
    currentScene->mode.value = kPolyEditMode | 0x20;
    selectVertex(part, 0);
    model->triangleArt = &holder;
    model->selectedTriangle = 0;
    press(key);
  }
  ImmediatePart *fan = nullptr, *lone = nullptr;
};

TEST_F(VertexEdits, BreakSplitsOffOnlyTheSelectedCornerWithItsOwnColour) {
  selectVertex(*lone, 0);
  press('B');
  EXPECT_EQ(lastMessage(), "This vertex belongs to only one triangle so can not break away");
  EXPECT_EQ(lone->vertexCount(), 3);

  selectVertex(*fan, 0);
  const int triangle = model->selectedTriangle;
  const Color3f colour = colourOf(*fan, triangle, model->selectedCorner);
  press('B');
  expectRulesHold();
  ASSERT_EQ(fan->vertexCount(), 6);
  EXPECT_EQ(fan->coord.value[5u], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(model->selectedVertex, 5);
  int onOld = 0, onNew = 0;
  for (const S_Triangle& t : fan->triangles) {
    onOld += t.corners[0].vertex == 0;
    onNew += t.corners[0].vertex == 5;
  }
  EXPECT_EQ(onOld, 2);
  EXPECT_EQ(onNew, 1);
  // The colour is kept in an entry of the corner's own: painting the entry it shared leaves it.
  const S_Corner& broken = fan->triangles[unsigned(triangle)].corners[0];
  EXPECT_EQ(colours->color.value[unsigned(broken.effectIndex)], colour);
  for (int t = 0; t < fan->triangles.count; ++t) {
    if (t == triangle) continue;
    EXPECT_NE(fan->triangles[unsigned(t)].corners[0].effectIndex, broken.effectIndex);
  }
}

TEST_F(VertexEdits, SwapKeysMoveTheVertexInTheOrderAndStopAtTheEnds) {
  selectVertex(*fan, 0);
  press('U');
  EXPECT_EQ(fan->coord.value[0u], (Vec3<float>{0, 0, 0}));
  selectVertex(*fan, 4);
  press('I');
  EXPECT_EQ(fan->coord.value[4u], (Vec3<float>{0, -1, 0}));
  press('U');
  expectRulesHold();
  EXPECT_EQ(fan->coord.value[3u], (Vec3<float>{0, -1, 0}));
  EXPECT_EQ(model->selectedVertex, 3);
  // The triangles follow the vertex: the third still reaches (0, -1).
  EXPECT_EQ(cornerPoint(*fan, 2, 2), (Vec3<float>{0, -1, 0}));
}

// In the colour-coded ownership view, U on a vertex no Stem made: part copy, a Part rebuilt each
// cycle as a copy of lone, keeps two vertices and hands its third, (3, 1, 0), to part handed by a
// TransferOwnership. The key runs the build cycle watching that vertex: the transfer after which the
// selected part holds it claims the model's marker, and the selection follows the position to the
// first vertex of the model, in part order, that stands there (lone's third).
TEST_F(VertexEdits, SwapOfATransferredVertexFindsItsTransferAndFollowsItsPosition) {
  Ptr<Part> copy = addEmptyPart("copy"), handed = addEmptyPart("handed");
  Ptr<CopyPart> copying = new CopyPart();
  copying->source.value = M_<Ptr<Node>>{Ptr<Node>(lone)};
  copying->dest.value = M_<Ptr<Node>>{Ptr<Node>(copy.get())};
  copying->add.value = true;
  Ptr<TransferOwnership> transfer = handOnAllButTwo(*copy, *handed);
  model->build.value = M_<Ptr<Node>>{Ptr<Node>(copying.get()), Ptr<Node>(transfer.get())};
  settle();
  model->runBuildCycle();
  ASSERT_EQ(handed->vertexCount(), 1);
  ASSERT_EQ(handed->coord.value[0u], (Vec3<float>{3, 1, 0}));

  pressOnOwnedVertex('U', *handed, *copy);
  EXPECT_EQ(model->ownershipEditMarker.get(), transfer.get()) << "the transfer is the build that placed it";
  EXPECT_EQ(selectedNodeIfAny(), lone);
  EXPECT_EQ(model->selectedVertex, 2);
  model->build.value.resize(0);
}

// The same through a Stem: a Stem (listed by a patch) copies immediate part lone into part
// generated, and a TransferOwnership hands generated's third vertex to part handed, which holds the
// triangle. U on handed's vertex swaps the vertex in lone, two places before in the transfer's source
// numbering, and the selection follows the position to the first part holding it (lone).
TEST_F(VertexEdits, SwapOfATransferredVertexIsMadeInTheStemsImmediateSource) {
  Ptr<Part> handed = addEmptyPart("handed"), generated = addEmptyPart("generated");
  Ptr<Stem> copying = new Stem();
  copying->store.value = true;
  copying->source.value.append(lone);
  copying->part.value.append(generated.get());
  model->build.value.append(copying.get());
  // The patch lists the Stem, which makes it the owner of generated's vertices.
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->stem.value.append(copying.get());
  Ptr<TransferOwnership> transfer = handOnAllButTwo(*generated, *handed);
  model->build.value.append(transfer.get());
  settle();
  listInTree(*patch);
  model->runBuildCycle();
  ASSERT_EQ(handed->coord.value[0u], (Vec3<float>{3, 1, 0}));

  pressOnOwnedVertex('U', *handed, *handed);
  EXPECT_EQ(model->ownershipEditMarker.get(), transfer.get());
  EXPECT_EQ(lone->coord.value[1u], (Vec3<float>{3, 1, 0})) << "vertices 1 and 2 of lone swapped";
  EXPECT_EQ(lone->coord.value[2u], (Vec3<float>{4, 0, 0}));
  EXPECT_EQ(handed->coord.value[0u], (Vec3<float>{4, 0, 0})) << "the rebuild hands on lone's new third";
  EXPECT_EQ(generated->coord.value[1u], (Vec3<float>{3, 1, 0}));
  EXPECT_EQ(selectedNodeIfAny(), lone) << "the first part that holds the position";
  EXPECT_EQ(model->selectedVertex, 1);
  expectRulesHold();
  model->build.value.resize(0);
  model->patches.resize(0);
}

// A Stem with a stored copy on a real patch moulds the copied points, read as (u, v), onto the patch
// before a TransferOwnership hands the copy's last two vertices on: the transfer moves each with the
// point the Stem gave it. In the patch's domain a point lands on the surface (the flat patch spans
// x 0 .. 2, y 0 .. 2); outside it keeps its place, except on the domain's top edge v = 1, where u is
// wrapped once and the last row's curve is evaluated even beyond its end: (3, 1) becomes (4, 2).
TEST_F(VertexEdits, AStemOnAPatchMouldsItsCopyAndTheTransferKeepsThePoints) {
  Ptr<Part> handed = addEmptyPart("handed"), generated = addEmptyPart("generated");
  Art& source = addPart("source", {{0.25f, 0, 0}, {0.5f, 0.5f, 0}, {3, 0, 0}, {3, 1, 0}});
  addTriangle(source, source, 0, source, 1, source, 2);
  addTriangle(source, source, 1, source, 3, source, 2);
  NurbsPatch& flat = addFlatPatch("flat", 0, 1);
  Ptr<Stem> copying = new Stem();
  copying->store.value = true;
  copying->source.value.append(&source);
  copying->part.value.append(generated.get());
  flat.stem.value.append(copying.get());
  model->build.value.append(handOnAllButTwo(*generated, *handed).get());
  settle();
  preparePatches();
  model->runBuildCycle();
  expectRulesHold();
  EXPECT_EQ(generated->coord.value, (M_<Vec3<float>>{{0.5f, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(handed->coord.value, (M_<Vec3<float>>{{3, 0, 0}, {4, 2, 0}}));
  EXPECT_EQ(cornerPoint(*handed, 1, 1), (Vec3<float>{4, 2, 0})) << "the triangles follow their vertices";
  model->build.value.resize(0);
}

TEST_F(VertexEdits, NudgesStepOnTheirAxisAndSnap) {
  struct Case {
    int key;
    bool ctrl;
    Vec3<float> from, to;
  };
  const Case cases[] = {
      {vkNumpad0 + 6, true, {0.0004f, 0, 0}, {0.001f, 0, 0}},
      {vkNumpad0 + 8, false, {0, 0.02f, 0}, {0, 0.03f, 0}},
      {vkNumpad0 + 9, true, {0, 0, 0}, {0, 0, -0.001f}},
  };
  for (const Case& c : cases) {
    selectVertex(*lone, 1);
    lone->coord.value[1u] = c.from;
    press(c.key, c.ctrl, !c.ctrl);
    const Vec3<float>& got = lone->coord.value[1u];
    EXPECT_NEAR(got.x, c.to.x, 1e-6f);
    EXPECT_NEAR(got.y, c.to.y, 1e-6f);
    EXPECT_NEAR(got.z, c.to.z, 1e-6f);
  }
}

TEST_F(VertexEdits, XToZeroAndTheMirroredCopiedVertex) {
  selectVertex(*lone, 1);
  press('X', false, true);
  EXPECT_EQ(lone->coord.value[1u], (Vec3<float>{0, 0, 0}));

  selectVertex(*fan, 0);
  press('F');
  EXPECT_EQ(lastMessage(), "A Part node must be copied (Ctrl+C or R) for this command");
  selectVertex(*fan, 1);
  remember();
  selectVertex(*lone, 2);
  press('F');
  EXPECT_EQ(lone->coord.value[2u], (Vec3<float>{-1, 0, 0}));
}

TEST_F(VertexEdits, ProjectionDropsTheVertexOntoTheSurfaceUnderIt) {
  Art& over = addPart("over", {{0.2f, 0.2f, 1}, {5, 5, 5}, {6, 5, 5}});
  addTriangle(over, over, 0, over, 1, over, 2);
  settle();
  selectVertex(over, 0);
  press('P');
  EXPECT_EQ(over.coord.value[0u].z, 0);
  EXPECT_FLOAT_EQ(over.coord.value[0u].x, 0.2f);
  selectVertex(over, 1);
  press('P');
  EXPECT_EQ(over.coord.value[1u], (Vec3<float>{5, 5, 5}));

  // In perspective view the vertex drops along the eye's ray through it onto the surface.
  perspectiveView = true;
  over.coord.value[0u] = {0.2f, 0.2f, 1};
  const Matrix camera = worldToViewMatrix(*currentScene);
  Vec3<float> before, after;
  Matrix::transformPoint(before, camera, 0.2f, 0.2f, 1);
  ASSERT_GT(std::fabs(before.x) + std::fabs(before.y), 0.01f) << "off the view axis";
  selectVertex(over, 0);
  press('P');
  const Vec3<float>& dropped = over.coord.value[0u];
  EXPECT_NEAR(dropped.z, 0, 1e-5f);
  Matrix::transformPoint(after, camera, dropped.x, dropped.y, dropped.z);
  const Vec3<float> a{before.x, before.y, before.z - g_eyeDistance};
  const Vec3<float> b{after.x, after.y, after.z - g_eyeDistance};
  const Vec3<float> across{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  EXPECT_NEAR(std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z), 0, 1e-4f)
      << "the eye, the vertex and the dropped vertex lie on one line";
  EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y), 1e-3f) << "not straight below";
}

}  // namespace
