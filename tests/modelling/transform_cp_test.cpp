#include <gtest/gtest.h>

#include <cmath>

#include "aids/visual_aids.h"
#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "builds/hair.h"
#include "commands/transform_cp_update.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "modelling/transform_tool_commands.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/cp_morpher.h"
#include "nodes/creation_tools.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/builds/hair_fixture.h"
#include "tests/core/vector_checks.h"
#include "tests/modelling/patch_scene.h"
#include "ui/window_stack.h"
#include "model/art.h"
#include "nodes/visual_aid.h"
#include "view/hover_state.h"
#include "view/transform_cp_starts.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;

// A 3 x 3 patch of a model in modelling mode, its row selected, and the program's transform tool
// with its hooks; the tool, the hooks and the starts are put back after each test.
class TransformCPTest : public PatchSceneTest {
 protected:
  void SetUp() override {
    previousTool = g_transformCP;
    savedHooks = g_editorHooks;
    g_transformCP = new TransformCP();
    installTransformCPHooks();
    patch = &addPatch("p", 3, 3);
    open();
    currentScene->mode.value = kModellingModeBit;
    select(*patch);
  }
  void TearDown() override {
    g_editorHooks = savedHooks;
    closeAllWindows();  // the panel Ctrl T opened
    g_transformCP = previousTool;
    selectedControlPointStarts.resize(0);
    currentControlPoint = 0;
  }

  TransformCP& tool() { return *g_transformCP; }
  void selectPoints(std::initializer_list<int> indices) {
    selectedControlPoints.resize(0);
    for (int i : indices) selectedControlPoints.append(ControlPoint{patch, i});
    initTransformCPFromSelection();
  }
  Vec3<float> design(int i) const { return patch->designPoint.value[unsigned(i)]; }
  // The weighted point, the model's shared point and the design point times the weight agree.
  void expectListsAgree(int i) const {
    const Vec3<float> w = patch->point.value[unsigned(i)];
    const Vec3<float> shared = model->cp.value[unsigned(patch->cpIndex.value[unsigned(i)])];
    const float weight = patch->weight.value[unsigned(i)];
    EXPECT_NEAR(w.x, shared.x, 1e-5f) << i;
    EXPECT_NEAR(w.y, shared.y, 1e-5f) << i;
    EXPECT_NEAR(w.z, shared.z, 1e-5f) << i;
    EXPECT_NEAR(w.x, design(i).x * weight, 1e-5f) << i;
    EXPECT_NEAR(w.y, design(i).y * weight, 1e-5f) << i;
    EXPECT_NEAR(w.z, design(i).z * weight, 1e-5f) << i;
  }
  static void expectNear(const Vec3<float>& a, const Vec3<float>& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }

  NurbsPatch* patch = nullptr;
  Ptr<TransformCP> previousTool;
  EditorHooks savedHooks;
};

// In animation mode with the animation lever shown, points 0 and 8 of a part whose model animates its
// cage, moved by the tool, become keys of a new morph of the part in the lever's Anim at its slider:
// their offsets from the rest points.
TEST_F(TransformCPTest, InAnimationTheMovedPointsOfAPartBecomeMorphKeysOfTheLeversAnimation) {
  Ptr<Part> arm = new Part();
  arm->name = "arm";
  model->skeleton.value.append(arm.get());
  Ptr<Anim> anim = new Anim();
  anim->name = "walk";
  anim->slider.value = 0.5f;
  currentScene->childrenField->value.append(anim.get());
  prepare();
  rebuildSceneTreeList();
  arm->allottedPoints = {ControlPoint{patch, 0}, ControlPoint{patch, 8}};
  patch->restPoints = patch->point.value;
  model->animCPActive = true;
  Ptr<AnimLever> lever = new AnimLever();
  lever->target = anim.get();
  Node* previousAid = g_shownAid;
  g_shownAid = lever.get();
  currentScene->mode.value = kAnimationModeBit;
  select(*arm);

  selectPoints({0, 8});
  tool().translation.set({1, 0, 0});
  CPMorpher* morph = nullptr;
  forEachMorphLine(*anim, [&](CPMorpher& m, Art& part) {
    if (&part == arm.get()) morph = &m;
  });
  g_shownAid = previousAid;
  ASSERT_TRUE(morph) << "the part got a morph bound in the lever's animation";
  EXPECT_EQ(morph->key.value, (M_<float>{0, 0.5f, 1}));
  EXPECT_EQ(morph->cpIndex.value, (M_<int>{0, 1}));
  ASSERT_EQ(morph->keyValue.value.count, 6);
  for (int i : {2, 3}) expectNear(morph->keyValue.value[unsigned(i)], {1, 0, 0});
  expectNear(morph->keyValue.value[0u], {0, 0, 0});
  scriptFunctions.releaseStorage();
  scriptMemberFunctions.releaseStorage();
}

