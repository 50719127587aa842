// A control point dragged with the mouse in the running program on the real device: the hover finds
// the patch's corner, a press, moves and a release carry it outwards, and the drawn surface follows.
// A brush drag over a part in paint mode shows its colour, or its painted texels, along the path.
// Two sheets merged across their shared edge by "merge patches", the mouse and a click. The
// transform tools' handles in the same frame: the object tool of select-object mode and the
// control-point tool's pivot and levers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "aids/visual_aids.h"
#include "app/cursors.h"
#include "app/editor_hooks.h"
#include "app/key_binding_tables.h"
#include "app/main_window_proc.h"
#include "app/view_3d_window.h"
#include "commands/edit_modes.h"
#include "commands/key_dispatch.h"
#include "commands/transform_cp_update.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/patch_edge_match.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"
#include "model/triangle.h"
#include "modelling/patch_merge.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/app/drag_pixel_shell.h"
#include "tests/app/view_pixel.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/platform/png_bytes.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/tool_handle_drawing.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

constexpr int kSize = 256;

class DragPixels : public DragPixelShell, public PatchModel {
 protected:
  DragPixels() : DragPixelShell(kSize) {}
  void SetUp() override {
    DragPixelShell::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    settingsNode->backfaceIgnore.value = true;
  }
  void TearDown() override {
    if (paletteChanged) currentPalette = savedPalette;
    DragPixelShell::TearDown();
  }

  // A 3 x 3 patch over (-0.5, -0.5)..(0.5, 0.5) at z 0, tessellated into a coloured part; the patch's
  // row selected in modelling mode.
  void openPatchScene() {
    Part& part = addTop("body", 0);
    patch = &addPatch("p", 3, 3);
    for (Vec3<float>& p : patch->designPoint.value) p = {p.x / 2 - 0.5f, p.y / 2 - 0.5f, 0};
    patch->weightPoints();
    addStem(*patch, part, 4, 4);
    Ptr<ColorEffect> colours = new ColorEffect();
    model->effect.set(colours.get());
    prepare();
    model->bnspe.set(true);
    model->runBuildCycle();
    currentScene->children.value.append(model.get());
    rebuildSceneTreeList();
    selectSceneTreeRowOf(patch);
    currentScene->mode.value = 0x4;
    perspectiveView = 0;
    patch->cage.value = true;  // the patch's control cage shown, so its points take the hover
    renderFrame();             // the camera the mouse mapping reads
  }

  // The pixel nearest to where control point `index` shows, checked by the hover finding the point
  // there.
  Pixel pixelOfPoint(int index) {
    const Vec3<float> p = patch->designPoint.value[unsigned(index)];
    Vec3<float> v;
    Matrix::transformPoint(v, model->modelToViewMatrix(), p.x, p.y, p.z);
    const Pixel at = pixelOfView(v);
    mouse(WindowEventKind::mouseMove, at);
    if (pointUnderMouse && dragTarget.get() == patch && hoveredPointIndex == index) return at;
    return {};
  }
  bool surfaceAt(Pixel at) {
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return false;
    return !colorNear(pixels[size_t(at.y) * kSize + size_t(at.x)], {0, 0, 0}, 8);
  }

  // Where the point (x, y) of the model's plane z 0 shows.
  Pixel onModel(float x, float y) const {
    Vec3<float> v;
    Matrix::transformPoint(v, model->modelToViewMatrix(), x, y, 0);
    return pixelOfView(v);
  }
  // The colour the next frame shows at the pixel.
  static Rgb colourAt(Pixel at) {
    renderFrame();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(g_device->readBackBuffer(pixels));
    return pixels.empty() ? Rgb{} : rgbOf(pixels[size_t(at.y) * kSize + size_t(at.x)]);
  }
  // Paint mode with a red brush on the part's row (the palette is put back at the tear-down).
  void paintRedOn(Node* part) {
    savedPalette = currentPalette;
    paletteChanged = true;
    currentPalette = new Palette();
    currentPalette->color.value = {1, 0, 0};
    currentScene->brush.set(new Brush());
    selectSceneTreeRowOf(part);
    currentScene->mode.value = kPaintModeBit | kBrushFollowModeBit;
  }
  // A press at (x0, 0) of the model's plane, moves in steps of 0.1 and the release at (x1, 0).
  void dragAlongX(float x0, float x1) const {
    mouse(WindowEventKind::mouseMove, onModel(x0, 0));
    mouse(WindowEventKind::buttonDown, onModel(x0, 0));
    for (float x = x0 + 0.1f; x <= x1 + 0.01f; x += 0.1f) mouse(WindowEventKind::mouseMove, onModel(x, 0));
    mouse(WindowEventKind::buttonUp, onModel(x1, 0));
  }

