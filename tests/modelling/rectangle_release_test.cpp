// The released rectangle: the control-point pick (adding, removing with Ctrl or the armed deselect,
// whole builds, strands, cage FALSE, model order) and the dispatch of finishRectangle by the held
// and latched modifiers and the palette face.

#include "modelling/rectangle_release.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "commands/palette_window.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/paint_modes.h"
#include "model/color_effect.h"
#include "model/art.h"
#include "model/cage_table.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nurbs/cage_display.h"
#include "nodes/paint_tools.h"
#include "platform/keys.h"
#include "tests/model/patch_model.h"
#include "tests/ui/ui_fixture.h"
#include "ui/window_stack.h"
#include "view/cage_picking.h"
#include "view/control_point_selection.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/latched_modifiers.h"
#include "view/view_camera.h"

namespace {

// Two opposite corners with z 0. The calls here give the smaller x with the larger y first, so
// (-0.5, 0.5) to (0.5, -0.5) frames the point at the origin.
void setRectangle(float x0, float y0, float x1, float y1) {
  selectionRectangle = {x0, y0, 0, x1, y1, 0};
}

// Keeps the order of selectedControlPoints, so a comparison also checks the order of the picks.
// With no patch the indices of different patches run together; pass a patch where more than one
// could contribute.
std::vector<int> selectedIndices(const NurbsPatch* patch = nullptr) {
  std::vector<int> out;
  for (const ControlPoint& point : selectedControlPoints)
    if (!patch || point.node == patch) out.push_back(point.index);
  return out;
}

// Runs the picks on the model that PatchModel builds. The picking code reads its state from
// globals, so what a test changes here has to be put back or emptied in TearDown, or it would
// reach later tests.
class RectangleRelease : public ::testing::Test, public PatchModel {
 protected:
  void SetUp() override {
    resetUserInterface();
    // With an identity camera matrix and perspective off, rectangle coordinates can be read as
    // model x and y. A test can then aim at a grid point by its column and row.
    cachedCameraMatrix = Matrix{};
    savedPerspective = perspectiveView;
    perspectiveView = 0;
    savedTool = g_transformCP;
    // A tool of the test's own lets a test switch on an option such as selectObject without
    // changing the tool that was there before.
    g_transformCP = new TransformCP();
  }
  void TearDown() override {
    heldKeys().clear();
    clearPaletteFaceFlags();
    resetUserInterface();
    selectedControlPoints.resize(0);
    selectedTriangles.resize(0);
    selectedVertices.resize(0);
    selectedControlPointStarts.resize(0);
    g_transformCP = savedTool;
    perspectiveView = savedPerspective;
    selectionRectangle = {};
    // The flag decides, not the saved pointer: a null sceneBeforeTest could mean either that
    // nothing was replaced or that there was no scene before.
    if (sceneReplaced) currentScene = sceneBeforeTest;
  }
  // Backface select on in a scene of the test's own, where only the cage display slots listed face
  // the viewer.
  void backfaceSelectFacing(std::initializer_list<int> facing) {
    // Call this at most once per test. A second call would save the test's own scene here, and
    // TearDown would then restore the wrong one. The slots are sized from patchPointCount, so the
    // patches must be in the model first.
    sceneBeforeTest = currentScene;
    sceneReplaced = true;
    currentScene = new Scene();
    currentScene->mode.value = kBackfaceSelectModeBit;
    g_cageDisplay.visible.resize(model->patchPointCount);
    // Clears every slot after the resize, so that only the listed slots are true, whatever the
    // array held before.
    for (bool& flag : g_cageDisplay.visible) flag = false;
    for (int slot : facing) g_cageDisplay.visible[unsigned(slot)] = true;
  }
  Ptr<TransformCP> savedTool;
  unsigned char savedPerspective = 0;
  Ptr<Scene> sceneBeforeTest;
  bool sceneReplaced = false;
};

// In the 3 by 3 grid a point's index is 3 * row + column: column 0 holds 0, 3 and 6, and point 2
// lies at (2, 0).
TEST_F(RectangleRelease, RectanglesAddToTheSelectionAndCtrlRemovesOnlyThePointsInside) {
  NurbsPatch& patch = addPatch("grid", 3, 3);
  prepare();
  setRectangle(-0.5f, 2.5f, 0.5f, -0.5f);  // column 0
  pickControlPoints(*model);
  setRectangle(1.5f, 0.5f, 2.5f, -0.5f);  // point 2
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(), (std::vector<int>{0, 2, 3, 6})) << "in model order, whatever the rectangles' order";
  EXPECT_EQ(selectedControlPointStarts.count, 4) << "the transform tool re-placed on the new selection";
  // The pivot is the mean of the four picked points (0, 0), (2, 0), (0, 1) and (0, 2): x is 2 / 4
  // = 0.5 and y is 3 / 4 = 0.75.
  EXPECT_EQ(g_transformCP->pivotPoint.value, (Vec3<float>{0.5f, 0.75f, 0}));

