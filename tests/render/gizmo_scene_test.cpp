// The editor's gizmo scene as start-up builds it: sizes from the handle unit, colours, shared
// balls, draw-on-top line sets and the nudge build; and the device buffers made for it.

#include "render/gizmo_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "builds/cylinder_cone_builds.h"
#include "effects/tugs.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/appearance.h"
#include "nodes/deformers.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/render_buffers.h"
#include "nodes/shape.h"
#include "render/geometry_drawing.h"
#include "tests/render/recording_device.h"

namespace {

// Builds the whole gizmo scene afresh for each test. The handle unit is set before the build
// because the balls and cones take their sizes from it, and the scene is released afterwards so
// that the next build is not skipped as already done.
class GizmoScene : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    setHandleUnitFromWindowHeight(720);
    buildGizmoScene();
    buildNudgeBuild();
  }
  void TearDown() override {
    // The gizmo nodes can hold buffers made by the recording device, so they are released before
    // the base class tears down.
    releaseGizmoScene();
    // The unit is a global; leaving it at 6/720 would change the sizes seen by later tests.
    g_handleUnit = 0.01f;
    RecordingDeviceTest::TearDown();
  }
};

// The greatest coordinate along the axis given as a member pointer. For a mesh centred on the
// origin this is its radius or half its height; an empty mesh gives -1e30.
float largest(const Mesh& mesh, float Vec3<float>::*axis) {
  float most = -1e30f;
  for (const Vec3<float>& p : mesh.coord.value) most = std::max(most, p.*axis);
  return most;
}

// The cast is unchecked: the caller must know that child i exists and is a Transform.
Transform& childTransform(Transform& parent, int i) {
  return *static_cast<Transform*>(parent.children.value[unsigned(i)].get());
}

TEST_F(GizmoScene, BallsAndConesAreSizedByTheWindowHeightAndColouredPerVertex) {
  EXPECT_FLOAT_EQ(g_handleUnit, 6.0f / 720);
  const std::pair<GeomRender*, Color3f> balls[] = {{g_redBall.get(), {1, 0, 0}},   {g_greenBall.get(), {0, 1, 0}},
                                                   {g_blueBall.get(), {0, 0, 1}},  {g_yellowBall.get(), {1, 1, 0}},
                                                   {g_cyanBall.get(), {0, 1, 1}}};
  for (const auto& [ball, color] : balls) {
    // The unit is 6 / 720 = 0.00833, and the ball's radius is 1.5 units, 0.0125.
    EXPECT_NEAR(largest(*ball, &Vec3<float>::y), 0.0125f, 1e-6f);
    // Two end rows of 8 triangles and six middle rows of 16 make 112 triangles, or 336 indices.
    // There are no -1 separators in this count.
    EXPECT_EQ(ball->coordIndex.value.count, 3 * (2 * 8 + 6 * 16));  // 8 x 8 facets
    // The loop below checks only the colours present, so the count is asserted first to prove that
    // every vertex has one.
    ASSERT_EQ(ball->color.value.count, ball->coord.value.count);
    for (const Color3f& c : ball->color.value) EXPECT_EQ(c, color);
    EXPECT_EQ(ball->appearance.get(), g_gizmoAppearance.get());
  }
  for (GeomRender* cone : {g_xArrowCone.get(), g_yArrowCone.get(), g_zArrowCone.get()}) {
    // The cone is centred on its origin, so its top lies at half its height of 4 units, 0.0333.
    // Its base radius is 1.6 units, 0.0133.
    EXPECT_NEAR(largest(*cone, &Vec3<float>::y), 0.0333f / 2, 1e-4f);
    EXPECT_NEAR(largest(*cone, &Vec3<float>::x), 0.0133f, 1e-4f);
    EXPECT_EQ(cone->coordIndex.value.count, 3 * 16);
  }
  // The cones are built along y, so the x arrow is turned about z and the z arrow about x.
  EXPECT_EQ(g_xArrowTransform->rotation.value.z, 1);
  EXPECT_EQ(g_zArrowTransform->rotation.value.x, 1);
  EXPECT_EQ(g_yArrowTransform->children.value[0u].get(), g_yArrowCone.get());
}

