// The calls a model's draw makes: its blend palette slot by slot, the effects' ranges and passes,
// the cull state, the states it restores, the hide-mesh toggle, morph playback and the attached node.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "anim/model_morpher.h"
#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/transform_matrices.h"
#include "nodes/cp_morpher.h"
#include "nodes/environment.h"
#include "nodes/grouping.h"
#include "nodes/list_element_operations.h"
#include "render/deferred_lists.h"
#include "render/gizmo_scene.h"
#include "render/handle_drawing.h"
#include "render/model_drawing.h"
#include "tests/render/model_builders.h"
#include "tests/render/recording_device.h"
#include "tests/render/scene_builders.h"

namespace {

const Color3f red{1, 0, 0};

// Elements are compared with an absolute tolerance of 1e-5, because the expected matrices are
// products of sines and cosines in float. The label and element number in the message tell which
// slot and which entry failed.
void expectMatrixNear(const DeviceMatrix& actual, const Matrix& expected, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << what << " element " << i;
}

// Rotation takes an axis and an angle in radians, so 90 degrees about +z becomes {0, 0, 1,
// 1.5708}.
Rotation aboutZ(float degrees) {
  return {0, 0, 1, degrees * 3.14159265f / 180};
}

// Each test poses a small model, draws it against the recording device and then reads back the
// logged calls, the palette and the drawn ranges. Drawing also reads and fills globals (the
// current scene, the scene tree rows, the deferred lists), so SetUp and TearDown bring these to a
// known state around each test. buildPosedModel must run before the part pointers are used.
class ModelFrameTest : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    currentScene = new Scene;
    // The last cull choice outlives a draw, so a value left by another test would change how many
    // cull mode calls are counted.
    g_lastBackfaceRender = false;
  }
  void TearDown() override {
    currentScene = Ptr<Scene>();
    // The rows and the deferred lists refer to nodes. They are emptied here because the fixture's
    // model is a member and is destroyed only after TearDown.
    sceneTreeRows.releaseStorage();
    g_transparencyList.resize(0);
    g_alphaChanList.resize(0);
    g_renderLast.resize(0);
    RecordingDeviceTest::TearDown();
  }
  // a (two groups' worth of slots) with a child, and b: slots 0..1 a, 2 child, 3 b.
  void buildPosedModel() {
    a = &f.addTop("a", 0);
    child = &f.addChild(*a, "child", 0);
    b = &f.addTop("b", 0);
    addSquare(*a, 0, 0, 1, 1, 0);
    addSquare(*child, 1, 0, 2, 1, 0);
    addSquare(*b, 2, 0, 3, 1, 0);
    // The group takes slot 0 and a's own matrix slot 1. With weight 0.25 the group makes 22.5 of
    // a's 90 degrees.
    a->coordGroup.value = {2};
    a->weight.value = {0.25f};
    a->rotation.value = aboutZ(90);
    a->translation.value = {1, 0, 0};
    a->pivotPoint.value = {0.5f, 0, 0};
    child->scale.value = {2, 2, 2};
    // Four colours serve all three squares, since each square's corners start again at entry 0.
    f.model->effect.value = colorEffect({red, red, red, red});
    f.model->rebuildParts();
  }
  void draw(const Matrix& world = Matrix{}) { f.model->render(world, {1, 1, 1}); }

  ModelFixture f;
  // Null until buildPosedModel sets them. They point at parts of f's model and do not keep them
  // alive by themselves.
  Part *a = nullptr, *child = nullptr, *b = nullptr;
};

