// The radial tug's share of one part: the raised-cosine falloff about the grab, the other half of a
// self-mirrored part pulled by the mirror image, a partner part pulled only from the grab's side,
// hidden parts and parts out of reach left alone.

#include "view/radial_tug.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"

#include "model/transform_matrices.h"
#include "nodes/settings.h"
#include "tests/model/model_fixture.h"
#include "tests/view/selected_row.h"

namespace {

class PartTug : public ::testing::Test, public ModelFixture {
 protected:
  // The tool's options node is made on first use, of a registered type.
  PartTug() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
};

// The weight of a point d from the grab with radius 1: (1 + cos(pi d)) / 2.
float weightAt(float d) {
  return (1 + std::cos(3.14159265f * d)) / 2;
}

void expectNear(const Vec3<float>& got, const Vec3<float>& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST_F(PartTug, APlainPartMovesByTheFalloffWithinTheRadiusOnly) {
  Part& part = addTop("body", 0);
  part.mirror.value = false;
  part.coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  tugOnePart(part, {0, 0, 0}, {0, 1, 0}, 1, true);
  const float expected[] = {1, weightAt(0.5f), 0, 0};  // the point at the radius stays
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(part.coord.value[unsigned(i)].y, expected[i], 1e-5f) << "vertex " << i;
  EXPECT_NEAR(weightAt(0.5f), 0.5f, 1e-6f) << "half the radius: half the pull";
}

TEST_F(PartTug, ASelfMirroredPartPullsItsOtherHalfByTheMirrorImage) {
  Part& part = addTop("body", 0);
  part.coord.value = M_<Vec3<float>>{{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0, 0}};
  tugOnePart(part, {0.5f, 0, 0}, {1.5f, 1, 0}, 1, true);
  expectNear(part.coord.value[0u], {1.5f, 1, 0}, "the grabbed vertex");
  expectNear(part.coord.value[1u], {-1.5f, 1, 0}, "its twin, mirrored");
  expectNear(part.coord.value[2u], {0, weightAt(0.5f), 0}, "on the plane: x stays 0");

  // Grabbed on the -x side the roles swap.
  part.coord.value = M_<Vec3<float>>{{0.5f, 0, 0}, {-0.5f, 0, 0}};
  tugOnePart(part, {-0.5f, 0, 0}, {-0.5f, 0, 1}, 1, true);
  expectNear(part.coord.value[0u], {0.5f, 0, 1}, "the twin of the -x grab");
  expectNear(part.coord.value[1u], {-0.5f, 0, 1}, "the -x grab");
}

TEST_F(PartTug, APartnerFollowsOnlyFromTheGrabsSideWhenAllPartsAreTugged) {
  Part& left = addTop("lArm", 0);
  Part& right = addTop("rArm", 0);
  left.mirrorPartner = &right;
  right.mirrorPartner = &left;
  const struct {
    Vec3<float> vertex;  // left's only vertex, also the grab
    bool allParts;
    bool partnerMoves;
  } cases[] = {
      {{0.5f, 0, 0}, true, true},    // grab and vertex on the +x side
      {{0, 0, 0}, true, false},      // on the plane: no side
      {{0, 0, 0}, false, true},      // the selected part alone always pulls its partner
  };
  for (const auto& c : cases) {
    left.coord.value = M_<Vec3<float>>{c.vertex};
    right.coord.value = M_<Vec3<float>>{{-c.vertex.x, 0, 0}};
    tugOnePart(left, c.vertex, c.vertex + Vec3<float>{0.25f, 1, 0}, 1, c.allParts);
    expectNear(left.coord.value[0u], c.vertex + Vec3<float>{0.25f, 1, 0}, "the grabbed part");
    const Vec3<float> partner = c.partnerMoves ? Vec3<float>{-c.vertex.x - 0.25f, 1, 0} : Vec3<float>{-c.vertex.x, 0, 0};
    expectNear(right.coord.value[0u], partner, c.partnerMoves ? "the partner, mirrored" : "the partner stays");
  }
}

TEST_F(PartTug, HiddenPartsAndPartsOutOfReachStay) {
  Part& part = addTop("body", 0);
  part.mirror.value = false;
  part.coord.value = M_<Vec3<float>>{{0, 0, 0}};
  part.show = false;
  tugOnePart(part, {0, 0, 0}, {0, 1, 0}, 1, true);
  EXPECT_EQ(part.coord.value[0u], (Vec3<float>{0, 0, 0})) << "hidden";
  part.show = true;
  tugOnePart(part, {3, 0, 0}, {3, 1, 0}, 1, true);
  EXPECT_EQ(part.coord.value[0u], (Vec3<float>{0, 0, 0})) << "no vertex within the radius";
  EXPECT_EQ(findNearbyVertex(part.coord.value, {0.5f, 0, 0}, 0.5f), -1) << "the radius itself is out";
  EXPECT_EQ(findNearbyVertex(part.coord.value, {0.4f, 0, 0}, 0.5f), 0);
}

// A keyboard step: every part of the model within the tool's radius (0.2) of the location moves by
// the step times the falloff, at once.
TEST_F(PartTug, ANudgeMovesTheVerticesOfEveryPartAroundTheLocation) {
  Part& body = addTop("body", 0);
  Part& cap = addTop("cap", 0);
  body.coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.1f, 0, 0}, {0.5f, 0, 0}};
  cap.coord.value = M_<Vec3<float>>{{0, 0, 0}};
  for (Part* part : {&body, &cap}) {
    part->model = model.get();
    model->flatParts.append(part);
  }
  Ptr<Scene> savedScene = currentScene;
  currentScene = new Scene();
  selectRowUnderModel(*currentScene, model.get(), &body);
  ASSERT_EQ(radialTugRadius(), 0.2f);
  nudgeSelectedPart({0, 0, 0}, {0, 0.01f, 0});
  EXPECT_NEAR(body.coord.value[0u].y, 0.01f, 1e-7f);
  EXPECT_NEAR(body.coord.value[1u].y, 0.005f, 1e-7f) << "half the radius: half the step";
  EXPECT_EQ(body.coord.value[2u].y, 0) << "out of reach";
  EXPECT_NEAR(cap.coord.value[0u].y, 0.01f, 1e-7f) << "the other part takes its share";

  // With multiPartTug off only the selected part moves.
  Ptr<Settings> savedSettings = settingsNode;
  settingsNode = new Settings;
  settingsNode->multiPartTug.value = false;
  nudgeSelectedPart({0, 0.01f, 0}, {0, 0.01f, 0});
  EXPECT_NEAR(body.coord.value[0u].y, 0.02f, 1e-7f);
  EXPECT_NEAR(cap.coord.value[0u].y, 0.01f, 1e-7f) << "the other part stays";
  settingsNode = savedSettings;
  sceneTreeRows.releaseStorage();
  currentScene = savedScene;
}

}  // namespace
