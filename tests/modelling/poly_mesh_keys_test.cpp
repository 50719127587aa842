#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "builds/nurbs_lathe.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "effects/bezier_patch.h"
#include "model/cage_table.h"
#include "model/mono_color_effect.h"
#include "nodes/deformers.h"
#include "app/tool_bar_menus.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/paint_tools.h"
#include "nodes/polymap.h"
#include "nurbs/nurbs_patch.h"
#include "tests/modelling/poly_edit_fixture.h"
#include "view/control_point_selection.h"

namespace {

constexpr int vkDeleteKey = 0x2E;

const Color3f kRed{1, 0, 0};

// A mirrored part: a triangle at x > 0 and its mirror image (corners 1 and 2 swapped), and a lone
// triangle at x < 0 whose image does not exist.
class PolyMeshKeys : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    savedPalette_ = currentPalette;
    currentPalette = new Palette();
    currentPalette->color.value = kRed;
    body = &addPart("body", {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-2, 0, 0}, {-1, 1, 0},
                             {-3, 2, 0}, {-4, 2, 0}, {-3, 3, 0}});
    addTriangle(*body, *body, 0, *body, 1, *body, 2);
    addTriangle(*body, *body, 3, *body, 5, *body, 4);
    addTriangle(*body, *body, 6, *body, 7, *body, 8);
    settle();
  }
  void TearDown() override {
    currentPalette = savedPalette_;
    PolyEditTest::TearDown();
  }

  // The vertex selected through its corner of the triangle.
  void selectCorner(Art& holder, int triangle, int corner) {
    selectVertex(*holder.triangles[unsigned(triangle)].corners[corner].owner,
                 holder.triangles[unsigned(triangle)].corners[corner].vertex);
    model->triangleArt = &holder;
    model->selectedTriangle = triangle;
    model->selectedCorner = corner;
  }

  Color3f cornerColour(const Art& holder, int triangle, int corner) const {
    return colours->color.value[unsigned(holder.triangles[unsigned(triangle)].corners[corner].effectIndex)];
  }

  ImmediatePart* body = nullptr;

 private:
  Ptr<Palette> savedPalette_;
};

// C paints the selected corner and the matching corner of the mirror triangle in place; K gives the
// triangle three new entries (six with the mirror triangle while the part mirrors) and keeps the
// old ones.
TEST_F(PolyMeshKeys, ColourPastesFollowTheMirrorRules) {
  selectCorner(*body, 0, 1);
  press('C');
  EXPECT_EQ(cornerColour(*body, 0, 1), kRed);
  EXPECT_EQ(cornerColour(*body, 1, 2), kRed) << "corner 1's image is corner 2 of the mirror triangle";
  EXPECT_EQ(cornerColour(*body, 0, 0), (Color3f{1, 1, 1}));
  EXPECT_EQ(colours->color.value.count, 9);

  // K: new red entries for the triangle and its mirror image; the build cycle drops the old ones.
  selectCorner(*body, 0, 0);
  press('K');
  for (int t : {0, 1})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cornerColour(*body, t, k), kRed) << t << k;
  EXPECT_NE(body->triangles[0u].corners[0].effectIndex, body->triangles[0u].corners[1].effectIndex);
  body->mirror.value = false;
  colours->color.value[unsigned(body->triangles[1u].corners[0].effectIndex)] = {1, 1, 1};
  press('K');
  EXPECT_EQ(cornerColour(*body, 1, 0), (Color3f{1, 1, 1})) << "no mirror triangle while the part does not mirror";

  // A part not coloured by a ColorEffect takes no colour; a row that is no part is refused.
  model->effect.set(Ptr<Node>(new MonoColorEffect()));
  settle();
  selectCorner(*body, 2, 0);
  const int logged = int(messages.requests().size());
  const Color3f before = cornerColour(*body, 2, 0);
  press('C');
  press('K');
  EXPECT_EQ(cornerColour(*body, 2, 0), before);
  EXPECT_EQ(int(messages.requests().size()), logged);
  selectSceneTreeRowOf(model.get());
  press('K');
  EXPECT_EQ(lastMessage(), "A Part node must be selected for this command");
}

