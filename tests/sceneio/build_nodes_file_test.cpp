// A model whose parts come from a NURBS lathe, a bendy lathe, a ring build, a subdivision surface
// and a NURBS line: read, built by the load, and written back the same after one save.

#include <gtest/gtest.h>

#include <string>

#include "builds/nurbs_line_build.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nurbs/nurbs_patch.h"
#include "tests/sceneio/scene_files.h"

namespace {

// None of the four parts holds geometry of its own: each gets its vertices from the build entry
// that names it with USE, while the NurbsLine names no part. The order of the skeleton (vase,
// tube, rings, cube) fixes the indices 0 to 3 that the test uses on flatParts.
const char* const kBuiltModel =
    "#VRML V2.0 utf8\n"
    "Scene { version 3.007 children [\n"
    "DEF Figure Quiltex {\n"
    "version 3.007\n"
    "bnspe FALSE\n"
    "effect ColorEffect {}\n"
    "skeleton [ DEF vase Part {} DEF tube Part {} DEF rings Part {} DEF cube Part {} ]\n"
    "build [\n"
    "NurbsLathe { part USE vase staves 8 bands 4 }\n"
    "BendyLathe { part USE tube translation 1 0 0 staves 8 bands 6 }\n"
    "RingBuild { scaleX [0 0, .25 .3, 0 0] scaleZ [0 0, .2 .25, 0 0]\n"
    "  orientation [0 0 1 0, 0 0 1 0, 0 0 1 0] location [0 0 0, 0 .5 0, 0 1 0] staves 8 part [USE rings] }\n"
    "Subdivision { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] coordIndex [0 1 3 2] cycle 2 part USE cube }\n"
    "NurbsLine { point [0 0 0, 2 4 0, 4 0 0] weight [1 2 1] color [1 0 0, 0 1 0, 0 0 1] steps 8 }\n"
    "]\n"
    "}\n"
    "] }\n";

class BuildNodeFiles : public SceneFiles {
 protected:
  std::string loadAndSave(const std::string& text) {
    String error;
    EXPECT_TRUE(loadSceneFile(write("built.qltx", text), error)) << error.text();
    // The header goes in first and the scene is written behind it, so the returned text can be
    // loaded again as a complete file.
    String out = "#VRML V2.0 utf8\n";
    currentScene->writeVrml(out, 0);
    return out.text();
  }

  static Quiltex& model() {
    for (Node* node : currentScene->children.value)
      if (Quiltex* found = asModel(node)) return *found;
    throw "no model";
  }
};

TEST_F(BuildNodeFiles, EveryBuildReadsBuildsAndWritesBackUnchanged) {
  const std::string first = loadAndSave(kBuiltModel);
  Quiltex& built = model();
  ASSERT_EQ(built.flatParts.count, 4);
  for (Art* part : built.flatParts) {
    SCOPED_TRACE(part->name.text());
    EXPECT_GT(part->coord.value.count, 0);
    EXPECT_GT(part->triangles.count, 0);
  }
  // The first and last cross-sections are scaled to 0 0 and give one vertex each; the middle one
  // gives one per stave, so 1 + 8 + 1 = 10.
  EXPECT_EQ(built.flatParts[2u]->coord.value.count, 1 + 8 + 1);
  // Two cycles split the one quad into 4 and then 16 quads, each drawn as two triangles, which
  // makes 32.
  EXPECT_EQ(built.flatParts[3u]->triangles.count, 2 * 16);
  // The rational line keeps its weights and draws 8 samples and its end point.
  ASSERT_EQ(built.nurbsLines.count, 1);
  EXPECT_EQ(built.nurbsLines[0u]->weight.value, (M_<float>{1, 2, 1}));
  IndexedLineSet* lines = lineSetOf(built.lineShape.get());
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(static_cast<Coordinate*>(lines->coord.value.get())->point.value.count, 9);

  const std::string second = loadAndSave(first);
  // The first saved text is the reference, not kBuiltModel, because a save already changes the
  // layout, for example by dropping the commas.
  EXPECT_EQ(second, first);
  EXPECT_NE(first.find("point [0 0 0 2 4 0 4 0 0]\nweight [1 2 1]"), std::string::npos) << first;
}

}  // namespace
