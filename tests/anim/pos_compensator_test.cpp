/*
 * Tests how comp picks the moment range that holds a fraction, records the match on the
 * compensator and makes that compensator the model's current one.
 */
#include "anim/pos_compensator.h"

#include <gtest/gtest.h>

#include "tests/model/model_fixture.h"

namespace {

TEST(PosCompensator, ARangeIncludesItsStartAndExcludesItsEnd) {
  ModelFixture fixture;
  Part& part = fixture.addTop("body", 0);
  Part& first = part;
  fixture.model->rebuildParts();
  Ptr<PosCompensator> one = new PosCompensator(), two = new PosCompensator();
  one->moment.value = M_<Vec2<float>>{{0, 0.5f}, {0.5f, 1}};
  two->moment.value = M_<Vec2<float>>{{0, 1}};

  // 0.5 ends the first range and starts the second, so index 1 matches.
  one->comp(0.5f, part);
  EXPECT_EQ(one->matchedRange, 1);
  EXPECT_EQ(fixture.model->currentCompensator.get(), one.get());
  EXPECT_EQ(one->part, &part);
  EXPECT_EQ(one->firstPart, &first);
  EXPECT_FLOAT_EQ(one->lastFraction, 0.5f);

  two->comp(1, part);  // no range holds 1: the current compensator stays
  EXPECT_EQ(fixture.model->currentCompensator.get(), one.get());
  EXPECT_EQ(two->matchedRange, -1);
  two->comp(0.2f, part);
  EXPECT_EQ(fixture.model->currentCompensator.get(), two.get());
  EXPECT_EQ(two->matchedRange, 0);

  // Overlapping ranges: the last one that holds the fraction is recorded.
  one->moment.value = M_<Vec2<float>>{{0, 1}, {0.2f, 0.4f}};
  one->comp(0.3f, part);
  EXPECT_EQ(one->matchedRange, 1);

  // This part was never put in a model; comp then throws a PosCompensator pointer, so a handler
  // must catch that pointer type.
  Ptr<Part> loose = new Part();
  EXPECT_THROW(one->comp(0.3f, *loose), PosCompensator*);
}

}  // namespace
