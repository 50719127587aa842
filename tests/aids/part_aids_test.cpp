// The model node's brackets, the control points coloured by ownership, the brush outline and the
// Viewpoint's lines.

#include <cmath>

#include "core/field_by_name.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "nodes/creation_tools.h"
#include "model/ownership_colors.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "core/camera_toggle.h"
#include "model/quiltex.h"
#include "render/handle_drawing.h"
#include "nurbs/fuse_surface.h"
#include "view/clue_nodes.h"
#include "tests/aids/aid_fixture.h"

namespace {

class PartAids : public AidFixture {
 protected:
  void TearDown() override {
    for (Ptr<Node>* held : {&g_partClue->model, &g_partClue->fuseSurface, &g_partCageClue->model}) held->release();
    AidFixture::TearDown();
  }
};

bool sameColor(const Color3f& a, const Color3f& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(PartAids, InSelectObjectModeTheModelShowsTheCornersOfItsBox) {
  Part& part = addTop("body", 3);
  part.coord.value = M_<Vec3<float>>{{0, 0, 0}, {4, 8, 0}, {2, 2, 12}};
  model->rebuildParts();
  model->translation.value = {1, 2, 3};
  select(model.get());

  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr) << "no aid outside select-object mode";

  currentScene->mode.value = 0x100;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  EXPECT_TRUE(g_cageLines->drawOnTop);
  EXPECT_EQ(g_cageHolder->translation.value, (Vec3<float>{1, 2, 3}));
  ASSERT_EQ(cagePoints().count, 32);
  ASSERT_EQ(cageIndex().count, 71);
  // The first corner (min x, min y, min z) and its three inward ticks, a quarter of the box long.
  EXPECT_EQ(cagePoints()[0], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(cagePoints()[1], (Vec3<float>{1, 0, 0}));
  EXPECT_EQ(cagePoints()[2], (Vec3<float>{0, 2, 0}));
  EXPECT_EQ(cagePoints()[3], (Vec3<float>{0, 0, 3}));
  // The last corner (max x, max y, max z) ticks back inwards.
  EXPECT_EQ(cagePoints()[28], (Vec3<float>{4, 8, 12}));
  EXPECT_EQ(cagePoints()[29], (Vec3<float>{3, 8, 12}));
  EXPECT_EQ((M_<int>{cageIndex()[0], cageIndex()[1], cageIndex()[2], cageIndex()[7], cageIndex()[8]}),
            (M_<int>{0, 1, -1, 3, -1}));
  for (const Color3f& color : cageColors()) EXPECT_TRUE(sameColor(color, Color3f{1, 0.5f, 0.5f}));

  // Without parts: the brackets of the empty box (min 1000000, max -1000000).
  Ptr<Quiltex> empty = new Quiltex();
  addRow(empty.get(), 0);
  select(empty.get());
  refreshSelectedVisualAid();
  EXPECT_EQ(cagePoints()[0], (Vec3<float>{1000000, 1000000, 1000000}));
}

TEST_F(PartAids, TheSelectedPartsControlPointsTakeTheColourCodesOfItsGroups) {
  NurbsPatch& patch = patchRow("p", 3, 3);
  Part& chosen = addTop("chosen", 0);
  Part& other = addTop("other", 0);
  addRow(&chosen, 1);
  addRow(&other, 1);
  prepare();
  for (int i = 0; i < 6; ++i) chosen.allottedPoints.append(ControlPoint{&patch, i});
  other.allottedPoints.append(ControlPoint{&patch, 8});
  chosen.coordGroup.value = M_<int>{3, 2};

  Ptr<Settings> settings = new Settings();
  Ptr<Node> codeList = newNodeOfType(int(NodeTypeId::CommonSpec));
  const Color3f c[4] = {{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}, {0.4f, 0, 0}};
  M_<Color3f>& codes = typedField<Color3f, Multiple>(codeList.get(), "color")->value;
  for (const Color3f& color : c) codes.append(color);
  settings->commonSpec.value.append(codeList.get());
  Ptr<Settings> previous = settingsNode;
  settingsNode = settings;

  select(&chosen);
  showModelControlPoints(*model);
  settingsNode = previous;
  const Color3f expected[9] = {c[1], c[1], c[1], c[2], c[2], c[3], {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                               {1.0f, 0.9f, 0.9f}};
  ASSERT_EQ(cageColors().count, 9);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(sameColor(cageColors()[unsigned(i)], expected[i])) << i;
}

TEST(OwnershipColors, GroupsLineUpWithTheEndOfTheCodesAndGoGreyBeforeTheirStart) {
  M_<Color3f> codes;
  codes.append({0.1f, 0, 0}).append({0.2f, 0, 0});
  struct Case {
    int group, groups;
    float red;
  } cases[] = {{0, 1, 0.1f}, {0, 2, 128.0f / 255}, {1, 2, 0.1f}, {0, 5, 128.0f / 255}};
  for (const Case& k : cases) EXPECT_FLOAT_EQ(ownershipGroupColor(&codes, k.group, k.groups).r, k.red) << k.group;
  EXPECT_FLOAT_EQ(ownershipRemainderColor(&codes).r, 0.2f);
  EXPECT_FLOAT_EQ(ownershipGroupColor(nullptr, 0, 1).r, 128.0f / 255);
}

TEST_F(PartAids, InAnimationTheAnimatedCagePartShowsTheModelsControlPoints) {
  NurbsPatch& patch = patchRow("p", 2, 2);
  Part& part = addTop("body", 0);
  addRow(&part, 1);
  prepare();
  part.allottedPoints.append(ControlPoint{&patch, 0});
  select(&part);
  model->animCPActive = true;
  currentScene->mode.value = 0x2;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_partCageClue.get());
  EXPECT_EQ(g_partCageClue->model.get(), model.get());
  EXPECT_EQ(cagePoints().count, 4);

  // In paint mode without the brush the aid on screen stays.
  currentScene->mode.value = 0x80;
  g_shownAid = g_aidLineShape.get();
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_aidLineShape.get());
}

TEST_F(PartAids, TheBrushOutlineIsItsRadiusInWorldUnitsAroundThePointerFacingTheViewer) {
  Ptr<Brush> brush = new Brush();
  currentScene->brush.value = brush.get();
  currentScene->viewScale = {2, 2, 2};
  currentScene->viewOrientation = Rotation{0, 1, 0, 1.5707964f};
  mouseViewPosition = {0.5f, 0.25f, 0};
  brush->radius.set(0.3f);
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  ASSERT_EQ(cagePoints().count, 129);
  ASSERT_EQ(cageIndex().count, 129);
  // The centre is the pointer in world units: view (0.5, 0.25, 0) at scale 2 turned back.
  Vec3<float> centre{0, 0, 0};
  for (const Vec3<float>& p : cagePoints()) {
    centre.x += p.x / 129;
    centre.y += p.y / 129;
    centre.z += p.z / 129;
  }
  for (const Vec3<float>& p : cagePoints()) {
    const float dx = p.x - cagePoints()[0].x * 0 - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 0.3f, 0.01f);
    // Facing a viewer that looks along x after the quarter turn about y: the circle has no x extent.
    EXPECT_NEAR(dx, 0, 1e-4f);
  }
  EXPECT_EQ(cagePoints()[128], cagePoints()[0]);
}

