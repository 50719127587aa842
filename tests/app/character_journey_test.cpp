// A character built and posed in the running program: a new model with a cylinder on its part, the
// skeleton mode's bones and joints with their undo, the way back to modelling, and a pose from the
// timeline shown in the part's panel. Everything goes in through the main window's events and the
// main loop.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "anim/tracks.h"
#include "app/recovery.h"
#include "app/view_3d_window.h"
#include "app/tool_bars.h"
#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/option_tools.h"
#include "nodes/setup_nodes.h"
#include "platform/device_math.h"
#include "render/renderer.h"
#include "nodes/creation_tools.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/started_program.h"
#include "tests/sceneio/node_named.h"
#include "commands/anim_control_panel.h"
#include "commands/palette.h"
#include "commands/palette_window.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/message_window.h"
#include "ui/tool_bar.h"
#include "view/hover_state.h"
#include "view/view_mapping.h"
#include "ui/window_stack.h"

namespace {

using Point = std::pair<int, int>;

class CharacterJourney : public StartUp {
 protected:
  void TearDown() override {
    heldKeys().clear();
    StartUp::TearDown();
  }

  // The program started on the file of the text, and the tree's row clicked.
  void startOnRow(const char* text, int row) {
    const std::string path = writeFile("arm.qltx", text);
    options.commandLine = path.c_str();
    ASSERT_TRUE(startUp(options));
    settle();
    ASSERT_TRUE(sceneTreeWindow && isWindowOpen(sceneTreeWindow.get()));
    clickInLoop({sceneTreeWindow->x + 60, sceneTreeWindow->y + kSceneTreeTitleHeight + kSceneTreeRowHeight * row + 8});
  }

  // The program started on an empty file, then the file menu's "new" and the cylinder button: the
  // model of one part, "part1", with a cylinder build, in the modelling mode.
  void startWithACylinder() {
    options.commandLine = writeFile("start.qltx", "#QLTX V3.007\n").c_str();
    ASSERT_TRUE(startUp(options));
    settle();
    ASSERT_NO_FATAL_FAILURE(newSceneFromTheFileMenu());
    clickInLoop(toolBarButton(*g_modeToolBar, "buildCylinderForSelPart"));
    ASSERT_GT(model().flatParts[0u]->triangles.count, 0) << "the cylinder went into the part";
  }