  NurbsPatch* patch = nullptr;
  Ptr<Palette> savedPalette;
  bool paletteChanged = false;
};

TEST_F(DragPixels, DraggingACornerPointOutwardsDrawsTheSurfaceWhereItWent) {
  openPatchScene();
  const Pixel centre = pixelOfPoint(4), corner = pixelOfPoint(8);
  ASSERT_GE(centre.x, 0);
  ASSERT_GE(corner.x, 0);
  // Half-way between the corner's place and where it goes: outside the square before the drag.
  auto along = [&](float f) {
    return Pixel{centre.x + int(float(corner.x - centre.x) * f),
                 centre.y + int(float(corner.y - centre.y) * f)};
  };
  const Pixel outside = along(1.4f), target = along(1.8f);
  ASSERT_TRUE(target.x < kSize && target.y >= 0) << "the view shows the place the corner goes";
  ASSERT_TRUE(surfaceAt(along(0.5f))) << "the patch is drawn";
  ASSERT_FALSE(surfaceAt(outside));

  pixelOfPoint(8);
  mouse(WindowEventKind::buttonDown, corner);
  mouse(WindowEventKind::mouseMove, along(1.3f));
  mouse(WindowEventKind::mouseMove, target);
  mouse(WindowEventKind::buttonUp, target);

  EXPECT_GT(patch->designPoint.value[8u].x, 0.7f) << "the corner moved outwards";
  EXPECT_EQ(patch->designPoint.value[0u], (Vec3<float>{-0.5f, -0.5f, 0})) << "the opposite corner stays";
  EXPECT_TRUE(surfaceAt(outside)) << "the surface follows the corner";
}

// Two 3 x 3 sheets whose first rows lie on one another along y = 0, one above and one below, the
// cage stitched where they meet, with the node panel showing the upper one. "merge patches", the
// mouse on the shared edge and a click leave one patch drawn over both halves, with no error on the
// way (the panel letting go of its node redraws the selected patch's cage, and the lower sheet's net
// is turned round after its shared row went).
TEST_F(DragPixels, MergingTwoSheetsAcrossTheirFirstRowsDrawsOneSurface) {
  Part& part = addTop("body", 0);
  NurbsPatch& upper = addPatch("upper", 3, 3);
  NurbsPatch& lower = addPatch("lower", 3, 3);
  for (NurbsPatch* sheet : {&upper, &lower}) {
    // The lower sheet runs from y = 0 down and from x = 0.5 to the left: it faces the viewer too.
    const float flip = sheet == &lower ? -1.0f : 1.0f;
    for (Vec3<float>& p : sheet->designPoint.value) p = {flip * (p.x / 2 - 0.5f), flip * p.y / 4, 0};
    sheet->weightPoints();
    addStem(*sheet, part, 4, 4);
  }
  Ptr<ColorEffect> colours = new ColorEffect();
  model->effect.set(colours.get());
  prepare();
  stitchCoincidentPoints();
  model->bnspe.set(true);
  model->runBuildCycle();
  upper.cage.value = lower.cage.value = true;  // shown cages take the hover
  currentScene->children.value.append(model.get());
  rebuildSceneTreeList();
  selectSceneTreeRowOf(&upper);
  currentScene->mode.value = kModellingModeBit;
  perspectiveView = 0;
  struct Restore {
    Ptr<ControlPanel> saved = nodeControlPanel;
    bool gizmosBuilt = bool(g_cageHolder);
    ~Restore() {
      mergePick.end();
      nodeControlPanel = saved;
      if (!gizmosBuilt) releaseGizmoScene();
    }
  } restore;
  buildGizmoScene();  // the selected patch's cage is drawn
  recreateGizmoBuffers();
  nodeControlPanel = new ControlPanel;
  nodeControlPanel->showNode(&upper);
  installEditorHooks();  // the click reaches the merge through the tool-press hook
  ASSERT_TRUE(surfaceAt(onModel(0.2f, 0.3f)));
  ASSERT_TRUE(surfaceAt(onModel(0.2f, -0.3f)));
  const int errorsBefore = debugLogLines().count;

  mergePatches();
  mouse(WindowEventKind::mouseMove, onModel(0.1f, 0));
  ASSERT_EQ(mergePick.hovered() == &upper ? mergePick.matched() : mergePick.hovered(), &lower)
      << "the shared edge is picked";
  mouse(WindowEventKind::buttonDown, onModel(0.1f, 0));
  mouse(WindowEventKind::buttonUp, onModel(0.1f, 0));

  for (int i = errorsBefore; i < debugLogLines().count; ++i)
    ADD_FAILURE() << "logged: " << debugLogLines()[unsigned(i)].text();
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 1);
  EXPECT_EQ(model->patches[0u]->dim.value, (Vec2<float>{3, 5}));
  EXPECT_TRUE(surfaceAt(onModel(0.2f, 0.3f))) << "the upper half is drawn";
  EXPECT_TRUE(surfaceAt(onModel(0.2f, -0.3f))) << "the lower half is drawn";
}