TEST_F(PartAids, AViewpointShowsItsViewingAndUpAxes) {
  Ptr<Viewpoint> viewpoint = new Viewpoint();
  addRow(viewpoint.get(), 0);
  select(viewpoint.get());
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, viewpoint.get());
  EXPECT_EQ(cagePoints(), (M_<Vec3<float>>{{0, 0, 0}, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(cageIndex(), (M_<int>{0, 1, -1, 2, 3}));
  EXPECT_EQ(g_cageHolder->translation.value, (Vec3<float>{0, 0, 10}));
  auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get());
  EXPECT_EQ(dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value,
            (M_<Vec3<float>>{{0, 0, 10}, {0, 0, 0}, {0, 0, 10}, {0, 1, 10}}));
}

// The selected Viewpoint's aid makes the camera model the Viewpoints are drawn and picked with,
// when there is none yet, in select-object mode and in animation mode while Alt C is on.
TEST_F(PartAids, AViewpointsAidMakesTheCameraModelInTheModesThatShowCameras) {
  Ptr<Viewpoint> viewpoint = new Viewpoint();
  addRow(viewpoint.get(), 0);
  select(viewpoint.get());
  const Ptr<Quiltex> kept = g_cameraModel;
  const struct {
    int mode;
    unsigned char toggle;
    bool made;
  } cases[] = {{0x100, 0, true}, {0x2, 1, true}, {0x2, 0, false}, {0x4, 1, false}};
  for (const auto& c : cases) {
    g_cameraModel = nullptr;
    currentScene->mode.value = c.mode;
    cameraToggle = c.toggle;
    refreshSelectedVisualAid();
    EXPECT_EQ(g_cameraModel != nullptr, c.made) << c.mode << " " << int(c.toggle);
    EXPECT_EQ(g_shownAid, viewpoint.get());
  }
  cameraToggle = 0;
  g_cameraModel = kept;
}

}  // namespace