  static Quiltex& model() {
    for (const Ptr<Node>& child : currentScene->children.value)
      if (auto* found = dynamic_cast<Quiltex*>(child.get())) return *found;
    throw std::string("no model in the scene");
  }
  // The 400-pixel square in the middle of the 3D view, as the next frame draws it.
  static std::vector<uint32_t> viewMiddle() {
    renderFrame();
    std::vector<uint32_t> all;
    EXPECT_TRUE(g_device->readBackBuffer(all));
    const int width = g_device->backBufferWidth(), height = g_device->backBufferHeight();
    std::vector<uint32_t> square;
    for (int y = height / 2 - 200; y < height / 2 + 200; ++y)
      for (int x = width / 2 - 200; x < width / 2 + 200; ++x) square.push_back(all[size_t(y * width + x)] & 0xFFFFFF);
    return square;
  }
  static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
  }
  // The main loop's snapshot of the scene as it is now, taken once the backup delay has passed (a
  // slow loop may have taken it already).
  static void snapshotDue() {
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
  // A left press at one point of the 3D view dragged to another and let go there.
  static void drag(Point from, Point to) {
    mouseInLoop(WindowEventKind::mouseMove, from);
    mouseInLoop(WindowEventKind::buttonDown, from);
    for (int step = 1; step <= 4; ++step)
      mouseInLoop(WindowEventKind::mouseMove, {from.first + (to.first - from.first) * step / 4,
                                         from.second + (to.second - from.second) * step / 4});
    mouseInLoop(WindowEventKind::buttonUp, to);
    settle();
  }
  // The point of the 3D view the offset away from its middle, in the main window.
  static Point inView(int dx, int dy) {
    return {view3DWindow->x + view3DWindow->width / 2 + dx, view3DWindow->y + view3DWindow->height / 2 + dy};
  }
  // Whether an open control panel shows the node.
  static bool panelShowing(const Node* node) {
    for (const Ptr<Window>& window : g_windowStack) {
      auto* panel = dynamic_cast<ControlPanel*>(window.get());
      if (panel && panel->shownNode.get() == node) return true;
    }
    return false;
  }
  // The text of the message window on show, if one is.
  static std::string messageShown() {
    return currentMessageWin && isWindowOpen(currentMessageWin.get()) ? currentMessageWin->shownText.text() : "";
  }
  // The cylinder converted to patches with the tool bar's "convert to patch" and its panel's "done".
  void convertTheCylinder() {
    clickInLoop(toolBarButton(*g_modeToolBar, "convertToPatch"));
    ASSERT_EQ(model().patches.count, 3) << "the cylinder became its caps and side";
    ASSERT_TRUE(nodeControlPanel && nodeControlPanel->shownNode.get() == g_convertToPatch.get());
    const Field* done = &g_convertToPatch->done;
    const FieldButton* editor = nullptr;
    for (const Ptr<FieldButton>& button : nodeControlPanel->fieldButtons)
      if (button->field == done) editor = button.get();
    ASSERT_TRUE(editor) << "the panel's done";
    const ButtonPoint at = editor->partCenter(0);
    clickInLoop({nodeControlPanel->x + editor->x + at.x, nodeControlPanel->y + editor->y + at.y});
  }
  // The window pixels of the model's shared control points, with `topOnly` those at its greatest
  // height.
  static std::vector<Point> pointPixels(bool topOnly) {
    Quiltex& m = model();
    const auto point = [&m](int i) {
      const float w = m.cw.value[unsigned(i)];
      const Vec3<float> p = m.cp.value[unsigned(i)];
      return Vec3<float>{p.x / w, p.y / w, p.z / w};
    };
    float top = -1e30f;
    for (int i = 0; i < m.cp.value.count; ++i) top = std::max(top, point(i).y);
    DeviceViewport viewport;
    viewport.width = g_device->backBufferWidth();
    viewport.height = g_device->backBufferHeight();
    const Matrix toView = m.modelToViewMatrix();
    std::vector<Point> pixels;
    for (int i = 0; i < m.cp.value.count; ++i) {
      if (topOnly && std::fabs(point(i).y - top) > 1e-4f) continue;
      const Vec3<float> v = carried(toView, point(i));
      const DeviceVec3 p = deviceProject({v.x, v.y, v.z}, viewport, g_projectionMatrix, g_viewMatrix, deviceIdentity());
      pixels.push_back({int(std::lround(p.x)), int(std::lround(p.y))});
    }
    return pixels;
  }
  // A rectangle drawn with Shift held round the pixels, through the main window.
  static void shiftRectangleRound(const std::vector<Point>& pixels) {
    Point low = pixels.at(0), high = pixels.at(0);
    for (const Point& p : pixels) {
      low = {std::min(low.first, p.first), std::min(low.second, p.second)};
      high = {std::max(high.first, p.first), std::max(high.second, p.second)};
    }
    WindowEvent shift;
    shift.kind = WindowEventKind::keyDown;
    shift.key = vkShift;
    shift.sidedKey = vkLeftShift;
    g_mainWindow->pushSyntheticEvent(shift);
    mainLoopPass();
    drag({low.first - 15, low.second - 15}, {high.first + 15, high.second + 15});
    shift.kind = WindowEventKind::keyUp;
    g_mainWindow->pushSyntheticEvent(shift);
    settle();
  }
  // The pixels of the next frame that are not background in the window rectangle from `from` to `to`.
  static int litIn(Point from, Point to) {
    renderFrame();
    std::vector<uint32_t> all;
    EXPECT_TRUE(g_device->readBackBuffer(all));
    int lit = 0;
    for (int y = from.second; y < to.second; ++y)
      for (int x = from.first; x < to.first; ++x) lit += pixelAt(all, x, y) != 0;
    return lit;
  }
  // The keys of the CPMorphers the open animation's morph lines play.
  static int morphKeys() {
    auto* anim = dynamic_cast<Anim*>(activeAnimation());
    int keys = 0;
    if (anim) forEachMorphLine(*anim, [&keys](CPMorpher& morpher, Art&) { keys += morpher.key.value.count; });
    return keys;
  }
};

// The cylinder's part taken into the skeleton mode and back to the modelling mode runs without an
// error, and the cylinder shows as it did before; in the skeleton mode the tool bar's delete of the
// part's bone is refused for the build that names the part, with no error either.
TEST_F(CharacterJourney, ACylinderTakenThroughTheSkeletonModeComesBackAsItWas) {
  startWithACylinder();
  const std::vector<uint32_t> modelled = viewMiddle();

  clickInLoop(toolBarButton(*mainToolBar, "setXRayEditMode"));
  ASSERT_TRUE(editModeBits() & kSkeletonEditModeBit);
  ASSERT_TRUE(model().animCPActive) << "the skeleton mode lets the parts move the cage";
  clickInLoop(toolBarButton(*mainToolBar, "setModellingMode"));
  EXPECT_EQ(messageShown(), "") << "no error on the way back";
  EXPECT_TRUE(editModeBits() & kModellingModeBit);
  // The part's joint marker shows now that the skeleton mode selected the part.
  EXPECT_LE(differing(viewMiddle(), modelled), 100) << "the cylinder as it was";

  clickInLoop(toolBarButton(*mainToolBar, "setXRayEditMode"));
  clickInLoop(toolBarButton(*g_modeToolBar, "deleteNode"));
  EXPECT_EQ(messageShown(), "") << "no error from the deletion";
  ASSERT_FALSE(messages.requests().empty());
  EXPECT_EQ(messages.requests().back().text.rfind("Can not delete Part/s, USEd elsewhere.", 0), 0u)
      << "the cylinder's build names the part, so it stays";
  EXPECT_EQ(model().flatParts.count, 1);
}

// A bone added with the bone tool, and a joint dragged, are changes of the scene: each makes a
// snapshot of its own, so Ctrl Z takes it back and Ctrl Y brings it again (the first Ctrl Z puts
// the armed bone tool away and closes its panel).
TEST_F(CharacterJourney, UndoTakesBackABoneAddedAndAJointDragged) {
  startWithACylinder();
  clickInLoop(toolBarButton(*mainToolBar, "setXRayEditMode"));
  snapshotDue();
  clickInLoop(toolBarButton(*g_modeToolBar, "toggleCreateMirrorObjectMode"));  // one bone, no twin
  ASSERT_FALSE(editModeBits() & kMirrorObjectModeBit);
  clickInLoop(toolBarButton(*g_modeToolBar, "setAddBoneMode"));
  const int changes = g_changeCount;
  drag(inView(40, -150), inView(60, -170));
  ASSERT_EQ(model().flatParts.count, 2) << "the bone tool added a part";
  EXPECT_EQ(g_changeCount, changes + 1) << "the new bone is a change";
  snapshotDue();

  // The new joint, where the drag left it, dragged on.
  Art* bone = model().flatParts[1u];
  const Vec3<float> placed = bone->pivotPoint.value;
  drag(inView(60, -170), inView(90, -170));
  bone = model().flatParts[1u];
  ASSERT_GT(bone->pivotPoint.value.x, placed.x + 0.01f) << "the joint went right";
  EXPECT_EQ(g_changeCount, changes + 2) << "the joint's move is a change";
  snapshotDue();

  ASSERT_TRUE(panelShowing(&addBoneTool())) << "the bone tool's panel with its done";
  sendCtrlKey('Z');
  settle();
  EXPECT_FALSE(panelShowing(&addBoneTool())) << "the bone tool put away, its panel with it";
  sendCtrlKey('Z');
  settle();
  ASSERT_EQ(model().flatParts.count, 2);
  EXPECT_NEAR(model().flatParts[1u]->pivotPoint.value.x, placed.x, 1e-5f) << "the joint back where it was";
  sendCtrlKey('Z');
  settle();
  EXPECT_EQ(model().flatParts.count, 1) << "the bone taken back";
  sendCtrlKey('Y');
  sendCtrlKey('Y');
  settle();
  ASSERT_EQ(model().flatParts.count, 2) << "the bone again";
  EXPECT_GT(model().flatParts[1u]->pivotPoint.value.x, placed.x + 0.01f) << "the joint's move again";
}

// A part keyed to turn a quarter in one second, in the animation mode with the scene tree open. Its
// rows: 0 the scene, 1 the model, 2 its effect, 3 the part, 4 the Anim.
constexpr const char* kTurningArm =
    "#VRML V2.0 utf8\n"
    "Scene { mode 2 selLine 3 wOpen [-1 -3] wPos [900 0 -1 0] wSize [330 600 0 0]\n"
    "children [ DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF arm ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { children [ DEF turn OrientationInterpolator { key [0 1]\n"
    "keyValue [0 0 1 0, 0 0 1 1.570796] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n} ] }\n";

// A press on the timeline poses the part in the next frame, and the part's panel shows the turn it
// now has, as a fresh paint of the panel shows it.
TEST_F(CharacterJourney, TheTimelinePoseShowsInThePartsPanel) {
  ASSERT_NO_FATAL_FAILURE(startOnRow(kTurningArm, 3));
  Art& arm = *model().flatParts[0u];
  ASSERT_TRUE(nodeControlPanel && nodeControlPanel->shownNode.get() == &arm) << "the part's panel";
  AnimControlPanel* panel = findAnimControlPanel();
  ASSERT_TRUE(panel && panel->timeline && panel->anim);
  const AnimTimeLine& line = *panel->timeline;
  const int middle = panel->x + line.x + line.leftMargin +
                     int(line.trackWidth * panel->anim->timelineScale * (0.5 - panel->anim->timelineStart));
  clickInLoop({middle, panel->y + line.y + line.height / 2});
  ASSERT_NEAR(panel->anim->slider.value, 0.5f, 0.1f) << "the slider went to the press";
  ASSERT_GT(arm.rotation.value.angle, 0.5f) << "the part turned with the slider";

  const M_<int> shown = nodeControlPanel->pixels;
  nodeControlPanel->paint();
  EXPECT_TRUE(nodeControlPanel->pixels == shown) << "the panel showed the part's turn";
}

// In the animation mode a converted cylinder's top ring, picked with a Shift rectangle, is dragged up
// by one of its points at a later time of the timeline: the ring rises with the surface, the part
// keeps its turn, the move is kept as a control-point morph key of the open animation, and Ctrl Z
// takes it back.
TEST_F(CharacterJourney, ACagePointDraggedInTheAnimationModeIsKeyedAsAMorph) {
  startWithACylinder();
  convertTheCylinder();
  // The cage's points given to the part in the ownership palette.
  clickInLoop(toolBarButton(*mainToolBar, "setPaintColorCodedControlPoints"));
  shiftRectangleRound(pointPixels(false));
  ASSERT_GT(model().flatParts[0u]->allottedPoints.count, 0) << "the part owns the cage";
  const PaletteCP* palette = findPaletteWindow();
  ASSERT_TRUE(palette);
  clickInLoop({palette->x + palette->closeBox.x + 4, palette->y + palette->closeBox.y + 4});
  ASSERT_FALSE(findPaletteWindow()) << "the palette closed";
  clickInLoop(toolBarButton(*mainToolBar, "setAnimationMode"));
  clickInLoop(toolBarButton(*mainToolBar, "setFrontViewOrientation"));
  AnimControlPanel* panel = findAnimControlPanel();
  ASSERT_TRUE(panel && panel->timeline && panel->anim);
  const AnimTimeLine& line = *panel->timeline;
  clickInLoop({panel->x + line.x + line.leftMargin +
             int(line.trackWidth * panel->anim->timelineScale * (0.25 - panel->anim->timelineStart)),
         panel->y + line.y + line.height / 2});
  ASSERT_GT(panel->anim->slider.value, 0.1f) << "the slider went to the press";
  ASSERT_TRUE(model().animCPActive) << "the model moves its cage in the animation mode";

  const std::vector<Point> ring = pointPixels(true);
  shiftRectangleRound(ring);
  ASSERT_GT(selectedControlPoints.count, 0) << "the rectangle took the top ring";
  Point left = ring.at(0), right = ring.at(0);
  for (const Point& p : ring) {
    if (p.first < left.first) left = p;
    if (p.first > right.first) right = p;
  }
  // A strip of the background over the ring's left third, clear of the tool's lines.
  const auto overTheRing = [&] {
    return litIn({left.first + 10, left.second - 30}, {left.first + (right.first - left.first) / 3, left.second - 5});
  };
  ASSERT_EQ(overTheRing(), 0) << "nothing over the ring yet";
  snapshotDue();
  const Rotation turn = model().flatParts[0u]->rotation.value;
  mouseInLoop(WindowEventKind::mouseMove, left);
  settle();  // the hover finds the point
  ASSERT_TRUE(pointUnderMouse) << "the hover found the ring point";
  drag(left, {left.first, left.second - 40});

  EXPECT_NEAR(model().flatParts[0u]->rotation.value.angle, turn.angle, 1e-6f) << "the part kept its turn";
  EXPECT_GT(overTheRing(), 200) << "the ring rose with the surface";
  EXPECT_GT(morphKeys(), 0) << "the move is a morph key";
  snapshotDue();

  sendCtrlKey('Z');
  settle();
  EXPECT_EQ(morphKeys(), 0) << "the key taken back";
  EXPECT_EQ(overTheRing(), 0) << "the ring back where it was";
}

// The animation lever stands round the cylinder's part in the animation mode. In the poly-edit mode
// that follows, the lever is gone and a press on the part picks the vertex under the mouse, whose
// triangle the view outlines.
TEST_F(CharacterJourney, AfterTheAnimationModeAPolyEditPressPicksAVertex) {
  startWithACylinder();
  clickInLoop(toolBarButton(*mainToolBar, "setAnimationMode"));
  clickInLoop(toolBarButton(*mainToolBar, "setFrontViewOrientation"));
  ASSERT_EQ(g_shownAid, g_animLever.get()) << "the lever stands round the part";

  clickInLoop(toolBarButton(*mainToolBar, "setPolyEditMode"));
  ASSERT_TRUE(editModeBits() & kPolyEditModeBit);
  EXPECT_NE(g_shownAid, g_animLever.get()) << "the lever left with its mode";
  const std::vector<uint32_t> before = viewMiddle();
  clickInLoop(inView(0, 0));
  EXPECT_EQ(model().pickedPart, model().flatParts[0u]) << "the press picked a vertex of the part";
  EXPECT_GT(differing(viewMiddle(), before), 20) << "the picked triangle is outlined";
}

}  // namespace