// Shift L, R, U, D delete the part's triangles whose three corners lie on that side of the selected
// vertex in world space; the vertex's own triangles go with them.
TEST_F(PolyMeshKeys, SideDeletionsCompareWorldCornersWithTheSelectedVertex) {
  struct Case {
    int key;
    int vertex;
    float partX;
    std::vector<float> kept;  // the local x of each kept triangle's first corner
  };
  const Case cases[] = {
      {'L', 3, 0, {1}},      // x <= -1: the two triangles at x < 0
      {'R', 3, 0, {-1, -3}},  // x >= -1: the triangle at x > 0
      {'U', 6, 0, {1, -1}},  // y >= 2
      {'D', 6, 0, {-3}},     // y <= 2
      {'L', 3, 5, {1}},      // the part moved: its corners compared where they stand
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.key)) + " " + std::to_string(c.partX));
    body->triangles.resize(0);
    addTriangle(*body, *body, 0, *body, 1, *body, 2);
    addTriangle(*body, *body, 3, *body, 5, *body, 4);
    addTriangle(*body, *body, 6, *body, 7, *body, 8);
    body->translation.value = {c.partX, 0, 0};
    settle();
    const Vec3<float> start[] = {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-2, 0, 0}, {-1, 1, 0},
                                 {-3, 2, 0}, {-4, 2, 0}, {-3, 3, 0}};
    body->coord.value.resize(0);
    for (const Vec3<float>& p : start) body->coord.value.append(p);
    selectVertex(*body, c.vertex);
    press(c.key, false, false, true);
    std::vector<float> kept;
    for (const S_Triangle& t : body->triangles) kept.push_back(body->coord.value[unsigned(t.corners[0].vertex)].x);
    EXPECT_EQ(kept, c.kept);
    expectRulesHold();
  }
}

// "vertex" deletes every triangle on the vertex, also those another part holds; Delete deletes the
// selected triangle, or the whole triangle multi-selection, which it empties.
TEST_F(PolyMeshKeys, VertexAndTriangleDeletionsReachOtherParts) {
  // body holds a triangle on two vertices of arm, the later part.
  ImmediatePart& arm = addPart("arm", {{0, 5, 0}, {1, 5, 0}});
  addTriangle(*body, *body, 0, arm, 0, arm, 1);
  settle();
  selectVertex(arm, 0);
  Ptr<Menu> menu = new Menu;
  addPolyEditMenuItems(*menu);
  EXPECT_TRUE(chooseFromMenu(*menu, {"delete", "vertex"}));
  EXPECT_EQ(body->triangles.count, 3) << "the triangle on arm's vertex goes from body";
  EXPECT_EQ(arm.vertexCount(), 0) << "with the vertices no other triangle uses";
  expectRulesHold();

  selectCorner(*body, 1, 0);
  press(vkDeleteKey);
  ASSERT_EQ(body->triangles.count, 2);
  EXPECT_EQ(body->coord.value[unsigned(body->triangles[1u].corners[0].vertex)].x, -3);

  addTriangle(*body, *body, 0, *body, 1, *body, 2);
  addTriangle(*body, *body, 1, *body, 2, *body, 0);
  settle();
  selectedTriangles.append(S_VertexIndex{body, 2, 0});
  selectedTriangles.append(S_VertexIndex{body, 0, 0});
  selectCorner(*body, 1, 0);
  press(vkDeleteKey);
  EXPECT_EQ(selectedTriangles.count, 0);
  ASSERT_EQ(body->triangles.count, 2) << "the selection goes, the selected triangle stays";
  EXPECT_EQ(body->coord.value[unsigned(body->triangles[0u].corners[0].vertex)].x, -3);
  EXPECT_EQ(body->triangles[1u].corners[0].vertex, 1);
  expectRulesHold();
}