  heldKeys().press(vkLeftControl);
  setRectangle(-0.5f, 1.5f, 0.5f, 0.5f);  // point 3
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(), (std::vector<int>{0, 2, 6}));
  heldKeys().clear();

  // Ctrl was released just above, so only the armed flag can make the next rectangle remove point
  // 0.
  g_rubberBand.unselectArmed = true;
  setRectangle(-0.5f, 0.5f, 0.5f, -0.5f);  // point 0
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(), (std::vector<int>{2, 6})) << "the armed deselect removes like Ctrl";
  EXPECT_FALSE(g_rubberBand.unselectArmed) << "armed for one rectangle";
  EXPECT_EQ(selectedIndices(&patch).size(), 2u);
}

// Both patches have their points at the same places, so the cage flag alone decides which one
// gives its point 0.
TEST_F(RectangleRelease, PatchesWithoutTheirCageAndStrandsOutsideHairEditingGiveNoPoints) {
  NurbsPatch& hidden = addPatch("hidden", 3, 3);
  hidden.cage.value = false;
  NurbsPatch& shown = addPatch("shown", 3, 3);
  prepare();
  setRectangle(-0.5f, 0.5f, 0.5f, -0.5f);  // point 0 of both
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(&hidden), std::vector<int>{});
  EXPECT_EQ(selectedIndices(&shown), std::vector<int>{0});
}

TEST_F(RectangleRelease, StrandsGivePointsOnlyWhileHairIsEdited) {
  Strand& strand = addPatch<Strand>("strand", 1, 3);
  prepare();
  Ptr<Scene> savedScene = currentScene;
  // A fresh scene starts without the strand bit. The same rectangle is then released twice, and
  // only the mode differs between the two picks.
  currentScene = new Scene();
  setRectangle(-0.5f, 2.5f, 0.5f, -0.5f);
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(&strand), std::vector<int>{});
  currentScene->mode.value = kStrandPointsModeBit;
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(&strand), (std::vector<int>{0, 1, 2}));
  // Restored by hand, because TearDown puts a scene back only after backfaceSelectFacing. A fatal
  // ASSERT added above this line would skip the restore.
  currentScene = savedScene;
}

TEST_F(RectangleRelease, WithSelectObjectOnePointInsideTakesEveryPointOfTheBuild) {
  NurbsPatch& first = addPatch("first", 3, 3);
  NurbsPatch& second = addPatch("second", 3, 3, [](int, int) { return 5.0f; });
  // Moves the second patch to x 10 and beyond, well outside the rectangle, so a point picked from
  // it could only come from treating both patches as one build.
  for (Vec3<float>& p : second.designPoint.value) p.x += 10;
  second.weightPoints();
  prepare();
  g_transformCP->selectObject.value = true;
  // Only point 0 of the first patch is inside; the other eight of the expected nine come from
  // selectObject.
  setRectangle(-0.5f, 0.5f, 0.5f, -0.5f);
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(&first).size(), 9u);
  EXPECT_EQ(selectedIndices(&second).size(), 0u);
  EXPECT_TRUE(first.object.value);
}

TEST_F(RectangleRelease, WithBackfaceSelectOnlyPointsFacingTheViewerArePicked) {
  NurbsPatch& patch = addPatch("grid", 3, 3);
  prepare();
  backfaceSelectFacing({3});  // point 3 faces the viewer; 0 and 6 lie on the far side
  setRectangle(-0.5f, 2.5f, 0.5f, -0.5f);
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(&patch), std::vector<int>{3});
}

// Two patches meet at x = 2 in points of their own (as a cap rim meets the body it closes). Where only
// the first faces the viewer, its point there takes the second's hidden point at the same place along;
// the second's hidden point beside it stays unpicked.
TEST_F(RectangleRelease, WithBackfaceSelectAHiddenPointAtAPickedPointsPlaceIsPickedWithIt) {
  NurbsPatch& cap = addPatch("cap", 3, 3);
  NurbsPatch& body = addPatch("body", 3, 3);
  // The shift by 2 lays the body's column 0 on the cap's column 2, so the body's point 0 and the
  // cap's point 2 share the place (2, 0).
  for (Vec3<float>& p : body.designPoint.value) p.x += 2;
  body.weightPoints();
  prepare();
  // Display slots run through the whole model, so a point's index within its patch is added to the
  // patch's firstPointIndex.
  backfaceSelectFacing({cap.firstPointIndex + 2});  // the cap's point (2, 0)
  setRectangle(1.5f, 0.5f, 3.5f, -0.5f);            // (2, 0) of both, and the body's (3, 0)
  pickControlPoints(*model);
  EXPECT_EQ(selectedIndices(&cap), std::vector<int>{2});
  EXPECT_EQ(selectedIndices(&body), std::vector<int>{0});
}

