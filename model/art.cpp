// Parts: their field table, the on-set behaviour of their fields, and the
// mesh reset of the build cycle.

#include "model/art.h"

#include <algorithm>
#include <cmath>

#include "core/held_keys.h"
#include "core/layer_operations.h"
#include "core/mirror_partners.h"
#include "model/effect.h"
#include "model/live_nodes.h"
#include "model/model_posing.h"
#include "model/morpher.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"

Art::Art() {
  setFields(&scale, &rotation, &translation, &track, &mirror, &ik, &pin, &rh, &nik, &ikRot, &ikPos, &fka,
            &fkb, &coord, &normal, &coordGroup, &weight, &pivotPoint, &uvCoord, &effect, &morpher, &part);
  fieldInts_.resize(3);
  liveParts().insert(this);
}

namespace {

template <class T>
void eraseAll(M_<T*>& list, const T* item) {
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i] == item) list.erase(i);
}

}  // namespace

Art::~Art() {
  part_slots::release(partSlot_);
  liveParts().erase(this);
  dropMirrorPartner(*this);
  for (Effect* effect : liveEffects()) eraseAll(effect->parts, this);
  for (const Ptr<Node>& node : morpher.value)
    if (Morpher* each = asMorpher(node.get()); each && each->part == this) each->part = nullptr;
  if (!model) return;
  if (model->currentPart == this) model->currentPart = nullptr;
  if (model->pickedPart == this) model->pickedPart = nullptr;
  for (int i = model->morphParts.count - 1; i >= 0; --i)
    if (model->morphParts.data[i].part == this) model->morphParts.erase(i);
  eraseAll(model->flatParts, this);
  for (Art* other : model->flatParts) eraseAll(other->userParts, this);
}

// Never destroyed: nodes held by program-wide pointers (the node panel's model) go at exit after the
// function statics, and still clear their pointers here. Never reset either (listed as a ledger): it
// follows the parts' lifetimes, and a part and an effect unlink each other through it when they go.
std::unordered_set<Art*>& liveParts() {
  static auto* parts = new std::unordered_set<Art*>;
  return *parts;
}

Art* asPart(Node* node) {
  // The part classes are Part and ImmediatePart, each with its own type id: a node of another type
  // is rejected without the cast, which searches every base of the node's class before it fails.
  if (!node) return nullptr;
  const int type = node->typeId();
  if (type != Part::classTypeId && type != ImmediatePart::classTypeId) return nullptr;
  return dynamic_cast<Art*>(node);
}

bool collectPartListIfUsesPart(Art* part, M_<Ptr<Node>>& list, M_<Art*>& relatedParts) {
  bool listed = false;
  for (int i = list.count - 1; i >= 0 && !listed; --i) listed = list.data[i].get() == part;
  if (!listed) return false;
  for (int i = list.count - 1; i >= 0; --i) {
    Art* entry = asPart(list.data[i].get());
    if (!entry || entry->typeId() != Part::classTypeId) continue;
    bool known = false;
    for (int k = relatedParts.count - 1; k >= 0 && !known; --k) known = relatedParts.data[k] == entry;
    if (!known) relatedParts.append(entry);
  }
  return true;
}

String Art::displayName() const {
  if (name.length() > 0) return name;
  return String("(unnamed part)");
}

int Art::childPartCount() {
  int n = 0;
  forEachListedChild([&](Art&) { ++n; });
  return n;
}

void Art::noteTransformChanged() {
  if (!model) return;
  model->transformChanged = true;
  model->aidRefreshPending = true;
  model->ikPending = true;
  markModelPosed(*model);
}

void Art::markMeshDirty() {
  if (model) model->meshDirty = true;
}

// ---------------------------------------------------------------------------
// Field handlers

void Art::relinkMirrorPartners() {
  if (model) model->linkMirrorPartners();
}

