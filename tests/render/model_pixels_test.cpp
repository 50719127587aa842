// Models and humanoid skins on the real device: the pixels of posed parts, bent coordinate groups
// and blended skin vertices lie where the vertices transformed by hand fall.

#include <gtest/gtest.h>

#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "nodes/environment.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "nodes/list_element_operations.h"
#include "tests/render/model_builders.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"
#include "tests/test_data.h"

namespace {

// The pixel that looks at (x, y) (window_frame_fixture.h).
int px(float x) {
  return int((x + 1) * 32);
}
int py(float y) {
  return int((1 - y) * 32);
}

class ModelPixelsTest : public WindowFrameTest {
 protected:
  uint32_t pixelAt(float x, float y) const { return at(px(x), py(y)); }

  // Part a: a square at (-0.9, -0.9)..(-0.5, -0.5); part b: a square at (0.1, 0.1)..(0.3, 0.3) moved by
  // (0.4, -0.9); part c: a square at (0.2, 0.6)..(0.4, 0.8) whose one coordinate group follows half of
  // c's half turn about z.
  Quiltex& posedModel(Node* effect) {
    Part& a = f.addTop("a", 0);
    Part& b = f.addTop("b", 0);
    Part& c = f.addTop("c", 0);
    addSquare(a, -0.9f, -0.9f, -0.5f, -0.5f, 0);
    addSquare(b, 0.1f, 0.1f, 0.3f, 0.3f, 4);
    addSquare(c, 0.2f, 0.6f, 0.4f, 0.8f, 8);
    b.translation.value = {0.4f, -0.9f, 0};
    c.coordGroup.value = {4};
    c.weight.value = {0.5f};
    c.rotation.value = {0, 0, 1, 3.14159265f};
    f.model->effect.value = effect;
    f.model->rebuildParts();
    return *f.model;
  }

  void expectPosedPixels(const Color3f& colour) const {
    const int r = int(colour.r * 255), g = int(colour.g * 255), b = int(colour.b * 255);
    EXPECT_TRUE(colorNear(pixelAt(-0.7f, -0.7f), {r, g, b}, 12)) << "part a";
    EXPECT_TRUE(colorNear(pixelAt(0.6f, -0.7f), {r, g, b}, 12)) << "part b where its translation puts it";
    EXPECT_TRUE(colorNear(pixelAt(0.2f, 0.2f), {0, 0, 0}, 4)) << "not where b's coordinates lie";
    // c's group turned by a quarter: (x, y) -> (-y, x).
    EXPECT_TRUE(colorNear(pixelAt(-0.7f, 0.3f), {r, g, b}, 12)) << "part c's bent group";
    EXPECT_TRUE(colorNear(pixelAt(0.3f, 0.7f), {0, 0, 0}, 4)) << "not where c's coordinates lie";
  }

  ModelFixture f;
};

const Color3f red{1, 0, 0};

TEST_F(ModelPixelsTest, APosedColourModelDrawsItsPartsWhereTheirMatricesPutThem) {
  openScene({0, 0, 0}, {});
  currentScene->children.value.append(
      &posedModel(colorEffect({red, red, red, red, red, red, red, red, red, red, red, red})));
  frame();
  expectPosedPixels(red);
}

// An arm: upper arm b from the shoulder at (-0.6, 0), forearm c from the elbow 0.4 further along x,
// hand d a red square about its joint 0.4 further; c and d reach with ik, c's ikPos above the arm.
TEST_F(ModelPixelsTest, AnArmDrawnInAnimationModeReachesForItsTarget) {
  Part& a = f.addTop("a", 0);
  Part& b = f.addChild(a, "b", 0);
  Part& c = f.addChild(b, "c", 0);
  Part& d = f.addChild(c, "d", 0);
  b.pivotPoint.value = {-0.6f, 0, 0};
  c.pivotPoint.value = {0.4f, 0, 0};
  d.pivotPoint.value = {0.4f, 0, 0};
  addSquare(d, 0.12f, -0.08f, 0.28f, 0.08f, 0);
  c.ik.value = d.ik.value = true;
  c.ikPos.value = {-0.4f, 1, 0};
  f.model->effect.value = colorEffect({red, red, red, red});
  f.model->rebuildParts();
  openScene({0, 0, 0}, {f.model.get()}).mode.value = kAnimationModeBit;
  d.ikPos.set({-0.2f, 0.5f, 0});
  frame();
  EXPECT_TRUE(colorNear(pixelAt(-0.2f, 0.5f), {255, 0, 0}, 12)) << "the hand at its target";
  EXPECT_TRUE(colorNear(pixelAt(0.2f, 0), {0, 0, 0}, 4)) << "not where it rests";

  d.ikPos.set({0, -0.4f, 0});
  frame();
  EXPECT_TRUE(colorNear(pixelAt(0, -0.4f), {255, 0, 0}, 12)) << "the hand follows the target";
  EXPECT_TRUE(colorNear(pixelAt(-0.2f, 0.5f), {0, 0, 0}, 4));
}

// A node that points the scene tree at parts, as a ring build does.
class PartPointer : public Group, public MarkPart {
 public:
  void markCurrentPart() override {}
  int markedPartIndex() override { return -1; }
};

TEST_F(ModelPixelsTest, TheMarkedPartShowsItsOutlineInTheHighlightColour) {
  openScene({0, 0, 0}, {});
  Quiltex& model = posedModel(colorEffect({red, red, red, red, red, red, red, red, red, red, red, red}));
  currentScene->children.value.append(&model);
  model.flatParts.data[0]->highlightMarked = true;
  Ptr<PartPointer> pointer = new PartPointer;
  SceneTreeListItem row;
  row.node = pointer.get();
  sceneTreeRows.append(row);
  currentScene->selLine.value = 0;
  frame();
  // Pixels in the highlight colour inside the square (x0, y0)..(x1, y1), its edges included.
  auto outlined = [&](float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = py(y1); y <= py(y0); ++y)
      for (int x = px(x0); x <= px(x1); ++x) n += colorNear(at(x, y), {254, 216, 135}, 12);
    return n;
  };
  EXPECT_GT(outlined(-0.9f, -0.9f, -0.5f, -0.5f), 8) << "part a, marked";
  EXPECT_EQ(outlined(0.5f, -0.8f, 0.7f, -0.6f), 0) << "part b";
  EXPECT_TRUE(colorNear(pixelAt(-0.6f, -0.8f), {255, 0, 0}, 12)) << "a's faces keep their colour";
  sceneTreeRows.releaseStorage();
}

