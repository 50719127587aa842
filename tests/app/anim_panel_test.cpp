// The animation panel through the input layer: the animation mode opens it in the mode tool bar's
// place; its timeline draws ticks, labels and key bars; presses and drags move the slider, select a
// section, drag a key, zoom, add a second, play and pause; a typed time moves the slider; the close
// box goes home.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/morph_capture.h"
#include "anim/nik_interpolator.h"
#include "anim/tracks.h"
#include "anim/track_bindings.h"
#include "app/chosen_files.h"
#include "app/morphed_patch_files.h"
#include "app/option_nodes.h"
#include "app/tool_bars.h"
#include "commands/anim_control_panel.h"
#include "commands/edit_modes.h"
#include "commands/nik_commands.h"
#include "commands/panel_openers.h"
#include "commands/pose_commands.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "media/media_files.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/option_tools.h"
#include "nodes/pose_clipboard.h"
#include "nodes/sample_pose.h"
#include "nurbs/nurbs_patch.h"
#include "tests/app/shell_folders.h"
#include "tests/sceneio/node_named.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/element_selectors.h"
#include "ui/file_dialog.h"
#include "ui/text_cell_commands.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"

namespace {

// A part turned by a keyed track, in a clip of 2 seconds.
const char* const kScene =
    "#VRML V2.0 utf8\n"
    "DEF m Quiltex { skeleton [ DEF arm ImmediatePart { coord [0 0 0, 1 0 0, 0 1 0] } ] }\n"
    "DEF n Quiltex { skeleton [ DEF tail ImmediatePart { part [ DEF mid ImmediatePart { pivotPoint 0 1 0 ik TRUE\n"
    "part [ DEF tip ImmediatePart { pivotPoint 0 2 0 } ] } ] } ] }\n"
    "DEF walk Anim { period 2 children [ DEF turn OrientationInterpolator { key [0 0.5 1]\n"
    "keyValue [0 0 1 0, 0 0 1 1, 0 0 1 2] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n}\n";

constexpr std::uint32_t kWhite = 0xFFFFFF;

class AnimPanel : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
    g_clientWidth = 1280;
    g_clientHeight = 1024;
    documents.write("scene.qltx", kScene);
    ASSERT_TRUE(openFileByExtension(false, String((documents / "scene.qltx").c_str())));
    buildToolBars();
    placeToolBars(1024);
    showWindowOnTop(mainToolBar.get());
    showWindowOnTop(g_modeToolBar.get());
    walk = &nodeNamedUnder<Anim>(currentScene.get(), "walk");
    lastAnimIndex = 0;
  }
  void TearDown() override {
    resetUserInterface();
    releaseAnimControlPanel();
    releaseToolBars();
    g_autoCapture = true;
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    animList.resize(0);
    currentScene = Ptr<Scene>();
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    ShellFolders::TearDown();
  }

  // The panel shows walk, reached by the animation mode's button.
  AnimControlPanel& openPanel() {
    clickToolBarButton("setAnimationMode");
    EXPECT_TRUE(findAnimControlPanel());
    return animControlPanel();
  }
  static void clickToolBarButton(const char* command) {
    for (ToolBarWin* bar : {mainToolBar.get(), g_modeToolBar.get()})
      for (const Ptr<Button>& entry : bar->buttons ? *bar->buttons : bar->ownButtons) {
        auto* button = dynamic_cast<SingleButton*>(entry.get());
        if (!button || !button->commandName || std::string(button->commandName) != command) continue;
        clickAt(bar->x + button->x + 5, bar->y + button->y + 5);
        return;
      }
    FAIL() << "no button " << command;
  }
  static void clickAt(int x, int y) {
    routeMouseMove(x, y);
    routeLeftDown(x, y);
    routeLeftUp(x, y);
  }
  // A press at the panel-local point, moves through the points (a frame of the live callbacks after
  // each), and the release at the last.
  static void dragIn(AnimControlPanel& panel, std::vector<std::pair<int, int>> points) {
    const int x0 = panel.x, y0 = panel.y;
    routeMouseMove(x0 + points[0].first, y0 + points[0].second);
    routeLeftDown(x0 + points[0].first, y0 + points[0].second);
    for (std::size_t i = 1; i < points.size(); ++i) {
      routeMouseMove(x0 + points[i].first, y0 + points[i].second);
      tickLiveCallBacks();
    }
    routeLeftUp(x0 + points.back().first, y0 + points.back().second);
  }
  static void clickPanel(AnimControlPanel& panel, int x, int y) { clickAt(panel.x + x, panel.y + y); }
  static std::uint32_t pixel(AnimControlPanel& panel, int x, int y) {
    return std::uint32_t(panel.pixels.data[y * panel.width + x]) & 0xFFFFFF;
  }
  // The track's column on the timeline of the panel (12 the left margin).
  static int columnOf(const AnimControlPanel& panel, double t) {
    const Anim& anim = *panel.anim;
    return int((t - anim.timelineStart) * anim.timelineScale * panel.timeline->trackWidth) + 12;
  }
  void selectArm() { selectPart("arm"); }
  void selectPart(const char* name) {
    for (int row = 0; row < sceneTreeRows.count; ++row)
      if (sceneTreeRows[unsigned(row)].node.get() == &nodeNamedUnder<Art>(currentScene.get(), name))
        currentScene->selLine.value = row;
  }
  // A press on an arrow of the node panel's editor of the field.
  static void pressArrow(Field& field, int part) {
    ASSERT_TRUE(nodeControlPanel);
    ControlPanel& panel = *nodeControlPanel;
    for (const Ptr<FieldButton>& b : panel.fieldButtons) {
      if (b->field != &field) continue;
      const ButtonPoint at = b->partCenter(part);
      clickAt(panel.x + b->x + at.x, panel.y + b->y + at.y);
      return;
    }
    FAIL() << "no editor of the field";
  }
  static std::vector<float> keys(const M_<float>& list) { return {list.begin(), list.end()}; }

  Anim* walk = nullptr;
};

