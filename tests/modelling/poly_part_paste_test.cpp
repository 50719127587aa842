#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/tool_bar_menus.h"
#include "commands/undo_redo.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/poly_edit_commands.h"
#include "tests/modelling/poly_edit_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"

namespace {

// A copied part "source" (one triangle at x 1..2, moved and with bone groups) and a part "target"
// (two triangles) to paste into.
class PartPaste : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    source = &addPart("source", {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}});
    addTriangle(*source, *source, 0, *source, 1, *source, 2, {0, 1, 0});
    source->translation.value = {3, 4, 5};
    source->coordGroup.value = M_<int>{0, 3};
    source->weight.value = M_<float>{0.5f};
    target = &addPart("target", {{0, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {-1, 2, 0}});
    addTriangle(*target, *target, 0, *target, 1, *target, 2);
    addTriangle(*target, *target, 2, *target, 1, *target, 3);
    target->translation.value = {0, 0, 7};
    settle();
    selectVertex(*source, 0);
    remember();
    selectVertex(*target, 0);
  }

  static bool choosePaste(const char* item) {
    Ptr<Menu> menu = new Menu;
    addPolyEditMenuItems(*menu);
    return chooseFromMenu(*menu, {"paste", item});
  }

  // The x of every corner of the part's triangles, in order.
  static std::vector<float> cornerXs(const Art& part) {
    std::vector<float> xs;
    for (const S_Triangle& t : part.triangles)
      for (const S_Corner& c : t.corners) xs.push_back(c.owner->coord.value[unsigned(c.vertex)].x);
    return xs;
  }

  ImmediatePart* source = nullptr;
  ImmediatePart* target = nullptr;
};

TEST_F(PartPaste, AddPartTwiceDoublesTheAddedTrianglesAndLeavesTheCopyAlone) {
  const std::vector<float> copied = cornerXs(*source);
  ASSERT_TRUE(choosePaste("add part"));
  ASSERT_TRUE(choosePaste("add part"));
  ASSERT_EQ(target->triangles.count, 4);
  EXPECT_EQ(target->vertexCount(), 10);
  const std::vector<float> xs = cornerXs(*target);
  EXPECT_EQ(std::vector<float>(xs.begin() + 6, xs.begin() + 9), copied);
  EXPECT_EQ(std::vector<float>(xs.begin() + 9, xs.end()), copied);
  EXPECT_EQ(cornerXs(*source), copied);
  EXPECT_EQ(source->triangles.count, 1);
  EXPECT_EQ(target->part.value.count, 0) << "the working part is gone";
  expectRulesHold();

  // Shift X adds the copy mirrored in x, Shift Y in y.
  press('X', false, false, true);
  ASSERT_EQ(target->triangles.count, 5);
  const std::vector<float> mirrored = cornerXs(*target);
  EXPECT_EQ(std::vector<float>(mirrored.begin() + 12, mirrored.end()), (std::vector<float>{-1, -1, -2}));
  press('Y', false, false, true);
  EXPECT_EQ(target->triangles.count, 6);
  expectRulesHold();
}

// "part" replaces the triangles and keeps the part's transform; "part mirrorX" also takes the copy's
// translation, bone groups and weights.
TEST_F(PartPaste, PasteKeepsTheTransformAndMirroredPasteTakesTheCopysOwn) {
  ASSERT_TRUE(choosePaste("part"));
  EXPECT_EQ(target->triangles.count, 1);
  EXPECT_EQ(cornerXs(*target), cornerXs(*source));
  EXPECT_EQ(target->translation.value, (Vec3<float>{0, 0, 7}));
  EXPECT_EQ(target->coordGroup.value.count, 0);
  EXPECT_EQ(colours->color.value[unsigned(target->triangles[0u].corners[0].effectIndex)], (Color3f{0, 1, 0}));

  ASSERT_TRUE(choosePaste("part mirrorX"));
  EXPECT_EQ(target->triangles.count, 1);
  std::vector<float> xs = cornerXs(*target);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{-2, -1, -1}));
  EXPECT_EQ(target->translation.value, (Vec3<float>{-3, 4, 5}));
  EXPECT_EQ(std::vector<int>(target->coordGroup.value.begin(), target->coordGroup.value.end()),
            (std::vector<int>{0, 3}));
  EXPECT_EQ(target->weight.value.count, 1);
  expectRulesHold();
}

