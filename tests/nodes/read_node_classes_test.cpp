/*
 * Parses one scene text and checks that each node in it is built as its own C++ class with the
 * values from the text. The type table and the program's node classes must be registered before
 * parsing, since the reader makes the nodes through them. The checks then go through the top-level
 * nodes in text order and down into the nested ones.
 */
#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "model/mono_color_effect.h"
#include "nodes/color_nodes.h"
#include "nodes/cp_morpher.h"
#include "nodes/deformers.h"
#include "nodes/hanim.h"
#include "nodes/polymap.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

namespace {

TEST(ReadNodeClasses, HumanoidsDeformersColourNodesMorphersAndPolymapsAreMadeByTheirClasses) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  // The adjacent literals join into one text, and each continued piece starts with a space so that
  // words do not run together. It holds six top-level nodes, which the indices 0 to 5 below
  // follow.
  Ptr<Scene> scene = parseSceneText(
      "DEF H Humanoid { skeleton [ Joint { name \"root\" children [ Segment { } Site { } ]"
      " displacers [ Displacer { weight 0.5 } ] } ] }"
      " SurfaceGenerator { generator [ CCBend { location 1 2 3 } CCLathe { } CCScale { } CCRingScale { } ] }"
      " ColorMapper { color [ 1 0 0 ] } CPMorpher { key [ 0 1 ] } Polymap { add FALSE }"
      " MonoColorEffect { diffuse 1 0 0 }");
  resetReaderState();
  // The nodes are examined after the reader's state is reset, so they have to live on through the
  // scene alone.
  M_<Ptr<Node>>& nodes = scene->children.value;
  ASSERT_EQ(nodes.count, 6);
  // The cast gives null if the reader made a node of another class, and the assertion then stops
  // the test before the pointer is used. The text's short name Humanoid must lead to
  // HAnimHumanoid, and likewise for the joint, segment, site and displacer.
  auto* humanoid = dynamic_cast<HAnimHumanoid*>(nodes[0].get());
  ASSERT_NE(humanoid, nullptr);
  auto* joint = dynamic_cast<HAnimJoint*>(humanoid->skeleton.value[0].get());
  ASSERT_NE(joint, nullptr);
  EXPECT_TRUE(joint->name.value == "root");
  EXPECT_NE(dynamic_cast<HAnimSegment*>(joint->children.value[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<HAnimSite*>(joint->children.value[1].get()), nullptr);
  auto* displacer = dynamic_cast<HAnimDisplacer*>(joint->displacers.value[0].get());
  ASSERT_NE(displacer, nullptr);
  EXPECT_EQ(displacer->weight.value, 0.5f);

  auto* surface = dynamic_cast<SurfaceGenerator*>(nodes[1].get());
  ASSERT_NE(surface, nullptr);
  M_<Ptr<Node>>& generators = surface->generator.value;
  ASSERT_EQ(generators.count, 4);
  auto* bend = dynamic_cast<CCBend*>(generators[0].get());
  ASSERT_NE(bend, nullptr);
  EXPECT_EQ(bend->location.value, (Vec3<float>{1, 2, 3}));
  EXPECT_NE(dynamic_cast<CCLathe*>(generators[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<CCScale*>(generators[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<CCRingScale*>(generators[3].get()), nullptr);

  auto* mapper = dynamic_cast<ColorMapper*>(nodes[2].get());
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->color.value, (M_<Color3f>{{1, 0, 0}}));
  auto* morpher = dynamic_cast<CPMorpher*>(nodes[3].get());
  ASSERT_NE(morpher, nullptr);
  EXPECT_EQ(morpher->key.value, (M_<float>{0, 1}));
  auto* polymap = dynamic_cast<Polymap*>(nodes[4].get());
  ASSERT_NE(polymap, nullptr);
  EXPECT_FALSE(polymap->add.value);
  // A file that does not name brilliance leaves it at the class's 1.
  auto* effect = dynamic_cast<MonoColorEffect*>(nodes[5].get());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->diffuse.value, (Color3f{1, 0, 0}));
  EXPECT_EQ(effect->brilliance.value, 1);
}

}  // namespace
