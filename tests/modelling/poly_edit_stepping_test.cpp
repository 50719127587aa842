/*
 * Checks the function keys that step the poly-edit selection through vertices, triangles and
 * corners, and the other meanings some of them take. The selection is spread over the selected
 * tree row and the model's triangleArt, selectedTriangle, selectedCorner and selectedVertex, so
 * the tests check that these move together. Further tests cover the search for thin triangles, the
 * choice of a rotation axis, and centring the view on a ring.
 */
#include <gtest/gtest.h>

#include "builds/ring_build.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

constexpr int vkF3 = 0x72, vkF4 = 0x73, vkF5 = 0x74, vkF6 = 0x75, vkF7 = 0x76, vkF8 = 0x77, vkNumpad0 = 0x60;

// Parts first, empty, last in flat order; first and last hold one triangle each.
class SelectionSteps : public PolyEditTest {
 protected:
  // The middle part has a vertex but no triangle, so vertex steps must stop in it while triangle
  // steps pass over it. The two triangles of last share vertices 1 and 2.
  void SetUp() override {
    PolyEditTest::SetUp();
    first = &addPart("first", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    empty = &addPart("empty", {{5, 5, 0}});
    last = &addPart("last", {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}});
    addTriangle(*first, *first, 0, *first, 1, *first, 2);
    addTriangle(*last, *last, 0, *last, 1, *last, 2);
    addTriangle(*last, *last, 2, *last, 1, *last, 3);
    settle();
  }
  ImmediatePart *first = nullptr, *empty = nullptr, *last = nullptr;
};

TEST_F(SelectionSteps, VertexKeysCrossPartsAndStopAtTheEnds) {
  selectVertex(*first, 2);
  press(vkF4);
  EXPECT_EQ(selectedNodeIfAny(), empty);
  EXPECT_EQ(model->selectedVertex, 0);
  press(vkF4);
  EXPECT_EQ(selectedNodeIfAny(), last);
  selectVertex(*last, 3);
  press(vkF4);
  EXPECT_EQ(selectedNodeIfAny(), last);
  EXPECT_EQ(model->selectedVertex, 3);

  // Back from vertex 0 of the part at flat index 1 reaches the part at index 0.
  selectVertex(*empty, 0);
  press(vkF3);
  EXPECT_EQ(selectedNodeIfAny(), first);
  EXPECT_EQ(model->selectedVertex, 2);
  selectVertex(*first, 0);
  press(vkF3);
  EXPECT_EQ(selectedNodeIfAny(), first);
  EXPECT_EQ(model->selectedVertex, 0);

  selectSceneTreeRowOf(model.get());
  press(vkF3);
  EXPECT_EQ(lastMessage(), "A Part node must be selected for this command");
}

TEST_F(SelectionSteps, TriangleKeysSkipPartsWithoutTrianglesAndStopAtTheLast) {
  selectVertex(*first, 0);
  press(vkF6);
  EXPECT_EQ(selectedNodeIfAny(), last);
  EXPECT_EQ(model->triangleArt.get(), last);
  EXPECT_EQ(model->selectedTriangle, 0);
  press(vkF6);
  EXPECT_EQ(model->selectedTriangle, 1);
  // Remembered after reaching the last triangle, to show that a further F6 leaves the vertex alone
  // too.
  const int vertex = model->selectedVertex;
  press(vkF6);
  EXPECT_EQ(model->triangleArt.get(), last);
  EXPECT_EQ(model->selectedTriangle, 1);
  EXPECT_EQ(model->selectedVertex, vertex);
  // The first press goes back to last's triangle 0, the second past the empty part to first.
  press(vkF5);
  press(vkF5);
  EXPECT_EQ(model->triangleArt.get(), first);
  EXPECT_EQ(selectedNodeIfAny(), first);
}

TEST_F(SelectionSteps, CornerKeysTurnRoundTheTriangleWithTheVertex) {
  selectVertex(*last, 1);
  // Vertex 1 belongs to both triangles of last, so the starting corner is read, not assumed.
  const int corner = model->selectedCorner;
  for (int i = 0; i < 3; ++i) {
    press(vkF7);
    const S_Corner& now =
        model->triangleArt->triangles[unsigned(model->selectedTriangle)].corners[model->selectedCorner];
    EXPECT_EQ(model->selectedVertex, now.vertex);
  }
  EXPECT_EQ(model->selectedCorner, corner);
  // Three steps come back to the start in either direction, so this single step is what fixes the
  // direction of F8.
  press(vkF8);
  EXPECT_EQ(model->selectedCorner, (corner + 1) % 3);
}

