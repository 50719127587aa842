// The clue nodes (no fields, no type id, a per-field index throws the clue), the rotation carried
// into a node's frame and along a scene-tree path, and the joint moves of skeleton edit mode.

#include "view/clue_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/grouping.h"
#include "tests/model/model_fixture.h"
#include "ui/tool_bar.h"
#include "view/joint_drag.h"
#include "view/tool_seams.h"

namespace {

// Compares what the rotations do to a vector off the coordinate axes, because the same turn can be
// written with different axis and angle values.
void expectSameTurn(const Rotation& got, const Rotation& want) {
  const Vec3<float> v{0.3f, -0.7f, 0.2f};
  const Vec3<float> a = got.rotateVector(v), b = want.rotateVector(v);
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// The scene-tree rows, each under the row before it.
void chainRows(std::initializer_list<Node*> nodes) {
  sceneTreeRows.resize(0);
  for (Node* node : nodes) {
    SceneTreeListItem row;
    row.node = node;
    // The first row has none before it and names itself: four rows get the parents 0, 0, 1, 2.
    row.parentRow = sceneTreeRows.count > 0 ? sceneTreeRows.count - 1 : 0;
    sceneTreeRows.append(row);
  }
}

TEST(ClueNodes, HaveNoFieldsNoTypeAndThrowThemselvesForAnIndex) {
  Node* clues[] = {g_partClue.get(), g_partCageClue.get(), g_centerJointClue.get(), g_transferOwnershipClue.get(),
                   g_transferBCylClue.get()};
  for (Node* clue : clues) {
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->fieldCount(), 0);
    EXPECT_EQ(clue->typeId(), 0);
    EXPECT_EQ(clue->field(0), nullptr);
    EXPECT_EQ(clue->fieldInts(), nullptr);
    int group = 0, value = 1;
    // A plain try block, since the check is on which node was thrown and EXPECT_THROW looks at the
    // type alone.
    try {
      clue->fieldInt(group);
      ADD_FAILURE() << "no throw";
    } catch (Node* thrown) {
      EXPECT_EQ(thrown, clue);
    }
    EXPECT_THROW(clue->setFieldInt(group, value), Node*);
  }
  EXPECT_NE(dynamic_cast<PartAnimClue*>(g_partClue.get()), nullptr);
  EXPECT_NE(dynamic_cast<PartAnimClue*>(g_partCageClue.get()), nullptr);
  EXPECT_EQ(dynamic_cast<PartAnimClue*>(g_centerJointClue.get()), nullptr);
}

TEST(ClueNodes, ARotationIsCarriedIntoTheFramesOfTheRowsAbove) {
  const Rotation r{0, 1, 0, 0.4f};
  Ptr<Transform> turned = new Transform();
  turned->rotation.value = Rotation{1, 0, 0, 0.7f};
  Rotation local = r;
  // Changes the rotation in place, putting the inverse of the node's own rotation in front of it.
  turned->toLocalRotation(local);
  expectSameTurn(local, turned->rotation.value.inverse() * r);
  Ptr<Group> plain = new Group();
  local = r;
  plain->toLocalRotation(local);
  EXPECT_EQ(local, r) << "a node without a rotation leaves it";

  // scene > transform > model > part: the part's row asks the model, then the transform, then the
  // Scene; a row right under the Scene asks the Scene alone.
  Ptr<Scene> scene = new Scene();
  Ptr<Quiltex> model = new Quiltex();
  model->rotation.value = Rotation{0, 0, 1, 0.5f};
  Ptr<Node> part = new Part();
  chainRows({scene.get(), turned.get(), model.get(), part.get()});
  // The model's inverse is applied first and the transform's after it. The two turn about
  // different axes, z and x, so the other order would give another result.
  expectSameTurn(accumulateLocalRotation(3),
                 turned->rotation.value.inverse() * (model->rotation.value.inverse() * Rotation{0, 0, 1, 0}));
  // Row 1 is the transform itself. Only the rows above a row count, so its own turn of 0.7 is left
  // out and the Scene's zero turn comes back.
  EXPECT_EQ(accumulateLocalRotation(1), (Rotation{0, 0, 1, 0}));
  // The row list is global, so it is emptied before the nodes of this test go.
  sceneTreeRows.releaseStorage();
}

// hip > knee > ankle, each joint one unit below the last, the knee's row selected.
class JointDrag : public ::testing::Test, public ModelFixture {
 protected:
  void SetUp() override {
    hip = &addTop("hip", 0);
    knee = &addChild(*hip, "knee", 0);
    ankle = &addChild(*knee, "ankle", 0);
    knee->pivotPoint.value = {0, -1, 0};
    ankle->pivotPoint.value = {0, -1, 0};
    model->rebuildParts();
    savedScene = currentScene;
    currentScene = new Scene();
    chainRows({currentScene.get(), model.get(), hip, knee, ankle});
    // Rows are counted from the scene: scene 0, model 1, hip 2, knee 3, ankle 4.
    currentScene->selLine.value = 3;
    // Has to follow the pivot settings above, because the drag works from the joint positions as
    // they stand at this call.
    rememberJointStarts(*knee);
  }
  // Undoes the global state a joint move uses, so that the next test starts with no descendants
  // dragged, no bone points and no rows.
  void TearDown() override {
    g_dragWithDescendants = false;
    addBonePoints().resize(0);
    sceneTreeRows.releaseStorage();
    currentScene = savedScene;
  }
  Ptr<Scene> savedScene;
  Art* hip = nullptr;
  Art* knee = nullptr;
  Art* ankle = nullptr;
};

TEST_F(JointDrag, TheChildrenStayUnlessTheyAreDraggedAlong) {
  // Pivots are relative to the parent joint. The ankle starts at height -1 - 1 = -2; with the knee
  // raised to -0.5, staying there takes a pivot of -2 + 0.5 = -1.5. Dragged along, it keeps its -1
  // and rises with the knee.
  const struct {
    bool withDescendants;
    Vec3<float> anklePivot;
  } cases[] = {{false, {0, -1.5f, 0}}, {true, {0, -1, 0}}};
  for (const auto& c : cases) {
    g_dragWithDescendants = c.withDescendants;
    // The previous case moved both joints, so they return to the places remembered in SetUp.
    knee->pivotPoint.value = {0, -1, 0};
    ankle->pivotPoint.value = {0, -1, 0};
    moveJointTo(*knee, 3, {0.3f, -0.5f, 0});
    EXPECT_EQ(knee->pivotPoint.value, (Vec3<float>{0, -0.5f, 0})) << "a self-mirrored joint keeps x at 0";
    EXPECT_EQ(ankle->pivotPoint.value, c.anklePivot) << (c.withDescendants ? "along" : "kept");
  }
}

TEST_F(JointDrag, TheRowOfANodeIsFoundAtOrBelowItsPlace) {
  EXPECT_EQ(findRowOfNodeBelow(1, *knee), 3);
  // The search runs downwards only: started at row 4, it is already past the knee in row 3, and it
  // throws instead of returning a row.
  EXPECT_THROW(findRowOfNodeBelow(4, *knee), M_<SceneTreeListItem>*);
}

}  // namespace
