/*
 * Sets Anim's slider and reads back what its handler stores; a looping clip wraps 1.5 to 0 but
 * keeps exactly 1.
 */
#include <gtest/gtest.h>

#include <limits>

#include "anim/anim.h"

namespace {

TEST(AnimSlider, KeepsTheFractionWithinTheClipAndAsksForOneEvaluation) {
  const struct {
    float set;
    bool loop;
    float stored;
  } cases[] = {{-0.5f, false, 0}, {0.25f, false, 0.25f}, {1, false, 1}, {1.5f, false, 1},
               {1.5f, true, 0},   {1, true, 1},          {0, true, 0}};
  for (const auto& c : cases) {
    Anim anim;
    anim.loop.value = c.loop;
    EXPECT_EQ(anim.evaluateOnce, 0);
    anim.slider.set(c.set);
    EXPECT_EQ(anim.slider.value, c.stored) << c.set << (c.loop ? " looping" : "");
    EXPECT_EQ(anim.evaluateOnce, 1);
  }
}

TEST(AnimSlider, ANumberThatIsNoFractionStoresAnEnd) {
  Anim anim;
  // NaN compares false with both ends, so simple range tests would let it through; it must be
  // stored as 1.
  anim.slider.set(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(anim.slider.value, 1);
}

}  // namespace