namespace {

// Outside the animated-cage modes the part clue holds the model and is shown; a model whose animCP
// is on enters its animated-cage state in animation mode (not in modelling or poly edit) and then the
// part-cage clue shows its control points.
TEST_F(PartAids, ThePartClueOrThePartCageClueIsShownByModeAndAnimCP) {
  patchRow("p", 2, 2);
  Part& part = addTop("body", 3);
  addRow(&part, 1);
  prepare();
  select(&part);
  model->animCP.value = true;
  struct Case {
    int mode;
    bool animatedCage;
    Node* shown;
  };
  const Case cases[] = {{0x4, false, g_partClue.get()}, {0x8, false, g_partClue.get()},
                        {0x2, true, g_partCageClue.get()}};
  for (const Case& c : cases) {
    currentScene->mode.value = c.mode;
    g_shownAid = nullptr;
    refreshSelectedVisualAid();
    EXPECT_EQ(model->animCPActive, c.animatedCage) << c.mode;
    EXPECT_EQ(g_shownAid, c.shown) << c.mode;
    EXPECT_EQ(g_partClue->model.get(), model.get()) << c.mode;
  }
}

// The last FuseSurface row whose poly-map drawing is on is held by the part clue; selecting the part
// again with none on lets it go.
TEST_F(PartAids, ThePartClueHoldsTheFuseSurfaceWhoseRingIsDrawn) {
  Part& part = addTop("body", 3);
  addRow(&part, 1);
  Ptr<FuseSurface> off = new FuseSurface(), on = new FuseSurface();
  on->polyMapAid.value = true;
  addRow(on.get(), 1);
  addRow(off.get(), 1);
  prepare();
  currentScene->mode.value = 0x4;
  select(&part);
  refreshSelectedVisualAid();
  EXPECT_EQ(g_partClue->fuseSurface.get(), on.get());
  EXPECT_EQ(g_shownAid, g_partClue.get());
  on->polyMapAid.value = false;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_partClue->fuseSurface.get(), nullptr);
}

// An immediate part shows the armed tug's circle in the view plane, its radius scaled by the zoom.
TEST_F(PartAids, AnImmediatePartShowsTheArmedTugsCircle) {
  Ptr<ImmediatePart> part = new ImmediatePart();
  model->skeleton.value.append(part.get());
  addRow(part.get(), 1);
  prepare();
  currentScene->mode.value = 0x8;
  currentScene->viewScale = {2, 2, 2};
  select(part.get());
  radialTug().active = true;
  radialTug().radius.value = 0.5f;
  refreshSelectedVisualAid();
  radialTug().active = false;
  radialTug().radius.value = 0.2f;
  EXPECT_EQ(g_shownAid, g_partClue.get());
  ASSERT_EQ(aidLinePoints().count, 129);
  EXPECT_NEAR(aidLinePoints()[0].x, 1, 1e-6f);
  EXPECT_NEAR(aidLinePoints()[32].y, 1, 1e-6f);
  EXPECT_EQ(aidLineIndex().count, 129);
  EXPECT_EQ(aidLineIndex()[128], 128);
}

}  // namespace
