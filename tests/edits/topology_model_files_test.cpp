// A model whose build list swaps, splits, generates triangles and moves vertices in a cylinder, with
// the structure nodes beside it: it replays the same way every time and is written back as read;
// a list that does not fit is reported and the model stays usable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/quiltex.h"
#include "platform/message_box.h"
#include "tests/sceneio/scene_files.h"

namespace {

const char* const kBase =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "bnspe FALSE\n"
    "effect ColorEffect {}\n"
    "skeleton [ DEF Body Part {} DEF Limb Part {} ]\n"
    "build [\n"
    "Stem { staves [4] xDistance [2] bands [3] yDistance [2] part [USE Body] }\n"
    "Stem { staves [2] xDistance [1] bands [2] yDistance [1] part [USE Limb] }\n"
    "%EDITS%"
    "]\n"
    "}\n"
    "MirrorGroup { mirrorEdit [ MirrorEdit { part [USE Body USE Limb] } ] }\n"
    "FuseSurface { baseCoord [.5 .5] numOf 2 bond FALSE srcMatch [1 2] dstMatch [3 4] }\n";

std::string modelWith(const std::string& edits) {
  std::string text = kBase;
  text.replace(text.find("%EDITS%"), 7, edits);
  return text;
}

// Every part's vertices and triangles as text: what a replay must give again.
std::string meshOf(Quiltex& model) {
  std::string text;
  for (Art* part : model.flatParts) {
    text += std::string(part->name.text()) + "\n";
    for (const Vec3<float>& p : part->coord.value)
      text += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    for (const S_Triangle& t : part->triangles)
      for (const S_Corner& c : t.corners)
        text += std::string(c.owner->name.text()) + std::to_string(c.vertex) + "/" +
                std::to_string(c.effectIndex) + " ";
    text += "\n";
  }
  return text;
}

bool sameVertex(const S_Corner& a, const S_Corner& b) {
  return a.owner == b.owner && a.vertex == b.vertex;
}

class TopologyModelFiles : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    previousSink = setMessageSink(&messages);
  }
  void TearDown() override {
    setMessageSink(previousSink);
    SceneFiles::TearDown();
  }

  // The edits, their corners found on the Stems' mesh: the diagonal of Body's first two triangles
  // that share an edge, a split of the first corner, a triangle over three of Body's corners on
  // distinct vertices, and Body's vertices in a cylinder moved to Limb.
  std::string editsFor(Quiltex& base) {
    Art& body = *base.flatParts[0u];
    std::string swap;
    for (int t = 1; t < body.triangles.count && swap.empty(); ++t)
      for (int k = 0; k < 3 && swap.empty(); ++k) {
        int on = 0, off = -1;
        for (int j = 0; j < 3; ++j) {
          const S_Corner& corner = body.triangles[unsigned(t)].corners[j];
          const bool onEdge = sameVertex(corner, body.triangles[0u].corners[k]) ||
                              sameVertex(corner, body.triangles[0u].corners[(k + 1) % 3]);
          on += onEdge ? 1 : 0;
          if (!onEdge) off = j;
        }
        if (on == 2) swap = std::to_string((k + 2) % 3) + " " + std::to_string(t * 3 + off);
      }
    EXPECT_FALSE(swap.empty()) << "two of Body's triangles share an edge";
    return "SwapTriDivide { corner [" + swap +
           "] part USE Body }\n"
           "SplitTri { corner [0 4] part USE Body }\n"
           "GenPoly { vertex [0 1 5] part USE Body }\n"
           "DEF Take TransferBCyl { radius 1.5 height 3 orientation 1 0 0 1.5708 group 0 source USE Body "
           "dest USE Limb }\n"
           "PolyToNurbs { spreadRes 50 original USE Body }\n"
           "ExitBuild { enabled FALSE }\n";
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(TopologyModelFiles, TheEditsReplayTheSameEachTimeAndWriteBackUnchanged) {
  Quiltex& base = loadModel(modelWith(""));
  const std::string baseMesh = meshOf(base);
  const std::string edits = editsFor(base);
  Quiltex& model = loadModel(modelWith(edits));
  for (const MessageRequest& request : messages.requests()) ADD_FAILURE() << request.text;
  // The colour entries settle after the load's cycle; from then on every replay is the same.
  model.runBuildCycle();
  const std::string first = meshOf(model);
  EXPECT_NE(first, baseMesh);
  for (int cycle = 0; cycle < 3; ++cycle) {
    model.runBuildCycle();
    EXPECT_EQ(meshOf(model), first) << "cycle " << cycle;
  }
  EXPECT_GT(model.flatParts[1u]->weight.value.count, 0) << "the cylinder's group";
  const std::string text = savedScene();
  Quiltex& again = loadModel(text);
  again.runBuildCycle();
  EXPECT_EQ(meshOf(again), first);
  EXPECT_EQ(savedScene(), text);
  for (const char* kept : {"MirrorEdit", "FuseSurface{", "srcMatch [1 2]", "PolyToNurbs", "ExitBuild"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
}

struct BadEdit {
  const char* name;
  const char* edit;
  const char* report;
};

class BadEditLists : public TopologyModelFiles, public ::testing::WithParamInterface<BadEdit> {};

TEST_P(BadEditLists, AreReportedAndThePartKeepsTheMeshTheStemsMade) {
  Quiltex& base = loadModel(modelWith(""));
  const std::string baseMesh = meshOf(base);
  ASSERT_TRUE(messages.requests().empty());
  Quiltex& model = loadModel(modelWith(GetParam().edit));
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, std::string("Error in build cycle!\n") + GetParam().report);
  EXPECT_EQ(meshOf(model), baseMesh);
  EXPECT_NO_THROW(model.runBuildCycle());
  EXPECT_NO_THROW(savedScene());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BadEditLists,
    ::testing::Values(
        BadEdit{"swapOdd", "SwapTriDivide { corner [0 3 1] part USE Body }\n", "M_Int Exception"},
        BadEdit{"swapOutside", "SwapTriDivide { corner [0 9999] part USE Body }\n", "M_Int Exception"},
        BadEdit{"splitOutside", "SplitTri { corner [9999] part USE Body }\n", "M_Int Exception"},
        BadEdit{"generateTwo", "GenPoly { vertex [0 1] part USE Body }\n", "M_Int Exception"},
        BadEdit{"cylinderTwice", "TransferBCyl { in FALSE vertex [1 1] source USE Body dest USE Limb }\n",
                "M_Int Exception"},
        BadEdit{"cylinderGroupCount",
                "TransferBCyl { numOfGroups -1 groupingHeight 1 source USE Body dest USE Limb }\n",
                "TransferBCyl Exception"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