TEST_F(ModelFrameTest, PaletteSlotsAreLoadedDepthFirstWithGroupsTurnedByTheirWeights) {
  buildPosedModel();
  Matrix world = translationMatrix({0, 0, -1});
  draw(world);
  // Four loads in all, one slot each for a's group, a, the child and b.
  EXPECT_EQ(device->count("world 0") + device->count("world 1") + device->count("world 2") +
                device->count("world 3"),
            4);
  EXPECT_LT(device->find("world 0"), device->find("world 1"));
  EXPECT_LT(device->find("world 2"), device->find("world 3"));
  // The joint lies at translation plus pivot, 1 + 0.5 = 1.5 along x. In these products the left
  // factor acts first, so a vertex is turned about the joint, then moved there, then taken through
  // the world matrix.
  Matrix aLocal = product(translationMatrix({1.5f, 0, 0}), world);
  expectMatrixNear(device->palette[0], product(rotationMatrix(aboutZ(22.5f)), aLocal), "a's group");
  Matrix aJoint = product(rotationMatrix(aboutZ(90)), aLocal);
  expectMatrixNear(device->palette[1], aJoint, "a");
  // The child has no translation or pivot of its own, so its matrix is its scale followed by a's
  // full turn, not the group's quarter of it.
  expectMatrixNear(device->palette[2], product(scaleMatrix({2, 2, 2}), aJoint), "child");
  expectMatrixNear(device->palette[3], world, "b");
  EXPECT_EQ(a->blendMatrix, aJoint);
  // Blending is on for the draw and off after it.
  int on = device->find(stateCall(RenderState::vertexBlend, vertexBlend0Weights));
  // The 6 is the triangle count: three squares of two triangles, drawn in one call because the
  // parts share the model's effect.
  int drawn = device->find("drawIndexed 4 6");
  int off = device->find(stateCall(RenderState::vertexBlend, vertexBlendDisable));
  EXPECT_TRUE(on >= 0 && on < drawn && drawn < off);
  EXPECT_GT(device->find(stateCall(RenderState::indexedVertexBlendEnable, 0)), drawn);
}

TEST_F(ModelFrameTest, ControlPointAnimationLoadsTheModelMatrixIntoEverySlot) {
  buildPosedModel();
  // The poses from buildPosedModel stay set, so a's turn or the child's scale would show up in a
  // slot if the draw still used them.
  f.model->animCPActive = true;
  Matrix world = translationMatrix({0, 2, 0});
  draw(world);
  for (int slot = 0; slot < 4; ++slot) expectMatrixNear(device->palette[slot], world, "slot");
}

TEST_F(ModelFrameTest, EffectsDrawTheirRangesAndTransparentOnesOnlyInTheirPass) {
  buildPosedModel();
  ColorEffect* own = colorEffect({red, red, red, red}, 0.5f);
  // An effect of its own takes b out of the model effect's range, which shrinks from six triangles
  // to four.
  b->effect.value = own;
  own->backfaceRender.value = true;
  draw();
  // The model's effect draws a's and the child's four triangles; b's transparent effect waits.
  ASSERT_EQ(device->drawnRanges.size(), 1u);
  // A range is the first index and the number of triangles. The two squares of a and the child
  // fill indices 0 to 11, so b's range starts at 12.
  EXPECT_EQ(device->drawnRanges[0], (std::pair<int, int>{0, 4}));
  ASSERT_EQ(g_transparencyList.count, 1);
  EXPECT_EQ(g_transparencyList[0].node, f.model.get());

  // Only the calls are cleared. The range of the first pass stays in drawnRanges, which is why the
  // deferred one is looked up at position 1.
  device->calls.clear();
  drawDeferredLists();
  ASSERT_EQ(device->drawnRanges.size(), 2u);
  EXPECT_EQ(device->drawnRanges[1], (std::pair<int, int>{12, 2}));
  // The cull mode follows backfaceRender only where it changes.
  EXPECT_EQ(device->count(stateCall(RenderState::cullMode, cullNone)), 1);
  EXPECT_LT(device->find(stateCall(RenderState::alphaBlendEnable, 1)), device->find("drawIndexed 4 2"));

  device->calls.clear();
  draw();
  // The deferred pass left culling off for b. The next opaque draw has to switch it back once,
  // which shows that the remembered state carries over from one draw to the next.
  EXPECT_EQ(device->count(stateCall(RenderState::cullMode, cullCounterClockwise)), 1);
}

TEST_F(ModelFrameTest, HideMeshLoadsThePaletteButDrawsNothingUnlessTheModelIgnoresWireframe) {
  buildPosedModel();
  currentScene->mode.value |= 0x400000;
  draw();
  EXPECT_EQ(device->count("drawIndexed 4 6"), 0);
  // Slot 3 is the last one, so the palette is loaded although no triangles follow.
  EXPECT_GE(device->find("world 3"), 0);

  // The hide-mesh bit is still set here, so the draw that follows happens because of
  // ignoreWireFrame alone.
  f.model->ignoreWireFrame.value = true;
  g_wireframe = kWireframeModeBit;
  device->calls.clear();
  draw();
  // TearDown does not reset this global, so it is put back as soon as the draw is done.
  g_wireframe = 0;
  int solid = device->find(stateCall(RenderState::fillMode, fillSolid));
  int drawn = device->find("drawIndexed 4 6");
  EXPECT_TRUE(solid >= 0 && solid < drawn);
  // The model is filled solid while the rest of the scene is in wireframe, so wireframe has to be
  // restored after its draw.
  EXPECT_GT(device->find(stateCall(RenderState::fillMode, fillWireframe)), drawn);
}

