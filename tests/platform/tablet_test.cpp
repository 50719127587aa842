/*
 * Checks how pen pressure is scaled, and that a missing display and a missing pen device each give
 * their own reason while no packets arrive. The device tests adapt to the machine they run on.
 */
#include "platform/tablet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(Tablet, PressureIsScaledToTheDeviceRange) {
  struct Case {
    double value, minimum, maximum;
    int expected;
  };
  // The range maps to 0..1023, rounded and clamped: 150 in 100..200 is half, 511.5, so 512. An
  // empty range such as 3..3 gives 0.
  const Case cases[] = {
      {0, 0, 2047, 0},       {2047, 0, 2047, 1023}, {1023.5, 0, 2047, 512}, {-5, 0, 2047, 0},
      {9000, 0, 2047, 1023}, {0.5, 0, 1, 512},      {150, 100, 200, 512},   {5, 3, 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scalePressure(c.value, c.minimum, c.maximum), c.expected) << c.value;
}

TEST(Tablet, WithoutADisplayThereIsNoTablet) {
  const char* display = std::getenv("DISPLAY");
  // Copied because unsetenv may invalidate the pointer from getenv.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  PenTablet tablet;
  EXPECT_FALSE(tablet.open());
  EXPECT_FALSE(tablet.isOpen());
  EXPECT_EQ(tablet.absenceReason(), "no display");
  TabletPacket packet;
  tablet.setEnabled(true);
  EXPECT_FALSE(tablet.takePacket(packet));
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST(Tablet, ADisplayWithoutAPressureDeviceHasNoTablet) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  PenTablet tablet;
  if (tablet.open()) GTEST_SKIP() << "this display has a pen tablet";
  EXPECT_EQ(tablet.absenceReason(), "no tablet");
  TabletPacket packet;
  EXPECT_FALSE(tablet.takePacket(packet));
}
