/*
 * Checks the light, fog and world-info nodes through their fields: starting values, element index
 * lists, and what a change does to drawing. The fog tests turn on two pieces of state: a node's
 * built flag, and the global g_frameFog that receives the fog settings. Setting a colour, distance
 * or density clears the flag, and the next render then writes the device fog again and raises it.
 */
#include "nodes/lights_fog.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/multi_user_joined.h"
#include "nodes/device_fog.h"
#include "tests/nodes/declared_defaults.h"

namespace {

TEST(LightsFogWorld, ConstructedValuesThatAreNotZero) {
  SpotLight spot;
  EXPECT_EQ(spot.radius.value, 100);
  EXPECT_TRUE(spot.global.value);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(spot.attenuation.value, (Vec3<float>{1, 0, 0}));
  EXPECT_TRUE(Fog{}.fogType.value == "LINEAR");
}

TEST(LightsFogWorld, ElementIndexLists) {
  int zero = 0, value = 2;
  PointLight light;
  EXPECT_THROW(light.fieldInt(zero), PointLight*);
  EXPECT_EQ(light.fieldInts(), nullptr);
  Fog2 fog2;
  EXPECT_THROW(fog2.setFieldInt(zero, value), Fog2*);
  EXPECT_EQ(fog2.fieldInts()->count, 1);
  WorldInfo info;
  info.setFieldInt(zero, value);
  EXPECT_EQ(info.fieldInt(zero), 2);
  int past = 1;
  EXPECT_THROW(info.fieldInt(past), M_<int>*);
}

TEST(LightsFogWorld, FogColourAndDistancesClearTheBuiltFlagTypeAndBindingDoNot) {
  Fog fog;
  Fog2 fog2;
  struct Change {
    Node* node;
    std::function<void()> apply;
    bool clears;
  };
  // Each row changes one field and says whether that must clear the flag. The lambdas hold
  // references to fog and fog2, so both must outlive the table.
  const Change changes[] = {
      {&fog, [&] { fog.color.set({1, 0, 0}); }, true},
      {&fog, [&] { fog.visibilityRange.set(5); }, true},
      {&fog, [&] { fog.fogType.set("EXPONENTIAL"); }, false},
      {&fog, [&] { fog.set_bind.set(true); }, false},
      {&fog, [&] { fog.isBound.set(true); }, false},
      {&fog2, [&] { fog2.color.set({0, 1, 0}); }, true},
      {&fog2, [&] { fog2.visibilityRange.set(9); }, true},
      {&fog2, [&] { fog2.visibilityStart.set(2); }, true},
      {&fog2, [&] { fog2.density.set(0.5f); }, true},
      {&fog2, [&] { fog2.fogType.set("LINEAR"); }, false},
  };
  int i = 0;
  for (const Change& change : changes) {
    // The flag is raised by hand before each change, so a zero afterwards can only come from that
    // change.
    change.node->built = 1;
    change.apply();
    EXPECT_EQ(change.node->built == 0, change.clears) << "change " << i++;
  }
}

TEST(LightsFogWorld, DrawingAFogSetsTheDeviceFogOnceUntilAChange) {
  Fog2 fog;
  fog.color.set({0.5f, 0.5f, 0.5f});
  fog.visibilityStart.set(2);
  fog.visibilityRange.set(20);
  fog.density.set(0.25f);
  fog.render(Matrix{}, {1, 1, 1});
  EXPECT_TRUE(g_frameFog.drawnThisFrame);
  ASSERT_TRUE(g_frameFog.device.enabled);
  EXPECT_TRUE(g_frameFog.device.linear);
  EXPECT_EQ(g_frameFog.device.start, 2);
  EXPECT_EQ(g_frameFog.device.end, 20);
  EXPECT_EQ(g_frameFog.device.color, (Color3f{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(fog.built, 1);

  // A new type alone is not applied until the colour or a distance changes.
  g_frameFog.device = {};
  fog.fogType.set("EXPONENTIAL");
  fog.render(Matrix{}, {1, 1, 1});
  // The device was reset above, so enabled staying false shows that render left it alone while
  // built was still 1.
  EXPECT_FALSE(g_frameFog.device.enabled);
  // The new range clears the flag, so the next render also picks up the waiting EXPONENTIAL type:
  // linear turns false and density is the 0.25 set earlier.
  fog.visibilityRange.set(30);
  fog.render(Matrix{}, {1, 1, 1});
  ASSERT_TRUE(g_frameFog.device.enabled);
  EXPECT_FALSE(g_frameFog.device.linear);
  EXPECT_EQ(g_frameFog.device.density, 0.25f);

  // Fog draws linearly from 0 with density 1.
  g_frameFog.device = {};
  Fog plain;
  plain.visibilityRange.set(7);
  plain.render(Matrix{}, {1, 1, 1});
  EXPECT_TRUE(g_frameFog.device.enabled && g_frameFog.device.linear);
  EXPECT_EQ(g_frameFog.device.start, 0);
  EXPECT_EQ(g_frameFog.device.end, 7);
  EXPECT_EQ(g_frameFog.device.density, 1);
}

TEST(LightsFogWorld, AFogTypeShorterThanTwoCharactersEnablesNoFog) {
  for (const char* type : {"", "L"}) {
    g_frameFog.device = {};
    g_frameFog.drawnThisFrame = false;
    Fog fog;
    fog.fogType.set(type);
    fog.render(Matrix{}, {1, 1, 1});
    EXPECT_TRUE(g_frameFog.drawnThisFrame);
    EXPECT_FALSE(g_frameFog.device.enabled) << '"' << type << '"';
    EXPECT_EQ(fog.built, 0);
  }
}

TEST(LightsFogWorld, NetSaveIsFrozenWhileJoined) {
  WorldInfo info;
  info.netSave.set(true);
  EXPECT_TRUE(info.netSave.value);
  g_multiUserJoined = true;
  info.netSave.set(false);
  EXPECT_TRUE(info.netSave.value);
  // The flag is global: it must be lowered for the last set to take effect, and so that later
  // tests do not run as joined.
  g_multiUserJoined = false;
  info.netSave.set(false);
  EXPECT_FALSE(info.netSave.value);
}

}  // namespace

TEST(LightsFogWorld, ConstructedValuesAreTheDeclaredDefaults) {
  expectDeclaredDefaults<PointLight>();
  expectDeclaredDefaults<SpotLight>();
  expectDeclaredDefaults<Fog>();
  expectDeclaredDefaults<Fog2>();
  expectDeclaredDefaults<WorldInfo>();
}