TEST_F(PartPaste, PolyMapMirrorPasteMirrorsAboutTheMiddleOfTheSquare) {
  source->coord.value = M_<Vec3<float>>{{0.2f, 0.3f, 0.1f}, {0.6f, 0.3f, 0.1f}, {0.2f, 0.9f, 0.1f}};
  ASSERT_TRUE(choosePaste("part poly map mirrorX"));
  ASSERT_EQ(target->triangles.count, 1);
  const S_Corner& c = target->triangles[0u].corners[0];
  const Vec3<float>& p = c.owner->coord.value[unsigned(c.vertex)];
  EXPECT_FLOAT_EQ(p.x, 0.8f);
  EXPECT_FLOAT_EQ(p.y, 0.3f);
  EXPECT_FLOAT_EQ(p.z, 0.1f);
}

// Without a copied part the pastes refuse with their texts; a row that is no part is refused first.
TEST_F(PartPaste, PastesRefuseWithoutACopiedPart) {
  copiedRow = 0;
  copiedPart.release();
  ASSERT_TRUE(choosePaste("add part"));
  EXPECT_EQ(lastMessage(), "A Part node must be copied (Ctrl+C or R) for this command");
  selectSceneTreeRowOf(model.get());
  press('X', false, false, true);
  EXPECT_EQ(lastMessage(), "A Part node must be selected for this command");
  EXPECT_EQ(target->triangles.count, 2);
}

// "mirror part": a part with a partner becomes the mirror image of its partner; an unpaired part
// keeps the half on the selected vertex's side and gains its mirror image.
TEST_F(PartPaste, MirrorPartRebuildsFromThePartnerOrTheKeptHalf) {
  ImmediatePart& right = addPart("rArm", {{1, 0, 0}, {3, 0, 0}, {1, 2, 0}});
  addTriangle(right, right, 0, right, 1, right, 2);
  ImmediatePart& left = addPart("lArm", {{-5, 0, 0}, {-6, 0, 0}, {-5, 1, 0}});
  addTriangle(left, left, 0, left, 1, left, 2);
  settle();
  model->linkMirrorPartners();
  ASSERT_EQ(left.mirrorPartner, &right);
  selectVertex(left, 0);
  copyAndPasteMirroredPart();
  std::vector<float> xs = cornerXs(left);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{-3, -1, -1}));
  EXPECT_EQ(cornerXs(right), (std::vector<float>{1, 3, 1})) << "the partner stays";

  // target: the triangles at x <= 0; a vertex at x = 0 keeps that side.
  target->coord.value.append({1, 0, 0});
  addTriangle(*target, *target, 0, *target, 4, *target, 1);
  settle();
  selectVertex(*target, 0);
  copyAndPasteMirroredPart();
  xs = cornerXs(*target);
  EXPECT_EQ(target->triangles.count, 4);
  EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 1.0f);
  EXPECT_EQ(std::count(xs.begin(), xs.end(), 1.0f), 3) << "only mirror images lie at x > 0";
  expectRulesHold();

  target->mirror.value = false;
  copyAndPasteMirroredPart();
  EXPECT_EQ(target->triangles.count, 4);
}

// A part whose vertices are bound to the patch at the (u, v), with one triangle on them.
Part& addBoundPart(Quiltex& model, ColorEffect& colours, const char* name, NurbsPatch& patch,
                   std::initializer_list<Vec2<float>> uvs) {
  Ptr<Part> part = new Part();
  part->name = name;
  for (const Vec2<float>& uv : uvs) {
    part->uvCoord.value.append(uv);
    part->coord.value.append({0, 0, 0});
    part->vertexPatches.append(&patch);
  }
  S_Triangle t;
  for (int k = 0; k < 3; ++k) {
    t.corners[k] = {part.get(), k, colours.color.value.count};
    colours.color.value.append({1, 1, 1});
  }
  part->triangles.append(t);
  model.skeleton.value.append(part.get());
  return *part;
}

