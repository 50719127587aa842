/*
 * Tests that scene text yields working node objects. Each test parses a text into a node list and
 * casts the entries to their expected classes. The first then sets fractions to see values travel
 * along the routes, while the second checks the class made for each type name and a few fields
 * read with it.
 */
#include <gtest/gtest.h>

#include "anim/anim.h"
#include "anim/tracks.h"
#include "app/node_classes.h"
#include "builds/group_build.h"
#include "core/node_type_registry.h"
#include "nodes/interpolators.h"
#include "nodes/sensors.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "tests/sceneio/program_node_types.h"

namespace {

class ReadTracks : public ProgramNodeTypesTest {};

// The reader makes the classes, so a routed track drives the field it names.
TEST_F(ReadTracks, ReadInterpolatorsEvaluateAndSendAlongTheirRoutes) {
  // Nodes are listed in text order and the ROUTE lines add no entry, so P, T, S and Q are 0 to 3.
  M_<Ptr<Node>> nodes;
  parseSceneTextInto(
      "DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 2 0 0] }\n"
      "DEF T Transform {}\n"
      "ROUTE P.value_changed TO T.translation\n"
      "DEF S ScalarInterpolator { key [0 1] keyValue [1 3] }\n"
      "DEF Q ScalarInterpolator {}\n"
      "ROUTE S.value_changed TO Q.set_fraction\n",
      nodes);
  ASSERT_EQ(nodes.count, 4);
  auto* positions = dynamic_cast<PositionInterpolator*>(nodes[0].get());
  ASSERT_NE(positions, nullptr);
  // Setting the fraction evaluates the track and sends the result on at once. 1.5 lies past the
  // last key, and the value continues along the segment instead of stopping at 2: 1.5 * 2 = 3.
  positions->set_fraction.set(1.5f);
  auto* translation = findFieldByName(nodes[1].get(), "translation");
  ASSERT_NE(translation, nullptr);
  // valuePtr is untyped here, so the cast relies on translation holding a Vec3 of floats.
  EXPECT_EQ(*static_cast<Vec3<float>*>(translation->valuePtr()), (Vec3<float>{3, 0, 0}));

  auto* scalar = dynamic_cast<ScalarInterpolator*>(nodes[2].get());
  auto* receiver = dynamic_cast<ScalarInterpolator*>(nodes[3].get());
  ASSERT_TRUE(scalar && receiver);
  // Halfway from 1 to 3 gives 2, which the route writes into the receiver's set_fraction.
  scalar->set_fraction.set(0.5f);
  EXPECT_EQ(receiver->set_fraction.value, 2);
}

TEST_F(ReadTracks, EveryClassIsMadeByItsTypeName) {
  // The checks below go by position, so a type name added to the text must keep the order and
  // raise the count.
  M_<Ptr<Node>> nodes;
  parseSceneTextInto(
      "ColorInterpolator {} NormalInterpolator {} OrientationInterpolator {} CameraSelector {} "
      "BooleanSequencer {} Anim { loop TRUE } TouchSensor {} CylinderSensor {} PlaneSensor {} "
      "ProximitySensor {} SphereSensor {} VisibilitySensor {} BooleanFilter {} "
      "GroupBuild { build [ ExitBuild { enabled FALSE } ] } SCGroupBuild {} ColorSweep { straight TRUE }",
      nodes);
  ASSERT_EQ(nodes.count, 16);
  EXPECT_NE(dynamic_cast<ColorInterpolator*>(nodes[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<NormalInterpolator*>(nodes[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<OrientationInterpolator*>(nodes[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<CameraSelector*>(nodes[3].get()), nullptr);
  // BooleanSequencer is read as a CameraSelector too; the two type names share one class.
  EXPECT_NE(dynamic_cast<CameraSelector*>(nodes[4].get()), nullptr);
  auto* anim = dynamic_cast<Anim*>(nodes[5].get());
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->loop.value);
  EXPECT_NE(dynamic_cast<TouchSensor*>(nodes[6].get()), nullptr);
  EXPECT_NE(dynamic_cast<CylinderSensor*>(nodes[7].get()), nullptr);
  EXPECT_NE(dynamic_cast<PlaneSensor*>(nodes[8].get()), nullptr);
  EXPECT_NE(dynamic_cast<ProximitySensor*>(nodes[9].get()), nullptr);
  EXPECT_NE(dynamic_cast<SphereSensor*>(nodes[10].get()), nullptr);
  EXPECT_NE(dynamic_cast<VisibilitySensor*>(nodes[11].get()), nullptr);
  EXPECT_NE(dynamic_cast<BooleanFilter*>(nodes[12].get()), nullptr);
  auto* group = dynamic_cast<GroupBuild*>(nodes[13].get());
  ASSERT_NE(group, nullptr);
  // The nested node must arrive in the build list with its own field read.
  ASSERT_EQ(group->build.value.count, 1);
  auto* exit = dynamic_cast<ExitBuild*>(group->build.value[0].get());
  ASSERT_NE(exit, nullptr);
  EXPECT_FALSE(exit->enabled.value);
  EXPECT_EQ(nodes[14]->typeId(), SCGroupBuild::classTypeId);
  EXPECT_NE(dynamic_cast<SCGroupBuild*>(nodes[14].get()), nullptr);
  // ColorSweep is checked by its type id alone.
  EXPECT_EQ(nodes[15]->typeId(), int(NodeTypeId::ColorSweep));
}

}  // namespace