TEST_F(GizmoScene, TheTriangleOutlineStartsAsARedGreenBlueTriangleOnTop) {
  EXPECT_EQ(g_triangleOutlineShape->geometry.value.get(), g_triangleOutlineLines.get());
  // Each corner is listed twice, once for each edge it ends, so that both points of an edge can
  // have the same colour and no edge blends into the next.
  EXPECT_EQ(g_triangleOutlineCoord->point.value,
            (M_<Vec3<float>>{{-1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}}));
  EXPECT_EQ(g_triangleOutlineColor->color.value,
            (M_<Color3f>{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}}));
  // A -1 ends a line; the last line needs none, which makes 8 entries for three edges.
  EXPECT_EQ(g_triangleOutlineLines->coordIndex.value, (M_<int>{0, 1, -1, 2, 3, -1, 4, 5}));
  for (IndexedLineSet* onTop :
       {g_triangleOutlineLines.get(), g_hoverSignLines.get(),
        static_cast<IndexedLineSet*>(g_selectionOutlineShape->geometry.value.get())})
    EXPECT_TRUE(onTop->drawOnTop);
  EXPECT_FALSE(static_cast<IndexedLineSet*>(g_toolLineShape->geometry.value.get())->drawOnTop);
  EXPECT_EQ(static_cast<Coordinate*>(g_hoverSignLines->coord.value.get())->point.value.count, 16);
  // Sixteen points in eight separate lines, each closed by -1, come to 8 x 3 = 24 entries.
  EXPECT_EQ(g_hoverSignLines->coordIndex.value.count, 24);
}

TEST_F(GizmoScene, RingHandlesShareTheBallsAndLineShapesShareTheirLooks) {
  ASSERT_EQ(g_ringHolder->children.value.count, 5);
  EXPECT_EQ(childTransform(*g_ringHolder, 0).children.value[0u].get(), g_yellowBall.get());
  // Four transforms hold the same ball node, so a change to the ball itself shows at all four;
  // only the transforms differ from handle to handle.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(childTransform(*g_ringHolder, i).children.value[0u].get(), g_redBall.get());

  // The comparisons are by node, not by value: these line shapes share one Appearance, and a
  // change to its material recolours them all.
  Node* yellow = g_toolLineShape->appearance.value.get();
  for (Shape* shape : {g_selectionOutlineShape.get(), g_axisLineShape.get(), g_drawLineShape.get(),
                       g_leverLineShape.get(), g_tugLineShape.get()})
    EXPECT_EQ(shape->appearance.value.get(), yellow);
  EXPECT_EQ(static_cast<Appearance*>(yellow)->material.value.get(), g_yellowLineMaterial.get());
  // Lines are not lit, so their colour comes from the emissive colour.
  EXPECT_EQ(g_yellowLineMaterial->emissiveColor.value, (Color3f{1, 1, 0}));
  EXPECT_EQ(g_aidLineShape->appearance.value.get(), g_partClueLineShape->appearance.value.get());
  // One aid line hangs under four holders, so editing its points changes it wherever it is shown.
  for (Transform* holder : {g_arrowHolder.get(), g_aidLineHolder.get(), g_latheAidHolder.get(),
                            g_cylinderAidHolder.get()})
    EXPECT_EQ(holder->children.value[0u].get(), g_aidLineShape.get());
  EXPECT_EQ(g_arrowHolder->children.value[1u].get(), g_directionArrow.get());
  EXPECT_EQ(childTransform(*g_directionArrow, 1).children.value[0u].get(), g_blueBall.get());
  EXPECT_EQ(g_gizmoKeepAlive.count, 4);
}