// Delete takes the selected point of the node the scene tree selects: a NURBS lathe's profile pair
// (and its mirror partner's), a Bezier patch's spare point (a point one of its patches uses is
// refused, the patch unchanged), a CCLathe's vertex; a node with no deletion is refused.
TEST_F(PolyMeshKeys, DeleteDispatchesOnTheSelectedNodesClass) {
  Ptr<NurbsLathe> nurbsLathe = new NurbsLathe(), twin = new NurbsLathe();
  for (NurbsLathe* each : {nurbsLathe.get(), twin.get()}) {
    each->update();
    int group = 0, element = 4;
    each->setFieldInt(group, element);
  }
  nurbsLathe->setMirrorPartner(twin.get());  // partners name each other, as the pairing leaves them
  twin->setMirrorPartner(nurbsLathe.get());
  const int profile = nurbsLathe->point.value.count;
  const Vec2<float> kept = nurbsLathe->point.value[7u];
  currentScene->children.value.append(nurbsLathe);
  rebuildSceneTreeList();
  selectSceneTreeRowOf(nurbsLathe.get());
  press(vkDeleteKey);
  for (NurbsLathe* each : {nurbsLathe.get(), twin.get()}) {
    EXPECT_EQ(each->point.value.count, profile - 2);
    EXPECT_EQ(each->weight.value.count, profile - 2);
  }
  EXPECT_EQ(nurbsLathe->point.value[5u], kept) << "points 4 and 5 went";
  currentScene->children.value.resize(currentScene->children.value.count - 1);

  Ptr<BezierPatch> bezier = new BezierPatch();
  bezier->update();
  const int used = bezier->point.value.count;
  bezier->point.value.append({5, 5, 5});
  bezier->weight.value.append(1);
  M_<int>& picks = *bezier->fieldInts();
  picks = M_<int>{1, 0, 0, 0};
  currentScene->children.value.append(bezier);
  rebuildSceneTreeList();
  selectSceneTreeRowOf(bezier.get());
  press(vkDeleteKey);
  EXPECT_EQ(bezier->point.value.count, used + 1) << "a point of the patch stays";
  EXPECT_NE(lastMessage().find("belongs to one of its patches"), std::string::npos) << lastMessage();
  picks[0u] = used;
  press(vkDeleteKey);
  EXPECT_EQ(bezier->point.value.count, used);
  EXPECT_EQ(bezier->weight.value.count, used);
  EXPECT_EQ(picks[0u], used - 1) << "the selection stays inside the points";
  EXPECT_TRUE(bezier->valid());
  currentScene->children.value.resize(currentScene->children.value.count - 1);

  // A CCLathe loses its selected middle vertex and the arc before it.
  Ptr<CCLathe> lathe = new CCLathe();
  lathe->curve.value = M_<float>{-1.5f, 0.5f, 0.6f, 0.7f};
  lathe->distance.value = M_<float>{1, 2, 3};
  (*lathe->fieldInts())[0u] = 2;
  currentScene->children.value.append(lathe);
  rebuildSceneTreeList();
  selectSceneTreeRowOf(lathe.get());
  press(vkDeleteKey);
  EXPECT_EQ(lathe->curve.value, (M_<float>{-1.5f, 0.5f, 0.7f}));
  EXPECT_EQ(lathe->distance.value, (M_<float>{1, 3}));
  currentScene->children.value.resize(currentScene->children.value.count - 1);

  selectSceneTreeRowOf(currentScene.get());
  press(vkDeleteKey);
  EXPECT_EQ(lastMessage(), "A Part node must be selected for this command");
}

