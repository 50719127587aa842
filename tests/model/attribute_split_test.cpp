// The split of a model's vertices into one vertex per colour (or texture coordinate) for the
// combined render mesh and the POV-Ray mesh; the patch of every selected control point.

#include <gtest/gtest.h>

#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "tests/model/patch_model.h"

namespace {

class AttributeSplit : public ::testing::Test, public ModelFixture {
 protected:
  AttributeSplit() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // A part of six vertices (normals along z) and one of two, coloured by the effect.
  void makeParts(Effect* effect) {
    Part& a = addTop("a", 6);
    Part& b = addTop("b", 2);
    for (Part* part : {&a, &b})
      for (int i = 0; i < part->vertexCount(); ++i) part->normal.value.append({0, 0, 1});
    a.coordGroup.value = M_<int>{4};
    model->effect.set(effect);
    model->rebuildParts();
  }

  static void corner(S_Triangle& triangle, int c, Art& owner, int vertex, int entry) {
    triangle.corners[c] = S_Corner{&owner, vertex, entry};
  }
};

TEST_F(AttributeSplit, AVertexOfTwoColoursGetsOneCopyAndASharedEntryKeepsBothVertices) {
  Ptr<ColorEffect> colours = new ColorEffect();
  for (int i = 0; i < 10; ++i) colours->color.value.append(Color3f{float(i) / 10, 0, 0});
  makeParts(colours.get());
  Art& a = model->flatPart(0);
  Art& b = model->flatPart(1);
  S_Triangle first, second, third;
  corner(first, 0, a, 5, 2), corner(first, 1, a, 0, 0), corner(first, 2, a, 1, 1);
  corner(second, 0, a, 5, 7), corner(second, 1, a, 1, 1), corner(second, 2, a, 2, 3);
  corner(third, 0, a, 3, 2), corner(third, 1, a, 5, 7),
      corner(third, 2, b, 1, 9);  // entry 2 again, on vertex 3
  a.triangles.append(first), a.triangles.append(second), a.triangles.append(third);
  M_<int> index;
  index.resize(12);
  for (int& entry : index) entry = -1;
  model->splitRenderMeshAttributes(index);
  // Vertex 5 keeps colour 2 and its copy (a's vertex 6) takes colour 7; vertex 3 takes colour 2 itself.
  EXPECT_EQ(index, (M_<int>{5, 0, 1, -1, 6, 1, 2, -1, 3, 6, 8, -1}));
  EXPECT_EQ(a.splitSources, (M_<int>{5}));
  EXPECT_EQ(a.vertexCount(), 7);
  EXPECT_EQ(a.normal.value.count, 7);
  EXPECT_EQ(a.vertexColors[6u], colours->color.value[7u]);
  EXPECT_EQ(a.vertexColors[3u], colours->color.value[2u]);
  // Groups: vertices 0-3 in group 0, the rest of a in 1, b in 2; the copy takes its vertex's group.
  EXPECT_EQ(a.vertexGroupIds, (M_<int>{0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(b.vertexGroupIds, (M_<int>{2, 2}));
  EXPECT_EQ(b.firstVertex, 7);

  M_<int> tooShort;
  tooShort.resize(5);
  EXPECT_THROW(model->splitPovMeshAttributes(tooShort), M_<int>*);
}

TEST_F(AttributeSplit, AMonoColourModelSplitsByItsOwnColours) {
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  for (int i = 0; i < 8; ++i) mono->color.value.append(Color3f{1, 1, float(i) / 8});
  makeParts(mono.get());
  Art& a = model->flatPart(0);
  S_Triangle t;
  corner(t, 0, a, 0, 0), corner(t, 1, a, 1, 1), corner(t, 2, a, 0, 4);
  a.triangles.append(t);
  M_<int> index;
  index.resize(3);
  model->splitPovMeshAttributes(index);
  EXPECT_EQ(index, (M_<int>{0, 1, 6}));
  EXPECT_EQ(a.vertexColors[6u], mono->color.value[4u]);
}

TEST_F(AttributeSplit, AModelWithoutEffectLeavesTheIndexListAlone) {
  addTop("a", 3);
  model->rebuildParts();
  addOwnTriangle(model->flatPart(0), 0, 1, 2);
  M_<int> index{7, 8, 9, -1};
  model->splitRenderMeshAttributes(index);
  EXPECT_EQ(index, (M_<int>{7, 8, 9, -1}));
}

class SelectedPoints : public ::testing::Test, public PatchModel {
 protected:
  SelectedPoints() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  ~SelectedPoints() override { selectedControlPoints.resize(0); }
};

TEST_F(SelectedPoints, EverySelectedPointNamesItsPatchAndObjectFlagsClear) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  a.object.value = b.object.value = true;
  selectedControlPoints.resize(0);
  selectedControlPoints.append(ControlPoint{&b, 2});
  selectedControlPoints.append(ControlPoint{&a, 8});
  M_<NurbsPatch*> map;
  model->mapSelectedPointsToPatches(map);
  ASSERT_EQ(map.count, 18);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(map[unsigned(i)], i == 11 ? &b : i == 8 ? &a : nullptr) << i;
  model->clearPatchObjectFlags();
  EXPECT_FALSE(a.object.value);
  EXPECT_FALSE(b.object.value);
}

}  // namespace
