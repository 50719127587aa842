/*
 * Feeds hand-made SDL finger events to TouchFrames and reads back the frames it builds.
 * handleEvent updates the fingers of one device, and takeFrame then hands out a frame only if
 * something changed since the last one. The tests follow small finger ids as they are given out,
 * kept and reused, separately for each device.
 */
#include "platform/touch.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = device;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// Keeps the order of the frame's fingers, so the comparisons below check order as well as ids and
// states.
std::vector<std::pair<int, FingerState>> idsAndStates(const FingerFrame& frame) {
  std::vector<std::pair<int, FingerState>> result;
  for (const Finger& f : frame.fingers) result.emplace_back(f.id, f.state);
  return result;
}

using S = FingerState;

}  // namespace

TEST(Touch, FingerEventsBecomeFramesWithIdsInArrivalOrder) {
  TouchFrames touch;
  FingerFrame frame;
  EXPECT_FALSE(touch.takeFrame(frame));

  ASSERT_TRUE(touch.handleEvent(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f)));
  ASSERT_TRUE(touch.handleEvent(finger(SDL_FINGERDOWN, 42, 0.75f, 0.5f)));
  ASSERT_TRUE(touch.takeFrame(frame));
  EXPECT_EQ(frame.deviceId, 7);
  EXPECT_FALSE(frame.touchScreen);
  EXPECT_EQ(idsAndStates(frame), (std::vector<std::pair<int, S>>{{0, S::down}, {1, S::down}}));
  EXPECT_FLOAT_EQ(frame.fingers[0].x, 0.25f);
  EXPECT_FALSE(touch.takeFrame(frame)) << "nothing changed since";

  // Only finger 42 moves, yet the frame lists both: a finger is reported as down in one frame and
  // as hold from then on.
  touch.handleEvent(finger(SDL_FINGERMOTION, 42, 0.8f, 0.4f));
  ASSERT_TRUE(touch.takeFrame(frame));
  EXPECT_EQ(idsAndStates(frame), (std::vector<std::pair<int, S>>{{0, S::hold}, {1, S::hold}}));
  EXPECT_FLOAT_EQ(frame.fingers[1].x, 0.8f);
  EXPECT_FLOAT_EQ(frame.fingers[1].y, 0.4f);

  // The first finger lifts; a new one takes the free id 0; the other keeps 1.
  touch.handleEvent(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
  ASSERT_TRUE(touch.takeFrame(frame));
  // A lifted finger appears once more as up; the next frame no longer has it.
  EXPECT_EQ(idsAndStates(frame), (std::vector<std::pair<int, S>>{{0, S::up}, {1, S::hold}}));
  touch.handleEvent(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  ASSERT_TRUE(touch.takeFrame(frame));
  // The new finger takes id 0 but is placed at the end, so list position and id differ from here
  // on.
  EXPECT_EQ(idsAndStates(frame), (std::vector<std::pair<int, S>>{{1, S::hold}, {0, S::down}}));
  EXPECT_EQ(touch.fingerCount(), 2u);
}

TEST(Touch, FifthFingerGetsAnIdBeyondTheFourTracked) {
  TouchFrames touch;
  for (SDL_FingerID id = 100; id < 105; ++id) touch.handleEvent(finger(SDL_FINGERDOWN, id, 0.5f, 0.5f));
  FingerFrame frame;
  ASSERT_TRUE(touch.takeFrame(frame));
  ASSERT_EQ(frame.fingers.size(), 5u);
  EXPECT_EQ(frame.fingers[4].id, 4);
}

TEST(Touch, DevicesGetFramesOfTheirOwnAndOtherEventsAreNotTaken) {
  TouchFrames touch;
  touch.handleEvent(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1));
  // The same SDL finger id on another device is a separate finger, and ids start at 0 again there.
  touch.handleEvent(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 2));
  touch.handleEvent(finger(SDL_FINGERUP, 77, 0.5f, 0.5f, 2));  // never went down: ignored
  FingerFrame first, second;
  // Each call hands out the frame of one device, so two changed devices need two calls.
  ASSERT_TRUE(touch.takeFrame(first));
  ASSERT_TRUE(touch.takeFrame(second));
  EXPECT_EQ(first.deviceId, 1);
  EXPECT_EQ(second.deviceId, 2);
  EXPECT_EQ(first.fingers.size(), 1u);
  EXPECT_EQ(second.fingers.size(), 1u);
  EXPECT_EQ(second.fingers[0].id, 0);

  SDL_Event mouse{};
  mouse.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(touch.handleEvent(mouse));
  EXPECT_FALSE(touch.takeFrame(first));
}