// In a model whose vertices lie on patches (bnspe), "mirror part" rewrites the partner (not the
// selected part) with the selected part's vertices moved to the partner's patch at the same (u, v);
// an unpaired part keeps its half and gains the half at the mirrored u of its own patch.
TEST_F(PartPaste, MirrorPartOnPatchBoundVerticesRewritesThePartnerOrMirrorsU) {
  NurbsPatch& right = addFlatPatch("r_arm", 1, 1);
  NurbsPatch& left = addFlatPatch("l_arm", -1, -1);
  NurbsPatch& middle = addFlatPatch("body", -1, 1);
  Part& rArm = addBoundPart(*model, *colours, "rArm", right, {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.7f}});
  Part& lArm = addBoundPart(*model, *colours, "lArm", left, {{0.5f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.6f}});
  Part& body = addBoundPart(*model, *colours, "body", middle, {{0.75f, 0.2f}, {0.9f, 0.2f}, {0.75f, 0.4f}});
  rArm.mirror.value = lArm.mirror.value = body.mirror.value = true;
  model->bnspe.value = true;
  settle();
  preparePatches();
  model->linkMirrorPartners();
  model->runBuildCycle();
  ASSERT_EQ(lArm.mirrorPartner, &rArm);
  ASSERT_EQ(right.mirrorPartner, &left);
  const M_<Vec3<float>> rightCoords = rArm.coord.value;

  selectVertex(rArm, 0);
  copyAndPasteMirroredPart();
  EXPECT_EQ(rArm.coord.value, rightCoords) << "the selected part stays";
  ASSERT_EQ(lArm.triangles.count, 1);
  ASSERT_EQ(lArm.vertexCount(), 3);
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(lArm.vertexPatches[unsigned(v)], &left);
    EXPECT_EQ(lArm.uvCoord.value[unsigned(v)], rArm.uvCoord.value[unsigned(v)]);
    const Vec3<float> p = lArm.coord.value[unsigned(v)], q = rArm.coord.value[unsigned(v)];
    EXPECT_NEAR(p.x, -q.x, 1e-5f);
    EXPECT_NEAR(p.y, q.y, 1e-5f);
  }
  expectRulesHold();

  // The selected vertex lies at x > 0 on the middle patch: that half stays and gains its image.
  selectVertex(body, 0);
  copyAndPasteMirroredPart();
  ASSERT_EQ(body.triangles.count, 2);
  ASSERT_EQ(body.vertexCount(), 6);
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(body.vertexPatches[unsigned(v + 3)], &middle);
    EXPECT_NEAR(body.uvCoord.value[unsigned(v + 3)].x, 1 - body.uvCoord.value[unsigned(v)].x, 1e-6f);
    EXPECT_NEAR(body.coord.value[unsigned(v + 3)].x, -body.coord.value[unsigned(v)].x, 1e-5f);
  }
  expectRulesHold();
}

// "inside out part" remembers the selected part; ok adds its copy, winding reversed, to the part then
// selected, or puts the copy in place of that part's triangles when add is off. A model that does
// not keep its parts' triangles (bnspe FALSE) gets no copy.
TEST_F(PartPaste, InsideOutPartAddsTheReversedCopyOfTheRememberedPart) {
  InsideOutPart& tool = insideOutPartOptions();
  const bool add = tool.add.value;
  // Without a node panel the tool shows nothing (a panel left by another test would take the keys
  // of later ones); the panel's buttons are tested with the other tool options.
  const Ptr<ControlPanel> panel = nodeControlPanel;
  nodeControlPanel = nullptr;
  model->bnspe.value = true;  // the parts keep their own triangles
  selectVertex(*source, 0);
  insideOutPart();
  EXPECT_TRUE(tool.pending);
  selectVertex(*target, 0);
  tool.ok.set(true);
  EXPECT_FALSE(tool.pending);
  EXPECT_EQ(tool.target.get(), nullptr);
  ASSERT_EQ(target->triangles.count, 3);
  const std::vector<float> xs = cornerXs(*target);
  EXPECT_EQ(std::vector<float>(xs.begin() + 6, xs.end()), (std::vector<float>{1, 1, 2}))
      << "the copy of source's triangle (1, 2, 1) with its winding reversed";
  EXPECT_EQ(source->triangles.count, 1);
  EXPECT_EQ(target->part.value.count, 0) << "the working part is gone";
  expectRulesHold();

  selectVertex(*source, 0);
  insideOutPart();
  selectVertex(*target, 0);
  tool.add.value = false;
  tool.ok.set(true);
  EXPECT_EQ(target->triangles.count, 1) << "the copy replaces the part's triangles";
  expectRulesHold();

  model->bnspe.value = false;
  selectVertex(*source, 0);
  insideOutPart();
  selectVertex(*target, 0);
  tool.ok.set(true);
  EXPECT_EQ(target->triangles.count, 1);
  EXPECT_FALSE(tool.pending);
  tool.add.value = add;
  nodeControlPanel = panel;
}

}  // namespace