TEST_F(SelectionSteps, ThinTrianglesAreFoundWithinTheirTolerance) {
  struct Case {
    Vec3<float> offset;  // of vertex 3 from vertex 2
    bool found;
  };
  // The tolerance applies to each axis, not to the distance: 0.0004 on three axes is about 0.0007
  // long and still counts as thin, while 0.0005 on z alone does not.
  for (const Case& c : {Case{{0.0004f, 0.0004f, 0.0004f}, true}, Case{{0, 0, 0.0005f}, false}}) {
    last->coord.value[3u] = {2 + c.offset.x, 1 + c.offset.y, c.offset.z};
    // Clears the previous round's hit, which could otherwise pass for a new one.
    model->triangleArt.release();
    selectSceneTreeRowOf(model.get());
    findThinTriangle();
    EXPECT_EQ(model->triangleArt.get() == last && model->selectedTriangle == 1, c.found) << c.offset.z;
  }
}

// While the model's control points are animated, and on a selected patch, F6, F7 and F8 choose the
// transform tool's rotation axis and leave the poly-edit selection alone; F5 on a patch asks nothing.
TEST_F(SelectionSteps, FunctionKeysChooseTheRotationAxisOnAnimatedModelsAndPatches) {
  // The transform tool is global, so it is kept here and put back at the end. The checks in
  // between are EXPECTs, which do not leave the test before that happens.
  Ptr<TransformCP> savedTool = g_transformCP;
  g_transformCP = new TransformCP();
  Ptr<NurbsPatch> patch = new NurbsPatch();
  model->build.value.append(patch.get());
  settle();
  struct Case {
    int key;
    bool x, y, z;
  };
  const Case cases[] = {{vkF6, true, false, false}, {vkF7, false, true, false}, {vkF8, false, false, true}};
  model->animCP.value = true;
  selectVertex(*last, 1);
  const int triangle = model->selectedTriangle, corner = model->selectedCorner;
  for (const Node* selected : {static_cast<const Node*>(last), static_cast<const Node*>(patch.get())}) {
    selectSceneTreeRowOf(selected);
    for (const Case& c : cases) {
      press(c.key);
      EXPECT_EQ(g_transformCP->rotAxisX.value, c.x) << c.key;
      EXPECT_EQ(g_transformCP->rotAxisY.value, c.y) << c.key;
      EXPECT_EQ(g_transformCP->rotAxisZ.value, c.z) << c.key;
    }
  }
  // The six key presses above must not have moved the triangle or the corner.
  EXPECT_EQ(model->selectedTriangle, triangle);
  EXPECT_EQ(model->selectedCorner, corner);
  press(vkF5);
  EXPECT_TRUE(messages.requests().empty());
  model->animCP.value = false;
  g_transformCP = savedTool;
}

// Alt Num 0 on a ring build centres the view on its selected ring after the build's own scale,
// rotation and translation.
TEST_F(SelectionSteps, AltNumZeroCentresTheViewOnTheSelectedRing) {
  Ptr<RingBuild> rings = new RingBuild();
  // Ring 1 is the selected one. Ring 0 sits at the origin, which the build would move to (10, 0,
  // 0), so using the wrong ring would show.
  rings->location.value = M_<Vec3<float>>{{0, 0, 0}, {1, 2, 3}};
  rings->orientation.value = M_<Rotation>{Rotation{}, Rotation{}};
  rings->scale.value = {2, 2, 2};
  rings->rotation.value = Rotation{0, 0, 1, 3.14159265f / 2};
  rings->translation.value = {10, 0, 0};
  (*rings->fieldInts())[0u] = 1;
  model->build.value.append(rings.get());
  settle();
  selectSceneTreeRowOf(rings.get());
  press(vkNumpad0, false, true);
  // (1, 2, 3) scaled to (2, 4, 6), turned a quarter about z to (-4, 2, 6), moved to (6, 2, 6).
  EXPECT_NEAR(currentScene->viewCenter.x, -6, 1e-5);
  // The view centre is the negated point, (-6, -2, -6) for (6, 2, 6). The tolerance covers the
  // rounding of the quarter turn.
  EXPECT_NEAR(currentScene->viewCenter.y, -2, 1e-5);
  EXPECT_NEAR(currentScene->viewCenter.z, -6, 1e-5);
  EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
