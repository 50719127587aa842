// Points clicked into curves: the one-pixel segment test, inserts into plain, partnered and
// self-mirrored lines, cuts, strands, lathe profiles and tracks, and the press that reaches them.

#include "view/curve_point_inserts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "anim/path_tracks.h"
#include "app/node_classes.h"
#include "builds/nurbs_lathe.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/model/patch_model.h"
#include "tests/view/selected_row.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window_stack.h"
#include "view/complete_line_preview.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/line_rotation.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_press.h"

namespace {

// Lines on the x axis seen through the identity camera in orthographic view, one pixel 0.01 wide.
class CurveInserts : public ::testing::Test, public PatchModel {
 protected:
  CurveInserts() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  // All of this is global state. With perspective off and the camera matrix an identity, a point's
  // x and y are also its view position, so clicks can be given as plain numbers. The pixel size
  // and the transform tool are saved before they are replaced.
  void SetUp() override {
    currentScene = new Scene();
    currentScene->children.value.append(model.get());
    perspectiveView = 0;
    savedPixel = viewUnitsPerPixel;
    viewUnitsPerPixel = 0.01f;
    cachedCameraMatrix = Matrix();
    savedTool = g_transformCP;
    g_transformCP = new TransformCP();
    sceneTreeRows.resize(0);
    g_viewWindow.width = 640;
    g_viewWindow.height = 480;
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
  }
  // An insert leaves its point selected, hovered and under an active drag. Those globals name
  // nodes of this test's scene, so they are cleared here and do not reach the next test.
  void TearDown() override {
    g_transformCP = savedTool;
    viewUnitsPerPixel = savedPixel;
    sceneTreeRows.resize(0);
    currentScene.release();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    resetHoverState();
    hoveredSelectionIndex = activeSelectionIndex = 0;
    editDragActive = false;
    pointJustInserted = false;
    editDragState = EditDragState();
    cutInsertTool.clear();
    g_rowColumnPreviewRunning = false;
    mouseViewPosition = {};
    heldKeys().clear();
    setViewCursorVisible(true);
    g_mouseX = g_mouseY = 0;
  }

  // Adds a line with one point per x, weights of 1 and a red value equal to the point's index. The
  // red value makes blending visible: a point inserted halfway between points 1 and 2 must come
  // out as 1.5.
  NurbsLine& addLine(const char* name, const std::vector<float>& xs) {
    Ptr<NurbsLine> line = new NurbsLine();
    line->name = name;
    for (size_t k = 0; k < xs.size(); ++k) {
      const Vec3<float> p{xs[k], 0, 0};
      line->point.value.append(p);
      line->designPoint.value.append(p);
      line->weight.value.append(1);
      line->color.value.append({float(k), 0, 0});
    }
    line->dim.value = {float(xs.size()), 1};
    makeIntegerClampedKnots(int(xs.size()), line->uKnot.value);
    model->build.value.append(line.get());
    return *line;
  }
  static std::vector<float> xsOf(const NurbsLine& line) {
    std::vector<float> xs;
    for (const Vec3<float>& p : line.designPoint.value) xs.push_back(p.x);
    return xs;
  }
  void selectRow(Node* node) { selectRowUnderModel(*currentScene, model.get(), node); }
  // The pointer over the view point (x, y): with no device the 640 x 480 view shows (x, y) at pixel
  // (320 + 320 x, 240 - 240 y).
  static void mouseAt(float x, float y) {
    // Both forms of the position are set together, so that code reading either one sees the same
    // spot. For instance (0.5, 0) becomes pixel (480, 240).
    mouseViewPosition = {x, y, 0};
    g_mouseX = int(std::lround(320 * (x + 1)));
    g_mouseY = int(std::lround(240 * (1 - y)));
  }
  static bool selectionIs(const std::vector<std::pair<Node*, int>>& points) {
    if (selectedControlPoints.count != int(points.size())) return false;
    for (size_t k = 0; k < points.size(); ++k) {
      const ControlPoint& each = selectedControlPoints[unsigned(k)];
      if (each.node != points[k].first || each.index != points[k].second) return false;
    }
    return true;
  }