TEST_F(AnimPanel, TheAnimationModeOpensItInTheModeToolBarsPlaceAndTheCloseBoxGoesHome) {
  const int barX = g_modeToolBar->x, barY = g_modeToolBar->y;
  AnimControlPanel& panel = openPanel();
  EXPECT_EQ(panel.anim, walk);
  EXPECT_EQ(panel.width, 1280);
  EXPECT_EQ(panel.height, 52);
  EXPECT_EQ(panel.x, barX);
  EXPECT_EQ(panel.y, barY - 27);
  EXPECT_EQ(panel.toolButtons.count, 21);
  EXPECT_EQ(panel.toolButtons[3u]->x, 800);
  ASSERT_TRUE(panel.playButton);
  EXPECT_EQ(panel.playButton->x, 296);

  clickPanel(panel, panel.closeBox.x + 4, panel.closeBox.y + 4);
  EXPECT_FALSE(isWindowOpen(&panel));
  EXPECT_TRUE(currentScene->mode.value & kHomeModeBit);
  EXPECT_TRUE(isWindowOpen(g_modeToolBar.get()));
}

TEST_F(AnimPanel, TheTimelineTicksEveryFrameAndLabelsTheSeconds) {
  AnimControlPanel& panel = openPanel();
  currentScene->selLine.value = 0;  // no part: no key bars over the ticks
  walk->period.value = 1;
  walk->zoom.value = 4;
  walk->slider.value = 0.5f;  // the slider away from the first label
  panel.paint();
  const int bottom = panel.timeline->y + panel.timeline->height - 1;
  for (int k = 0; k <= 25; ++k) {
    const int c = columnOf(panel, k / 25.0);
    const bool longTick = k % 5 == 0;
    EXPECT_EQ(pixel(panel, c, bottom), longTick ? 0u : 0x808080u) << k;
    EXPECT_EQ(pixel(panel, c, bottom + 2), longTick ? 0u : kWhite) << k;
  }
  EXPECT_EQ(pixel(panel, columnOf(panel, 27 / 25.0), bottom), kWhite) << "26 ticks";
  auto labelInk = [&](int c) {
    int ink = 0;
    for (int y = 28; y < 39; ++y)
      for (int x = c - 8; x < c + 8; ++x) ink += pixel(panel, x, y) == 0;
    return ink;
  };
  EXPECT_GT(labelInk(columnOf(panel, 0)), 0) << "00";
  EXPECT_GT(labelInk(columnOf(panel, 1)), 0) << "01";

  // At 24 frames a second the long ticks fall every quarter second; above 32 s of zoom no labels.
  walk->stepsPerSecond.value = 24;
  walk->zoom.value = 33;
  panel.paint();
  EXPECT_EQ(pixel(panel, columnOf(panel, 6 / 24.0), bottom + 2), 0u);
  EXPECT_EQ(pixel(panel, columnOf(panel, 5 / 24.0), bottom + 2), kWhite);
  EXPECT_EQ(labelInk(columnOf(panel, 0)), 0);
}

