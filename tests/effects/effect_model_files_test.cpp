// Models whose Stems mould their parts through the coordinate effects: the effects read from the
// file shape the parts in the build cycle, and the file is written back as it was read.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/quiltex.h"
#include "tests/sceneio/scene_files.h"

namespace {

const char* const kLatheModel =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "version 3.007\n"
    "bnspe FALSE\n"
    "skeleton [ DEF Body Part {} DEF Copy Part {} ]\n"
    "build [\n"
    "DEF Shell Stem { staves [8] xDistance [6.283185] bands [6] yDistance [1] sync TRUE xCentred FALSE uWrap "
    "TRUE\n"
    "  part [USE Body]\n"
    "  surface SurfaceGenerator { generator [\n"
    "    CCLathe { curve [-1.5708 1.5708] distance [1.5708] }\n"
    "    %EFFECTS%\n"
    "  ] }\n"
    "}\n"
    "%BUILDS%\n"
    "]\n"
    "}\n";

const char* const kEveryEffect =
    "CCScale { bPosX TRUE posX 2 curve [0 0] distance [5] baseRad 2 }\n"
    "CCTranslate { location 0 -5 0 curve [0 .5] distance [1] }\n"
    "CCRingScale { location 0 -5 0 curve [0 0] distance [1] }\n"
    "CCBend { location 0 3 0 curve [0 .5] distance [1] yAngle [0] }\n"
    "ECScale { bNegZ TRUE point [0 0 .1 .5] tangent [1.570796 1.089909] }\n"
    "ECShift { point [0 0 .1 .5] tangent [1.570796 1.089909] }\n"
    "ECTwist { point [0 0 1 2] tangent [.995382 1.29955] }\n"
    "ECBend { location 0 4 0 point [0 0 .1 .5] tangent [1.570796 1.089909] yAngle [0] }\n"
    "SurfaceTransform { translation 0 1 0 }\n";

const char* const kEvolve =
    "EvolveCoord { point [0 -5 0 5] tangent [1.570796 1.570796] source [USE Body] part [USE Copy] }\n";

std::string modelText(const std::string& effects, const std::string& builds) {
  std::string text = kLatheModel;
  text.replace(text.find("%EFFECTS%"), 9, effects);
  text.replace(text.find("%BUILDS%"), 8, builds);
  return text;
}

class EffectModelFiles : public SceneFiles {
 protected:
  static Art& part(Quiltex& model, int i) { return *model.flatParts[unsigned(i)]; }
};

TEST_F(EffectModelFiles, ASynchronisedLatheMouldsItsStemOntoTheSphere) {
  Quiltex& model = loadModel(modelText("", ""));
  model.runBuildCycle();
  const M_<Vec3<float>>& coord = part(model, 0).coord.value;
  ASSERT_EQ(coord.count, 8 * 7);
  for (const Vec3<float>& p : coord) EXPECT_NEAR(std::hypot(p.x, p.y - 1, p.z), 1, 1e-4f);
  EXPECT_NEAR(coord[0u].y, 0, 1e-5f);
  EXPECT_NEAR(coord[unsigned(coord.count - 1)].y, 1, 1e-4f) << "rows run the whole quarter arc";
}

TEST_F(EffectModelFiles, EveryEffectReadsBuildsAndWritesBackUnchanged) {
  Quiltex& model = loadModel(modelText(kEveryEffect, kEvolve));
  model.runBuildCycle();
  ASSERT_EQ(part(model, 0).coord.value.count, 8 * 7);
  for (const Vec3<float>& p : part(model, 0).coord.value)
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  const std::string first = savedScene();
  Quiltex& again = loadModel(first);
  again.runBuildCycle();
  EXPECT_EQ(savedScene(), first);
}

}  // namespace