  float savedPixel = 0.01f;
  Ptr<TransformCP> savedTool;
};

// The tolerance is one pixel, 0.01 here, so an offset of 0.009 hits and 0.011 misses. In the
// sloping case (0.3, 0.75) lies on the segment to (0.4, 1), whose y extent is the longer, so the
// parameter is 0.75 / 1.
TEST_F(CurveInserts, TheSegmentTestTakesOnePixelEitherSideBetweenTheEnds) {
  struct Case {
    Vec2<float> p, a, b;
    bool hit;
    float t;
  } cases[] = {
      {{0.5f, 0.009f}, {0, 0}, {1, 0}, true, 0.5f},
      {{0.5f, -0.009f}, {0, 0}, {1, 0}, true, 0.5f},
      {{0.5f, 0.011f}, {0, 0}, {1, 0}, false, 0},
      {{1, 0}, {0, 0}, {1, 0}, true, 1},                // an end counts
      {{1.02f, 0}, {0, 0}, {1, 0}, false, 0},           // beyond it does not
      {{0.3f, 0.75f}, {0, 0}, {0.4f, 1}, true, 0.75f},  // the longer axis (y) gives the parameter
      {{0, 0}, {0, 0}, {0, 0}, false, 0},               // zero length
  };
  for (const Case& c : cases) {
    Vec2<float> foot{-9, -9};
    ASSERT_EQ(projectPointOntoSegment2D(foot, c.p, c.a, c.b), c.hit) << c.p.x << " " << c.p.y;
    if (c.hit) {
      EXPECT_NEAR(segmentParameter(c.a, c.b, foot), c.t, 1e-4f);
    }
  }

  prepare();
  NurbsLine& line = addLine("l", {0, 1, 2});
  ClickedSegment hit;
  mouseAt(1, 0);
  ASSERT_TRUE(findClickedSegment(line.designPoint.value, cachedCameraMatrix, hit));
  EXPECT_EQ(hit.index, 0) << "a shared end belongs to the earlier segment";
  EXPECT_NEAR(hit.t, 1, 1e-5f);
  // Points 0 and 1 coincide, so segment 0 has zero length and cannot be hit. The click lies 0.005
  // from both, inside the tolerance, and therefore goes to segment 1.
  NurbsLine& doubled = addLine("d", {0, 0, 1});
  mouseAt(0, 0.005f);
  ASSERT_TRUE(findClickedSegment(doubled.designPoint.value, cachedCameraMatrix, hit));
  EXPECT_EQ(hit.index, 1) << "the coincident pair is never hit";
}

TEST_F(CurveInserts, AClickOnALineInsertsAPointThatIsSelectedAndGrabbed) {
  NurbsLine& line = addLine("l", {0, 1, 2, 3});
  prepare();
  line.update();
  // The count before the insert is also the index the new model point must get: it is appended, so
  // indices already held into the list stay valid.
  const int cpBefore = model->cp.value.count;
  mouseAt(1.5f, 0.004f);
  ASSERT_TRUE(insertLinePointAtClick(line));
  EXPECT_EQ(xsOf(line), (std::vector<float>{0, 1, 1.5f, 2, 3}));
  EXPECT_EQ(line.point.value.count, 5);
  EXPECT_EQ(line.weight.value.count, 5);
  EXPECT_EQ(model->cp.value.count, cpBefore + 1) << "one new model point";
  EXPECT_EQ(model->cw.value.count, model->cp.value.count);
  EXPECT_EQ(line.cpIndex.value[2u], cpBefore);
  EXPECT_FLOAT_EQ(line.color.value[2u].r, 1.5f) << "the colour blended at t";
  EXPECT_EQ(line.uKnot.value.count, 5 + 3);
  EXPECT_TRUE(selectionIs({{&line, 2}}));
  EXPECT_EQ(selectedControlPointStarts, (M_<Vec3<float>>{{1.5f, 0, 0}}));
  EXPECT_EQ(hoveredPointIndex, 2);
  EXPECT_EQ(dragTarget.get(), &line);
  EXPECT_EQ(line.editPositions[0u], 2);
  EXPECT_TRUE(editDragActive && pointJustInserted);
  EXPECT_FLOAT_EQ(mouseViewPosition.y, 0) << "the mouse snaps onto the new point";

  pointJustInserted = false;
  mouseAt(1.5f, 0.3f);
  EXPECT_FALSE(insertLinePointAtClick(line));
  EXPECT_EQ(line.designPoint.value.count, 5);
  EXPECT_FALSE(pointJustInserted);
}

TEST_F(CurveInserts, MirroredLinesTakeTheMirrorImageInTheirPartnerOrTheirOtherHalf) {
  NurbsLine& self = addLine("self", {-3, -2, -1, 0, 1, 2, 3});
  self.mirror.value = true;
  NurbsLine& left = addLine("left", {1, 2, 3});
  NurbsLine& right = addLine("right", {-1, -2, -3});
  left.mirror.value = right.mirror.value = true;
  prepare();
  left.mirrorPartner = &right;
  right.mirrorPartner = &left;

  mouseAt(1.25f, 0.5f);
  // Points 1, 2, 4 and 5 are raised alike, so the line stays symmetrical and the click at (1.25,
  // 0.5) falls on the segment from x = 1 to 2. Its image at -1.25 belongs on the segment from -2
  // to -1.
  self.designPoint.value.data[4].y = self.designPoint.value.data[5].y = 0.5f;
  self.designPoint.value.data[1].y = self.designPoint.value.data[2].y = 0.5f;
  ASSERT_TRUE(insertLinePointAtClick(self));
  EXPECT_EQ(xsOf(self), (std::vector<float>{-3, -2, -1.25f, -1, 0, 1, 1.25f, 2, 3}));
  // On its own the clicked point would have index 5. The image goes in ahead of it, at index 2,
  // and moves it to 6, so the selection has to take that shift into account.
  EXPECT_TRUE(selectionIs({{&self, 6}})) << "the clicked point, not its image";
  EXPECT_EQ(self.cpIndex.value.count, 9);

  left.mirrorPartner = &right;  // the build cycle above pairs partners by their names
  right.mirrorPartner = &left;
  mouseAt(2.5f, 0);
  ASSERT_TRUE(insertLinePointAtClick(left));
  EXPECT_EQ(xsOf(left), (std::vector<float>{1, 2, 2.5f, 3}));
  EXPECT_EQ(xsOf(right), (std::vector<float>{-1, -2, -2.5f, -3}));
}

TEST_F(CurveInserts, ACutLeavesTheStartInTheLineAndTheRestInACopy) {
  NurbsLine& line = addLine("l", {0, 1, 2, 3, 4});
  prepare();
  line.update();
  const M_<int> indices = line.cpIndex.value;
  const int builds = model->build.value.count;
  cutInsertTool.cutMode = true;
  // The click is halfway along the segment from 2 to 3. The line keeps points 0 to 2 and ends in
  // the cut point; the copy starts with a cut point of its own and goes on with 3 and 4.
  mouseAt(2.5f, 0);
  cutLineAtClick(line);
  EXPECT_FALSE(cutInsertTool.cutMode);
  EXPECT_EQ(xsOf(line), (std::vector<float>{0, 1, 2, 2.5f}));
  ASSERT_EQ(model->build.value.count, builds + 1);
  auto* copy = dynamic_cast<NurbsLine*>(model->build.value[unsigned(builds)].get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(xsOf(*copy), (std::vector<float>{2.5f, 3, 4}));
  // Point 1 of the copy is the old point 3, still under the same model index. Only the cut
  // position is doubled, so that each half can move its end without the other.
  EXPECT_EQ(copy->cpIndex.value[1u], indices[3u]) << "the copy takes over the dropped points";
  EXPECT_NE(copy->cpIndex.value[0u], line.cpIndex.value[3u]) << "each half has its own cut point";
  EXPECT_EQ(copy->color.value.count, 3);
  EXPECT_EQ(line.uKnot.value.count, 4 + 3);
  EXPECT_EQ(copy->uKnot.value.count, 3 + 3);
  EXPECT_EQ(line.editPositions[0u], 2);

  mouseAt(9, 9);
  cutLineAtClick(line);
  EXPECT_EQ(model->build.value.count, builds + 1) << "a miss changes nothing";
}

// Only the clicked line is cut. The partner keeps its full length and gains -2.5 as an ordinary
// point. A line that is its own mirror gets no second cut at -1.5, and the log says so.
TEST_F(CurveInserts, AMirroredCutPutsThePointIntoThePartnerOnceAndASelfMirroredLineIsCutOnce) {
  NurbsLine& left = addLine("left", {1, 2, 3});
  NurbsLine& right = addLine("right", {-1, -2, -3});
  NurbsLine& self = addLine("self", {-2, -1, 1, 2});
  left.mirror.value = right.mirror.value = self.mirror.value = true;
  prepare();
  left.mirrorPartner = &right;
  right.mirrorPartner = &left;
  mouseAt(2.5f, 0);
  cutLineAtClick(left);
  EXPECT_EQ(xsOf(left), (std::vector<float>{1, 2, 2.5f}));
  EXPECT_EQ(xsOf(right), (std::vector<float>{-1, -2, -2.5f, -3}));

  mouseAt(1.5f, 0);
  cutLineAtClick(self);
  EXPECT_EQ(xsOf(self), (std::vector<float>{-2, -1, 1, 1.5f}));
  bool logged = false;
  for (const std::string& line : newLogLines())
    logged |= line.find("mirrors onto itself") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(CurveInserts, StrandsLathesAndTracksTakeTheirPoints) {
  // The strand runs along y, so its points are counted in dim.y and its knots are the v knots,
  // unlike the lines above, which use dim.x and the u knots.
  Ptr<Strand> strand = new Strand();
  for (int k = 0; k < 3; ++k) {
    strand->point.value.append({0, float(k), 0});
    strand->weight.value.append(1);
  }
  strand->update();
  model->build.value.append(strand.get());
  prepare();
  ASSERT_EQ(strand->designPoint.value.count, 3);
  ASSERT_EQ(strand->model, model.get());
  mouseAt(0.003f, 1.5f);
  ASSERT_TRUE(insertStrandPointAtClick(*strand));
  EXPECT_EQ(strand->designPoint.value.count, 4);
  EXPECT_EQ(strand->designPoint.value[2u], (Vec3<float>{0, 1.5f, 0}));
  EXPECT_EQ(strand->dim.value.y, 4);
  EXPECT_EQ(strand->vKnot.value.count, 4 + 3);
  EXPECT_EQ(strand->editPositions[0u], 2);
  EXPECT_TRUE(pointJustInserted);

  Ptr<NurbsLathe> lathe = new NurbsLathe();
  lathe->point.value = {{1, 0}, {1, 1}, {1, 2}};
  lathe->weight.value = {1, 1, 1};
  makeQuadraticBezierSplineKnots(lathe->knot.value, 3);
  lathe->beginSP.value = lathe->endSP.value = false;  // no poles: the profile stays off the axis
  lathe->update();
  ASSERT_EQ(lathe->designPoint.value.count, 3);
  EXPECT_EQ(lathe->designPoint.value[1u], (Vec2<float>{1, 1}));
  mouseAt(1, 0.5f);
  // A quadratic Bezier spline has its junctions at even indices and needs an odd number of points,
  // so one click adds two. Three points become five with 5 + 3 knots, and the old middle point
  // moves from index 1 to 3.
  ASSERT_TRUE(insertLatheProfilePointAtClick(*lathe));
  ASSERT_EQ(lathe->point.value.count, 5);
  EXPECT_EQ(lathe->point.value[1u].x, 1);
  EXPECT_GT(lathe->point.value[1u].y, 0)
      << "the new pair lies on the clicked segment (the update re-centres junctions)";
  EXPECT_LT(lathe->point.value[2u].y, 1);
  EXPECT_EQ(lathe->weight.value.count, 5);
  EXPECT_EQ(lathe->knot.value.count, 8);
  EXPECT_EQ(lathe->fieldInts()->data[0], 2);
  EXPECT_EQ(lathe->bands.value, 2 * 4);

  Ptr<NurbsTrack> track = new NurbsTrack();
  track->key.value = {0, 1, 2};
  // Two curve segments of three points each share point 2, so 3 + 3 - 1 gives the five key values.
  // The click at 3.5 falls between points 3 and 4, inside the second segment, and the new point
  // gets index 4.
  track->keyValue.value = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  track->dim.value = {3, 3};  // the segments share point 2
  mouseAt(3.5f, 0);
  ASSERT_TRUE(insertTrackPointAtClick(*track));
  EXPECT_EQ(track->keyValue.value[4u], (Vec3<float>{3.5f, 0, 0}));
  EXPECT_EQ(track->dim.value, (M_<int>{3, 4})) << "the segment that holds the new point grows";
  EXPECT_EQ(track->fieldInts()->data[1], 4);

  selectRow(track.get());
  // Point 3 is named as the place to split. The second segment covers points 2 to 5 and falls into
  // 2 to 3 and 3 to 5, hence sizes 2 and 3. Three segments need four keys; the new one is midway
  // between 1 and 2.
  track->fieldInts()->data[1] = 3;
  newTrackCurveSegment();
  EXPECT_EQ(track->dim.value, (M_<int>{3, 2, 3})) << "point 3 ends one segment and starts the next";
  EXPECT_EQ(track->key.value, (M_<float>{0, 1, 1.5f, 2}));
  newTrackCurveSegment();
  EXPECT_EQ(track->dim.value, (M_<int>{3, 2, 3})) << "a segment already starting there stays";
}

// The press of the running program: modelling mode, the line selected, Enter held.
TEST_F(CurveInserts, APressWithEnterHeldInsertsIntoTheSelectedLineOrCutsIt) {
  // The press goes through leftButtonDown3D instead of calling the insert directly, so the mode,
  // the selected row, the held key and the pointer must all be set before it.
  NurbsLine& line = addLine("l", {0, 1, 2, 3});
  prepare();
  line.update();
  currentScene->mode.value = kModellingModeBit;
  selectRow(&line);
  heldKeys().press(vkReturn);
  mouseAt(0.5f, 0);
  leftButtonDown3D(pointerNow());
  EXPECT_EQ(xsOf(line), (std::vector<float>{0, 0.5f, 1, 2, 3}));
  EXPECT_TRUE(selectionIs({{&line, 1}}));

  editDragActive = false;
  // Enter is still held, yet cut mode decides: an insert would have kept the end point 3, while
  // the cut leaves the line ending at 2.5.
  cutInsertTool.cutMode = true;
  cutInsertTool.mode = 2;
  selectRow(&line);
  mouseAt(2.5f, 0);
  leftButtonDown3D(pointerNow());
  EXPECT_EQ(xsOf(line), (std::vector<float>{0, 0.5f, 1, 2, 2.5f}));
  EXPECT_EQ(cutInsertTool.mode, 0) << "the cut ends the tool";
}

TEST_F(CurveInserts, APendingInsertOnAPatchOpensTheCompletionPanel) {
  NurbsPatch& patch = addPatch("sheet", 3, 3);
  prepare();
  currentScene->mode.value = kModellingModeBit;
  selectRow(&patch);
  cutInsertTool.mode = 2;
  cutInsertTool.pending.append(Insert{});
  editDragState.previewFound = true;
  Ptr<ControlPanel> saved = nodeControlPanel;
  // A fresh panel takes the place of the global one. Its window is closed before the old panel is
  // put back, because nodeControlPanel no longer names it afterwards.
  nodeControlPanel = new ControlPanel;
  mouseAt(0.5f, 0);
  leftButtonDown3D(pointerNow());
  EXPECT_EQ(cutInsertTool.mode, 4);
  EXPECT_FALSE(editDragState.previewFound);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), controlLineCompletionNode(false));
  EXPECT_TRUE(isWindowOpen(nodeControlPanel.get()));
  closeWindow(nodeControlPanel.get());
  nodeControlPanel = saved;
}

// The rotation takes the y axis to the line's direction, so on a line along x the up vector must
// become (1, 0, 0), at both ends as well as between them and in spite of the uneven spacing.
TEST_F(CurveInserts, TheRotationAlongALineTurnsUpOntoItsDirection) {
  NurbsLine& line = addLine("l", {0, 1, 2, 4});
  for (const float fraction : {0.0f, 0.5f, 1.0f}) {
    const Vec3<float> up = rotationAlongLine(line, fraction).rotateVector({0, 1, 0});
    EXPECT_NEAR(up.x, 1, 1e-3f) << fraction;
    EXPECT_NEAR(up.y, 0, 1e-3f) << fraction;
  }
  // Swapping x and y stands the line up along +y, where up already matches. Only point is changed
  // and not designPoint, so the check also shows which of the two the rotation reads.
  for (Vec3<float>& p : line.point.value) std::swap(p.x, p.y);
  const Vec3<float> up = rotationAlongLine(line, 1).rotateVector({0, 1, 0});
  EXPECT_NEAR(up.y, 1, 1e-4f) << "a line along +y needs no turn, also at its end";
  line.uKnot.value.resize(0);
  EXPECT_EQ(rotationAlongLine(line, 0.5f), Rotation{}) << "no knots: no direction";
}

// Delete held: a press on a cage segment puts a control line halfway along it.
TEST_F(CurveInserts, APressWithDeleteHeldInsertsAControlLineWhereTheCageIsClicked) {
  struct Case {
    const char* what;
    int columns, rows;
    Vec2<float> click;
    Vec2<float> dims;
    // An index into the patch after the insert, stored row by row as row * columns + column. In
    // the row case 3 * 4 + 3 is row 3, column 3 of the 4 x 5 grid.
    int changedPoint;
    float x, y;
  } cases[] = {
      {"a quadratic direction gets a pair of columns", 3, 3, {0.5f, 0}, {5, 3}, 1, 0.5f, 0},
      {"an integer clamped direction gets one column", 4, 3, {1.5f, 0}, {5, 3}, 2, 1.5f, 0},
      {"a segment along a column gives a row", 4, 3, {3, 1.5f}, {4, 5}, 3 * 4 + 3, 3, 1.5f},
      {"a miss inserts nothing", 4, 3, {1.5f, 0.4f}, {4, 3}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    model = new Quiltex();
    currentScene->children.value.resize(0);
    currentScene->children.value.append(model.get());
    NurbsPatch& patch = addPatch("sheet", c.columns, c.rows);
    prepare();
    currentScene->mode.value = kModellingModeBit;
    selectRow(&patch);
    // One point is selected beforehand to make the outcome visible: a successful insert empties
    // the selection, a miss leaves it with its one entry.
    selectedControlPoints.append(ControlPoint{&patch, 0});
    heldKeys().press(vkDelete);
    mouseAt(c.click.x, c.click.y);
    leftButtonDown3D(pointerNow());
    heldKeys().clear();
    EXPECT_EQ(patch.dim.value, c.dims) << c.what;
    const int columns = int(c.dims.x), rows = int(c.dims.y);
    EXPECT_EQ(patch.designPoint.value.count, columns * rows) << c.what;
    EXPECT_EQ(patch.uKnot.value.count, columns + 3) << c.what;
    EXPECT_EQ(patch.vKnot.value.count, rows + 3) << c.what;
    EXPECT_EQ(patch.designPoint.value[unsigned(c.changedPoint)], (Vec3<float>{c.x, c.y, 0})) << c.what;
    const bool missed = c.dims == Vec2<float>{float(c.columns), float(c.rows)};
    EXPECT_EQ(selectedControlPoints.count, missed ? 1 : 0) << c.what;
    selectedControlPoints.resize(0);
  }
}

}  // namespace
