// A model file with a Subdivision, a patch holding a FuseSurface, a PolyToNurbs and a BezierPatch:
// it replays to the same mesh every time and is written back as read.

#include <gtest/gtest.h>

#include <string>

#include "model/quiltex.h"
#include "platform/message_box.h"
#include "tests/sceneio/scene_files.h"

namespace {

// Loads the scene text below, runs the build cycle and flattens the resulting parts into a string
// that later cycles, and a model loaded from the saved scene, must reproduce. The fixture swaps in
// a recording message sink before loading, so a message raised by the load fails the test with its
// own text. The scene is saved only after the cycles have run, so the written text has to stay the
// same through replaying and reloading.
const char* const kModel =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "bnspe FALSE\n"
    "effect ColorEffect {}\n"
    "skeleton [ DEF Cage Part {} DEF Body Part {} ]\n"
    "build [\n"
    "Subdivision { part USE Cage cycle 1 }\n"
    "DEF T NurbsPatch { point [0 0 0, 2 0 0, 0 2 0, 2 2 0] weight [1 1 1 1] dim 2 2 order 2 2 "
    "uKnot [0 0 1 1] vKnot [0 0 1 1] fuseSurface FuseSurface { baseCoord [.25 .25] qty 1 bond FALSE } "
    "stem [ Stem { staves [1] xDistance [1] bands [1] yDistance [1] height [0 1] xCentred FALSE "
    "part [USE Body] } ] }\n"
    "PolyToNurbs { spreadRes 20 original USE Cage }\n"
    "]\n"
    "}\n"
    "BezierPatch { dim [2 2, 2 2] zone [0 0, 1 0] point [0 0 0, 1 0 0, 0 1 0, 1 1 0, 1 0 0, 2 0 0, 1 1 0, 2 1 0] "
    "weight [1 1 1 1 1 1 1 1] link [1 0 4 5] }\n";

// Coordinates go through std::to_string, which prints six decimals, so smaller differences between
// two runs do not count. Triangles add only their number, not their corners.
std::string meshOf(Quiltex& model) {
  std::string text;
  for (Art* part : model.flatParts) {
    text += std::string(part->name.text()) + "\n";
    for (const Vec3<float>& p : part->coord.value)
      text += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    text += std::to_string(part->triangles.count) + "\n";
  }
  return text;
}

class FittingModelFile : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    previousSink = setMessageSink(&messages);
  }
  void TearDown() override {
    // The old sink goes back before the fixture, and messages with it, is destroyed.
    setMessageSink(previousSink);
    SceneFiles::TearDown();
  }
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(FittingModelFile, TheFourNodeKindsReplayTheSameAndWriteBackUnchanged) {
  Quiltex& model = loadModel(kModel);
  for (const MessageRequest& request : messages.requests()) ADD_FAILURE() << request.text;
  model.runBuildCycle();
  const std::string first = meshOf(model);
  EXPECT_GT(model.flatParts[0u]->coord.value.count, 0) << "the Subdivision refined its cage";
  EXPECT_GT(model.flatParts[1u]->coord.value.count, 0) << "the patch's Stem meshed its part";
  for (int cycle = 0; cycle < 3; ++cycle) {
    model.runBuildCycle();
    EXPECT_EQ(meshOf(model), first) << "cycle " << cycle;
  }
  const std::string text = savedScene();
  Quiltex& again = loadModel(text);
  again.runBuildCycle();
  EXPECT_EQ(meshOf(again), first);
  EXPECT_EQ(savedScene(), text);
  // Two equal saves could both lack a node, so the text itself is searched for each kind.
  for (const char* kept : {"Subdivision", "FuseSurface", "PolyToNurbs", "BezierPatch", "link [1 0 4 5]"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
}

}  // namespace
