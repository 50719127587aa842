// "convertToQuiltex" from the scene tree's menu on Transform, Group and Shape rows: the geometry lands
// in immediate parts with the transforms baked into the points, pivots follow the centres, other nodes
// stand beside the model, and a tree whose geometry does not convert is left as it was.

#include "commands/vrml_model_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "app/scene_tree_context_menu.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/grouping.h"
#include "nodes/sensors.h"
#include "platform/message_box.h"
#include "sceneio/write_node.h"
#include "tests/core/vector_checks.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/scene_tree_menu.h"

namespace {

std::string shape(const char* name, const char* points, const char* extra = "") {
  return std::string("DEF ") + name + " Shape { " + extra + "geometry IndexedFaceSet { coord Coordinate { point [" +
         points + "] } coordIndex [0 1 2 -1] } }";
}

class VrmlModelConversion : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    previousSink = setMessageSink(&messages);
  }
  void TearDown() override {
    g_menuSlotNode = nullptr;
    setMessageSink(previousSink);
    resetUserInterface();
    SceneTreeTest::TearDown();
  }
  static int rowOf(const char* name) {
    for (int row = 0; row < sceneTreeRows.count; ++row)
      if (sceneTreeRows[unsigned(row)].node->name == name) return row;
    return -1;
  }
  // Selects the row and runs its menu's "convertToQuiltex".
  static void runConvertEntry(const char* name) {
    currentScene->selLine.value = rowOf(name);
    Menu menu;
    buildSceneTreeMenu(menu);
    for (const Ptr<MenuItem>& item : menu.items)
      if (item->caption == "convertToQuiltex") item->act();
  }
  // The same; answers the model in the root's list.
  static Quiltex* convert(const char* name) {
    runConvertEntry(name);
    for (const Ptr<Node>& child : currentScene->children.value)
      if (auto* model = dynamic_cast<Quiltex*>(child.get())) return model;
    return nullptr;
  }
  static Art& part(Quiltex& model, int i) { return *model.flatParts[unsigned(i)]; }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(VrmlModelConversion, ATransformsTranslationMovesThePointsAndLeavesThePartsTransformAlone) {
  open(("DEF T Transform { translation 1 0 0 children " + shape("body", "0 0 0, 1 0 0, 0 1 0") + " }").c_str());
  Quiltex* model = convert("T");
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->flatParts.count, 1);
  Art& body = part(*model, 0);
  EXPECT_TRUE(body.name == "body");
  expectNear(body.coord.value[0], {1, 0, 0});
  expectNear(body.coord.value[2], {1, 1, 0});
  expectNear(body.translation.value, {0, 0, 0});
  EXPECT_EQ(body.triangles.count, 1);
  EXPECT_FALSE(body.mirror.value);
  EXPECT_EQ(currentScene->children.value.count, 1);
}

// Pivots are the centres, each relative to its parent's; a second shape of a group gets a part of its
// own, moved like the first; a clock stands beside the model.
TEST_F(VrmlModelConversion, CentresGiveRelativePivotsAndLaterShapesAndOtherNodesFindTheirPlace) {
  open(("DEF top Group { children [ DEF outer Transform { center 0 1 0 translation 0 0 5 children [\n" +
        shape("a", "0 0 0, 1 0 0, 0 1 0") + "\nDEF inner Transform { center 0 2 0 children [" +
        shape("b", "0 0 0, 1 0 0, 0 1 0") + shape("c", "2 0 0, 3 0 0, 2 1 0") +
        "] }\nDEF clock TimeSensor {} ] } ] }")
           .c_str());
  runConvertEntry("outer");
  auto& top = dynamic_cast<Group&>(*currentScene->children.value[0]);
  ASSERT_EQ(top.children.value.count, 2);
  auto* convertedTop = dynamic_cast<Quiltex*>(top.children.value[0].get());
  ASSERT_NE(convertedTop, nullptr);
  EXPECT_NE(dynamic_cast<TimeSensor*>(top.children.value[1].get()), nullptr);
  // outer (shape a), inner (shape b), the part of shape c under inner.
  ASSERT_EQ(convertedTop->flatParts.count, 3);
  Art& outer = part(*convertedTop, 0);
  Art& inner = part(*convertedTop, 1);
  Art& later = part(*convertedTop, 2);
  EXPECT_TRUE(outer.name == "a");
  EXPECT_TRUE(inner.name == "b");
  EXPECT_TRUE(later.name == "c");
  EXPECT_EQ(later.parentPart, &inner);
  expectNear(outer.pivotPoint.value, {0, 1, 0});
  expectNear(inner.pivotPoint.value, {0, 1, 0});
  expectNear(inner.coord.value[1], {1, 0, 5});
  expectNear(later.coord.value[0], {2, 0, 5});
}

