/*
 * Plays Anim clips against a clock the cases set by hand, and records the sounds they ask for.
 * Calling set on a field runs its handler, whereas assigning its value does not, so the cases
 * prepare state with plain assignments and trigger behaviour with set. The play and pause handlers
 * derive a start time from g_frameTime, and stepFrame later turns the clock back into a slider
 * fraction. The clock, the sound sink and the file name are globals that the fixture restores.
 */
#include <gtest/gtest.h>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/program_state.h"
#include "media/sound_nodes.h"
#include "nodes/function.h"
#include "platform/sound.h"

namespace {

// A first sound track entry that is no Composition.
class AudioClip : public NodeClass<AudioClip, Node, NodeTypeId::Audio, 0> {};

class AnimPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink = setSoundSink(&sounds);
    savedFileName = currentFileName;
    // A clock that starts at 100 rather than 0 makes a start time set back from it, such as 99 or
    // 98, easy to tell from an unset one.
    g_frameTime = 100;
  }
  void TearDown() override {
    setSoundSink(previousSink);
    currentFileName = savedFileName;
    g_frameTime = 0;
  }

  RecordingSoundSink sounds;
  SoundSink* previousSink = nullptr;
  String savedFileName;
};

TEST_F(AnimPlayback, StepsPerSecondIsAtLeastOne) {
  for (int steps : {0, -4}) {
    Anim anim;
    anim.stepsPerSecond.set(steps);
    EXPECT_EQ(anim.stepsPerSecond.value, 1) << steps;
  }
  Anim anim;
  anim.stepsPerSecond.set(30);
  EXPECT_EQ(anim.stepsPerSecond.value, 30);
}

TEST_F(AnimPlayback, TheSliderSnapsToTheNearestWholeStep) {
  const struct {
    double period;
    int steps;
    float slider, snapped;
  } cases[] = {
      {2, 25, 0.519f, 0.52f},  // 50 frames of 0.02
      {2, 25, 0.509f, 0.5f},  {1, 4, 0.3f, 0.25f},
      {1, 4, 0.99f, 1},       {0.0000005, 25, 0.7f, 0},  // no length: the start
      {0.01, 1, 0.4f, 0},  // less than half a frame: one frame, the slider goes to an end
      {0.01, 1, 0.6f, 1},
  };
  // The clip has period x steps frames, and the slider goes to the nearest: 0.519 x 50 = 25.95
  // gives frame 26, or 0.52, while 0.509 x 50 = 25.45 gives frame 25, or 0.5.
  for (const auto& c : cases) {
    Anim anim;
    anim.period.value = c.period;
    anim.stepsPerSecond.value = c.steps;
    anim.slider.value = c.slider;
    anim.snapFractionToStep();
    EXPECT_FLOAT_EQ(anim.slider.value, c.snapped) << c.period << " " << c.slider;
    EXPECT_EQ(anim.evaluateOnce, 1);
  }
  // Setting the steps snaps as well.
  Anim anim;
  // With the default period, two steps a second make two frames, so 0.33 x 2 = 0.66 rounds to
  // frame 1, the middle of the clip.
  anim.slider.value = 0.33f;
  anim.stepsPerSecond.set(2);
  EXPECT_FLOAT_EQ(anim.slider.value, 0.5f);
}

TEST_F(AnimPlayback, APlayingClipIsNotSnapped) {
  Anim anim;
  anim.play.value = true;
  anim.slider.value = 0.519f;
  anim.snapFractionToStep();
  EXPECT_EQ(anim.slider.value, 0.519f);
}

