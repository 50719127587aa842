#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/mirror_partners.h"
#include "core/node_type_registry.h"
#include "nurbs/nurbs_patch.h"
#include "tests/model/patch_model.h"

namespace {

// Everything a build cycle with bnspe TRUE may change: every part's coordinates and every patch's
// weighted and design points.
struct ModelState {
  std::vector<Vec3<float>> values;
  bool operator==(const ModelState&) const = default;
};

class MovedPatchUpdate : public ::testing::Test, public PatchModel {
 public:
  MovedPatchUpdate() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // Three bumped 3 x 3 patches, each tessellated by a Stem of 4 x 4 cells, the first into a part of
  // its own and the other two one after the other into a second part, meshed with bnspe TRUE.
  void makeModel() {
    Part* parts[2] = {&addTop("a", 0), &addTop("b", 0)};
    for (int p = 0; p < 3; ++p) {
      NurbsPatch& patch = addPatch(names[p], 3, 3, [p](int c, int r) { return 0.1f * float((c + p) * r); });
      addStem(patch, *parts[p == 0 ? 0 : 1], 4, 4);
    }
    prepare();
    model->rebuildVertexUserLists();
    model->bnspe.set(true);
    model->runBuildCycle();
  }

  NurbsPatch& patch(int p) { return *model->patches[unsigned(p)]; }

  // As a drag writes a point: the shared point, the patch's weighted point and its design point.
  void movePoint(NurbsPatch& moved, int index, Vec3<float> by) {
    const float w = moved.weight.value[unsigned(index)];
    Vec3<float>& shared = model->cp.value[unsigned(moved.cpIndex.value[unsigned(index)])];
    shared = {shared.x + by.x * w, shared.y + by.y * w, shared.z + by.z * w};
    moved.point.value[unsigned(index)] = shared;
    moved.designPoint.value[unsigned(index)] = {shared.x / w, shared.y / w, shared.z / w};
  }

  ModelState state() const {
    ModelState s;
    for (Art* part : model->flatParts)
      s.values.insert(s.values.end(), part->coord.value.begin(), part->coord.value.end());
    for (NurbsPatch* p : model->patches) {
      s.values.insert(s.values.end(), p->point.value.begin(), p->point.value.end());
      s.values.insert(s.values.end(), p->designPoint.value.begin(), p->designPoint.value.end());
    }
    return s;
  }

  const char* names[3] = {"a", "b", "c"};
};

// The update of the moved patches gives what re-deriving the patches and the whole cycle give: run
// after it they find nothing left to change, vertex for vertex.
TEST_F(MovedPatchUpdate, GivesTheWholeCyclesResult) {
  struct Case {
    const char* name;
    std::function<void(MovedPatchUpdate&)> tie;   // after the model is made
    std::function<M_<NurbsPatch*>(MovedPatchUpdate&)> move;  // returns the patches it names
  };
  const Case cases[] = {
      {"one point of one patch", nullptr,
       [](MovedPatchUpdate& t) {
         t.movePoint(t.patch(1), 4, {0, 0, 1.5f});
         return M_<NurbsPatch*>{&t.patch(1)};
       }},
      {"points of two patches", nullptr,
       [](MovedPatchUpdate& t) {
         t.movePoint(t.patch(0), 0, {0.2f, 0, 0.7f});
         t.movePoint(t.patch(2), 8, {0, -0.3f, 0.4f});
         return M_<NurbsPatch*>{&t.patch(2), &t.patch(0)};
       }},
      {"a point the next patch shares",
       [](MovedPatchUpdate& t) {
         t.patch(1).cpIndex.value[0u] = t.patch(0).cpIndex.value[2u];
         t.model->runBuildCycle();
       },
       [](MovedPatchUpdate& t) {
         t.movePoint(t.patch(0), 2, {0, 0, -1});
         return M_<NurbsPatch*>{&t.patch(0)};
       }},
      {"a point whose mirror partner moves with it",
       [](MovedPatchUpdate& t) { pairMirrorPartners(t.patch(0), t.patch(2)); },
       [](MovedPatchUpdate& t) {
         t.movePoint(t.patch(0), 3, {0, 0, 1});
         t.movePoint(t.patch(2), 5, {0, 0, 1});
         return M_<NurbsPatch*>{&t.patch(0)};
       }},
      {"a point after a patch was meshed anew",
       [](MovedPatchUpdate& t) {
         M_<NurbsPatch*> first{&t.patch(1)};
         t.movePoint(t.patch(1), 4, {0, 0, 1});
         ASSERT_TRUE(t.model->updateMovedPatches(first));
         asStem(t.patch(1).stem.value[0u])->staves.value = M_<int>{2};
         t.patch(1).remeshFromStem();
       },
       [](MovedPatchUpdate& t) {
         t.movePoint(t.patch(1), 7, {0.5f, 0, 1});
         return M_<NurbsPatch*>{&t.patch(1)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = new Quiltex();
    makeModel();
    if (c.tie) c.tie(*this);
    const ModelState before = state();
    const M_<NurbsPatch*> moved = c.move(*this);
    ASSERT_TRUE(model->updateMovedPatches(moved));
    EXPECT_TRUE(model->meshDirty);
    const ModelState incremental = state();
    EXPECT_FALSE(incremental == before);
    model->rebuildPatches();
    model->runBuildCycle();
    EXPECT_TRUE(state() == incremental);
  }
}

// Where the whole model takes part, the update is refused and changes nothing.
TEST_F(MovedPatchUpdate, LeavesToTheWholeCycleWhatNeedsTheWholeModel) {
  struct Case {
    const char* name;
    std::function<void(MovedPatchUpdate&)> setUp;
    bool movesAPatchOfTheModel = true;
  };
  const Case cases[] = {
      {"the build list is replayed", [](MovedPatchUpdate& t) { t.model->bnspe.value = false; }},
      {"a stitched cage", [](MovedPatchUpdate& t) { t.stitchCoincidentPoints(); }},
      {"control points animated", [](MovedPatchUpdate& t) { t.model->animCPActive = true; }},
      {"a part transform pending", [](MovedPatchUpdate& t) { t.model->transformChanged = true; }},
      {"a patch of no model", [](MovedPatchUpdate&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = new Quiltex();
    makeModel();
    c.setUp(*this);
    Ptr<NurbsPatch> stray = new NurbsPatch();
    NurbsPatch& moved = c.movesAPatchOfTheModel ? patch(1) : *stray;
    const ModelState before = state();
    EXPECT_FALSE(model->updateMovedPatches(M_<NurbsPatch*>{&moved}));
    EXPECT_TRUE(state() == before);
  }
}

}  // namespace