TEST_F(GizmoScene, HelperModelsAndBuildsAreWiredUp) {
  EXPECT_EQ(static_cast<ColorEffect*>(g_halfTransparentModel->effect.value.get())->transparency.value, 0.5f);
  EXPECT_TRUE(g_halfTransparentModel->ignoreWireFrame.value);
  EXPECT_EQ(g_halfTransparentModel->skeleton.value[0u].get(), g_halfTransparentPart.get());
  EXPECT_EQ(g_cylinderPreviewModel->build.value[0u].get(), static_cast<Node*>(g_cylinderPreviewBuild.get()));
  EXPECT_EQ(g_partClueHighlightModel->skeleton.value[0u]->typeId(), int(NodeTypeId::ImmediatePart));
  EXPECT_FALSE(g_meshPreviewPartA->mirror.value);

  EXPECT_EQ(g_tubeStem->surface.value.get(), static_cast<Node*>(g_tubeGenerator.get()));
  // The stem's surface runs through a chain of four generators whose order matters: the lathe
  // comes first and the bend third.
  const M_<Ptr<Node>>& chain = g_tubeGenerator->generator.value;
  ASSERT_EQ(chain.count, 4);
  EXPECT_EQ(chain[0u].get(), static_cast<Node*>(g_tubeLathe.get()));
  EXPECT_EQ(chain[2u].get(), static_cast<Node*>(g_tubeBend.get()));
  EXPECT_EQ(g_tubeLathe->baseRad.value, 0.025f);
  EXPECT_EQ(g_tubeStem->staves.value, M_<int>{6});

  EXPECT_EQ(g_nudgeTug->name, String("immediate"));
  // The nudge tug starts with one location and a radius of 0, so the lists already have an entry
  // that can be set in place.
  EXPECT_EQ(g_nudgeTug->location.value.count, 1);
  EXPECT_EQ(g_nudgeTug->radius.value, M_<float>{0});
  EXPECT_EQ(g_nudgeStem->part.value.count, 1);
  // The tug is reached from the stem through the surface generator; without this link it would not
  // take part in the nudge build.
  auto* surface = static_cast<SurfaceGenerator*>(g_nudgeStem->surface.value.get());
  EXPECT_EQ(surface->generator.value[0u].get(), static_cast<Node*>(g_nudgeTug.get()));
}

TEST_F(GizmoScene, DeviceBuffersAreMadeForTheDrawnBallsConesAndOutlineOnly) {
  recreateGizmoBuffers();
  for (GeomRender* mesh : {g_redBall.get(), g_greenBall.get(), g_blueBall.get(), g_yellowBall.get(),
                           g_xArrowCone.get(), g_yArrowCone.get(), g_zArrowCone.get()}) {
    ASSERT_NE(mesh->renderBuffers, nullptr);
    EXPECT_EQ(mesh->renderBuffers->vertexBuffer->format(), kColoredMeshFormat);
  }
  // The cyan ball is built with the others but gets no device buffers here, so code that draws it
  // cannot count on them.
  EXPECT_EQ(g_cyanBall->renderBuffers, nullptr);
  EXPECT_NE(g_triangleOutlineShape->renderBuffers, nullptr);
  // Seven meshes and the triangle outline make 8. The count also shows that building the scene in
  // SetUp made no vertex buffers.
  EXPECT_EQ(device->vertexBuffersMade, 8);
  // Made again after a device re-creation, separate for every ball.
  recreateGizmoBuffers();
  // The second call makes all 8 anew and reuses none, as a re-created device needs.
  EXPECT_EQ(device->vertexBuffersMade, 16);
  EXPECT_NE(g_redBall->renderBuffers->vertexBuffer.get(), g_greenBall->renderBuffers->vertexBuffer.get());
}

TEST_F(GizmoScene, IsBuiltOnceAndLeavesTheUnitAloneOnLaterResizes) {
  GeomRender* red = g_redBall.get();
  // Dividing by a height of 0 would give no usable size; the unit has to stay at the 6 / 720 set
  // in SetUp.
  setHandleUnitFromWindowHeight(0);
  buildGizmoScene();
  // The same node proves that the second build did nothing, so pointers to gizmo nodes held
  // elsewhere stay good.
  EXPECT_EQ(g_redBall.get(), red);
  EXPECT_FLOAT_EQ(g_handleUnit, 6.0f / 720);
}

}  // namespace