TEST_F(AnimPlayback, PlayStartsFromPlayFromAndKeepsPauseOpposite) {
  Anim anim;
  anim.playFrom.value = 0.25f;
  anim.period.value = 4;
  anim.zoom.value = 2;
  anim.slider.value = 0.75f;
  anim.play.set(true);
  EXPECT_TRUE(anim.play.value);
  // Play switches pause by itself, and must do so without running pause's handler, which would
  // compute the start time by its own rule.
  EXPECT_FALSE(anim.pause.value);
  // The resume rule (slider x period) would give 97: pause's handler did not run.
  EXPECT_DOUBLE_EQ(anim.startTime, 99);
  // The window is zoom / period = 0.5 of the clip wide, so it can begin at playFrom and still end
  // inside the clip.
  EXPECT_DOUBLE_EQ(anim.timelineStart, 0.25);

  Anim wideWindow;
  wideWindow.playFrom.value = 0.25f;
  wideWindow.period.value = 4;
  wideWindow.zoom.value = 4;
  wideWindow.play.set(true);
  // A window as long as the clip has nowhere to move, so it stays at 0 although playFrom is 0.25.
  EXPECT_DOUBLE_EQ(wideWindow.timelineStart, 0);

  // Stopping snaps the slider and leaves pause on.
  anim.slider.value = 0.519f;
  anim.play.set(false);
  EXPECT_FALSE(anim.play.value);
  EXPECT_TRUE(anim.pause.value);
  EXPECT_FLOAT_EQ(anim.slider.value, 0.52f);  // 100 frames of 0.01
}

TEST_F(AnimPlayback, ResumeRebasesOnTheSliderAndPauseSnaps) {
  Anim anim;
  anim.playFrom.value = 0.25f;
  anim.period.value = 4;
  anim.zoom.value = 2;
  anim.slider.value = 0.5f;
  anim.pause.set(false);
  EXPECT_TRUE(anim.play.value);
  EXPECT_FALSE(anim.pause.value);
  EXPECT_DOUBLE_EQ(anim.startTime, 98);     // clock - 0.5 x 4, not from playFrom
  EXPECT_DOUBLE_EQ(anim.timelineStart, 0);  // play's handler did not run

  anim.slider.value = 0.509f;
  anim.pause.set(true);
  EXPECT_FALSE(anim.play.value);
  EXPECT_TRUE(anim.pause.value);
  EXPECT_FLOAT_EQ(anim.slider.value, 0.51f);
}

TEST_F(AnimPlayback, TheStepFollowsTheClockAndLoops) {
  Anim anim;
  anim.period.value = 2;
  anim.loop.value = true;
  anim.play.set(true);
  const struct {
    double clock;
    float fraction;
  } cases[] = {{100, 0}, {100.5, 0.25f}, {101.5, 0.75f}, {102.5, 0.25f}, {105, 0.5f}};
  // The fraction is the time since the start over the period, with whole turns dropped: at 102.5
  // it is 2.5 / 2 = 1.25, which leaves 0.25.
  for (const auto& c : cases) {
    g_frameTime = c.clock;
    anim.stepFrame();
    EXPECT_NEAR(anim.slider.value, c.fraction, 1e-5f) << c.clock;
    EXPECT_TRUE(anim.play.value);
  }
  // Speed scales the clock.
  anim.speed.value = 2;
  // The clock goes back from 105 and the result is still right, 0.25 x 2 / 2, because the fraction
  // comes from the start time and is not summed up step by step.
  g_frameTime = 100.25;
  anim.stepFrame();
  EXPECT_NEAR(anim.slider.value, 0.25f, 1e-5f);
}

// At its end the clip stops, and a timeline window that shows only its first quarter moves to its end.
TEST_F(AnimPlayback, AClipThatDoesNotLoopStopsAtItsEnd) {
  Anim anim;
  anim.period.value = 1;
  anim.zoom.value = 0.25;
  anim.speed.value = 2;
  anim.play.set(true);
  g_frameTime = 100.25;
  anim.stepFrame();
  EXPECT_NEAR(anim.slider.value, 0.5f, 1e-5f);
  g_frameTime = 100.5;  // period / speed after the start
  anim.stepFrame();
  EXPECT_FALSE(anim.play.value);
  EXPECT_TRUE(anim.pause.value);
  EXPECT_EQ(anim.slider.value, 1.0f);
  // The final position needs no further evaluation: the step that reached the end has left none
  // pending.
  EXPECT_EQ(anim.evaluateOnce, 0);
  // The window is 0.25 of the clip wide, so its last possible start is 1 - 0.25.
  EXPECT_DOUBLE_EQ(anim.timelineStart, 0.75);
  // Standing still, later frames change nothing.
  g_frameTime = 107.3;
  anim.stepFrame();
  EXPECT_EQ(anim.slider.value, 1.0f);
}

