// Ctrl H pressed with a GroupBuild selected, as a user presses it after copying a patch whose first
// Stem stores its (u, v) coordinates: the group's patches are laid along those coordinates on the
// copied patch, one coordinate per row, the running count going on from one patch to the next.

#include <gtest/gtest.h>

#include "app/editor_commands.h"
#include "builds/group_build.h"
#include "core/edit_mode.h"
#include "core/held_keys.h"
#include "core/scene.h"
#include "platform/keys.h"
#include "tests/app/shell_input.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"

namespace {

// "source": a flat 3 x 3 patch over x, y in 0 .. 2 with a storing Stem; a GroupBuild holding two
// 5 x 3 patches, "a" and "b", away from it.
class GroupBuildKeys : public ShellInput, public PatchModel {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    installShortcutKeys();
    currentScene->mode.value = kModellingModeBit;
    source = &addPatch("source", 3, 3);
    stem = &addStem(*source, addTop("skin", 0), 2, 2);
    stem->store.value = true;
    for (int i = 0; i < 6; ++i) stem->coord.value.append({0.1f + 0.15f * float(i), 0.5f});
    a = &addPatch("a", 5, 3, [](int, int) { return 5.0f; });
    b = &addPatch("b", 5, 3, [](int, int) { return 6.0f; });
    group = new GroupBuild();
    group->build.value.append(a);
    group->build.value.append(b);
    model->build.value.resize(1);  // the two patches live in the group only
    model->build.value.append(group.get());
    currentScene->children.value.append(model.get());
    prepare();
    rebuildSceneTreeList();
  }
  void TearDown() override {
    copiedRow = 0;
    ShellInput::TearDown();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
  static void ctrlH() {
    heldKeys().press(vkLeftControl);
    keyDown(vkLetter('H'), vkLetter('H'));
    heldKeys().clear();
  }
  // The flat source patch maps (u, v) to (2u, 2v, 0).
  static Vec3<float> onSource(const Vec2<float>& uv) { return {2 * uv.x, 2 * uv.y, 0}; }
  static float distance(const Vec3<float>& p, const Vec3<float>& q) {
    const float x = p.x - q.x, y = p.y - q.y, z = p.z - q.z;
    return std::sqrt(x * x + y * y + z * z);
  }

  NurbsPatch* source = nullptr;
  Stem* stem = nullptr;
  NurbsPatch* a = nullptr;
  NurbsPatch* b = nullptr;
  Ptr<GroupBuild> group;
};

// Patch a takes coordinates 0 to 2, patch b 3 to 5: rows 0 and 1 ring their coordinate's surface
// point at radius 0.001, row 2 closes on it. The model's shared points hold the new places, so the
// build cycle keeps them.
TEST_F(GroupBuildKeys, CtrlHLaysTheGroupsPatchesAlongTheCopiedPatchsStoredCoordinates) {
  copiedRow = findSceneTreeItemIndex(source);
  selectSceneTreeRowOf(group.get());
  ctrlH();
  model->runBuildCycle();
  const M_<Vec2<float>>& path = stem->coord.value;
  for (auto [patch, first] : {std::pair{a, 0}, std::pair{b, 3}}) {
    SCOPED_TRACE(patch->name.text());
    for (int row = 0; row < 3; ++row) {
      const Vec3<float> centre = onSource(path[unsigned(first + row)]);
      for (int c = 0; c < 5; ++c) {
        const float d = distance(patch->designPoint.value[unsigned(row * 5 + c)], centre);
        EXPECT_NEAR(d, row < 2 ? 0.001f : 0, 1e-5f) << "row " << row << " column " << c;
      }
    }
    EXPECT_EQ(patch->designPoint.value[0u], patch->designPoint.value[4u]) << "each ring is closed";
  }
}

// Without a copied patch, or when its Stem does not store its coordinates, the group stays as it is.
TEST_F(GroupBuildKeys, CtrlHMovesNothingWithoutACopiedPatchWhoseStemStores) {
  const M_<Vec3<float>> before = model->cp.value;
  selectSceneTreeRowOf(group.get());
  struct Case {
    const char* name;
    Node* copied;
    bool store;
  };
  for (const Case& c : {Case{"copied model", model.get(), true}, Case{"Stem not storing", source, false}}) {
    SCOPED_TRACE(c.name);
    copiedRow = findSceneTreeItemIndex(c.copied);
    stem->store.value = c.store;
    ctrlH();
    EXPECT_EQ(model->cp.value, before);
  }
}

}  // namespace