TEST_F(VrmlModelConversion, ASelectedShapeBecomesAModelOfOnePart) {
  open(("Group { children [ " + shape("s", "0 0 0, 1 0 0, 0 1 0",
                                      "appearance Appearance { texture ImageTexture { url \"skin.png\" } } ") +
        " ] }")
           .c_str());
  runConvertEntry("s");
  auto& group = dynamic_cast<Group&>(*currentScene->children.value[0]);
  auto* model = dynamic_cast<Quiltex*>(group.children.value[0].get());
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->flatParts.count, 1);
  EXPECT_EQ(model->flatParts[0]->coord.value.count, 3);
  auto* effect = dynamic_cast<TextureEffect*>(model->effect.value.get());
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->url.value == "skin.png");
}

// Index lists that do not fit their points: a message, and the scene as it was read.
TEST_F(VrmlModelConversion, GeometryThatDoesNotConvertLeavesTheSceneAsItWas) {
  const char* hostile[] = {
      "DEF T Transform { children Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0] }"
      " coordIndex [0 1 2 -1] } } }",
      "DEF T Transform { children Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }"
      " color Color { color [1 0 0] } colorIndex [0 3 0 -1] coordIndex [0 1 2 -1] } } }",
  };
  for (const char* text : hostile) {
    SCOPED_TRACE(text);
    open(text);
    currentScene->selLine.value = rowOf("T");
    String before;
    currentScene->writeVrml(before, 0);
    forgetWrittenNames();
    const size_t messagesBefore = messages.requests().size();
    EXPECT_EQ(convert("T"), nullptr);
    String after;
    currentScene->writeVrml(after, 0);
    forgetWrittenNames();
    EXPECT_STREQ(after.text(), before.text());
    EXPECT_EQ(messages.requests().size(), messagesBefore + 1);
  }
}

// A humanoid: hips with the skin's first two points, a knee listing the other two with weights that
// round to one run, and a shape hanging under the knee.
std::string humanoid(const char* coordIndex, const char* kneeIndices, const char* skinFields = "") {
  return std::string(
             "DEF body HAnimHumanoid {\n"
             " skeleton DEF hips HAnimJoint { name \"hips\" center 0 1 0 skinCoordIndex [0 1] skinCoordWeight [1 1]\n"
             "  children DEF knee HAnimJoint { name \"l knee\" center 0 0.5 0 skinCoordIndex [") +
         kneeIndices +
         "] skinCoordWeight [0.34 0.31]\n"
         "   children Transform { translation 0 0 1 children " +
         shape("boot", "0 0 0, 1 0 0, 0 1 0") +
         " } } }\n"
         " skinCoord Coordinate { point [0 2 0, 1 2 0, 0 0.4 0, 1 0.4 0] }\n"
         " skin Shape { geometry IndexedFaceSet { coordIndex [" +
         coordIndex + "] " + skinFields + " } } }\n";
}