// The levers show once three points are selected; the hover finds a lever's tip, and a press and a
// quarter turn of the mouse about the pivot turn the selected points with it.
TEST_F(DragPixels, ALeverTipUnderTheMouseIsGrabbedAndTurnsTheSelectedPoints) {
  openPatchScene();
  for (int i = 0; i < 9; ++i) selectedControlPoints.append(ControlPoint{patch, i});
  initTransformCPFromSelection();
  TransformCP& tool = *g_transformCP;
  placeTransformCPHandles(tool);
  ASSERT_EQ(tool.leverTips.count, 2);
  const Vec3<float> pivot = carried(pointToolViewMatrix(), tool.pivotPoint.value);
  const Vec3<float> tip = tool.leverTips.data[0];
  const Pixel onTip = pixelOfView(tip);
  mouse(WindowEventKind::mouseMove, onTip);
  ASSERT_TRUE(pointUnderMouse);
  ASSERT_EQ(dragTarget.get(), &tool) << "the lever, not a control point, takes the hover";
  EXPECT_EQ(tool.handleKind, 2);
  EXPECT_EQ(hoveredPointIndex, 0);

  mouse(WindowEventKind::buttonDown, onTip);
  EXPECT_TRUE(tool.leverGrabbed);
  // The tip carried a quarter turn counter-clockwise about the pivot, in two steps.
  const Vec3<float> arm{tip.x - pivot.x, tip.y - pivot.y, 0};
  const float half = std::sqrt(0.5f);
  mouse(WindowEventKind::mouseMove,
        pixelOfView({pivot.x + half * (arm.x - arm.y), pivot.y + half * (arm.x + arm.y), tip.z}));
  const Pixel quarter = pixelOfView({pivot.x - arm.y, pivot.y + arm.x, tip.z});
  mouse(WindowEventKind::mouseMove, quarter);
  mouse(WindowEventKind::buttonUp, quarter);

  // Corner 8 (0.5, 0.5) turned a quarter about the centre goes to (-0.5, 0.5); the centre stays.
  const Vec3<float> corner = patch->designPoint.value[8u], centre = patch->designPoint.value[4u];
  EXPECT_NEAR(corner.x, -0.5f, 0.05f);
  EXPECT_NEAR(corner.y, 0.5f, 0.05f);
  EXPECT_NEAR(centre.x, 0, 1e-4f);
  EXPECT_NEAR(centre.y, 0, 1e-4f);
}

// In paint mode a brush drag along the middle of the coloured part turns the drawn surface red
// along its path and leaves it as it was away from the path.
TEST_F(DragPixels, ABrushDragRecoloursThePartAlongItsPathOnTheScreen) {
  openPatchScene();
  Art* body = model->skeleton.value.count ? asPart(model->skeleton.value[0u].get()) : nullptr;
  ASSERT_NE(body, nullptr);
  paintRedOn(body);
  const Pixel onPath = onModel(0.1f, 0.02f), away = onModel(0.4f, 0.4f);
  const Rgb before = colourAt(away);
  ASSERT_GT(before.g, 60) << "the part is drawn in its light colours";

  dragAlongX(-0.45f, 0.45f);

  const Rgb painted = colourAt(onPath), kept = colourAt(away);
  EXPECT_GT(int(painted.r), int(painted.g) + 80) << "red along the path";
  EXPECT_NEAR(kept.r, before.r, 4) << "unchanged away from it";
  EXPECT_NEAR(kept.g, before.g, 4) << "unchanged away from it";
}