// The sound track's wave is read only inside its samples: a buffer of half a second draws over the
// first half second of the timeline and nothing after it; a sample far out of range draws nothing.
TEST_F(AnimPanel, AShortSoundBufferIsDrawnOnlyAsFarAsItsSamples) {
  static std::vector<float> samples;
  samples.assign(22050, 0.5f);
  samples[0] = 100;
  const AnimPanelHooks saved = g_animPanelHooks;
  g_animPanelHooks.compositionSamples = [](Node*, const float*& out, long& count) {
    out = samples.data();
    count = long(samples.size());
    return true;
  };
  AnimControlPanel& panel = openPanel();
  currentScene->selLine.value = 0;
  walk->soundTrack.value.append(new Group());
  walk->zoom.value = 4;
  panel.paint();
  constexpr std::uint32_t kGreen = 0x00FF00;
  const int row = int(0.5 * 30 + 0.5 + 33);
  // Between the frame ticks (every 1 / 50 of the clip).
  EXPECT_EQ(pixel(panel, columnOf(panel, 0.11), row), kGreen) << "inside the samples";
  EXPECT_NE(pixel(panel, columnOf(panel, 0.41), row), kGreen) << "past the half second";
  g_animPanelHooks = saved;
}

TEST_F(AnimPanel, APressOnTheTimelineMovesTheSliderOntoTheFrameGrid) {
  AnimControlPanel& panel = openPanel();
  // 2 s in a window of 4 s: half the track, 1 / 50 the frame.
  clickPanel(panel, 12 + int(0.313 * 0.5 * panel.timeline->trackWidth), panel.timeline->y + 2);
  EXPECT_FLOAT_EQ(walk->slider.value, 0.32f);
}

TEST_F(AnimPanel, TheSliderFollowsADragScrollsPastTheEndAndSnapsAtTheRelease) {
  AnimControlPanel& panel = openPanel();
  walk->period.value = 10;
  walk->zoom.value = 4;
  panel.paint();
  const int width = panel.timeline->trackWidth;
  g_frameTime = 50;
  dragIn(panel, {{12, 30}, {12 + width / 2, 30}});
  EXPECT_FLOAT_EQ(walk->slider.value, 0.2f);
  EXPECT_EQ(walk->selectionStart, walk->selectionEnd);

  // Past the right end for a second of frames: 8 frames of 1/25 s scroll the window.
  const int sliderX = panel.slider->x + 10;
  routeMouseMove(panel.x + sliderX, panel.y + 30);
  routeLeftDown(panel.x + sliderX, panel.y + 30);
  routeMouseMove(panel.x + 12 + width + 40, panel.y + 30);
  tickLiveCallBacks();
  g_frameTime = 51;
  tickLiveCallBacks();
  EXPECT_NEAR(panel.anim->timelineStart, 0.128, 1e-9);
  EXPECT_NEAR(walk->slider.value, 0.528, 1e-6);
  routeLeftUp(panel.x + 12 + width + 40, panel.y + 30);
  EXPECT_NEAR(walk->slider.value, 0.528, 1e-6) << "on the frame grid already";
  EXPECT_EQ(g_currentDrag, nullptr);
  tickLiveCallBacks();
  EXPECT_NEAR(panel.anim->timelineStart, 0.128, 1e-9) << "the drag's callback left";
  bool logged = false;
  for (const String& line : debugLogLines()) logged = logged || std::string(line.text()).rfind("new DragAnimSlider(.528),", 0) == 0;
  EXPECT_TRUE(logged) << std::string(debugLogLines().count ? debugLogLines()[unsigned(debugLogLines().count - 1)].text() : "");
}