// A node that points the scene tree at parts, as a ring build does.
class PartPointer : public Group, public MarkPart {
 public:
  // Neither method names a part. The test sets highlightMarked itself, and this class matters only
  // as a selected node that is a MarkPart.
  void markCurrentPart() override {}
  int markedPartIndex() override { return -1; }
};

TEST_F(ModelFrameTest, TheMarkedPartIsOutlinedOverTheModelWhileItsPointerIsSelected) {
  buildPosedModel();
  child->highlightMarked = true;
  Ptr<PartPointer> pointer = new PartPointer;
  Ptr<Group> plain = new Group;
  SceneTreeListItem row;
  row.node = plain.get();
  sceneTreeRows.append(row);
  row.node = pointer.get();
  sceneTreeRows.append(row);
  struct Case {
    int selected;
    int outlines;
  };
  // Row 0 is a plain group and row 1 the pointer. The mark on the child is the same in both cases,
  // so the selection alone decides about the outline.
  for (const Case c : {Case{0, 0}, Case{1, 1}}) {
    currentScene->selLine.value = c.selected;
    device->calls.clear();
    device->drawnRanges.clear();
    draw();
    // The child's two triangles follow a's two in the effect's range.
    const std::pair<int, int> childRange{6, 2};
    EXPECT_EQ(std::count(device->drawnRanges.begin(), device->drawnRanges.end(), childRange), c.outlines)
        << "row " << c.selected;
  }
  // The outline comes after the model's triangles, in wireframe without the depth test, and puts
  // both back before the blending ends.
  const int drawn = device->find("drawIndexed 4 6");
  const int wire = device->find(stateCall(RenderState::fillMode, fillWireframe));
  const int outline = device->find("drawIndexed 4 2", drawn);
  const int solid = device->find(stateCall(RenderState::fillMode, fillSolid), outline);
  EXPECT_TRUE(drawn < wire && wire < outline && outline < solid);
  EXPECT_LT(device->find(stateCall(RenderState::zEnable, 0)), outline);
  EXPECT_GT(device->find(stateCall(RenderState::zEnable, 1), outline), outline);
  // The outline uses the same blended vertices as the mesh, so blending must still be on or it
  // would not follow the child's pose.
  EXPECT_LT(solid, device->find(stateCall(RenderState::vertexBlend, vertexBlendDisable)));
  EXPECT_FLOAT_EQ(device->materials.back().emissive.r, 254 / 255.0f);

  // The index buffer holds six triangles, so an end of 99 lies far outside it. The one range left
  // is the model's own draw.
  child->triangleEnd = 99;
  device->drawnRanges.clear();
  draw();
  EXPECT_EQ(device->drawnRanges.size(), 1u) << "a range past the index buffer is not drawn";
  child->highlightMarked = false;
  // The mesh is marked for rebuilding after the end was overwritten, so that the missing outline
  // is due to the cleared mark and not to the bad range.
  f.model->meshDirty = true;
  device->drawnRanges.clear();
  draw();
  EXPECT_EQ(device->drawnRanges.size(), 1u) << "no marked part, no outline";
  // The rows refer to pointer and plain, which are released when this test returns, before
  // TearDown runs.
  sceneTreeRows.releaseStorage();
}