// Points 0 (0,0,0) and 8 (2,2,0) selected: the pivot is their mean (1,1,0).
TEST_F(TransformCPTest, FieldsTypedIntoThePanelMoveTheSelectedPointsAboutThePivot) {
  struct Case {
    const char* name;
    bool x, y, z;
    Vec3<float> translation;
    Vec3<float> scale;
    Rotation rotation;
    Vec3<float> expected0, expected8;
  };
  const Case cases[] = {
      {"translate", true, true, true, {1, 2, 3}, {1, 1, 1}, {}, {1, 2, 3}, {3, 4, 3}},
      {"only y follows", false, true, false, {1, 2, 3}, {1, 1, 1}, {}, {0, 2, 0}, {2, 4, 0}},
      {"no axis moves nothing", false, false, false, {1, 2, 3}, {2, 2, 2}, {}, {0, 0, 0}, {2, 2, 0}},
      {"scale about the pivot", true, true, true, {0, 0, 0}, {2, 2, 2}, {}, {-1, -1, 0}, {3, 3, 0}},
      {"quarter turn about z",
       true,
       true,
       true,
       {0, 0, 0},
       {1, 1, 1},
       {0, 0, 1, kHalfPi},
       {2, 0, 0},
       {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selectPoints({0, 8});
    expectNear(tool().pivotPoint.value, {1, 1, 0});
    tool().xTug.value = c.x;
    tool().yTug.value = c.y;
    tool().zTug.value = c.z;
    tool().scale.set(c.scale);
    tool().rotation.set(c.rotation);
    tool().translation.set(c.translation);
    expectNear(design(0), c.expected0);
    expectNear(design(8), c.expected8);
    expectNear(design(4), {1, 1, 0});
    for (int i : {0, 4, 8}) expectListsAgree(i);
    // Back to where the case began, for the next one.
    tool().xTug.value = tool().yTug.value = tool().zTug.value = true;
    selectPoints({0, 8});
    tool().translation.value = {0, 0, 0};
    tool().scale.value = {1, 1, 1};
    tool().rotation.value = Rotation{};
    for (int i : {0, 8}) {
      selectedControlPointStarts.data[i == 0 ? 0 : 1] = i == 0 ? Vec3<float>{0, 0, 0} : Vec3<float>{2, 2, 0};
    }
    tool().update();
  }
}

TEST_F(TransformCPTest, WeightedPointsReceiveTheNewPositionTimesTheirWeight) {
  patch->weight.value[4u] = 2;
  patch->weightPoints();
  patch->copyPointsAndWeightsToModel();
  selectPoints({4});
  tool().translation.set({0, 0, 1});
  expectNear(design(4), {1, 1, 1});
  expectNear(patch->point.value[4u], {2, 2, 2});
  expectListsAgree(4);
}

// The update's rebuild derives the design points again; the placement itself leaves none undefined.
TEST_F(TransformCPTest, AWeightOfZeroLeavesNoUndefinedDesignPoint) {
  patch->weight.value[4u] = 0;
  selectPoints({4});
  tool().translation.value = {0, 0, 1};
  placeSelectedControlPoints(tool());
  expectNear(design(4), {1, 1, 1});
}

// The whole-selection loop places every point as the one-point call does, for each set of axis
// switches, over a weight of 0, a weight of 2 and an entry of another node between the patch's runs;
// an index past the patch's lists throws.
TEST_F(TransformCPTest, TheSelectionLoopPlacesEachPointAsTheOnePointCallDoes) {
  patch->weight.value[4u] = 0;
  patch->weight.value[8u] = 2;
  patch->weightPoints();
  for (int i = 0; i < 9; ++i)
    model->cp.value[unsigned(patch->cpIndex.value[unsigned(i)])] = patch->point.value[unsigned(i)];
  const M_<Vec3<float>> points = patch->point.value, designs = patch->designPoint.value, shared = model->cp.value;
  selectedControlPoints = {ControlPoint{patch, 0}, ControlPoint{patch, 4}, ControlPoint{model.get(), 1},
                           ControlPoint{patch, 8}, ControlPoint{patch, 2}};
  selectedControlPointStarts = {{1, 2, 3}, {-1, 0, 2}, {5, 5, 5}, {0.5f, 1, -1}, {2, 0, 0}};
  tool().pivotPoint.value = {0, 1, 0};
  tool().scale.value = {1.5f, 1, 0.5f};
  tool().rotation.value = {0, 1, 0, 0.4f};
  tool().translation.value = {0.1f, 0.2f, 0};
  const Matrix m = transformMatrix(tool().transform());
  auto restore = [&] {
    patch->point.value = points;
    patch->designPoint.value = designs;
    model->cp.value = shared;
  };
  for (int axes = 0; axes < 8; ++axes) {
    SCOPED_TRACE(axes);
    tool().xTug.value = axes & 1;
    tool().yTug.value = axes & 2;
    tool().zTug.value = axes & 4;
    restore();
    for (int s = selectedControlPoints.count - 1; s >= 0; --s)
      if (selectedControlPoints.data[s].node == patch)
        placeControlPointFromStart(tool(), m, *patch, selectedControlPoints.data[s].index,
                                   selectedControlPointStarts.data[s], *model);
    const M_<Vec3<float>> expectedPoints = patch->point.value, expectedDesigns = patch->designPoint.value,
                          expectedShared = model->cp.value;
    restore();
    placeSelectedControlPoints(tool());
    for (int i = 0; i < 9; ++i) {
      expectNear(patch->point.value[unsigned(i)], expectedPoints[unsigned(i)]);
      expectNear(patch->designPoint.value[unsigned(i)], expectedDesigns[unsigned(i)]);
    }
    for (int c = 0; c < shared.count; ++c) expectNear(model->cp.value[unsigned(c)], expectedShared[unsigned(c)]);
  }
  selectedControlPoints = {ControlPoint{patch, 0}, ControlPoint{patch, 99}};
  selectedControlPointStarts = {{0, 0, 0}, {0, 0, 0}};
  EXPECT_ANY_THROW(placeSelectedControlPoints(tool()));
}

TEST_F(TransformCPTest, ScaleOrientationTurnsTheAxesOfTheScale) {
  // The points lie (-1, -1) and (1, 1) from the pivot: x of the plain scale doubles only their x;
  // turned by an eighth, the scale's x axis runs along them.
  selectPoints({0, 8});
  tool().scale.set({2, 1, 1});
  expectNear(design(0), {-1, 0, 0});
  expectNear(design(8), {3, 2, 0});
  tool().scaleOrientation.set({0, 0, 1, kHalfPi / 2});
  expectNear(design(0), {-1, -1, 0});
  expectNear(design(8), {3, 3, 0});
}

TEST_F(TransformCPTest, SingleActiveModeTakesTheCurrentPointAsPivot) {
  currentScene->mode.value |= kSingleActiveModeBit;
  currentControlPoint = 1;
  selectPoints({0, 8});
  expectNear(tool().pivotPoint.value, {2, 2, 0});
  tool().scale.set({0.5f, 0.5f, 0.5f});
  expectNear(design(0), {1, 1, 0});
  // Just after the mode was switched on no point is current: the mean is the pivot.
  currentControlPoint = -1;
  selectPoints({0, 8});
  expectNear(tool().pivotPoint.value, {1.5f, 1.5f, 0});
}

TEST_F(TransformCPTest, AnUpdateWhoseStartsMissAPointCommitsFirst) {
  selectPoints({0});
  tool().translation.set({1, 0, 0});
  selectedControlPoints.append(ControlPoint{patch, 8});  // selected without the tool hearing of it
  tool().update();
  EXPECT_EQ(selectedControlPointStarts.count, 2);
  expectNear(tool().pivotPoint.value, {1, 0, 0});
  expectNear(tool().translation.value, {0, 0, 0});
  // The commit keeps the points where they stand; the next transform starts from there.
  expectNear(design(0), {1, 0, 0});
  expectNear(design(8), {2, 2, 0});
  tool().translation.set({0, 1, 0});
  expectNear(design(0), {1, 1, 0});
  expectNear(design(8), {2, 3, 0});
}

// While the radical-patch tool is on, a point bound to a surface goes back onto the surface after
// the surface's points were moved, less its bound offset; a binding whose patch the model no longer
// holds is passed over; with the tool off the bound point stays.
TEST_F(TransformCPTest, PointsBoundToASurfaceFollowItWhileTheRadicalPatchToolIsOn) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    NurbsPatch& surface = addPatch("s", 3, 3, [](int, int) { return 1.0f; });
    open();
    select(surface);
    Ptr<NurbsPatch> stray = new NurbsPatch;
    RadicalPatch& radical = radicalPatchTool();
    radical.active = on;
    // The point (1, 1, 0) bound to the surface's middle (1, 1, 1), offset (0, 0, 1); a stray binding.
    for (Node* bound : {static_cast<Node*>(patch), static_cast<Node*>(stray.get())}) {
      radical.offsets.append({0, 0, 1});
      radical.boundPatches.append(bound);
      radical.pointIndices.append(4);
      radical.surfaceParameters.append({0.5f, 0.5f});
      radical.surfacePatches.append(&surface);
    }
    selectedControlPoints.resize(0);
    for (int i = 0; i < 9; ++i) selectedControlPoints.append(ControlPoint{&surface, i});
    initTransformCPFromSelection();
    tool().translation.set({0, 0, 2});
    radical.active = false;
    for (auto* list : {&radical.boundPatches, &radical.surfacePatches}) list->resize(0);
    radical.offsets.resize(0);
    radical.pointIndices.resize(0);
    radical.surfaceParameters.resize(0);
    EXPECT_NEAR(surface.designPoint.value[4u].z, 3, 1e-5f);
    expectNear(design(4), {1, 1, on ? 2.0f : 0.0f});
    expectListsAgree(4);
    model->build.value.resize(1);
  }
}

