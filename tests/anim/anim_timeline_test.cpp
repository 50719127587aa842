// The timeline's rules apart from its panel: typed times, zoom steps, the window that follows the
// slider and scrolls while a drag stays past an end, the section's ends, the added second, and the
// key bars and key hits of the tracks bound to a part.

#include "anim/anim_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "anim/anim.h"
#include "anim/track_bindings.h"
#include "anim/tracks.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/sample_pose.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "script/compiler.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"

namespace {

TEST(AnimTimeline, TypedTimesReadHoursMinutesAndSeconds) {
  const struct {
    const char* text;
    double seconds;
  } cases[] = {{"5", 18000}, {"0:0:30", 30}, {"  1:2:3", 3723}, {"0:1", 60}, {"", 0}, {"x", 0}, {"0:0:7:9", 7}};
  // Fields are read from hours downwards, so a lone 5 is 5 x 3600 seconds and 0:1 is one minute.
  // Missing fields count as 0, and anything after the third is ignored.
  for (const auto& c : cases) EXPECT_EQ(parseTimeText(String(c.text)), c.seconds) << c.text;

  Anim anim;
  anim.period.value = 130;
  anim.slider.value = 0.5f;
  // Half of 130 seconds is 65, shown as one minute and five seconds.
  EXPECT_STREQ(sliderTimeText(anim).text(), "00:01:05");
  anim.period.value = 7300;
  anim.slider.value = 1;
  EXPECT_STREQ(sliderTimeText(anim).text(), "02:01:40");
}

TEST(AnimTimeline, ZoomStepsByOnesUpToEightThenByHalvesAndDoubles) {
  const struct {
    double zoom;
    int part;
    double after;
  } cases[] = {{9, 1, 4.5}, {8, 1, 7}, {1, 1, 1}, {1.5, 1, 1}, {7, 0, 8}, {8, 0, 16}, {16, 0, 32}};
  // Part 1 zooms in and part 0 zooms out. At 8 the two directions differ: inwards it goes to 7,
  // outwards it doubles to 16. Zooming in stops at 1, so 1.5 becomes 1 and not 0.5.
  for (const auto& c : cases) EXPECT_EQ(zoomAfterStep(c.zoom, c.part), c.after) << c.zoom << " part " << c.part;
  EXPECT_EQ(timelineLabelStep(24), 0.25);
  EXPECT_EQ(timelineLabelStep(12), 0.2);
  EXPECT_EQ(timelineLabelStep(30), 1.0 / 6);
}

TEST(AnimTimeline, ATypedTimeMovesTheSliderAndTheWindowOnlyWhenItDiffers) {
  Anim anim;
  anim.period.value = 20;
  anim.zoom.value = 4;
  EXPECT_TRUE(setSliderFromTimeText(anim, String("0:0:30")));
  EXPECT_EQ(anim.slider.value, 1.0f) << "clamped to the clip";
  EXPECT_DOUBLE_EQ(anim.timelineStart, 1 - 4.0 / 20) << "the window shows the slider";
  // 20 seconds is the clip's end, where the clamped 30 has already put the slider, so there is no
  // move to report.
  EXPECT_FALSE(setSliderFromTimeText(anim, String("0:0:20")));
  EXPECT_TRUE(setSliderFromTimeText(anim, String("0:0:2")));
  EXPECT_FLOAT_EQ(anim.slider.value, 0.1f);
  // 2 / 20 = 0.1 lies left of the window, which began at 0.8, so the window moves back until it
  // starts at the slider.
  EXPECT_FLOAT_EQ(float(anim.timelineStart), 0.1f);
}

TEST(AnimTimeline, ADragPastAnEndScrollsEightFramesASecond) {
  Anim anim;
  anim.period.value = 10;
  anim.zoom.value = 4;
  anim.stepsPerSecond.value = 25;
  // The scale is period / zoom, 10 / 4, so the window shows 1 / 2.5 = 0.4 of the clip. It has to
  // be brought up to date after every change of either value.
  updateTimelineScale(anim);  // 2.5
  // The two numbers are the time the edge clock started and where the window stood then; the
  // scrolled distance is measured from both.
  EdgeScroll scroll{100, 0};
  const int width = 400;
  // Inside the track the fraction follows the mouse and the edge clock restarts.
  EXPECT_FLOAT_EQ(followDraggedMouse(anim, 200, width, 101, scroll), 0.2f);
  EXPECT_EQ(scroll.pressTime, 101);
  // One second past the right end: 8 frames of 1/25 s, in fractions of the window.
  EXPECT_FLOAT_EQ(followDraggedMouse(anim, 450, width, 102, scroll), float(0.4 + 0.128));
  EXPECT_DOUBLE_EQ(anim.timelineStart, 0.128);
  EXPECT_FLOAT_EQ(followDraggedMouse(anim, 450, width, 160, scroll), 1.0f) << "the window stops at the end";
  // 59 seconds of scrolling would go far past the clip, so the start is held at 1 - 0.4.
  EXPECT_DOUBLE_EQ(anim.timelineStart, 0.6);
  // Before the left end it scrolls back, not below 0.
  scroll = {200, 0.6};
  EXPECT_FLOAT_EQ(followDraggedMouse(anim, -5, width, 201, scroll), float(0.6 - 0.128));
  EXPECT_FLOAT_EQ(followDraggedMouse(anim, -5, width, 260, scroll), 0.0f);
  // A clip shorter than the window does not scroll past its right end; the fraction is clamped.
  anim.zoom.value = 20;
  // 10 / 20 = 0.5, so the window is twice as long as the clip and its right end would stand for a
  // fraction of 2.
  updateTimelineScale(anim);
  anim.timelineStart = 0;
  EXPECT_FLOAT_EQ(followDraggedMouse(anim, 900, width, 300, scroll), 1.0f);
  EXPECT_EQ(anim.timelineStart, 0);
}

TEST(AnimTimeline, ASectionDraggedLeftwardsEndsInOrderOnTheFrameGrid) {
  Anim anim;
  anim.period.value = 1;
  anim.stepsPerSecond.value = 25;
  anim.selectionStart = anim.selectionEnd = 0.45;
  bool movingEnd = true;
  // The flag says which end follows the mouse. Going from 0.45 to 0.3 crosses the fixed end, so
  // the ends swap roles, the flag flips, and start stays below end.
  extendSelection(anim, movingEnd, 0.3);
  EXPECT_FALSE(movingEnd);
  EXPECT_EQ(anim.selectionStart, 0.3);
  EXPECT_EQ(anim.selectionEnd, 0.45);
  extendSelection(anim, movingEnd, 0.21);
  extendSelection(anim, movingEnd, 0.61);  // back across the other end
  EXPECT_TRUE(movingEnd);
  EXPECT_EQ(anim.selectionStart, 0.45);
  EXPECT_EQ(anim.selectionEnd, 0.61);
  // This crosses once more and gives 0.17 to 0.45. In frames of 1/25 those are 4.25 and 11.25,
  // which snap to 4 and 11, or 0.16 and 0.44.
  extendSelection(anim, movingEnd, 0.17);
  snapSelectionToFrames(anim);
  EXPECT_FLOAT_EQ(float(anim.selectionStart), 0.16f);
  EXPECT_FLOAT_EQ(float(anim.selectionEnd), 0.44f);
  EXPECT_LT(anim.selectionStart, anim.selectionEnd);
}

// A part turned by two keyed tracks and a Transform moved by a third.
const char* const kPartTracks =
    "DEF T Transform { }\n"
    "DEF m Quiltex { skeleton [ DEF arm Part { } ] }\n"
    "DEF walk Anim { period 2 children [ DEF turn OrientationInterpolator { key [0 0.5 1]\n"
    "keyValue [0 0 1 0, 0 0 1 1, 0 0 1 2] } DEF lift ScalarInterpolator { key [0 0.25 1] keyValue [0 1 0] }\n"
    "DEF slide PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 1 0 0, 2 0 0] } ]\n"
    "void onFrame(float v){\n"
    "turn.set_fraction = v;\narm.rotation = turn.value_changed;\nlift.set_fraction = v;\n"
    "arm.fka = lift.value_changed;\nslide.set_fraction = v;\nT.translation = slide.value_changed;\n}\n}\n";

class TimelineTracks : public ProgramNodeTypesTest {
 protected:
  void SetUp() override {
    ProgramNodeTypesTest::SetUp();
    scene = parseSceneText(String(kPartTracks));
    ASSERT_TRUE(scene);
    walk = &named<Anim>("walk");
    auto* onFrame = dynamic_cast<Function*>(walk->onFrame.value.get());
    ASSERT_TRUE(onFrame);
    // A track is tied to its part by the assignments in onFrame, so the script has to be compiled
    // before a case asks for the tracks of a part.
    ASSERT_TRUE(compileAllScripts({onFrame}, nullptr, 0, scene.get()));
  }
  void TearDown() override {
    // The compiled functions sit in a global list, which is emptied before the base class takes
    // the rest down.
    scriptMemberFunctions.releaseStorage();
    ProgramNodeTypesTest::TearDown();
  }
  template <class T>
  T& named(const char* name) {
    return nodeNamedUnder<T>(scene.get(), name);
  }
  static std::vector<float> keys(const M_<float>& list) { return {list.begin(), list.end()}; }