// The turning arm with a key in the middle of its clip, at half a turn.
constexpr const char* kArmWithAMiddleKey =
    "#VRML V2.0 utf8\n"
    "Scene { mode 2 selLine 3 wOpen [-1 -3] wPos [900 0 -1 0] wSize [330 600 0 0]\n"
    "children [ DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF arm ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { children [ DEF turn OrientationInterpolator { key [0 0.5 1]\n"
    "keyValue [0 0 1 0, 0 0 1 0.785398, 0 0 1 1.570796] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n} ] }\n";

// A key dragged along the timeline is an edit of the scene: the title marks it unsaved, so closing
// asks first, and Ctrl Z takes back the move alone, putting the key where it was.
TEST_F(CharacterJourney, AKeyDraggedAlongTheTimelineIsAChangeThatUndoTakesBack) {
  ASSERT_NO_FATAL_FAILURE(startOnRow(kArmWithAMiddleKey, 3));
  AnimControlPanel* panel = findAnimControlPanel();
  ASSERT_TRUE(panel && panel->timeline && panel->anim);
  ASSERT_FALSE(sceneHasUnsavedChanges()) << "the scene as it was read";
  snapshotDue();
  const auto column = [panel](double t) {
    const AnimTimeLine& line = *panel->timeline;
    return panel->x + line.x + line.leftMargin +
           int(line.trackWidth * panel->anim->timelineScale * (t - panel->anim->timelineStart));
  };
  const int y = panel->y + panel->timeline->y + panel->timeline->height / 2;
  const auto turnKeys = [] {
    const auto& keys = nodeNamedUnder<OrientationInterpolator>(currentScene.get(), "turn").key.value;
    return std::vector<float>(keys.begin(), keys.end());
  };

  drag({column(0.5), y}, {column(0.75) + 1, y});
  ASSERT_EQ(turnKeys().size(), 3u);
  ASSERT_NEAR(turnKeys()[1], 0.76f, 1e-6f) << "the key went along onto the frame grid";
  EXPECT_TRUE(sceneHasUnsavedChanges()) << "the moved key is a change to save";
  snapshotDue();

  sendCtrlKey('Z');
  settle();
  EXPECT_EQ(turnKeys(), (std::vector<float>{0, 0.5f, 1})) << "the key back where it was";
}

