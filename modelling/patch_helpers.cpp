/*
 * Meshes patches and moves nets, poly maps and shared control points between the objects of a
 * model. One lazily made Stem, kept in g_modellingTools, serves the patches that own none:
 * ensureStem and ensureStemKeepMesh borrow it through LentStem, sync the cells, remesh, and give
 * it back at the end of the scope. As that Stem is shared, its settings are those of its latest
 * borrower. The build list lookups start from scene tree rows, so they find a patch only once the
 * tree lists it.
 */
#include "model/change_path.h"
#include "modelling/patch_helpers.h"

#include "builds/group_build.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/modelling_tools.h"
#include "nodes/mesh.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"

Stem& templateStem() {
  Ptr<Stem>& stem = g_modellingTools.templateStem;
  if (!stem) stem = new Stem;
  return *stem;
}

namespace {

// The part a lent Stem fills: the part of the GroupBuild whose row is the patch's parent row, else
// the model's first top-level part; none when neither exists.
Node* partForLentStem(NurbsPatch& patch) {
  // A group whose part field is empty does not end the search; the model's first part is tried
  // next.
  if (GroupBuild* group = parentGroupBuildOf(&patch); group && group->part.value)
    return group->part.value.get();
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model) return nullptr;
  Node* first = nullptr;
  model->forEachTopPart([&](Art& part) {
    // The visit goes on through the remaining parts, so this guard is what keeps the first one.
    if (!first) first = &part;
  });
  return first;
}

// Lends the template Stem to a patch without Stems for the life of the scope; it is handed back even
// when the build throws.
class LentStem {
 public:
  explicit LentStem(NurbsPatch& patch) : patch_(patch) {
    // Returning here leaves lent_ false, which stops the destructor from emptying a list that
    // holds the patch's own Stem.
    if (patch.stem.value.count != 0) return;
    Stem& lent = templateStem();
    lent.sync.value = patch.sync.value;
    lent.insideOut.value = patch.insideOut.value;
    lent.part.value.resize(0);
    if (Node* part = partForLentStem(patch)) lent.part.value.append(Ptr<Node>(part));
    patch.stem.value.append(Ptr<Node>(&lent));
    lent_ = true;
  }
  ~LentStem() {
    if (!lent_) return;
    // The list was empty before the loan, so emptying it restores the patch. The part list is
    // emptied too, so that the template keeps no reference to a part between loans.
    patch_.stem.value.resize(0);
    templateStem().part.value.resize(0);
  }
  LentStem(const LentStem&) = delete;
  LentStem& operator=(const LentStem&) = delete;

 private:
  NurbsPatch& patch_;
  bool lent_ = false;
};

}  // namespace

void NurbsPatch::ensureStem() {
  LentStem lent(*this);
  syncStemCells();
  remeshFromStem();
}

void NurbsPatch::ensureStemKeepMesh() {
  LentStem lent(*this);
  syncStemCells();
  remeshSyncedStem();
}

void storePartMeshInStem(Art& part, Stem& stem) {
  Ptr<Mesh> mesh(new Mesh);
  part.buildRenderArrays(*mesh);
  M_<Vec2<float>> flat;
  // Depth is dropped: a vertex at (1, 2, 5) is stored as (1, 2).
  for (const Vec3<float>& p : mesh->coord.value) flat.append({p.x, p.y});
  stem.coord.value = flat;
  stem.color.value = mesh->color.value;
  stem.texCoord.value = mesh->texCoord.value;
  stem.coordIndex.value = mesh->coordIndex.value;
  stem.rc.value = mesh->rc.value;
}

void copyStemPolyMap(Stem& source, Quiltex& model, Stem& target) {
  target.coord.value = source.coord.value;
  target.color.value = source.color.value;
  target.texCoord.value = source.texCoord.value;
  target.coordIndex.value = source.coordIndex.value;
  target.rc.value = source.rc.value;
  // The target updates only when all five lists are in, never on a mix of old and new ones.
  target.update();
  markModelChanged(model);
  model.meshDirty = true;
  markModified();
}

void copyNetShape(NurbsPatch& destination, const NurbsPatch& source) {
  destination.point.value = source.point.value;
  destination.weight.value = source.weight.value;
  destination.uKnot.value = source.uKnot.value;
  destination.vKnot.value = source.vKnot.value;
  destination.dim.value = source.dim.value;
  destination.uJoinEnds.value = source.uJoinEnds.value;
}

int indexOfNode(const M_<Ptr<Node>>& list, const Node* node) {
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i].get() == node) return i;
  return -1;
}

Node* parentBuildListOwner(const NurbsPatch& patch) {
  const int row = findSceneTreeItemIndex(&patch);
  if (row < 0) return nullptr;
  Node* parent = sceneTreeParentNode(row);
  if (asModel(parent) || dynamic_cast<GroupBuild*>(parent)) return parent;
  return nullptr;
}

// The result points into the owner's own field: edits through it change the scene, and it must not
// be used once the owner is gone.
M_<Ptr<Node>>* parentBuildList(const NurbsPatch& patch) {
  Node* owner = parentBuildListOwner(patch);
  if (auto* model = asModel(owner)) return &model->build.value;
  if (auto* group = dynamic_cast<GroupBuild*>(owner)) return &group->build.value;
  return nullptr;
}

void tessellateModelPatches(Quiltex& model) {
  for (int i = 0; i < model.patches.count; ++i) model.patches.data[i]->ensureStemKeepMesh();
}

int allocatePatchGrid(Quiltex& model, NurbsPatch& patch, int uCount, int vCount) {
  // Taken before the resize, as it numbers the new points. With 10 shared points and a 3 x 3 grid,
  // first is 10, cpIndex runs from 10 to 18 and cp and cw both end with 19 entries.
  const int first = model.cp.value.count;
  const int n = uCount * vCount;
  patch.dim.value = {float(uCount), float(vCount)};
  model.cp.value.resize(first + n);
  model.cw.value.resize(first + n);
  patch.cpIndex.value.resize(n);
  patch.weight.value.resize(n);
  for (int i = 0; i < n; ++i) {
    model.cw.value.data[first + i] = 1;
    patch.cpIndex.value.data[i] = first + i;
    patch.weight.value.data[i] = 1;
  }
  return first;
}