TEST_F(ModelFrameTest, MorphsArePlayedIntoTheBufferOnEveryDrawUntilNewerOnesArrive) {
  buildPosedModel();
  // The first draw builds the vertex buffer, so the morph arrives at a model that already has one.
  draw();
  Ptr<CPMorpher> morpher = new CPMorpher;
  morpher->key.value = {0, 1};
  morpher->cpIndex.value = {1};
  // One offset per key for the single vertex in cpIndex. At fraction 0.5 between keys 0 and 1 the
  // offset is halfway from (0, 0, 0) to (0, 2, 0), which is (0, 1, 0).
  morpher->keyValue.value = {{0, 0, 0}, {0, 2, 0}};
  morpher->fraction = 0.5f;
  CPMorpherPart entry;
  entry.morpher = morpher.get();
  entry.part = b;
  f.model->morphParts.append(entry);
  f.model->morphPending = true;
  draw();
  // b's vertex 1 at (3, 0, 0) gains half the key offset.
  expectNear(positionOf(modelVertex<ModelColorVertex>(*f.model->renderBuffers, 9).position), {3, 1, 0});
  EXPECT_FALSE(f.model->morphPending);
  // The entry stays in the list after the pending flag is cleared, so later draws can play it
  // again.
  EXPECT_EQ(f.model->morphParts.count, 1);
}

TEST_F(ModelFrameTest, TheAttachedNodeAndTheXRayRecordFollowTheModel) {
  buildPosedModel();
  // The joint balls need the gizmo scene, which is built before drawing and released at the end of
  // the test.
  buildGizmoScene();
  auto* background = new Background;
  background->skyColor.value = {{0, 0, 1}};
  f.model->attachedNode = background;
  f.model->xRay.set(true);
  draw();
  EXPECT_EQ(currentScene->backgroundColor.value, (Color3f{0, 0, 1}));
  ASSERT_EQ(g_renderLast.count, 1);
  EXPECT_EQ(g_renderLast[0].node, f.model.get());
  // The skeleton (one line, from a to its child) and a ball at every joint are drawn last, over
  // everything.
  device->calls.clear();
  drawDeferredLists();
  int depthOff = device->find(stateCall(RenderState::zEnable, 0));
  int lines = device->find("drawIndexed 2 1");
  EXPECT_TRUE(depthOff >= 0 && depthOff < lines);
  // One ball for each of the three parts a, child and b, at 112 triangles a ball.
  EXPECT_EQ(device->count("drawIndexed 4 112"), 3);
  EXPECT_GT(device->find(stateCall(RenderState::zEnable, 1)), lines);
  // Drawing the deferred lists also empties them, so the record is not drawn again unless the
  // model is rendered again.
  EXPECT_EQ(g_renderLast.count, 0);
  auto* record = static_cast<Shape*>(f.model->xRayDisplay.get());
  auto* points = static_cast<Coordinate*>(static_cast<IndexedLineSet*>(record->geometry.value.get())->coord.value.get());
  ASSERT_EQ(points->point.value.count, 2);
  expectNear(points->point.value[1u], jointOrigin(*child));
  releaseGizmoScene();
}

TEST_F(ModelFrameTest, AModelWithoutEffectDrawsNothingAndKeepsItsMorphPending) {
  buildPosedModel();
  f.model->effect.value = Ptr<Node>();
  f.model->morphPending = true;
  draw();
  EXPECT_EQ(device->find("drawIndexed 4 6"), -1);
  // The flag survives a draw that had nothing to play into, so the morph is not lost when an
  // effect is set later.
  EXPECT_TRUE(f.model->morphPending);
}

TEST_F(ModelFrameTest, ARefusedBufferIsReportedOnceAndTheNextFrameBuildsItAgain) {
  buildPosedModel();
  f.model->name = "m";
  const auto reports = [&] {
    int count = 0;  // since the fixture was made
    for (const std::string& line : f.newLogLines()) count += line.find("Unable to render model m") == 0;
    return count;
  };
  // The device refuses this many buffer requests and counts down with each one, so one refusal
  // fails the first draw and lets the second succeed.
  device->vertexBufferRefusals = 1;
  draw();
  EXPECT_EQ(device->find("drawIndexed 4 6"), -1);
  EXPECT_EQ(reports(), 1);
  draw();
  EXPECT_NE(device->find("drawIndexed 4 6"), -1) << "the frame after the failure draws";
  EXPECT_EQ(device->vertexBuffersMade, 1);

  device->vertexBufferRefusals = 1;
  f.model->meshDirty = true;
  draw();
  EXPECT_EQ(device->vertexBufferRefusals, 0) << "the rebuild asked for a buffer";
  // The log lines are counted from the start of the test, so the total stays at 1 although the
  // buffer was refused twice.
  EXPECT_EQ(reports(), 1) << "a model is reported once";
}