TEST_F(ModelPixelsTest, AMonoColourModelDrawsInItsColour) {
  auto* mono = new MonoColorEffect;
  mono->diffuse.value = {0, 1, 0};
  openScene({0, 0, 0}, {});
  currentScene->children.value.append(&posedModel(mono));
  frame();
  expectPosedPixels({0, 1, 0});
}

TEST_F(ModelPixelsTest, ATexturedModelShowsItsImageTheRightWayUp) {
  auto* texture = new TextureEffect;
  texture->baseFolder = String(QUILTEX_TEST_DATA "/render/");
  texture->url.value = String("green_over_red.png");
  for (int square = 0; square < 3; ++square)
    for (Vec2<float> uv : {Vec2<float>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) texture->texCoord.value.append(uv);
  openScene({0, 0, 0}, {});
  Quiltex& model = posedModel(texture);
  currentScene->children.value.append(&model);
  frame();
  ASSERT_TRUE(texture->texture);
  frame();
  // The two-row image is filtered: each half shades towards the other near the middle.
  EXPECT_TRUE(colorNear(pixelAt(-0.7f, -0.55f), {0, 255, 0}, 40)) << "top of part a";
  EXPECT_TRUE(colorNear(pixelAt(-0.7f, -0.85f), {255, 0, 0}, 40)) << "bottom of part a";
}

TEST_F(ModelPixelsTest, AnAlphaTexturedModelBlendsOverTheOpaqueSceneInTheSecondPass) {
  auto* texture = new TextureEffect;
  texture->baseFolder = String(QUILTEX_TEST_DATA "/render/");
  texture->url.value = String("half_alpha_blue.png");
  for (int square = 0; square < 3; ++square)
    for (Vec2<float> uv : {Vec2<float>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) texture->texCoord.value.append(uv);
  // The model comes before the red square behind it, yet blends over it: it is drawn after the
  // opaque scene.
  openScene({0, 0, 0}, {});
  Quiltex& model = posedModel(texture);
  model.translation.value = {0, 0, 0.5f};
  currentScene->children.value.append(&model);
  currentScene->children.value.append(coloredSquare({1, 0, 0}, -1, -1, 0, 0));
  frame();  // the texture loads in this frame; from the next on the model waits for the second pass
  frame();
  EXPECT_TRUE(colorNear(pixelAt(-0.7f, -0.7f), {127, 0, 128}, 8));
}

// A skin square from (-0.5, -0.8) to (0.5, -0.2): its lower vertices follow the root joint, its upper
// ones are blended half with the child joint, moved up by 0.8, and half with the root.
Ptr<HAnimHumanoid> bendingHumanoid() {
  auto coordinate = coordinates({{-0.5f, -0.8f, 0}, {0.5f, -0.8f, 0}, {0.5f, -0.2f, 0}, {-0.5f, -0.2f, 0}});
  auto faces = made<IndexedFaceSet>();
  faces->coord.value = coordinate.get();
  for (int i : {0, 1, 2, 3, -1}) faces->coordIndex.value.append(i);
  auto colours = made<Color>();
  for (int i = 0; i < 4; ++i) colours->color.value.append({0, 0, 1});
  faces->color.value = colours.get();
  auto root = made<HAnimJoint>();
  root->skinCoordIndex.value = {0, 1};
  root->skinCoordWeight.value = {1, 1};
  auto upper = made<HAnimJoint>();
  upper->translation.value = {0, 0.8f, 0};
  upper->skinCoordIndex.value = {2, 3};
  upper->skinCoordWeight.value = {0.5f, 0.5f};
  root->children.value.append(upper.get());
  auto humanoid = made<HAnimHumanoid>();
  humanoid->skin.value.append(shape(faces, appearanceWith(material({1, 1, 1}))).get());
  humanoid->skinCoord.value = coordinate.get();
  humanoid->skeleton.set({Ptr<Node>(root.get())});
  return humanoid;
}

TEST_F(ModelPixelsTest, AHumanoidSkinBendsBetweenTwoJoints) {
  openScene({0, 0, 0}, {bendingHumanoid()});
  frame();
  // The upper edge moves from y -0.2 to 0.2.
  EXPECT_TRUE(colorNear(pixelAt(0, -0.7f), {0, 0, 255}, 12));
  EXPECT_TRUE(colorNear(pixelAt(0, 0.1f), {0, 0, 255}, 12));
  EXPECT_TRUE(colorNear(pixelAt(0, 0.3f), {0, 0, 0}, 4));
}

TEST_F(ModelPixelsTest, ABackgroundSetsTheClearColourOfTheNextFrame) {
  auto background = made<Background>();
  background->skyColor.value.append({0, 0, 1});
  openScene({0, 0, 0}, {background});
  frame();
  frame();
  EXPECT_TRUE(colorNear(at(2, 2), {0, 0, 255}, 2));
}

}  // namespace