// Delete on a patch removes the highlighted cage faces of its model and empties the highlight; a
// highlight that names no face start is refused whole (reported), the table unchanged.
TEST_F(PolyMeshKeys, DeleteOnAPatchRemovesItsModelsHighlightedCageFaces) {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->model = model.get();
  currentScene->children.value.append(Ptr<Node>(patch.get()));
  rebuildSceneTreeList();
  selectSceneTreeRowOf(patch.get());
  auto addFace = [&](std::initializer_list<int> corners) {
    for (int index : corners)
      model->cageTable.append(CtrlPolyPoint{patch.get(), uint16_t(index), int16_t(corners.size())});
    for (size_t k = 0; k <= corners.size(); ++k) model->cageTable.append(CtrlPolyPoint{});
  };
  addFace({0, 1, 4, 3});
  addFace({4, 5, 8, 7});
  addFace({4, 7, 6, 3});
  g_selectedCageFaces = M_<int>{0, 5};  // 5 lies inside the first face
  press(vkDeleteKey);
  EXPECT_EQ(model->cageTable.count, 27);
  EXPECT_EQ(g_selectedCageFaces.count, 0);
  g_selectedCageFaces = M_<int>{18, 0};
  press(vkDeleteKey);
  ASSERT_EQ(model->cageTable.count, 9) << "the middle face stays";
  EXPECT_EQ(model->cageTable[0u].index, 4);
  EXPECT_EQ(model->cageTable[1u].index, 5);
  EXPECT_EQ(g_selectedCageFaces.count, 0);
  model->cageTable.resize(0);
  currentScene->children.value.resize(currentScene->children.value.count - 1);
  rebuildSceneTreeList();
}

// Delete on a curve-IK track (selected itself or through the part carrying it) removes the selected
// control point, both values of its pair in every key, with its weight, and remakes the knots; it
// asks the shown Anim to step again. Without a shown Anim, or with a selection outside the keys,
// nothing changes.
TEST_F(PolyMeshKeys, DeleteRemovesTheSelectedControlPointOfACurveTrack) {
  using V = Vec3<float>;
  Ptr<NikInterpolator> track = new NikInterpolator();
  // Two keys of three pairs; value (k, j) holds x = key, y = value in the key.
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 6; ++j) track->keyValue.value.append(V{float(k), float(j), 0});
  track->key.value = {0, 1};
  track->weight.value = {1, 2, 3};
  track->knot.value = {0, 0, 0, 1, 1, 1};
  track->update();
  M_<int>& indices = *track->fieldInts();
  indices[1u] = 6 + 3;  // the short point of pair 1 in the second key
  currentScene->children.value.append(Ptr<Node>(track.get()));
  rebuildSceneTreeList();
  selectSceneTreeRowOf(track.get());

  Node* (*savedAnim)() = g_editorHooks.activeAnim;
  g_editorHooks.activeAnim = nullptr;
  press(vkDeleteKey);
  EXPECT_EQ(track->keyValue.value.count, 12) << "no Anim shown";

  static Ptr<Anim> shown;
  shown = new Anim();
  shown->evaluateOnce = 0;
  g_editorHooks.activeAnim = [] { return static_cast<Node*>(shown.get()); };
  press(vkDeleteKey);
  const std::vector<float> left{0, 1, 4, 5};
  ASSERT_EQ(track->keyValue.value.count, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(track->keyValue.value[unsigned(i)].x, float(i / 4)) << i;
    EXPECT_EQ(track->keyValue.value[unsigned(i)].y, left[unsigned(i % 4)]) << i;
  }
  EXPECT_EQ(std::vector<float>(track->weight.value.begin(), track->weight.value.end()), (std::vector<float>{1, 3}));
  EXPECT_EQ(track->knot.value.count, 2 + 3);
  EXPECT_EQ(shown->evaluateOnce, 1);
  EXPECT_EQ(track->longPolygon.count, 2);

  // Through the part carrying it: pair 1 of the two left.
  Ptr<Part> arm = new Part();
  arm->name = "arm";
  model->skeleton.value.append(arm.get());
  settle();
  arm->nikInterpolator = track.get();
  selectSceneTreeRowOf(arm.get());
  indices[1u] = 4 + 3;
  press(vkDeleteKey);
  EXPECT_EQ(track->keyValue.value.count, 4);
  EXPECT_EQ(track->weight.value.count, 1);
  indices[1u] = 0;
  track->keyValue.value.resize(0);
  press(vkDeleteKey);
  EXPECT_EQ(track->weight.value.count, 1) << "no values: nothing removed";

  arm->nikInterpolator = nullptr;
  g_editorHooks.activeAnim = savedAnim;
  shown = nullptr;
  currentScene->children.value.resize(currentScene->children.value.count - 1);
  rebuildSceneTreeList();
}