TEST_F(AnimPanel, ASectionDraggedLeftwardsIsSelectedInOrder) {
  AnimControlPanel& panel = openPanel();
  walk->slider.value = 1;
  panel.paint();
  const int width = panel.timeline->trackWidth;  // the track shows 4 s: 2 s are half of it
  dragIn(panel, {{12 + int(0.40 * width / 2), 30}, {12 + int(0.301 * width / 2), 30}, {12 + int(0.211 * width / 2), 30}});
  EXPECT_FLOAT_EQ(float(walk->selectionStart), 0.22f);
  EXPECT_FLOAT_EQ(float(walk->selectionEnd), 0.40f);
  panel.paint();
  EXPECT_EQ(pixel(panel, 12 + int(0.3 * width / 2), 35), 0xFFD060u);
  EXPECT_EQ(pixel(panel, 12 + int(0.5 * width / 2), 35), kWhite);
}

TEST_F(AnimPanel, ASelectedPartsKeysShowAndDragOntoTheFrameGrid) {
  selectArm();
  AnimControlPanel& panel = openPanel();
  panel.paint();
  const int y = panel.timeline->y + 1;
  const int key = columnOf(panel, 0.5);
  EXPECT_NE(pixel(panel, key + 1, y), kWhite);
  EXPECT_NE(pixel(panel, key + 1, y), 0x808080u);

  dragIn(panel, {{key, y}, {columnOf(panel, 0.6) + 1, y}});
  const std::vector<float> moved = keys(nodeNamedUnder<OrientationInterpolator>(currentScene.get(), "turn").key.value);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_NEAR(moved[1], 0.6f, 1e-6);
  EXPECT_FLOAT_EQ(walk->slider.value, 0.5f) << "the hit key's time";
}

TEST_F(AnimPanel, ButtonsPlayPauseZoomAddASecondAndMarkThePlayStart) {
  AnimControlPanel& panel = openPanel();
  walk->slider.value = 0.5f;
  clickPanel(panel, panel.playButton->x + 5, 5);
  EXPECT_TRUE(walk->play.value);
  clickPanel(panel, panel.pauseButton->x + 5, 5);
  EXPECT_TRUE(walk->pause.value);
  EXPECT_FALSE(walk->play.value);
  clickPanel(panel, panel.playButton->x + 5, 5);
  clickPanel(panel, panel.playButton->x + 5, 5);
  EXPECT_FALSE(walk->play.value);

  walk->slider.value = 0.5f;
  clickPanel(panel, panel.periodButton->x + 5, 5);
  EXPECT_EQ(walk->period.value, 3);
  EXPECT_FLOAT_EQ(walk->slider.value, 1.0f / 3);
  clickPanel(panel, panel.playFromButton->x + 5, 5);
  EXPECT_FLOAT_EQ(walk->playFrom.value, 1.0f / 3);

  clickPanel(panel, panel.zoomButton->x + 5, panel.zoomButton->y + 20);  // the lower half widens
  EXPECT_EQ(walk->zoom.value, 5);
  clickPanel(panel, panel.zoomButton->x + 5, panel.zoomButton->y + 3);
  clickPanel(panel, panel.zoomButton->x + 5, panel.zoomButton->y + 3);
  EXPECT_EQ(walk->zoom.value, 3);
}