void Art::PartnerFlag::set(const bool& on) {
  value = on;
  if (owner->mirror.value && owner->mirrorPartner) (owner->mirrorPartner->*sameFieldOfPartner).value = on;
}

template <class T>
void Art::BoneGroupList<T>::set(const M_<T>& list) {
  this->value = list;
  if (owner->mirrorPartner) (owner->mirrorPartner->*sameFieldOfPartner).value = list;
  owner->markMeshDirty();
}

template class Art::BoneGroupList<int>;
template class Art::BoneGroupList<float>;

void Art::setPivotPoint(const Vec3<float>& requested) {
  Vec3<float> pivot = requested;
  const Vec3<float> old = pivotPoint.value;
  if (mirror.value) {
    if (mirrorPartner)
      mirrorPartner->pivotPoint.value = {-pivot.x, pivot.y, pivot.z};
    else if (std::fabs(worldCentre.x) < 1e-6f && !hasLeftRightSideName(*this))
      pivot.x = 0;  // a part on the mirror plane keeps its pivot there
  }
  pivotPoint.value = pivot;

  if (heldKeys().isDown(vkAlt)) {
    // Alt moves the pivot alone: the children keep their world pivots.
    const Vec3<float> d = old - pivot;
    forEachListedChild([&](Art& child) { child.pivotPoint.value = child.pivotPoint.value + d; });
    if (mirrorPartner)
      mirrorPartner->forEachListedChild(
          [&](Art& child) { child.pivotPoint.value = child.pivotPoint.value - d; });
  }
  if (!model) return;
  model->updatePartWorldCentres();
  model->meshDirty = true;
}

void Art::rebuildModelParts() {
  if (model) model->rebuildParts();
}

// ---------------------------------------------------------------------------
// Mesh reset

void Art::emptyVertexLists() {
  coord.value.resize(0);
  normal.value.resize(0);
  uvCoord.value.resize(0);
  vertexPatches.resize(0);
  meshedPatches.resize(0);
  vertexColors.resize(0);
  vertexTexCoords.resize(0);
}

void Art::forgetMeshedPatchesFrom(int vertex) {
  if (meshedPatches.count > vertex) meshedPatches.resize(std::max(vertex, 0));
}

void Part::clearMesh() {
  emptyVertexLists();
  triangles.resize(0);
}

void Part::resetForBuild() {
  if (!model || !model->bnspe.value) clearMesh();
  scale.value = {1, 1, 1};
  translation.value = {0, 0, 0};
  rotation.value = Rotation{};
}

// ---------------------------------------------------------------------------
// Side names

bool hasLeftRightSideName(const Node& node) {
  const String& name = node.name;
  if (name.length() < 3) return false;
  const char first = name.text()[0];
  return name.text()[1] < 'a' && (first == 'l' || first == 'r');
}

bool Art::isRightSidePart() const {
  return mirror.value && name.length() >= 2 && name.text()[1] < 'a' && name.text()[0] == 'r';
}

// ---------------------------------------------------------------------------
// Patch point snapshots

void savePatchPoints(M_<NurbsPatch*>& patches) {
  for (NurbsPatch* patch : patches) patch->restPoints = patch->point.value;
}

void restorePatchPoints(M_<NurbsPatch*>& patches) {
  for (NurbsPatch* patch : patches) patch->point.set(patch->restPoints);
}

void swapSavedPoints(NurbsPatch& patch) {
  M_<Vec3<float>>& points = patch.point.value;
  for (int i = patch.restPoints.count - 1; i >= 0; --i)
    std::swap(points[unsigned(i)], patch.restPoints[unsigned(i)]);
}

void Art::nikPressed(const bool&) {
  runOptionAction(this, OptionAction::partNikPushed, "Part nik");
}

// The scene reader reads a part's body (sceneio/read_part_body.cpp).
void Art::readBody(const String& text, int& pos) {
  layerOperation(g_layerOperations.readPartBody)(*this, text, pos);
}