// In a model that stores its parts' triangles, moving a hair's lock puts the strand points attached
// to it back on the lock; in one that does not, the strands stay until the next build.
TEST_F(TransformCPTest, MovingALockCarriesTheStrandsAttachedToIt) {
  Ptr<Hair> hair = new Hair();
  Ptr<Lock> lock = flatLock();
  Ptr<Strand> strand = new Strand();
  strand->point.value = M_<Vec3<float>>{{1, 1, 0}, {1, 2, 0}};
  strand->update();
  hair->strand.value.append(strand.get());
  hair->lock.value.append(lock.get());
  model->build.value.append(hair.get());
  hair->update();
  lock->appendAttachment(strand.get(), {0.5f, 0.5f}, 0);
  open();
  select(*lock);
  for (const bool stores : {false, true}) {
    SCOPED_TRACE(stores);
    model->bnspe.value = stores;
    selectedControlPoints.resize(0);
    for (int i = 0; i < 9; ++i) selectedControlPoints.append(ControlPoint{lock.get(), i});
    initTransformCPFromSelection();
    tool().translation.set({0, 0, 1});
    EXPECT_NEAR(lock->point.value[4u].z, stores ? 2 : 1, 1e-5f);
    EXPECT_NEAR(strand->point.value[0u].z, stores ? 2 : 0, 1e-5f);
    EXPECT_NEAR(strand->point.value[1u].z, 0, 1e-5f) << "a point not attached stays";
  }
}

