// A model shaped by Bezier curves: Stems moulded by the seven Bezier effects and a BezierPatch, and
// a Bezier lathe, a cylinder and a cone built into parts. The file reads, builds, builds again to the
// same vertices, and is written back the same after one save.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "builds/bezier_lathe_build.h"
#include "model/quiltex.h"
#include "tests/sceneio/scene_files.h"

namespace {

// The lists in this text have to agree with one another. Neighbouring segments share a point, so
// the lathe's nopfs [3 3] stands for 3 + 3 - 1 = 5 points, and the BezierPatch of dim [3 3] needs
// nine points and nine weights. Each of the six builds has a part to itself, so an empty part
// points to the one build that failed.
const char* const kBezierModel =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "version 3.007\n"
    "bnspe FALSE\n"
    "skeleton [ DEF Body Part {} DEF Sheet Part {} DEF Ribbon Part {} DEF Vase Part {} DEF Tube Part {}\n"
    "  DEF Funnel Part {} ]\n"
    "build [\n"
    "DEF Shell Stem { staves [8] xDistance [1] bands [6] yDistance [1] xCentred FALSE part [USE Body]\n"
    "  surface SurfaceGenerator { generator [\n"
    "    BezierLathe { point [.1 0 .5 .2 .5 .8 .3 1] nopfs [4] }\n"
    "    BezierScale { bPosX TRUE bNegZ TRUE posX .5 negZ .5 point [.5 0 .6 .5 .4 1] nopfs [3] }\n"
    "    BezierCircumScale { centerOffset .1 level .5 point [.5 0 .6 1 .5 2 .6 3] nopfs [4] }\n"
    "    BezierShift { negDecay .5 posDecay .5 point [0 0 .1 .5 0 1] nopfs [3] }\n"
    "    BezierTwist { location 0 .2 0 point [0 0 .25 1] nopfs [2] }\n"
    "    BezierBend { location 0 0 0 point [0 0 0 0 .5 .2 0 1 .5] nopfs [3] }\n"
    "  ] }\n"
    "}\n"
    "DEF Mapped Stem { staves [4] xDistance [1] bands [4] yDistance [1] xCentred FALSE part [USE Sheet]\n"
    "  surface SurfaceGenerator { generator [\n"
    "    BezierPatch { point [0 0 0 .5 0 .2 1 0 0 0 .5 .2 .5 .5 .5 1 .5 .2 0 1 0 .5 1 .2 1 1 0]\n"
    "      weight [1 1 1 1 2 1 1 1 1] dim [3 3] zone [0 0] }\n"
    "  ] }\n"
    "}\n"
    "DEF Band Stem { staves [6] xDistance [6.283185] bands [3] yDistance [1] xCentred FALSE uWrap TRUE\n"
    "  part [USE Ribbon]\n"
    "  surface SurfaceGenerator { generator [\n"
    "    BezierTape { point [.3 0 .4 .5 .3 1] nopfs [3] }\n"
    "  ] }\n"
    "}\n"
    "BezierLatheBuild { point [0 0 .3 .25 .3 .5 .2 .75 .25 1] nopfs [3 3] bands [4 2] staves 8\n"
    "  translation 1 0 0 part USE Vase }\n"
    "CylinderBuild { staves 8 bands 2 topBands 2 baseBands 1 translation -1 0 0 part USE Tube }\n"
    "ConeBuild { staves 8 bands 3 topRad .1 height .8 part USE Funnel }\n"
    "]\n"
    "}\n";

class BezierModelFiles : public SceneFiles {
 protected:
  // Every part's vertices, part after part.
  static std::vector<Vec3<float>> vertices(Quiltex& model) {
    // Returns copies, since another cycle or another load replaces the lists they come from. Parts
    // are taken in model order, so a comparison also covers the order of parts and of the vertices
    // in them.
    std::vector<Vec3<float>> all;
    for (Art* part : model.flatParts)
      for (const Vec3<float>& p : part->coord.value) all.push_back(p);
    return all;
  }
};

TEST_F(BezierModelFiles, BezierShapedPartsReadBuildRebuildAndWriteBackUnchanged) {
  Quiltex& model = loadModel(kBezierModel);
  model.runBuildCycle();
  ASSERT_EQ(model.flatParts.count, 6);
  for (Art* part : model.flatParts) {
    SCOPED_TRACE(part->name.text());
    EXPECT_GT(part->coord.value.count, 0);
    EXPECT_GT(part->triangles.count, 0);
    // A NaN is unequal even to itself and would make the comparisons below fail without telling
    // why, so the check for finite values comes first.
    for (const Vec3<float>& p : part->coord.value)
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  // The lathe follows the three Stems in the build list, hence index 3.
  auto* lathe = dynamic_cast<BezierLatheBuild*>(model.build.value[3u].get());
  ASSERT_NE(lathe, nullptr);
  EXPECT_EQ(lathe->patches.count, 2);
  ASSERT_NE(lathe->seamJoin.get(), nullptr);

  const std::vector<Vec3<float>> built = vertices(model);
  model.runBuildCycle();
  // Compared exactly and without a tolerance: a repeated cycle must start from the same input and
  // must not build upon the mesh of the last one.
  EXPECT_EQ(vertices(model), built) << "a second build cycle gives the same vertices";

  const std::string first = savedScene();
  Quiltex& again = loadModel(first);
  again.runBuildCycle();
  EXPECT_EQ(vertices(again), built) << "the saved model builds the same vertices";
  // The second text is compared with the first saved one and not with the source, whose layout the
  // writer need not keep. It is saved after a build, so building must not change what is written.
  EXPECT_EQ(savedScene(), first);
}

}  // namespace