TEST_F(AnimPanel, ATimeTypedIntoTheSlidersBoxMovesIt) {
  AnimControlPanel& panel = openPanel();
  walk->period.value = 20;
  panel.paint();
  clickPanel(panel, panel.slider->boxX + 2, panel.slider->boxY + 4);
  ASSERT_TRUE(panel.textCell.active);
  EXPECT_EQ(panel.textCell.text, String("00:00:00"));
  panel.textCell.text = "0:0:30";
  panel.textCell.applyText();
  EXPECT_EQ(walk->slider.value, 1.0f);
}

TEST_F(AnimPanel, APartsArrowsAndTypedValuesKeyOnlyWithAutoCaptureWhileStandingStill) {
  selectArm();
  openPanel();
  Art& arm = nodeNamedUnder<Art>(currentScene.get(), "arm");
  showNodeInNodePanel(&arm);
  walk->slider.value = 0.25f;
  pressArrow(arm.translation, 1);
  PositionInterpolator* track = findPositionTrack(*walk, &arm, &arm.translation);
  ASSERT_TRUE(track) << "a new track for the part's translation";
  EXPECT_EQ(keys(track->key.value), (std::vector<float>{0, 0.25f, 1}));
  EXPECT_GT(track->keyValue.value[1u].x, 0);

  walk->slider.value = 0.75f;
  g_autoCapture = false;
  pressArrow(arm.translation, 1);
  g_autoCapture = true;
  walk->play.value = true;
  pressArrow(arm.translation, 1);
  walk->play.value = false;
  EXPECT_EQ(keys(track->key.value), (std::vector<float>{0, 0.25f, 1})) << "no key while off or playing";

  // A typed value keys only when it changes the field.
  FieldButton* editor = nullptr;
  for (const Ptr<FieldButton>& b : nodeControlPanel->fieldButtons)
    if (b->field == &arm.translation) editor = b.get();
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->parseText(editor->valueText(), 0, arm.propertiesAt(editor->fieldIndex)));
  EXPECT_EQ(track->key.value.count, 3);
  EXPECT_TRUE(editor->parseText(String("1 2 3"), 0, arm.propertiesAt(editor->fieldIndex)));
  EXPECT_EQ(keys(track->key.value), (std::vector<float>{0, 0.25f, 0.75f, 1}));
  EXPECT_EQ(track->keyValue.value[2u], (Vec3<float>{1, 2, 3}));
}

TEST_F(AnimPanel, AnAddedNikiIsBoundByACalcLineThatPreparesItsChain) {
  selectPart("tail");
  openPanel();
  addNiki();
  Art& tail = nodeNamedUnder<Art>(currentScene.get(), "tail");
  auto* track = dynamic_cast<NikInterpolator*>(findNikInterpolatorFor(*walk, &tail));
  ASSERT_TRUE(track) << "the first child has ik on";
  ASSERT_EQ(track->chain.count, 3);
  addNiki();
  int niks = 0;
  for (const Ptr<Node>& child : walk->children.value) niks += dynamic_cast<NikInterpolator*>(child.get()) != nullptr;
  EXPECT_EQ(niks, 1) << "one track a part";

  walk->slider.value = 0.5f;
  walk->evaluateOnce = 1;
  walk->stepFrame();
  EXPECT_EQ(track->current.count, 6) << "the calc line ran";
  EXPECT_TRUE(tail.model->ikPending);

  // "display niki panel" shows the track; "snap niki point" puts the selected short point on its
  // long point.
  displayNikiPanel();
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), track);
  // While the selected tail has the node panel show its track, the solve shows the track's handles.
  EXPECT_EQ(nodePanelShownNode(), track);
  static std::vector<Node*> aidsShown;
  static void (*showAid)(Node*) = nullptr;
  aidsShown.clear();
  showAid = g_editorHooks.showNodeAid;
  g_editorHooks.showNodeAid = [](Node* node) {
    aidsShown.push_back(node);
    showAid(node);
  };
  tail.model->refreshIK();
  g_editorHooks.showNodeAid = showAid;
  EXPECT_EQ(std::count(aidsShown.begin(), aidsShown.end(), track), 1);
  track->keyValue.value[3u] = {5, 5, 5};
  (*track->fieldInts())[1u] = 3;
  snapNikiPoint();
  EXPECT_EQ(track->keyValue.value[3u], track->keyValue.value[2u]);

  selectArm();
  addNiki();  // no children: nothing
  EXPECT_FALSE(findNikInterpolatorFor(*walk, &nodeNamedUnder<Art>(currentScene.get(), "arm")));
}