// A track's point shared by two curve segments merges them (the key between them goes); an inner
// point goes only from a segment of more than three points.
TEST_F(PolyMeshKeys, TrackPointDeletionMergesSegments) {
  struct Case {
    std::vector<int> dim;
    int point;
    std::vector<int> dimAfter;
    std::vector<float> keysAfter;
  };
  const Case cases[] = {
      {{3, 3}, 2, {4}, {0, 2}},           // the shared point of the first two segments
      {{3, 3, 3}, 4, {3, 4}, {0, 1, 3}},  // the second and third merge: key 2 goes
      {{4, 3}, 1, {3, 3}, {0, 1, 2}},     // inside a segment of four
      {{3, 3}, 1, {3, 3}, {0, 1, 2}},     // inside a segment of three: nothing
      {{3, 3}, 4, {3, 3}, {0, 1, 2}},     // the very last point lies inside the last segment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    Ptr<NurbsTrack> track = new NurbsTrack();
    int points = 1;
    for (int d : c.dim) {
      track->dim.value.append(d);
      points += d - 1;
    }
    for (int i = 0; i < points; ++i) track->keyValue.value.append({float(i), 0, 0});
    for (int k = 0; k <= int(c.dim.size()); ++k) track->key.value.append(float(k));
    track->update();
    currentScene->children.value.append(track.get());
    rebuildSceneTreeList();
    selectSceneTreeRowOf(track.get());
    *track->fieldInts() = M_<int>{int(c.dim.size()), c.point, int(c.dim.size()) - 1};
    press(vkDeleteKey);
    EXPECT_EQ(std::vector<int>(track->dim.value.begin(), track->dim.value.end()), c.dimAfter);
    EXPECT_EQ(std::vector<float>(track->key.value.begin(), track->key.value.end()), c.keysAfter);
    EXPECT_TRUE(track->spansFitValues());
    EXPECT_LT((*track->fieldInts())[0u], track->key.value.count);
    EXPECT_LT((*track->fieldInts())[1u], track->keyValue.value.count);
    currentScene->children.value.resize(0);
    currentScene->children.value.append(model.get());
  }
}

// E and W step through the triangles on the selected vertex in both directions and wrap.
TEST_F(PolyMeshKeys, StepsAroundTheSelectedVertex) {
  addTriangle(*body, *body, 0, *body, 2, *body, 6);
  addTriangle(*body, *body, 7, *body, 0, *body, 8);
  settle();
  selectCorner(*body, 0, 0);
  std::vector<int> forward;
  for (int i = 0; i < 3; ++i) {
    press('E');
    forward.push_back(model->selectedTriangle);
    EXPECT_EQ(body->triangles[unsigned(model->selectedTriangle)].corners[model->selectedCorner].vertex, 0);
  }
  EXPECT_EQ(forward, (std::vector<int>{3, 4, 0}));
  press('W');
  EXPECT_EQ(model->selectedTriangle, 4);
}