  Ptr<Scene> scene;
  Anim* walk = nullptr;
};

TEST_F(TimelineTracks, AnAddedSecondKeepsThePartsKeysAtTheirSeconds) {
  walk->slider.value = 0.5f;
  // The period grows from 2 to 3 seconds. Fractions are rescaled by 2 / 3 to keep their time: the
  // slider at one second goes from 0.5 to 1/3, and lift's key at half a second goes from 0.25 to
  // 1/6.
  addSecondToAnim(*walk);
  EXPECT_EQ(walk->period.value, 3);
  EXPECT_FLOAT_EQ(walk->slider.value, 1.0f / 3);
  const std::vector<float> turn = keys(named<OrientationInterpolator>("turn").key.value);
  ASSERT_EQ(turn.size(), 3u);
  EXPECT_FLOAT_EQ(turn[1] * 3, 1.0f) << "the key at one second stays at one second";
  EXPECT_FLOAT_EQ(keys(named<ScalarInterpolator>("lift").key.value)[1] * 3, 0.5f);
  EXPECT_EQ(keys(named<PositionInterpolator>("slide").key.value), (std::vector<float>{0, 0.5f, 1}))
      << "a track of another node keeps its fractions";
}

TEST_F(TimelineTracks, ThePartsTracksDrawAndTakeTheClickOnTheirKeys) {
  const int width = 124, height = 8;
  // An all-white strip, so a pixel that changed is one a key bar was drawn on.
  std::vector<std::uint32_t> pixels(std::size_t(width * height), 0xFFFFFF);
  KeyStrip strip;
  strip.pixels = pixels.data();
  strip.bufferWidth = width;
  strip.bufferHeight = height;
  strip.width = width;
  strip.height = height;
  Art& arm = named<Art>("arm");
  drawTracksForNode(*walk, strip, &arm);
  // Track width 100: the keys at 0.25 and 0.5 lie at columns 12 + 25 and 12 + 50.
  for (int column : {37, 62}) EXPECT_NE(pixels[std::size_t(column)], 0xFFFFFFu) << column;
  // Column 87 stands for 0.75, where neither of the arm's tracks has a key.
  EXPECT_EQ(pixels[std::size_t(12 + 75)], 0xFFFFFFu);
  std::vector<std::uint32_t> transformPixels(pixels.size(), 0xFFFFFF);
  strip.pixels = transformPixels.data();
  drawTracksForNode(*walk, strip, &named<Transform>("T"));
  EXPECT_EQ(transformPixels, std::vector<std::uint32_t>(pixels.size(), 0xFFFFFF))
      << "no track of the part's draws for the Transform, nor its own (no timeline kind)";

  KeyClick click{25, 2, &walk->slider};
  // 0.251 is a tenth of a column from lift's key at 0.25, which is near enough to hit. The slider
  // then takes the key's own fraction, not the one clicked.
  EXPECT_TRUE(hitTrackKey(*walk, click, &arm, 0.251f));
  EXPECT_EQ(g_timelineKeySelection.track, static_cast<SamplePose*>(&named<ScalarInterpolator>("lift")));
  EXPECT_EQ(g_timelineKeySelection.key, 1);
  EXPECT_EQ(walk->slider.value, 0.25f);
  // A miss returns false, both where the arm has no key nearby and for a node whose tracks are not
  // shown.
  EXPECT_FALSE(hitTrackKey(*walk, click, &arm, 0.75f));
  EXPECT_FALSE(hitTrackKey(*walk, click, &named<Transform>("T"), 0.25f));

  // A selected track that goes leaves no selection behind.
  {
    // The block holds the sole reference, so the track is destroyed at its end. The global
    // selection must then be null, or it would point at freed memory.
    Ptr<Node> gone = new ScalarInterpolator;
    g_timelineKeySelection.track = dynamic_cast<SamplePose*>(gone.get());
  }
  EXPECT_EQ(g_timelineKeySelection.track, nullptr);
}

}  // namespace