// The panel's copy, paste and remove buttons, and the ok buttons of the options they show: a key
// copied at 1 s goes to 0.6 s, the video repeats its current frame for the pasted frames; the
// remove takes it out again, and 5 video frames with it for a section of no length.
TEST_F(AnimPanel, CopyPasteAndRemoveThroughThePanelAndTheirOptions) {
  makeMissingOptionNodes();
  auto& options = static_cast<PasteOptions&>(*g_pasteOptions);
  auto& removal = static_cast<DeleteOptions&>(*g_deleteOptions);
  Ptr<Video> video = new Video();
  for (int i = 0; i < 20; ++i) video->frameRef.value.append(i);
  walk->video.value = video.get();
  selectArm();
  AnimControlPanel& panel = openPanel();
  auto& turn = nodeNamedUnder<OrientationInterpolator>(currentScene.get(), "turn");

  walk->slider.value = 0.5f;
  clickPanel(panel, 482 + 5, 5);
  ASSERT_EQ(g_poseClipboard.targets.count, 1);
  EXPECT_EQ(g_poseClipboard.rotations[0u].angle, 1);
  EXPECT_EQ(walk->poseTime, 0.5f);

  walk->slider.value = 0.3f;
  clickPanel(panel, 506 + 5, 5);
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), &options);
  EXPECT_EQ(options.steps.value, 0) << "the copied frames";
  options.steps.value = 2;
  pressArrow(options.ok, 0);
  ASSERT_EQ(turn.key.value.count, 4);
  EXPECT_NEAR(turn.key.value[1u], 0.3f, 1e-6);
  EXPECT_EQ(turn.keyValue.value[1u].angle, 1);
  // The video shows frame 15 at the slider (0.3 of 2 s at 25 a second): it is shown twice more.
  EXPECT_EQ(video->currentFrame, 15);
  EXPECT_EQ(std::vector<int>(video->frameRef.value.begin() + 14, video->frameRef.value.begin() + 19),
            (std::vector<int>{14, 15, 15, 15, 16}));
  EXPECT_EQ(walk->period.value, 2) << "a copy of no length inserts no time";

  const float at = turn.key.value[1u];
  walk->selectionStart = walk->selectionEnd = 0;
  walk->slider.value = at;
  clickPanel(panel, 530 + 5, 5);
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), &removal);
  pressArrow(removal.ok, 0);
  EXPECT_EQ(turn.key.value.count, 3);
  EXPECT_EQ(video->frameRef.value.count, 22 - 5) << "5 frames of an empty section";
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), &nodeNamedUnder<Art>(currentScene.get(), "arm"))
      << "the selected part's panel again";

  walk->video.value = Ptr<Node>();
  g_poseClipboard.clear();
  for (Ptr<Node>* option : {&g_openNetFile, &g_pasteOptions, &g_deleteOptions, &g_timelineFilter}) option->release();
}

