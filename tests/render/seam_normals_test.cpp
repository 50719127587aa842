// The normals a model's render mesh draws along the seams of closed surfaces: the two sides of a seam
// take one normal, in a model that keeps its meshes and in one that rebuilds them from its builds
// alike, while an edge where two patches meet stays sharp.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "builds/cylinder_cone_builds.h"
#include "builds/sphere_torus_builds.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_mesh.h"
#include "tests/model/model_fixture.h"
#include "tests/render/recording_device.h"

namespace {

class SeamNormals : public RecordingDeviceTest, public ModelFixture {
 public:
  SeamNormals() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  template <class T>
  T& addBuild(Art& target) {
    Ptr<T> build = new T();
    model->build.value.append(build.get());
    build->part.set(&target);
    return *build;
  }

 protected:
  // The model meshed from its builds, then drawn: kept meshes (bnspe on) as one made with "new"
  // keeps them, or meshes the build cycle makes again every time (bnspe off, as older files have).
  void meshedAndDrawn(bool keepsMeshes = true) {
    model->effect.set(Ptr<Node>(new ColorEffect));
    model->rebuildParts();
    model->linkMirrorPartners();
    model->bnspe.set(keepsMeshes);
    model->runBuildCycle();
    rebuildModelMesh(*model);
  }
};

bool samePlace(const Vec3<float>& a, const Vec3<float>& b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

float dot(const Vec3<float>& a, const Vec3<float>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Calls back for every two vertices of the part that stand at one place, with whether one patch
// made both.
void forVerticesAtOnePlace(const Art& part, const std::function<void(int, int, bool)>& each) {
  const M_<NurbsPatch*>& owners = part.vertexPatches.count > 0 ? part.vertexPatches : part.meshedPatches;
  const int count = owners.count;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (samePlace(part.coord.value[unsigned(i)], part.coord.value[unsigned(j)]))
        each(i, j, owners.data[i] == owners.data[j]);
}

struct ClosedShape {
  const char* name;
  std::function<void(SeamNormals&, Art&)> build;
};

void PrintTo(const ClosedShape& shape, std::ostream* out) {
  *out << shape.name;
}

class ClosedShapes : public SeamNormals, public testing::WithParamInterface<std::tuple<ClosedShape, bool>> {};

// A torus (closed both ways), a sphere (closed around, its poles single vertices) and a cylinder's
// side (closed around, its caps patches of their own) meshed with a vertex at each end of every seam.
TEST_P(ClosedShapes, BothSidesOfASeamTakeOneNormal) {
  Part& part = addTop("shape", 0);
  std::get<0>(GetParam()).build(*this, part);
  meshedAndDrawn(std::get<1>(GetParam()));
  ASSERT_EQ(part.normal.value.count, part.coord.value.count);
  int seamPairs = 0;
  forVerticesAtOnePlace(part, [&](int i, int j, bool onePatch) {
    if (!onePatch) return;
    ++seamPairs;
    const Vec3<float>& a = part.normal.value[unsigned(i)];
    const Vec3<float>& b = part.normal.value[unsigned(j)];
    EXPECT_GT(dot(a, b), 0.99999f) << "vertices " << i << " and " << j;
    EXPECT_NEAR(dot(a, a), 1, 1e-5f);
  });
  EXPECT_GT(seamPairs, 0) << "the mesh has its seam";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosedShapes,
    testing::Combine(
        testing::Values(ClosedShape{"torus", [](SeamNormals& t, Art& part) { t.addBuild<TorusBuild>(part); }},
                        ClosedShape{"sphere", [](SeamNormals& t, Art& part) { t.addBuild<SphereBuild>(part); }},
                        ClosedShape{"cylinder",
                                    [](SeamNormals& t, Art& part) { t.addBuild<CylinderBuild>(part); }}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<ClosedShape, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "KeptMesh" : "RebuiltMesh");
    });

// Where a cylinder's side meets a cap, each patch keeps its own normal: the rim stays a sharp edge.
TEST_F(SeamNormals, TheRimWhereACylindersSideMeetsItsCapStaysSharp) {
  Part& part = addTop("can", 0);
  addBuild<CylinderBuild>(part);
  meshedAndDrawn();
  int rimPairs = 0;
  forVerticesAtOnePlace(part, [&](int i, int j, bool onePatch) {
    if (onePatch) return;
    ++rimPairs;
    EXPECT_LT(std::fabs(dot(part.normal.value[unsigned(i)], part.normal.value[unsigned(j)])), 0.1f)
        << "vertices " << i << " and " << j;
  });
  EXPECT_GT(rimPairs, 0) << "the caps are meshed";
}

}  // namespace
