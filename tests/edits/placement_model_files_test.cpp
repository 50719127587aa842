// A model whose build list uses the tugs and the placing, joining, texture, morph and measure edits:
// its build cycle replays to the same shape each time and the file is written back as it was read.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/quiltex.h"
#include "platform/message_box.h"
#include "tests/core/vector_checks.h"
#include "tests/sceneio/scene_files.h"

namespace {

// Takes one long build list through load, build cycle, save and reload, and then repeats the load
// with an empty distance list in its SineTug. The text carries a %DISTANCE% mark that modelText()
// fills in first. One test compares the vertices of all parts between two cycles, then the saved
// text before and after a reload; the other follows the error that a failing cycle reports and
// checks that building and saving still return.
const char* const kModel =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "version 3.007\n"
    "bnspe FALSE\n"
    "skeleton [ DEF Body Part { morpher [ DEF Shape Morpher {} ] } DEF Limb Part {} DEF Pad Part {} ]\n"
    "build [\n"
    "DEF Shell Stem { staves [8] xDistance [6.283185] bands [6] yDistance [1] sync TRUE xCentred FALSE uWrap "
    "TRUE\n"
    "  part [USE Body]\n"
    "  surface SurfaceGenerator { generator [\n"
    "    CCLathe { curve [-1.5708 1.5708] distance [1.5708] }\n"
    "    SineTug { orientation [0 0 1 0] location [0 1 0] radius [.5] distance [%DISTANCE%] decay [1] "
    "xScale [1] }\n"
    "    SimulSineTug { location 0 1 0 orientation [0 0 1 0 1 0 0 1.5708] distance [.1 .2] radius .5 }\n"
    "    RadialTug { location [0 0 1] displacement [0 .2 0] slope [.5] radius [1] }\n"
    "  ] }\n"
    "}\n"
    "DEF LimbShape Stem { staves [4] xDistance [1] bands [2] yDistance [1] part [USE Limb] }\n"
    "DEF PadShape Stem { staves [4] xDistance [2] bands [2] yDistance [2] part [USE Pad] }\n"
    "Place { translation 0 -1 0 alignY TRUE tranVertex -1 part [USE Pad] }\n"
    "CenterJoint { fromVertex 0 numOf 4 part USE Limb }\n"
    "BranchJoinPosY { location 0 1 0 numOf 4 part [USE Limb] surface SurfaceGenerator { generator [\n"
    "  SurfaceTransform { translation 0 .5 0 } ] } }\n"
    "ProjectOntoTri { location 0 2 0 numOf 4 part [USE Limb] surface USE Pad }\n"
    "PlaceTexture { rotation .5 part [USE Body] }\n"
    "CopyToMorph { part USE Body morpher USE Shape }\n"
    "RelateMorpher { part USE Body }\n"
    "DEF Tape TapeMeasure { baseVertex 1 staves 5 part USE Body }\n"
    "]\n"
    "}\n";

std::string modelText(const char* distance) {
  std::string text = kModel;
  // 10 is the length of the mark. An empty argument leaves an empty distance list while the tug's
  // other lists keep one entry; without the mark in the text, replace() would throw
  // std::out_of_range.
  text.replace(text.find("%DISTANCE%"), 10, distance);
  return text;
}

class PlacementModelFiles : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    // Installed before a test loads its model, because loading already runs a build cycle that can
    // report.
    previousSink = setMessageSink(&messages);
  }
  void TearDown() override {
    setMessageSink(previousSink);
    SceneFiles::TearDown();
  }
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  static M_<Vec3<float>> allVertices(Quiltex& model) {
    M_<Vec3<float>> all;
    for (Art* part : model.flatParts)
      for (const Vec3<float>& p : part->coord.value) all.append(p);
    return all;
  }
};

TEST_F(PlacementModelFiles, TheBuildListReplaysIdenticallyAndWritesBackUnchanged) {
  Quiltex& model = loadModel(modelText(".3"));
  model.runBuildCycle();
  const M_<Vec3<float>> first = allVertices(model);
  ASSERT_GT(first.count, 0);
  for (const Vec3<float>& p : first) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  model.runBuildCycle();
  const M_<Vec3<float>> second = allVertices(model);
  // The counts must match first, as the loop indexes second with first's range.
  ASSERT_EQ(second.count, first.count);
  for (int i = 0; i < first.count; ++i) expectNear(second.data[i], first.data[i]);

  const std::string text = savedScene();
  Quiltex& again = loadModel(text);
  // Building before the second save means the text must survive a reload and a further replay.
  again.runBuildCycle();
  EXPECT_EQ(savedScene(), text);
}

TEST_F(PlacementModelFiles, AnEmptyTugListIsReportedAndTheModelStaysUsable) {
  Quiltex& model = loadModel(modelText(""));
  ASSERT_FALSE(messages.requests().empty()) << "the load's build cycle reports the list";
  // The load has already reported at least once, so only the increase is tested: one message for
  // this cycle. runBuildCycle() has to report the failure itself and let no exception out.
  const std::size_t before = messages.requests().size();
  EXPECT_NO_THROW(model.runBuildCycle());
  ASSERT_EQ(messages.requests().size(), before + 1);
  for (const MessageRequest& request : messages.requests())
    EXPECT_EQ(request.text, "Error in build cycle!\nM_Float Exception");
  EXPECT_NO_THROW(savedScene());
}

}  // namespace
