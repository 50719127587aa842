// A NikInterpolator's chain laid along its curve: the bones turned from one direction to the next,
// the blend of the long and short polygons searched for the end, the long polygon alone on request,
// blends outside 0..1 refused, chains of two never solved, and the selected track's handles shown
// again on the solved chains.

#include "builds/nik_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anim/nik_interpolator.h"
#include "builds/part_ik.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"

namespace {

using V = Vec3<float>;

// Three bones of length 1 up the y axis.
const char* const kChain =
    "DEF m Quiltex { skeleton [ DEF a Part { part [ DEF b Part { pivotPoint 0 1 0 part [\n"
    "DEF c Part { pivotPoint 0 1 0 part [ DEF d Part { pivotPoint 0 1 0 } ] } ] } ] } ] }\n";

class NikSolve : public ProgramNodeTypesTest {
 protected:
  void SetUp() override {
    ProgramNodeTypesTest::SetUp();
    scene = parseSceneText(String(kChain));
    ASSERT_TRUE(scene);
    model = &nodeNamedUnder<Quiltex>(scene.get(), "m");
    model->rebuildParts();
    ikWorldRotations().resize(0);
    ikInverseRotations().resize(0);
    ikWorldRotations().resize(model->flatParts.count);
    ikInverseRotations().resize(model->flatParts.count);
    track = new NikInterpolator;
    track->model = model;
    track->buildChain(part("b"));
    track->knot.value = {0, 0, 0, 1, 1, 1};
    track->weight.value = {1, 1, 1};
  }
  void TearDown() override {
    ikWorldRotations().resize(0);
    ikInverseRotations().resize(0);
    ProgramNodeTypesTest::TearDown();
  }
  Art& part(const char* name) { return nodeNamedUnder<Art>(scene.get(), name); }
  // Long and short polygons along x, each of three points, as the current pairs.
  void currentAlongX(float longEnd, float shortEnd) {
    track->current.resize(0);
    for (int k = 0; k < 3; ++k) {
      track->current.append(V{longEnd * k / 2, 0, 0});
      track->current.append(V{shortEnd * k / 2, 0, 0});
    }
    track->longPolygon.resize(0);
    track->shortPolygon.resize(0);
    for (int k = 0; k < 3; ++k) {
      track->longPolygon.append(track->current[unsigned(2 * k)]);
      track->shortPolygon.append(track->current[unsigned(2 * k + 1)]);
    }
  }

  Ptr<Scene> scene;
  Quiltex* model = nullptr;
  Ptr<NikInterpolator> track;
};

TEST_F(NikSolve, AFitTurnsEachBoneFromTheLastDirectionAndMeasuresTheEnd) {
  ASSERT_EQ(track->chain.count, 3);
  currentAlongX(3, 2);
  // The long polygon runs 3 along x: two bones of 1 from the origin end 1 short of its end... less
  // the first bone's reach: the last bone starts at x = 1, 2 from the end.
  EXPECT_NEAR(fitNikChain(*track, 1), 1.0, 1e-4);
  const V up{0, 1, 0};
  const V first = part("b").rotation.value.rotateVector(up);
  EXPECT_NEAR(first.x, 1, 1e-4) << "the first bone turned from up to along x";
  EXPECT_NEAR(part("c").rotation.value.angle, 0, 1e-4) << "the second bone goes on straight";
  EXPECT_NEAR(fitNikChain(*track, 0), 0.0, 1e-4) << "the short polygon ends where the chain does";
  EXPECT_LT(fitNikChain(*track, 1.5), 0) << "outside 0..1 refused";
  EXPECT_LT(fitNikChain(*track, -0.5), 0);
}

TEST_F(NikSolve, TheSolveSearchesTheBlendUnlessLongOnly) {
  currentAlongX(3, 2);
  track->calcLongOnly.value = false;
  runNikInterpolatorSolve(*track, *model);
  EXPECT_NEAR(track->workingPolygon[2u].x, 2, 1e-3) << "the blend that lets the chain reach the end";

  currentAlongX(3, 2);
  track->calcLongOnly.value = true;
  runNikInterpolatorSolve(*track, *model);
  EXPECT_NEAR(track->workingPolygon[2u].x, 3, 1e-6);

  // Two parts: nothing moves.
  track->buildChain(part("c"));
  ASSERT_EQ(track->chain.count, 2);
  part("c").rotation.value = Rotation{0, 0, 1, 0.25f};
  runNikInterpolatorSolve(*track, *model);
  EXPECT_EQ(part("c").rotation.value, (Rotation{0, 0, 1, 0.25f}));
}

// The selected track's handles are shown again on the chains just solved, and so are they while a
// selected part of the chain has the node panel show the track; else they are left alone.
TEST_F(NikSolve, TheSelectedTracksHandlesAreShownAgainAfterTheSolve) {
  static std::vector<Node*> shown;
  static Node* panelNode = nullptr;
  const EditorHooks saved = g_editorHooks;
  g_editorHooks.showNodeAid = [](Node* node) { shown.push_back(node); };
  g_editorHooks.nodePanelNode = [] { return panelNode; };
  const Ptr<Scene> savedScene = currentScene;
  currentScene = scene;  // the scene tree's selection is the open scene's
  SceneTreeListItem row;
  for (Node* node : {static_cast<Node*>(&part("a")), static_cast<Node*>(&part("c")), static_cast<Node*>(track.get())}) {
    row.node = node;
    sceneTreeRows.append(row);
  }
  struct Case {
    Node* selected;
    Node* panel;
    bool handlesShown;
  } const cases[] = {
      {&part("a"), nullptr, false},     {track.get(), nullptr, true},
      {&part("c"), track.get(), true},  {&part("c"), &part("c"), false},
      {&part("c"), nullptr, false},     {&part("a"), track.get(), false},  // a is not in the chain
  };
  for (const Case& c : cases) {
    shown.clear();
    panelNode = c.panel;
    selectSceneTreeRowOf(c.selected);
    currentAlongX(3, 2);
    runNikInterpolatorSolve(*track, *model);
    EXPECT_EQ(shown, c.handlesShown ? std::vector<Node*>{track.get()} : std::vector<Node*>{})
        << c.selected->name.text() << " selected";
  }
  g_editorHooks = saved;
  currentScene = savedScene;
  sceneTreeRows.releaseStorage();
  sceneTreeRows.resize(0);
  panelNode = nullptr;
}

}  // namespace
