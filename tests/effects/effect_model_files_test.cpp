// Models whose Stems mould their parts through the coordinate effects: the effects read from the
// file shape the parts in the build cycle, and the file is written back as it was read. A model with
// a Stem of every grid kind (a plain grid with poles painted by a colour sweep, a wrapped and
// mirrored tube, a grid following a lathe, a grid of cells) lays the same in every cycle.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/color_effect.h"
#include "model/quiltex.h"
#include "tests/sceneio/scene_files.h"

namespace {

// The lathe comes first in the generator list and the tested effects follow it; further build
// nodes go after the Stem. The grid is 2 pi wide, one full turn, and wraps, so it has 8 columns
// rather than 9.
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

// One node of each kind with settings that reach the moulded grid or its surroundings. The result
// has no simple closed form, so the test using it checks counts, finite values and the written
// text.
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

// Fills both markers. The lengths 9 and 8 are those of the marker texts and must change with them.
// A missing marker makes replace() throw, because find() then returns npos.
std::string modelText(const std::string& effects, const std::string& builds) {
  std::string text = kLatheModel;
  text.replace(text.find("%EFFECTS%"), 9, effects);
  text.replace(text.find("%BUILDS%"), 8, builds);
  return text;
}

// Each Stem builds into its own part, so the vertex and triangle counts of the grid kinds can be
// checked separately by part index.
const char* const kStemModel =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "version 3.007\n"
    "bnspe FALSE\n"
    "effect ColorEffect {}\n"
    "skeleton [ DEF A Part {} DEF B Part {} DEF C Part {} DEF D Part {} ]\n"
    "build [\n"
    "DEF Poles Stem { staves [6] xDistance [1] bands [3] yDistance [1] beginSP TRUE endSP TRUE uWrap FALSE "
    "part [USE A]\n"
    "  textureMapper [ ColorSweep { color [1 0 0 0 0 1] distance [1] } ] }\n"
    "DEF Tube Stem { staves [8] xDistance [6.283185] bands [4] yDistance [2] uWrap TRUE mirror TRUE "
    "xCentred FALSE part [USE B] }\n"
    "DEF Lathe Stem { staves [8] xDistance [6.283185] bands [3 2] sync TRUE xCentred FALSE uWrap TRUE "
    "part [USE C]\n"
    "  surface SurfaceGenerator { generator [ CCLathe { curve [-1.5708 0 1.5708] distance [1 1] } ] } }\n"
    "DEF Cells Stem { cells 2 1 staves [4 4 2 3 3 4] bands [4 2 4 4 3] xDistance [0 .5 1] yDistance [0 1] "
    "part [USE D] }\n"
    "]\n"
    "}\n";

// A textured model: a mirrored grid projected through its TextureMapper, and a Stem copying that part.
const char* const kTexturedStemModel =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "version 3.007\n"
    "bnspe FALSE\n"
    "effect TextureEffect {}\n"
    "skeleton [ DEF A Part {} DEF B Part {} ]\n"
    "build [\n"
    "DEF Half Stem { staves [4] xDistance [1] bands [2] yDistance [1] mirror TRUE xCentred FALSE uWrap FALSE "
    "add FALSE "
    "part [USE A]\n"
    "  textureMapper [ TextureMapper { autoSize3d TRUE } ] }\n"
    "DEF Copy Stem { add FALSE source [USE A] part [USE B] }\n"
    "]\n"
    "}\n";

class EffectModelFiles : public SceneFiles {
 protected:
  // The index follows the order of the parts in the skeleton list: 0 is A, or Body in the lathe
  // model.
  static Art& part(Quiltex& model, int i) { return *model.flatParts[unsigned(i)]; }
};

TEST_F(EffectModelFiles, ASynchronisedLatheMouldsItsStemOntoTheSphere) {
  Quiltex& model = loadModel(modelText("", ""));
  model.runBuildCycle();
  const M_<Vec3<float>>& coord = part(model, 0).coord.value;
  // Eight wrapped columns times seven rows, since six bands have seven edges.
  ASSERT_EQ(coord.count, 8 * 7);
  // The sphere has radius 1 and centre (0, 1, 0), so it touches y = 0 at its lowest point.
  for (const Vec3<float>& p : coord) EXPECT_NEAR(std::hypot(p.x, p.y - 1, p.z), 1, 1e-4f);
  EXPECT_NEAR(coord[0u].y, 0, 1e-5f);
  // Height along the arc is 1 - cos(s). The synchronised rows reach s = pi / 2 and so y = 1; with
  // the Stem's own yDistance of 1 they would stop near 0.46.
  EXPECT_NEAR(coord[unsigned(coord.count - 1)].y, 1, 1e-4f) << "rows run the whole quarter arc";
}

TEST_F(EffectModelFiles, EveryEffectReadsBuildsAndWritesBackUnchanged) {
  Quiltex& model = loadModel(modelText(kEveryEffect, kEvolve));
  model.runBuildCycle();
  ASSERT_EQ(part(model, 0).coord.value.count, 8 * 7);
  for (const Vec3<float>& p : part(model, 0).coord.value)
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // The text is saved after a build, then loaded, built and saved again. A value that changes in
  // reading, building or writing shows up as a difference between the two texts.
  const std::string first = savedScene();
  Quiltex& again = loadModel(first);
  again.runBuildCycle();
  EXPECT_EQ(savedScene(), first);
}

TEST_F(EffectModelFiles, StemsOfEveryGridKindBuildReplayAndWriteBackUnchanged) {
  Quiltex& model = loadModel(kStemModel);
  model.runBuildCycle();
  // Six staves without wrapping give 7 columns. Three bands have 4 rows, but the first and last
  // shrink to single poles, leaving 2 * 7 + 2 = 16 vertices.
  EXPECT_EQ(part(model, 0).coord.value.count, 2 * 7 + 2);
  // The middle band has 6 quads, hence 12 triangles, and each pole adds a fan of 6.
  EXPECT_EQ(part(model, 0).triangles.count, 12 + 2 * 6);
  // The wrapped tube has 8 columns and 5 rows, and the mirror doubles these 40 vertices.
  EXPECT_EQ(part(model, 1).coord.value.count, 2 * 8 * 5);
  // The band list [3 2] adds up to 5 bands, so 6 rows of 8 wrapped columns.
  EXPECT_EQ(part(model, 2).coord.value.count, 8 * 6);
  EXPECT_GT(part(model, 3).triangles.count, 0);
  auto* colours = dynamic_cast<ColorEffect*>(part(model, 0).effectiveEffect);
  ASSERT_NE(colours, nullptr);
  // The entry is looked up through firstEntry because the parts share one colour list. Red is the
  // first colour of the sweep.
  EXPECT_EQ(colours->color.value[unsigned(part(model, 0).firstEntry)], (Color3f{1, 0, 0}))
      << "the sweep paints the grid";

  M_<Vec3<float>> firstCycle[4];
  for (int i = 0; i < 4; ++i) firstCycle[i] = part(model, i).coord.value;
  // A second cycle must start afresh: if it moulded the results of the first, or added to them,
  // positions or counts would differ.
  model.runBuildCycle();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(part(model, i).coord.value, firstCycle[i]) << "part " << i;

  const std::string first = savedScene();
  Quiltex& again = loadModel(first);
  again.runBuildCycle();
  EXPECT_EQ(savedScene(), first);
}

TEST_F(EffectModelFiles, MirroredTexturedGridsAndCopiedPartsReplayAndWriteBackUnchanged) {
  Quiltex& model = loadModel(kTexturedStemModel);
  model.runBuildCycle();
  // Four staves and two bands without wrapping give 5 * 3 = 15 vertices, doubled by the mirror.
  // The 8 quads make 16 triangles, doubled likewise.
  ASSERT_EQ(part(model, 0).coord.value.count, 2 * 5 * 3);
  EXPECT_EQ(part(model, 0).triangles.count, 2 * 16);
  // The copying Stem has no grid of its own, so its part must match the finished source, mirrored
  // half included.
  EXPECT_EQ(part(model, 1).coord.value, part(model, 0).coord.value);
  EXPECT_EQ(part(model, 1).triangles.count, 2 * 16);

  M_<Vec3<float>> firstCycle[2];
  for (int i = 0; i < 2; ++i) firstCycle[i] = part(model, i).coord.value;
  model.runBuildCycle();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(part(model, i).coord.value, firstCycle[i]) << "part " << i;

  // The copied part and the projected texture go through the same save, reload and rebuild, so the
  // written text must also be stable for a part made from another part.
  const std::string first = savedScene();
  Quiltex& again = loadModel(first);
  again.runBuildCycle();
  EXPECT_EQ(savedScene(), first);
}

}  // namespace