// In box modelling the rectangle picks the cage face and the coarse quads it touches as well as the
// points; outside it, and when removing points, the face selections are left alone.
TEST_F(RectangleRelease, InBoxModellingTheRectanglePicksCageFacesAndCoarseQuads) {
  NurbsPatch& patch = addPatch("grid", 5, 5);
  prepare();
  // One cage face over the whole grid, its corners in order round the edge: with index 5 * row +
  // column they are (0, 0), (4, 0), (4, 4) and (0, 4). Five empty entries follow, which makes nine
  // for the face.
  for (int corner : {0, 4, 24, 20}) model->cageTable.append(CtrlPolyPoint{&patch, uint16_t(corner), 4});
  for (int k = 0; k < 5; ++k) model->cageTable.append(CtrlPolyPoint{});
  Ptr<Scene> savedScene = currentScene;
  currentScene = new Scene();
  struct Case {
    const char* name;
    int mode;
    bool ctrl;
    int faces, quads;
  };
  const Case cases[] = {
      {"box modelling", kModellingModeBit | kKnotCageViewModeBit, false, 1, 1},
      {"modelling without the box", kModellingModeBit, false, 0, 0},
      {"box modelling removing points", kModellingModeBit | kKnotCageViewModeBit, true, 0, 0},
  };
  for (const Case& c : cases) {
    currentScene->mode.value = c.mode;
    // Emptied for each case, so the counts below show what that one rectangle added.
    g_selectedCageFaces.resize(0);
    g_selectedCageQuads.resize(0);
    heldKeys().clear();
    if (c.ctrl) heldKeys().press(vkLeftControl);
    setRectangle(0.5f, 1.5f, 1.5f, 0.5f);  // inside the face and the first coarse quad, no point inside
    pickControlPoints(*model);
    EXPECT_EQ(g_selectedCageFaces.count, c.faces) << c.name;
    // Each picked quad takes four entries in this list, hence the factor.
    EXPECT_EQ(g_selectedCageQuads.count, 4 * c.quads) << c.name;
  }
  // TearDown does not empty these two lists, so the test does it here.
  g_selectedCageFaces.resize(0);
  g_selectedCageQuads.resize(0);
  currentScene = savedScene;
}

// A model of one part with a quad of two triangles, each corner its own white entry.
class RectangleDispatch : public RectangleRelease {
 protected:
  void SetUp() override {
    RectangleRelease::SetUp();
    part = new ImmediatePart();
    part->name = "quad";
    model->skeleton.value.append(part.get());
    part->coord.value = M_<Vec3<float>>{Vec3<float>{0, 0, 0}, Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}};
    addOwnTriangle(*part, 0, 1, 2);
    colours = new ColorEffect();
    for (int k = 0; k < 3; ++k) {
      // Each corner has a colour entry of its own, so one painted corner changes one entry. With a
      // shared entry, painting a corner could not be told from painting the triangle.
      part->triangles.data[0].corners[k].effectIndex = k;
      colours->color.value.append(Color3f{1, 1, 1});
    }
    model->effect.set(colours.get());
    model->rebuildParts();
    savedPalette = currentPalette;
    currentPalette = new Palette();
    currentPalette->color.value = {1, 0, 0};
    // Holds one vertex of the triangle, which separates the outcomes: painting the corner gives
    // one red entry, painting the whole triangle three.
    setRectangle(-0.5f, 0.5f, 0.5f, -0.5f);  // vertex 0
  }
  void TearDown() override {
    currentPalette = savedPalette;
    RectangleRelease::TearDown();
  }
  Ptr<ImmediatePart> part;
  Ptr<ColorEffect> colours;
  Ptr<Palette> savedPalette;
};