// A white square part of two triangles, (0 1 2) below its diagonal and (0 2 3) above, in a model
// that keeps its meshes, in poly edit mode with the program's keys. The selection starts on vertex 0
// of the lower triangle; a press on the corner (-0.5, 0.5), which only the upper triangle uses, and
// Delete take the upper triangle off the screen, with no error, and the lower one stays.
TEST_F(DragPixels, DeleteAfterAPressOnAVertexTakesItsTriangleOffTheScreen) {
  Ptr<ImmediatePart> square = new ImmediatePart();
  square->name = "square";
  square->coord.value = M_<Vec3<float>>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  for (const std::array<int, 3>& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
    S_Triangle triangle;
    for (int k = 0; k < 3; ++k) triangle.corners[k] = {square.get(), t[size_t(k)], t[size_t(k)]};
    square->triangles.append(triangle);
  }
  Ptr<ColorEffect> colours = new ColorEffect();
  colours->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  model->effect.set(colours.get());
  model->skeleton.value.append(square.get());
  prepare();
  model->bnspe.set(true);
  model->runBuildCycle();
  currentScene->children.value.append(model.get());
  rebuildSceneTreeList();
  selectSceneTreeRowOf(square.get());
  model->selectedVertex = 0;
  refreshPolyEditSelection();
  currentScene->mode.value = kPolyEditModeBit;
  perspectiveView = 0;
  clearKeyMaps();
  fillInitialKeyMaps();
  registerShortcutKeys();
  RecordingMessageSink messages;
  MessageSink* previous = setMessageSink(&messages);
  renderFrame();  // the camera the mouse mapping reads
  const Pixel upper = onModel(-0.25f, 0.25f), lower = onModel(0.25f, -0.25f);
  ASSERT_TRUE(surfaceAt(upper));
  ASSERT_TRUE(surfaceAt(lower));

  mouse(WindowEventKind::mouseMove, onModel(-0.5f, 0.5f));
  mouse(WindowEventKind::buttonDown, onModel(-0.5f, 0.5f));
  mouse(WindowEventKind::buttonUp, onModel(-0.5f, 0.5f));
  WindowEvent del;
  del.kind = WindowEventKind::keyDown;
  del.key = del.sidedKey = vkDelete;
  handleWindowEvent(del);

  EXPECT_TRUE(messages.requests().empty()) << (messages.requests().empty() ? "" : messages.requests()[0].text);
  EXPECT_FALSE(surfaceAt(upper)) << "the pressed corner's triangle is gone";
  EXPECT_TRUE(surfaceAt(lower)) << "the other triangle stays";
  EXPECT_EQ(square->vertexCount(), 3) << "with the corner no triangle uses any more";
  setMessageSink(previous);
  clearKeyMaps();
}