// The part's nik button adds its curve-IK track and shows it; capturing the IK points keys the
// track's current pairs at the slider, and snapping the point to the joint moves the selected pair's
// long point.
TEST_F(AnimPanel, ThePartsNikButtonAddsItsTrackWhichTheIkCaptureKeys) {
  selectPart("tail");
  openPanel();
  Art& tail = nodeNamedUnder<Art>(currentScene.get(), "tail");
  showNodeInNodePanel(&tail);
  pressArrow(tail.nik, 0);
  auto* track = dynamic_cast<NikInterpolator*>(findNikInterpolatorFor(*walk, &tail));
  ASSERT_TRUE(track);
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), track);
  pressArrow(track->snapTwin, 0);  // the node panel shows the track's own fields

  walk->slider.value = 0.5f;
  walk->evaluateOnce = 1;
  walk->stepFrame();
  ASSERT_EQ(track->current.count, 6);
  track->current[2u] = {7, 8, 9};
  captureIkPoints();
  EXPECT_EQ(keys(track->key.value), (std::vector<float>{0, 0.5f, 1}));
  ASSERT_EQ(track->keyValue.value.count, 18);
  EXPECT_EQ(track->keyValue.value[8u], (Vec3<float>{7, 8, 9}));

  selectPart("mid");
  (*track->fieldInts())[1u] = 9;  // an odd value index is raised to the next long point, value 10
  snapIkPointToJoint();
  EXPECT_NE(track->keyValue.value[10u], track->keyValue.value[8u]);
  EXPECT_NE(track->keyValue.value[10u], (Vec3<float>{0, 0, 0}));
}

// "mirror morphed control points" in the panel's tool row: the model's points go back to their rest
// places, and the side of the wing's current control point (point 3, x > 0) is copied across the
// plane into the mirrored columns of its self-mirrored patch. The point outside the wing's list
// keeps its rest place; a cursor past the wing's list changes nothing.
TEST_F(AnimPanel, MirrorMorphedControlPointsCopiesTheCurrentPointsSideAcrossThePlane) {
  documents.write("mirrored.qltx",
                  "#VRML V2.0 utf8\n"
                  "DEF q Quiltex { skeleton [ DEF wing ImmediatePart { coord [0 0 0] } ]\n"
                  "build [ DEF p NurbsPatch { mirror TRUE uJoinEnds FALSE dim 4 2 point [-3 0 0, -1 0 0, 2 1 0, 5 2 0,\n"
                  "-3 1 0, -1 1 0, 1 1 0, 3 1 0] weight [1 1 1 1 1 1 1 1] } ] allot [0 1 0 4] }\n"
                  "DEF flap Anim { period 2\nvoid onFrame(float v){\n}\n}\n");
  ASSERT_TRUE(openFileByExtension(false, String((documents / "mirrored.qltx").c_str())));
  auto& model = nodeNamedUnder<Quiltex>(currentScene.get(), "q");
  auto& patch = nodeNamedUnder<NurbsPatch>(currentScene.get(), "p");
  auto& wing = nodeNamedUnder<Art>(currentScene.get(), "wing");
  ASSERT_EQ(wing.allottedPoints.count, 4);
  ASSERT_FALSE(model.animCPActive);
  const M_<Vec3<float>> start{{-3, 0, 0}, {-1, 0, 0}, {2, 1, 0}, {5, 2, 0}, {-3, 1, 0}, {-1, 1, 0}, {1, 1, 0}, {3, 1, 0}};
  for (int i = 0; i < 8; ++i) model.cp.value[unsigned(patch.cpIndex.at(i))] = patch.point.value.data[i] = start[unsigned(i)];
  model.animCP.set(true);  // the rest points are kept
  ASSERT_EQ(patch.restPoints, start);
  const M_<Vec3<float>>& rest = start;
  patch.point.value.data[4] = {9, 9, 9};  // a pose not yet played again

  AnimControlPanel& panel = openPanel();
  SingleButton* mirrorButton = nullptr;
  for (const Ptr<Button>& entry : panel.toolButtons) {
    auto* button = dynamic_cast<SingleButton*>(entry.get());
    if (button && button->commandName && std::string(button->commandName) == " mirrorMorphedCtrlPoints")
      mirrorButton = button;
  }
  ASSERT_NE(mirrorButton, nullptr);
  selectPart("wing");
  const int savedCursor = g_pointCursor;
  g_pointCursor = 4;
  clickPanel(panel, mirrorButton->x + 5, mirrorButton->y + 5);
  EXPECT_EQ(patch.point.value[4u], (Vec3<float>{9, 9, 9})) << "past the wing's list: nothing";

  g_pointCursor = 3;
  clickPanel(panel, mirrorButton->x + 5, mirrorButton->y + 5);
  g_pointCursor = savedCursor;
  EXPECT_EQ(patch.point.value[0u], (Vec3<float>{-5, 2, 0}));
  EXPECT_EQ(patch.point.value[1u], (Vec3<float>{-2, 1, 0}));
  EXPECT_EQ(patch.point.value[2u], rest[2u]);
  EXPECT_EQ(patch.point.value[3u], rest[3u]);
  EXPECT_EQ(patch.point.value[4u], rest[4u]) << "played again from the rest points";
  EXPECT_EQ(patch.designPoint.value[0u], (Vec3<float>{-5, 2, 0}));
}

}  // namespace