// Each row gives the held key, the latched state and the palette face, then the expected number of
// selected triangles and of corners that turned red.
TEST_F(RectangleDispatch, TheModifiersAndThePaletteFaceChooseWhatTheRectangleDoes) {
  struct Case {
    const char* what;
    int key;
    bool latchedRightShift, colourPalette;
    int triangles;
    float redEntries;
  };
  const Case cases[] = {
      {"no modifier: nothing", 0, false, false, 0, 0},
      {"Right Shift: the triangle is selected", vkRightShift, false, false, 1, 0},
      {"latched Right Shift: the same", 0, true, false, 1, 0},
      {"Right Shift with the colour palette: the triangle painted", vkRightShift, false, true, 0, 3},
      {"Shift with the colour palette: the corner painted", vkLeftShift, false, true, 0, 1},
  };
  for (const Case& c : cases) {
    // Painting can change the colour entries and the corners' indices into them, so both are put
    // back to three white entries before each case.
    for (int k = 0; k < 3; ++k) {
      part->triangles.data[0].corners[k].effectIndex = k;
    }
    colours->color.value.resize(3);
    for (Color3f& e : colours->color.value) e = {1, 1, 1};
    selectedTriangles.resize(0);
    latchedModifiers.rightShift = c.latchedRightShift;
    if (c.key) heldKeys().press(c.key);
    if (c.colourPalette) {
      // The colour face needs both steps: a PaletteCP on top of the window stack and the
      // keepTriangleSelection flag.
      showWindowOnTop(Ptr<PaletteCP>(new PaletteCP()).get());
      keepTriangleSelection = true;
    }
    finishRectangle(*part);
    int red = 0;
    // Looks up the colour through the corner's current index, so it counts correctly even if
    // painting gave the corner a new entry. Green tells the two colours apart: 1 in white, 0 in
    // the palette's red.
    for (const S_Corner& corner : part->triangles.data[0].corners)
      red += colours->color.value[unsigned(corner.effectIndex)].g == 0;
    EXPECT_EQ(selectedTriangles.count, c.triangles) << c.what;
    EXPECT_EQ(red, c.redEntries) << c.what;
    heldKeys().clear();
    latchedModifiers = {};
    clearPaletteFaceFlags();
    resetUserInterface();
    // Set again so that no case depends on what the release or the reset left in the rectangle.
    setRectangle(-0.5f, 0.5f, 0.5f, -0.5f);
  }
}

// The grid's point 0 and the part's vertex 0 both lie in the rectangle, so animCPActive alone
// decides that Shift picks the point and leaves the triangle unselected.
TEST_F(RectangleDispatch, InControlPointModeShiftPicksTheModelsControlPoints) {
  NurbsPatch& patch = addPatch("grid", 3, 3);
  prepare();
  model->animCPActive = true;
  heldKeys().press(vkLeftShift);
  finishRectangle(*part);
  EXPECT_EQ(selectedIndices(&patch), std::vector<int>{0});
  EXPECT_EQ(selectedTriangles.count, 0);
}

TEST_F(RectangleDispatch, InTheOwnershipFaceShiftMovesTheControlPointsIntoTheGroup) {
  NurbsPatch& patch = addPatch("grid", 3, 3);
  prepare();
  model->animCPActive = true;
  for (int i = 0; i < 9; ++i) part->allottedPoints.append(ControlPoint{&patch, i});
  // coordGroup holds the end of each group but the last: with {9}, group 0 owns entries 0 to 8 and
  // the last group is empty. Moving one point out lowers the end to 8 and puts the point at entry
  // 8, with the total still nine.
  part->coordGroup.value = M_<int>{9};
  part->weight.value = M_<float>{0.5f};
  Ptr<PaletteCP> window = new PaletteCP();
  showWindowOnTop(window.get());
  // Column 1 is the group after group 0, here the last one, and is where the points in the
  // rectangle go.
  window->selectedColumn = 1;
  ownershipPaletteMode = true;
  heldKeys().press(vkLeftShift);
  finishRectangle(*part);
  EXPECT_EQ(part->coordGroup.value, M_<int>{8}) << "point 0 left group 0 for the last group";
  ASSERT_EQ(part->allottedPoints.count, 9);
  EXPECT_EQ(part->allottedPoints.data[8].index, 0);
  EXPECT_EQ(selectedControlPoints.count, 0) << "regrouping picks nothing";
}

TEST_F(RectangleDispatch, AnArmedRectangleCommandActsLikeShiftForOneRectangle) {
  NurbsPatch& patch = addPatch("grid", 3, 3);
  prepare();
  model->animCPActive = true;
  // No key is held here, so the pick can only come from the armed command. The release also clears
  // the flag, so the next rectangle is an ordinary one again.
  armRectangleSelect();
  finishRectangle(*part);
  EXPECT_EQ(selectedIndices(&patch), std::vector<int>{0});
  EXPECT_FALSE(g_rubberBand.selectArmed);
}

}  // namespace