// A square part over (-0.5, -0.5)..(0.5, 0.5), the model's texture drawn on it from a white 32 x 32
// image on the device (u along x, v up y): a brush drag along y 0 paints the texels under its path
// red in the image the frame draws with; the part 0.35 away from the path (beyond the brush's 0.2
// texture units) stays white.
TEST_F(DragPixels, ABrushDragOnATexturedPartShowsThePaintedTexelsOnTheScreen) {
  Part& skin = addTop("skin", 0);
  for (Vec3<float> p : {Vec3<float>{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}})
    skin.coord.value.append(p);
  addOwnTriangle(skin, 0, 1, 2);
  addOwnTriangle(skin, 0, 2, 3);
  for (S_Triangle& t : skin.triangles)
    for (S_Corner& corner : t.corners) corner.effectIndex = corner.vertex;
  Ptr<TextureEffect> texture = new TextureEffect();
  texture->texCoord.value = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<unsigned char> white = encodePng(std::vector<uint32_t>(32 * 32, 0xFFFFFFFF), 32, 32, false);
  texture->texture = g_device->createTextureFromMemory(white.data(), white.size());
  ASSERT_TRUE(texture->texture);
  // The image goes before the device does, whatever the test's outcome.
  struct ReleaseImage {
    TextureEffect& effect;
    ~ReleaseImage() { effect.texture.reset(); }
  } releaseImage{*texture};
  model->effect.set(texture.get());
  currentScene->children.value.append(model.get());
  model->renumberParts();
  model->resolvePartEffects();
  rebuildSceneTreeList();
  paintRedOn(&skin);
  perspectiveView = 0;
  const Pixel onPath = onModel(0.1f, 0), away = onModel(0.1f, 0.35f);
  const Rgb before = colourAt(onPath);
  EXPECT_GT(before.g, 100) << "the white texture is drawn";

  dragAlongX(-0.4f, 0.4f);

  const Rgb painted = colourAt(onPath), kept = colourAt(away);
  EXPECT_GT(int(painted.r), int(painted.g) + 80) << "red texels along the path";
  EXPECT_NEAR(kept.g, before.g, 4) << "white away from it";
}

enum class Hue { red, green, blue, yellow };

// The tools' handles drawn in the frame: the gizmo scene built, the tools' drawing installed as the
// program installs it.
class ToolHandlePixels : public DragPixels {
 protected:
  void SetUp() override {
    DragPixels::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    savedObjectTool = g_transformObj;
    g_transformObj = new TransformObj();
    g_editorHooks.drawToolHandles = drawToolNodeHandles;
    setHandleUnitFromWindowHeight(float(kSize));
    buildGizmoScene();
    recreateGizmoBuffers();
  }
  void TearDown() override {
    if (window) {
      g_shownAid = nullptr;
      releaseGizmoScene();
      g_handleUnit = 0.01f;
      selectedObjects.resize(0);
      g_transformObj = savedObjectTool;
    }
    DragPixels::TearDown();
  }

  static Vec3<float> worldInView(const Vec3<float>& p) {
    return carried(worldToViewMatrix(*currentScene), p);
  }

  void frame() {
    renderFrame();
    pixels.clear();
    ASSERT_TRUE(g_device->readBackBuffer(pixels));
  }
  // Whether a pixel within two of `at` has the hue (its channel, or channels, clearly above the rest).
  bool shows(Pixel at, Hue hue) const {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = at.x + dx, y = at.y + dy;
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
        const Rgb c = rgbOf(pixels[size_t(y) * kSize + size_t(x)]);
        const int r = c.r, g = c.g, b = c.b;
        const bool hit = hue == Hue::red     ? r > 120 && r > g + 80 && r > b + 80
                         : hue == Hue::green ? g > 120 && g > r + 80 && g > b + 80
                         : hue == Hue::blue  ? b > 120 && b > r + 80 && b > g + 80
                                             : r > 120 && g > 120 && r > b + 80 && g > b + 80;
        if (hit) return true;
      }
    return false;
  }
  static Pixel between(Pixel a, Pixel b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

  Ptr<TransformObj> savedObjectTool;
  std::vector<uint32_t> pixels;
};

// The select-object mode's command takes the patch's model as the selected object: the object tool
// stands in its brackets, a blue ball at the model's origin, a green ball at each handle and a yellow
// line from the pivot to each; in single-active mode the tool draws nothing.
TEST_F(ToolHandlePixels, SelectObjectModeShowsTheObjectToolsPivotHandlesAndLines) {
  openPatchScene();
  setSelectObjectMode();
  ASSERT_EQ(g_shownAid, static_cast<Node*>(g_cageHolder.get())) << "the model's brackets";
  const TransformObj& tool = *g_transformObj;
  ASSERT_EQ(tool.handlePoints.count, 2);
  const Pixel pivot = pixelOfView(worldInView({0, 0, 0}));
  const Pixel handle0 = pixelOfView(tool.handlePoints[0u]), handle1 = pixelOfView(tool.handlePoints[1u]);
  ASSERT_NE(handle0.x, pivot.x) << "the handles stand apart from the pivot";

  frame();
  EXPECT_TRUE(shows(pivot, Hue::blue)) << "the pivot";
  EXPECT_TRUE(shows(handle0, Hue::green)) << "handle 0";
  EXPECT_TRUE(shows(handle1, Hue::green)) << "handle 1";
  EXPECT_TRUE(shows(between(pivot, handle0), Hue::yellow)) << "the line to handle 0";
  EXPECT_TRUE(shows(between(pivot, handle1), Hue::yellow)) << "the line to handle 1";

  currentScene->mode.value |= kSingleActiveModeBit;
  frame();
  EXPECT_FALSE(shows(handle0, Hue::green));
  EXPECT_FALSE(shows(between(pivot, handle0), Hue::yellow));
}