TEST_F(VrmlModelConversion, AHumanoidGivesAPartPerJointWithItsSkinVerticesAndWeightRuns) {
  open(humanoid("0 1 2 -1 1 3 2 -1", "2 3").c_str());
  Quiltex* model = convert("body");
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->flatParts.count, 3);
  Art& hips = part(*model, 0);
  Art& knee = part(*model, 1);
  Art& boot = part(*model, 2);
  EXPECT_TRUE(hips.name == "hips");
  EXPECT_TRUE(knee.name == "l_knee");
  EXPECT_EQ(knee.parentPart, &hips);
  EXPECT_EQ(boot.parentPart, &knee);
  EXPECT_EQ(hips.coord.value.count, 2);
  ASSERT_EQ(knee.coord.value.count, 2);
  // 0.34 and 0.31 both round to 0.3: one run of two.
  ASSERT_EQ(knee.weight.value.count, 1);
  EXPECT_FLOAT_EQ(knee.weight.value[0], 0.3f);
  ASSERT_EQ(knee.coordGroup.value.count, 1);
  EXPECT_EQ(knee.coordGroup.value[0], 2);
  EXPECT_EQ(hips.weight.value.count, 0);
  expectNear(hips.pivotPoint.value, {0, 1, 0});
  expectNear(knee.pivotPoint.value, {0, -0.5f, 0});
  expectNear(boot.translation.value, {0, 0, 1});
  EXPECT_EQ(boot.coord.value.count, 3);
  // The triangles still span both parts.
  int triangles = 0;
  for (Art* each : model->flatParts) triangles += each->triangles.count;
  EXPECT_EQ(triangles, 3);
}

// A two-sided skin's part holds a back-side twin of every skin point: each twin goes to its
// point's joint, so the back bends with the front.
TEST_F(VrmlModelConversion, ATwoSidedSkinsBackGoesWithItsJoints) {
  open(humanoid("0 1 2 -1 1 3 2 -1", "2 3", "solid FALSE").c_str());
  Quiltex* model = convert("body");
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->flatParts.count, 3);
  Art& hips = part(*model, 0);
  Art& knee = part(*model, 1);
  ASSERT_EQ(hips.coord.value.count, 4);
  ASSERT_EQ(knee.coord.value.count, 4);
  int kneeHigh = 0, kneeLow = 0;
  for (const Vec3<float>& p : knee.coord.value) (p.y > 1 ? kneeHigh : kneeLow) += 1;
  EXPECT_EQ(kneeLow, 4) << "the knee holds its two points and their twins";
  EXPECT_EQ(kneeHigh, 0);
  ASSERT_EQ(knee.coordGroup.value.count, 1);
  EXPECT_EQ(knee.coordGroup.value[0], 4);
}

TEST_F(VrmlModelConversion, WeightRunsSortRoundAndMerge) {
  Ptr<ImmediatePart> part = new ImmediatePart();
  for (int i = 0; i < 4; ++i) part->coord.value.append({float(i), 0, 0});
  part->weight.value = M_<float>{0.74f, 0.26f, 1.0f, 0.31f};
  part->coordGroup.value = M_<int>{1, 1, 1, 1};
  mergeWeightRuns(*part);
  // Sorted 0.3 (vertices 1 and 3), 0.7 (vertex 0); the last run of weight 1 is the default.
  ASSERT_EQ(part->weight.value.count, 2);
  EXPECT_FLOAT_EQ(part->weight.value[0], 0.3f);
  EXPECT_FLOAT_EQ(part->weight.value[1], 0.7f);
  EXPECT_EQ(part->coordGroup.value[0], 2);
  EXPECT_EQ(part->coordGroup.value[1], 1);
  EXPECT_EQ(part->coord.value[2].x, 0);
  EXPECT_EQ(part->coord.value[3].x, 2);
}

// Files that do not hold together leave the scene as read: no root joint, skin indices past the
// skin's points, a skin index list past the points.
TEST_F(VrmlModelConversion, HostileHumanoidsChangeNothing) {
  const std::string cases[] = {
      "DEF body HAnimHumanoid { }",
      "DEF body HAnimHumanoid { skeleton Transform { } }",
      humanoid("0 1 9 -1", "2 3"),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    open(text.c_str());
    currentScene->selLine.value = rowOf("body");
    String before;
    currentScene->writeVrml(before, 0);
    forgetWrittenNames();
    EXPECT_EQ(convert("body"), nullptr);
    String after;
    currentScene->writeVrml(after, 0);
    forgetWrittenNames();
    EXPECT_STREQ(after.text(), before.text());
  }
  // Joint entries past the skin's points are passed over.
  open(humanoid("0 1 2 -1", "2 -4 77").c_str());
  Quiltex* model = convert("body");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(part(*model, 1).coord.value.count, 1);
}

}  // namespace