// Ctrl B inverts both scene colours through their 8-bit form; twice gives them back.
TEST_F(PolyMeshKeys, CtrlBInvertsTheBackgroundAndFontColours) {
  currentScene->backgroundColor.value = {0, 0.2f, 1};
  currentScene->scene3DFontColor.value = {1, 1, 0};
  press('B', true);
  EXPECT_EQ(currentScene->backgroundColor.value, (Color3f{1, float(255 - 51) / 255, 0}));
  EXPECT_EQ(currentScene->scene3DFontColor.value, (Color3f{0, 0, 1}));
  press('B', true);
  EXPECT_NEAR(currentScene->backgroundColor.value.g, 0.2f, 1.0f / 255);
  EXPECT_EQ(currentScene->scene3DFontColor.value, (Color3f{1, 1, 0}));
}

// A part its Stem generates: C paints the Stem's map point of the corner, K and Delete edit the
// Stem's own map through the scratch part.
TEST_F(PolyMeshKeys, GeneratedTrianglesAreEditedInTheStemsMap) {
  addGeneratedPart({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
  stem->coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  stem->coordIndex.value = M_<int>{0, 1, 2, 1, 3, 2};
  stem->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  selectCorner(*generated, 1, 1);
  press('C');
  EXPECT_EQ(stem->color.value[3u], kRed);
  EXPECT_EQ(stem->color.value[1u], (Color3f{1, 1, 1}));

  // The model's build cycle emptied the part (no patch of its builds makes it here): a new one.
  model->patches.resize(0);
  addGeneratedPart({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
  stem->coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  stem->coordIndex.value = M_<int>{0, 1, 2, 1, 3, 2};
  stem->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  selectCorner(*generated, 0, 0);
  press(vkDeleteKey);
  EXPECT_EQ(stem->coordIndex.value.count, 3) << "the map keeps one triangle";
  EXPECT_TRUE(messages.requests().empty());
}

// A part filled in the build cycle by a Stem of a patch and then by a Polymap of another surface:
// a generated triangle belongs to the last build that started at or before it, the tree's rows
// walked from the last. C paints the Stem's map point only for the Stem's own triangles; the
// triangles the Polymap laid (after the Stem's, or over them when it replaces the mesh) leave every
// map as it was.
TEST_F(PolyMeshKeys, OnlyTheStemsOwnTrianglesPaintItsMap) {
  Ptr<Part> part = new Part();
  part->name = "made";
  model->skeleton.value.append(part.get());
  NurbsPatch& carrier = addFlatPatch("carrier", 0, 1);
  carrier.mirror.value = false;
  Ptr<Stem> own = new Stem();
  own->store.value = true;
  own->coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  own->coordIndex.value = M_<int>{0, 1, 2, 1, 3, 2};
  own->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  own->part.value.append(part.get());
  carrier.stem.value.append(own.get());
  NurbsPatch& surface = addFlatPatch("surface", 5, 1);
  model->build.value.resize(model->build.value.count - 1);  // reached through the map alone
  Ptr<Polymap> map = new Polymap();
  map->name = "map";
  map->coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}};
  map->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  map->coordIndex.value = M_<int>{0, 1, 2};
  map->surface.value.append(&surface);
  map->part.value = part.get();
  map->update();
  model->build.value.append(map.get());

  struct Case {
    bool mapAdds;
    int triangle;
    int paintedPoint;  // -1: no map point changes
  };
  const Case cases[] = {{true, 0, 1}, {true, 1, 3}, {true, 2, -1}, {false, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triangle);
    map->add.value = c.mapAdds;
    own->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    preparePatches();
    settle();
    model->runBuildCycle();
    ASSERT_EQ(part->triangles.count, c.mapAdds ? 3 : 1);
    ASSERT_EQ(map->firstTriangle, c.mapAdds ? 2 : 0);
    selectCorner(*part, c.triangle, 1);
    press('C');
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(own->color.value[unsigned(k)], k == c.paintedPoint ? kRed : (Color3f{1, 1, 1})) << k;
    EXPECT_EQ(map->color.value, (M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  }
  model->build.value.resize(0);
}

}  // namespace