TEST_F(TransformCPTest, ResetLeverFoldsTheTranslationIntoThePivotAndMovesNoPoint) {
  selectPoints({0, 8});
  tool().rotation.set({0, 0, 1, kHalfPi});
  tool().translation.set({0, 0, 1});
  const M_<Vec3<float>> points = patch->point.value;
  const M_<Vec3<float>> shared = model->cp.value;
  tool().resetLever();
  EXPECT_EQ(patch->point.value, points);
  EXPECT_EQ(model->cp.value, shared);
  expectNear(tool().pivotPoint.value, {1, 1, 1});
  EXPECT_EQ(tool().rotation.value, Rotation{});
  expectNear(selectedControlPointStarts[0u], design(0));
  tool().update();
  EXPECT_EQ(patch->point.value, points);
}

TEST_F(TransformCPTest, ModeChangesIntoTheStretchModesCommitAndOthersContinue) {
  struct Case {
    int from, to;
    bool commits;
  };
  const Case cases[] = {{2, 3, true},  {2, 5, true},  {2, 6, true},
                        {3, 2, false}, {3, 7, false}, {1, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    selectPoints({0});
    tool().leverMode = c.from;
    tool().translation.value = {1, 0, 0};
    tool().setLeverMode(c.to);
    EXPECT_EQ(tool().leverMode, c.to);
    expectNear(tool().translation.value, c.commits ? Vec3<float>{0, 0, 0} : Vec3<float>{1, 0, 0});
    tool().translation.value = {0, 0, 0};
  }
  tool().translation.value = {1, 0, 0};
  tool().setLeverMode(7);
  tool().setLeverMode(7);
  expectNear(tool().translation.value, {1, 0, 0});
}

TEST_F(TransformCPTest, RadioFieldsClearTheirGroupOnly) {
  tool().leverScale.set(true);
  EXPECT_TRUE(tool().leverScale.value);
  for (int field : {4, 5, 6, 7, 9}) {
    const auto* radio = static_cast<FD<bool, Single>*>(tool().field(field));
    EXPECT_FALSE(radio->value) << field;
  }
  EXPECT_TRUE(tool().rotAxisZ.value) << "the rotation axes are a group of their own";
  tool().rotAxisX.set(true);
  EXPECT_FALSE(tool().rotAxisZ.value);
  EXPECT_TRUE(tool().leverScale.value);
  int group = 0, value = 0;
  EXPECT_THROW(tool().fieldInt(group), TransformCP*);
  EXPECT_THROW(tool().setFieldInt(group, value), TransformCP*);
}

TEST_F(TransformCPTest, SelectObjectEmptiesTheSelectionAndBothClearPickingStates) {
  selectPoints({0});
  tool().pointSelectionFlags[0] = tool().pointSelectionFlags[1] = true;
  tool().sameScreenPosition.set(true);
  EXPECT_TRUE(tool().pointSelectionFlags[0]);
  EXPECT_FALSE(tool().pointSelectionFlags[1]);
  tool().selectObject.set(false);
  EXPECT_EQ(selectedControlPoints.count, 1) << "turned off, the selection stays";
  EXPECT_FALSE(tool().pointSelectionFlags[0]);
  tool().selectObject.set(true);
  EXPECT_EQ(selectedControlPoints.count, 0);
}

TEST_F(TransformCPTest, ACountMismatchOutsideTheListsThrowsTheList) {
  M_<Vec3<float>> weighted{Vec3<float>{}}, cp{Vec3<float>{}};
  const M_<int> cpIndex{3};
  EXPECT_ANY_THROW(TransformCP::applyTugAxes(tool(), weighted, 0, cp, {1, 1, 1}, cpIndex));
  EXPECT_EQ(cp[0u], (Vec3<float>{0, 0, 0}));
}

TEST_F(TransformCPTest, TheObjectToolsFieldsMoveNothing) {
  Ptr<TransformObj> objects = new TransformObj();
  selectPoints({0});
  const M_<Vec3<float>> points = patch->point.value;
  objects->translation.set({1, 1, 1});
  objects->scale.set({2, 2, 2});
  EXPECT_EQ(patch->point.value, points);
}

TEST_F(TransformCPTest, CtrlTShowsTheToolOnABuildInModellingModeOnly) {
  selectPoints({0, 8});
  selectedControlPointStarts.resize(1);
  currentScene->mode.value = kHomeModeBit;
  openTransformCP();
  EXPECT_EQ(selectedControlPointStarts.count, 1) << "home mode: nothing";
  currentScene->mode.value = kModellingModeBit;
  openTransformCP();
  EXPECT_EQ(selectedControlPointStarts.count, 2);
}

TEST_F(TransformCPTest, CtrlTInSelectObjectModeOpensTheObjectToolWhateverTheRow) {
  Ptr<TransformObj> previous = g_transformObj;
  g_transformObj = new TransformObj();
  currentScene->mode.value = kSelectObjectModeBit;
  select(*currentScene);
  openTransformCP();
  EXPECT_TRUE(g_transformObj->handlesShown);
  g_transformObj = previous;
}

TEST_F(TransformCPTest, CtrlWLevelsThePivotWithThePickedPoint) {
  selectPoints({0, 8});
  hoveredSelectionIndex = 5;
  const Vec3<float> pivot = tool().pivotPoint.value;
  alignTransformHandle();
  EXPECT_EQ(tool().pivotPoint.value, pivot) << "no picked point: nothing";
  tool().leverTips.resize(3);
  tool().leverIdx.value = 1;
  const Vec3<float> pivotSeen = transformedPoint(worldToViewMatrix(*currentScene), pivot);
  const Vec3<float> pointSeen =
      transformedPoint(worldToViewMatrix(*currentScene), selectedControlPointStarts[1u]);
  hoveredSelectionIndex = 1;
  alignTransformHandle();
  hoveredSelectionIndex = 0;
  EXPECT_NEAR(tool().pivotPoint.value.y, 2, 1e-4f) << "the default view looks along z";
  EXPECT_NEAR(tool().pivotPoint.value.x, 1, 1e-4f);
  const Vec3<float> lever = tool().leverTips[1u];
  EXPECT_NEAR(lever.x, pivotSeen.x + 0.5f, 1e-4f) << "half a unit right of the pivot in the view";
  EXPECT_NEAR(lever.y, pointSeen.y, 1e-4f) << "at the picked point's height";
  EXPECT_NEAR(lever.z, pivotSeen.z, 1e-4f);
}

// The filter turns all axes on and itself on, unless it is on with every axis on: then it goes off.
TEST_F(TransformCPTest, TheDimensionFilterSwitchesTheAxesOnAndItselfOnOrOff) {
  struct Press {
    bool filterOn, y, wantFilterOn;
  };
  const Press presses[] = {
      {false, true, true},   // off: on, all axes on
      {true, true, false},   // on with all axes: off
      {true, false, true},   // on with an axis off: all on again, stays on
      {false, false, true},  // off with an axis off
  };
  for (const Press& press : presses) {
    tool().dimFilterOn = tool().dimFilterAllAxes = press.filterOn;
    tool().xTug.value = tool().zTug.value = true;
    tool().yTug.value = press.y;
    dimFilter();
    EXPECT_EQ(tool().dimFilterOn, press.wantFilterOn);
    EXPECT_EQ(tool().dimFilterAllAxes, press.wantFilterOn);
    EXPECT_TRUE(tool().xTug.value && tool().yTug.value && tool().zTug.value);
  }
}

// A model selected in select-object mode: the object tool's transform acts on the translation and
// rotation it had when the tool began, however often the update runs.
TEST_F(TransformCPTest, TheObjectToolMovesTheSelectedModelsFromTheirStart) {
  Ptr<TransformObj> objects = new TransformObj();
  g_editorHooks.optionNodeAction = runTransformObjAction;
  model->translation.set({1, 0, 0});
  model->snapshotTransform();
  selectedObjects.resize(0);
  selectedObjects.append(model.get());
  objects->update();
  EXPECT_EQ(objects->pivotPoint.value, (Vec3<float>{1, 0, 0})) << "begun at the model's translation";
  objects->pivotPoint.value = {0, 0, 0};
  objects->rotation.value = Rotation{0, 0, 1, kHalfPi};
  objects->translation.value = {0, 0, 2};
  for (int repeat = 0; repeat < 2; ++repeat) {
    objects->update();
    expectNear(model->translation.value, {0, 1, 2});
    EXPECT_NEAR(model->rotation.value.angle, kHalfPi, 1e-5f);
  }
  selectedObjects.resize(0);
}

TEST_F(TransformCPTest, TheObjectToolsHandleLinesRunFromThePivotToEachHandle) {
  buildGizmoScene();
  Ptr<TransformObj> objects = new TransformObj();
  objects->pivotPoint.value = {0.5f, 0, 0};
  objects->translation.value = {0, 1, 0};
  objects->handlePoints = M_<Vec3<float>>{Vec3<float>{2, 0, 0}, Vec3<float>{0, 3, 0}};
  buildTransformObjHandleLines(*objects);
  auto* lines = dynamic_cast<IndexedLineSet*>(g_toolLineShape->geometry.value.get());
  ASSERT_NE(lines, nullptr);
  auto* coord = dynamic_cast<Coordinate*>(lines->coord.value.get());
  ASSERT_NE(coord, nullptr);
  Vec3<float> c;
  Matrix::transformPoint(c, worldToViewMatrix(*currentScene), 0.5f, 1, 0);
  EXPECT_EQ(coord->point.value, (M_<Vec3<float>>{c, Vec3<float>{2, 0, 0}, c, Vec3<float>{0, 3, 0}}));
  EXPECT_EQ(lines->coordIndex.value, (M_<int>{0, 1, -1, 2, 3, -1}));
  releaseGizmoScene();
}

}  // namespace