// An unnamed part in the animation mode with an Anim that has no tracks yet; rows: 0 the scene, 1 the
// model, 2 its effect, 3 the part, 4 the Anim.
constexpr const char* kUnnamedArm =
    "#VRML V2.0 utf8\n"
    "Scene { mode 2 selLine 3 wOpen [-1 -3] wPos [900 0 -1 0] wSize [330 600 0 0]\n"
    "children [ DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { } ] }\n";

// The first key of an unnamed part names it after its type; its selected row in the scene tree
// shows the new name at once, as any other row would.
TEST_F(CharacterJourney, APartNamedByItsFirstKeyShowsItsNameInItsSelectedRow) {
  ASSERT_NO_FATAL_FAILURE(startOnRow(kUnnamedArm, 3));
  Art& arm = *model().flatParts[0u];
  ASSERT_TRUE(nodeControlPanel && nodeControlPanel->shownNode.get() == &arm) << "the part's panel";
  ASSERT_EQ(arm.name, String()) << "no name yet";
  ASSERT_EQ(std::string(sceneTreeWindow->textCell.text.text()), "");
  const FieldButton* rotation = nullptr;
  for (const Ptr<FieldButton>& button : nodeControlPanel->fieldButtons)
    if (button->field == &arm.rotation) rotation = button.get();
  ASSERT_TRUE(rotation) << "the rotation row";
  AnimControlPanel* panel = findAnimControlPanel();
  ASSERT_TRUE(panel && panel->anim);
  panel->anim->slider.set(0.5f);
  settle();

  const ButtonPoint arrow = rotation->partCenter(0);
  heldKeys().press(vkLeftControl);
  clickInLoop({nodeControlPanel->x + rotation->x + arrow.x, nodeControlPanel->y + rotation->y + arrow.y});
  heldKeys().release(vkLeftControl);
  ASSERT_GT(arm.rotation.value.angle, 1.5f) << "a quarter turn";
  ASSERT_GT(arm.name.length(), 0) << "the key named the part";
  EXPECT_EQ(std::string(sceneTreeWindow->textCell.text.text()), arm.name.text()) << "the selected row shows the name";
}