// Three or more selected control points of the patch: the cage aid holds the control-point tool,
// which draws its pivot blue, its lever tips green and the levers yellow; with two points selected
// there are no levers.
TEST_F(ToolHandlePixels, SelectedControlPointsShowTheTransformToolsPivotAndLevers) {
  openPatchScene();
  for (int i : {0, 2, 8}) selectedControlPoints.append(ControlPoint{patch, i});
  initTransformCPFromSelection();
  TransformCP& tool = *g_transformCP;
  tool.zTug.value = false;  // the z arrow, seen end-on in this front view, would cover the pivot
  placeTransformCPHandles(tool);
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, static_cast<Node*>(g_cageHolder.get()));
  ASSERT_EQ(tool.leverTips.count, 2);
  const Pixel pivot = pixelOfView(carried(pointToolViewMatrix(), tool.pivotPoint.value));
  const Pixel tip = pixelOfView(tool.leverTips[0u]);

  frame();
  EXPECT_TRUE(shows(pivot, Hue::blue)) << "the pivot";
  EXPECT_TRUE(shows(tip, Hue::green)) << "lever 0's tip";
  EXPECT_TRUE(shows(between(pivot, tip), Hue::yellow)) << "lever 0";

  selectedControlPoints.resize(2);
  refreshSelectedVisualAid();
  frame();
  EXPECT_FALSE(shows(tip, Hue::green)) << "too few points for the levers";
}

// A click on one control point gives the tool that point: the axis gizmo stands on it, a red line
// along x and a green one along y (too few points for levers). A translation set in the tool moves
// the point and the gizmo with it; an axis switched off loses its line.
TEST_F(ToolHandlePixels, TheAxisGizmoStandsAtThePivotPlusTranslationWithALinePerAxis) {
  openPatchScene();
  const Pixel corner = pixelOfPoint(8);
  ASSERT_GE(corner.x, 0);
  mouse(WindowEventKind::buttonDown, corner);
  mouse(WindowEventKind::buttonUp, corner);
  ASSERT_EQ(selectedControlPoints.count, 1);
  TransformCP& tool = *g_transformCP;
  ASSERT_TRUE(tool.showTugAxes);
  // Four fifths along an axis: past the small squares, whose z sides this front view shows over
  // the first part of the x and y lines.
  const float along = 0.16f / currentScene->viewScale.x;
  auto onAxis = [&](const Vec3<float>& offset) {
    const Vec3<float> centre = tool.pivotPoint.value + tool.translation.value;
    return pixelOfView(carried(pointToolViewMatrix(), centre + offset));
  };
  const Pixel xLine = onAxis({along, 0, 0}), yLine = onAxis({0, along, 0});

  frame();
  EXPECT_TRUE(shows(xLine, Hue::red)) << "the x axis";
  EXPECT_TRUE(shows(yLine, Hue::green)) << "the y axis";

  tool.translation.set({0, 0.3f, 0});
  ASSERT_NEAR(patch->designPoint.value[8u].y, 0.8f, 1e-5f) << "the point moved with the tool";
  const Pixel movedX = onAxis({along, 0, 0});
  ASSERT_LT(movedX.y, xLine.y) << "higher on the screen";
  frame();
  EXPECT_TRUE(shows(movedX, Hue::red)) << "the gizmo went with the translation";
  EXPECT_FALSE(shows(xLine, Hue::red)) << "and left its old place";

  tool.xTug.set(false);
  frame();
  EXPECT_FALSE(shows(movedX, Hue::red)) << "no x line with x switched off";
  EXPECT_TRUE(shows(onAxis({0, along, 0}), Hue::green));
}

}  // namespace