TEST_F(AnimPlayback, AStillClipStepsOnceAfterItsSliderMoved) {
  Anim anim;
  anim.period.value = 2;
  // Setting the slider asks for one evaluation. The step uses that request up and leaves the
  // slider alone, however far the clock has moved.
  anim.slider.set(0.3f);
  g_frameTime = 250;
  anim.stepFrame();
  EXPECT_EQ(anim.slider.value, 0.3f);
  EXPECT_EQ(anim.evaluateOnce, 0);
}

TEST_F(AnimPlayback, ZeroSpeedAndZeroLengthGiveTheStart) {
  Anim still;
  // At speed 0 the clip's own time stands still, so the end is not reached and the clip stays
  // playing.
  still.speed.value = 0;
  still.play.set(true);
  g_frameTime = 130;
  still.stepFrame();
  EXPECT_EQ(still.slider.value, 0);
  EXPECT_TRUE(still.play.value);

  Anim empty;
  // With no length the fraction would be a division by zero; the slider has to come out as 0, not
  // NaN.
  empty.period.value = 0;
  empty.loop.value = true;
  empty.play.set(true);
  g_frameTime = 131;
  empty.stepFrame();
  EXPECT_EQ(empty.slider.value, 0);
}

TEST_F(AnimPlayback, TheSceneWavPlaysWhileACompositionSoundTrackPlays) {
  currentFileName = "/home/user/models/dance.qltx";
  Anim anim;
  anim.soundTrack.value.append(new Composition);
  anim.play.set(true);
  anim.pause.set(true);
  anim.pause.set(false);
  anim.play.set(false);
  // Starting and resuming each ask for the sound file beside the scene, and pausing and stopping
  // each send an empty name.
  const std::vector<std::string> expected{"/home/user/models/dance.wav", "", "/home/user/models/dance.wav",
                                          ""};
  EXPECT_EQ(sounds.requests(), expected);

  // The dot here belongs to the folder. The name after the last separator has no extension, so
  // .wav is appended and nothing is cut off.
  currentFileName = "C:\\models.v2\\dance";
  anim.play.set(true);
  EXPECT_EQ(sounds.requests().back(), "C:\\models.v2\\dance.wav");
}

TEST_F(AnimPlayback, OtherSoundTracksStartNoSound) {
  currentFileName = "dance.qltx";
  Anim silent, audio;
  audio.soundTrack.value.append(new AudioClip);
  for (Anim* anim : {&silent, &audio}) {
    anim->play.set(true);
    anim->pause.set(true);
  }
  // Neither a start nor a pause may reach the sink, not even as an empty stop request.
  EXPECT_TRUE(sounds.requests().empty());
}

// A handler bound but not compiled yet stands for the empty entry: the steps go on and say nothing.
TEST_F(AnimPlayback, AnOnFrameFunctionNotCompiledYetDoesNothing) {
  Anim anim;
  anim.onFrame.value = new MemberFunction;
  // The log is shared by the whole program, so its length is compared with the length before, not
  // with 0.
  const int before = debugLogLines().count;
  anim.slider.set(0.5f);
  anim.stepFrame();
  anim.slider.set(0.6f);
  anim.stepFrame();
  EXPECT_EQ(debugLogLines().count, before);
  EXPECT_FLOAT_EQ(anim.slider.value, 0.6f);
}

}  // namespace