// The pending part refresh runs in home and animation mode only; the flag is consumed in every mode.
TEST_F(ModelFrameTest, APendingPartRefreshRunsInHomeAndAnimationModeAndIsConsumedInAll) {
  buildPosedModel();
  f.model->name = "m";
  const struct {
    int mode;
    bool runs;
  } cases[] = {{0x4, false}, {0x1, true}, {0x2, true}};
  for (const auto& c : cases) {
    // The refresh is refused for this model, so a run shows as this flag and one log line. It is
    // cleared for each case, or the result of an earlier one would remain.
    f.model->partRefreshRefused = false;
    currentScene->mode.value = c.mode;
    f.model->partRefreshPending = true;
    const int before = int(f.newLogLines().size());
    draw();
    EXPECT_FALSE(f.model->partRefreshPending) << c.mode;
    EXPECT_EQ(f.model->partRefreshRefused, c.runs) << c.mode;
    EXPECT_EQ(int(f.newLogLines().size()) - before, c.runs ? 1 : 0) << c.mode;
  }
}

TEST_F(ModelFrameTest, ABackgroundWithoutSkyColourLeavesTheSceneBackground) {
  currentScene->backgroundColor.value = {0.5f, 0.5f, 0.5f};
  // With an empty skyColor there is no first colour to take, so the render must leave the grey in
  // place.
  Background empty;
  empty.render(Matrix{}, {1, 1, 1});
  EXPECT_EQ(currentScene->backgroundColor.value, (Color3f{0.5f, 0.5f, 0.5f}));
}

// A ModelMorpher draws the selected model of one of its sequences, else its working model.
TEST_F(ModelFrameTest, AModelMorpherDrawsTheSelectedModelOfItsSequenceElseItsWorkingModel) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  buildPosedModel();
  Ptr<ModelMorpher> morpher = new ModelMorpher;
  Ptr<ModelSequence> sequence = new ModelSequence;
  sequence->model.value = {f.model.get()};
  morpher->sequence.set({sequence.get()});
  EXPECT_EQ(sequence->owner, morpher.get());

  // Rows: scene, morpher, sequence, model, its part a; and a model elsewhere.
  auto row = [](Node* node, int parent) {
    // parentRow is the index of the parent's row in the same list, with -1 for the root. The
    // selection is traced upwards through these indices.
    SceneTreeListItem item;
    item.node = node;
    item.parentRow = parent;
    return item;
  };
  Ptr<Quiltex> elsewhere = new Quiltex;
  sceneTreeRows = {row(currentScene.get(), -1),
                   row(morpher.get(), 0),
                   row(sequence.get(), 1),
                   row(f.model.get(), 2),
                   row(a, 3),
                   row(elsewhere.get(), 0)};
  // Row 3 is the model and row 4 its part a, whose parent row leads back to the model.
  for (int selected : {3, 4}) {
    currentScene->selLine.value = selected;
    EXPECT_EQ(morpher->selectedSequenceModel(), f.model.get());
    device->calls.clear();
    morpher->render(Matrix{}, {1, 1, 1});
    EXPECT_EQ(device->count("drawIndexed 4 6"), 1) << "row " << selected;
  }
  // The morpher and the sequence have no model at or above them, and row 5 is a model that hangs
  // under the scene and not under a sequence.
  for (int selected : {1, 2, 5}) {
    currentScene->selLine.value = selected;
    EXPECT_EQ(morpher->selectedSequenceModel(), nullptr) << "row " << selected;
  }
  // The working model is a copy of the sequence's first model rebuilt from its own build list,
  // which is empty here: it has the parts but no triangles to draw.
  ASSERT_NE(morpher->morphModel.get(), f.model.get());
  EXPECT_EQ(morpher->morphModel->flatParts.count, f.model->flatParts.count);
  device->calls.clear();
  // Row 5 is still selected from the loop, so this draws the working model.
  morpher->render(Matrix{}, {1, 1, 1});
  EXPECT_EQ(device->count("drawIndexed 4 6"), 0);
  sceneTreeRows.releaseStorage();

  // Dropping the morpher must clear the owner, because the sequence lives on through the local
  // pointer and would otherwise refer to a destroyed node.
  morpher = Ptr<ModelMorpher>();
  EXPECT_EQ(sequence->owner, nullptr);
}

}  // namespace