namespace {

// A patch of the wing written through "export ▸ morphed patch" as the animation bends it is read
// back through "import ▸ morphed patch" after the points went back to their rest places: with the
// animation shown, the read places of the selected points are keyed as their morph at the slider,
// so playing the animation again bends the patch as it was written.
TEST_F(AnimPanel, AMorphedPatchReadBackIsKeyedAsTheSelectedPointsMorph) {
  documents.write("bent.qltx",
                  "#VRML V2.0 utf8\n"
                  "DEF q Quiltex { skeleton [ DEF wing ImmediatePart { coord [0 0 0] track TRUE } ]\n"
                  "build [ DEF p NurbsPatch { uJoinEnds FALSE dim 4 2 point [0 0 0, 1 0 0, 2 0 0, 3 0 0,\n"
                  "0 1 0, 1 1 0, 2 1 0, 3 1 0] weight [1 1 1 1 1 1 1 1] } ] allot [0 1 0 4] }\n"
                  "DEF flap Anim { period 2\nvoid onFrame(float v){\n}\n}\n");
  ASSERT_TRUE(openFileByExtension(false, String((documents / "bent.qltx").c_str())));
  auto& model = nodeNamedUnder<Quiltex>(currentScene.get(), "q");
  auto& patch = nodeNamedUnder<NurbsPatch>(currentScene.get(), "p");
  auto& wing = nodeNamedUnder<Art>(currentScene.get(), "wing");
  ASSERT_EQ(wing.allottedPoints.count, 4);
  model.animCP.set(true);  // the rest points are kept
  const M_<Vec3<float>> rest = patch.point.value;
  openPanel();
  selectPart("wing");
  selectedControlPoints.resize(0);
  M_<Vec3<float>> bent = rest;
  for (const ControlPoint& point : wing.allottedPoints) {
    selectedControlPoints.append(point);
    bent[unsigned(point.index)].z = 0.5f;
  }
  for (int i = 0; i < 8; ++i) patch.setControlPoint(i, bent[unsigned(i)].x, bent[unsigned(i)].y, bent[unsigned(i)].z);

  exportMorphedPatchCommand();
  ASSERT_TRUE(g_fileDialog);
  saveChosenMorphedPatch("bent");
  ASSERT_FALSE(findOpenFileDialog());
  for (int i = 0; i < 8; ++i) patch.setControlPoint(i, rest[unsigned(i)].x, rest[unsigned(i)].y, rest[unsigned(i)].z);

  importMorphedPatchCommand();
  ASSERT_TRUE(g_fileDialog);
  openChosenMorphedPatch("bent");
  ASSERT_FALSE(findOpenFileDialog());
  reapplyModelMorphers(*activeAnim());  // played again at the slider, from the rest points
  model.runBuildCycle();
  EXPECT_EQ(patch.point.value, bent);
  selectedControlPoints.resize(0);
}

}  // namespace
