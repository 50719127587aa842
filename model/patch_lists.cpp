// A model's patch and line lists, derived from its build list; the global numbering of the patches'
// points; the shared control points gathered from the patches and pruned; the file form allot turned
// back into the parts' control points; and three chores on the whole model's mesh.
//
// The registration of the builds below the model (patches, lines, poly maps) and the patch refresh
// of builds after a field set are defined here too: they are this operation's.

#include <limits>
#include <unordered_set>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/field_by_name.h"
#include "core/mirror_partners.h"
#include "core/selection.h"
#include "model/build_cycle_report.h"
#include "model/cage_stitching.h"
#include "model/cage_table.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/model_operations.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "nodes/indexed_geometry.h"
#include "nodes/polymap.h"
#include "nurbs/nurbs_patch.h"

// ---------------------------------------------------------------------------
// Registration and numbering

void Quiltex::rebuildBuildLists() {
  nurbsLines.resize(0);
  patches.resize(0);
  patchPointCount = 0;
  for (int i = 0; i < build.value.count; ++i)
    if (auto* entry = dynamic_cast<Build*>(build.value[unsigned(i)].get())) entry->registerWithModel(*this);
  numberPatches();
}

void Quiltex::numberPatches() {
  patchPointCount = 0;
  for (int i = 0; i < patches.count; ++i) {
    NurbsPatch& patch = *patches.data[i];
    patch.patchListIndex = i;
    patch.firstPointIndex = patchPointCount;
    patchPointCount += patch.point.value.count;
    patch.model = this;
    dropMirrorPartner(patch);
    patch.inCage = false;
  }
}

namespace {

// The patch a FuseSurface joins to; none for other nodes.
NurbsPatch* fusedPatch(Node* node) {
  if (!node || node->typeId() != int(NodeTypeId::FuseSurface)) return nullptr;
  auto* field = typedField<Ptr<Node>, Single>(node, "patch");
  return field ? dynamic_cast<NurbsPatch*>(field->value.get()) : nullptr;
}

bool isListed(const M_<NurbsPatch*>& list, const NurbsPatch* patch) {
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i] == patch) return true;
  return false;
}

}  // namespace

// A patch that stands in the list already is not appended again: fusions that lead back to a patch
// would otherwise register without end.
void Quiltex::registerFusedPatches(M_<Ptr<Node>>& stems) {
  for (int i = 0; i < stems.count; ++i) {
    Stem* stem = asStem(stems.data[i].get());
    if (!stem) continue;
    stem->mirrorStem = nullptr;
    for (int k = 0; k < stem->fuse.value.count; ++k) {
      NurbsPatch* patch = fusedPatch(stem->fuse.value.data[k].get());
      if (!patch || isListed(patches, patch)) continue;
      patches.append(patch);
      registerFusedPatches(patch->stem.value);
    }
  }
}

void registerPatchInModel(NurbsPatch& patch, Quiltex& owner) {
  owner.patches.append(&patch);
  owner.registerFusedPatches(patch.stem.value);
}

void registerLineInModel(NurbsLine& line, Quiltex& owner) {
  owner.nurbsLines.append(&line);
  owner.patches.append(&line);
}

void registerPolymapInModel(Polymap& map, Quiltex& owner) {
  for (int i = 0; i < map.surface.value.count; ++i) {
    auto* patch = dynamic_cast<NurbsPatch*>(map.surface.value.data[i].get());
    if (!patch) continue;
    patch->patchListIndex = owner.patches.count;
    owner.patches.append(patch);
  }
}

// Field sets on a model's patch or build reach the model's change path here.
void refreshBuildGeneratedPatches(Build& build) {
  markBuildChanged(build);
  if (dynamic_cast<NurbsPatch*>(&build)) return;
  NurbsPatch* primary = build.primaryPatch();
  if (!primary) return;
  auto* owner = dynamic_cast<Quiltex*>(primary->model);
  if (!owner || !owner->bnspe.value) return;
  const int count = build.patchCount();
  reportingBuildFailures([&] {
    for (int i = 0; i < count; ++i) owner->patches[unsigned(primary->patchListIndex + i)]->remeshFromStem();
  });
}

void Quiltex::buildPointPatchTable(M_<NurbsPatch*>& table) {
  table.resize(0);
  for (NurbsPatch* patch : patches) {
    patch->firstPointIndex = table.count;
    for (int i = 0; i < patch->point.value.count; ++i) table.append(patch);
  }
  patchPointCount = table.count;
}

// ---------------------------------------------------------------------------
// The file forms

void Quiltex::decodeAllot() {
  M_<NurbsPatch*> table;
  buildPointPatchTable(table);
  M_<int>& records = allot.value;
  int pos = 0;
  while (pos < records.count) {
    Art& part = flatPart(records[unsigned(pos++)]);
    const int runs = records[unsigned(pos++)];
    for (int r = 0; r < runs; ++r) {
      const int first = records[unsigned(pos++)];
      const int length = records[unsigned(pos++)];
      for (int k = 0; k < length; ++k) {
        const int global = first + k;
        NurbsPatch* patch = table[unsigned(global)];
        part.allottedPoints.append(ControlPoint{patch, global - patch->firstPointIndex});
      }
    }
  }
  readCageTable(table);
  resolveLinkPoints(table);
}

namespace {

// Why a link read from a file cannot be resolved, or an empty text when it can.
String linkFault(const Link& link, const M_<NurbsPatch*>& table, const std::unordered_set<int>& groupStarts,
                 M_<CtrlPolyPoint>& cage) {
  if (link.point < 0 || link.point >= table.count)
    return String("point ") + String(link.point) + " is not one of the " + String(table.count) + " patch points";
  if (!groupStarts.contains(link.groupStart))
    return String("no cage face starts at ") + String(link.groupStart);
  const int corners = cage.data[link.groupStart].run;
  if (link.groupOffset < 0 || link.groupOffset >= corners)
    return String("corner ") + String(link.groupOffset) + " is not one of the face's " + String(corners);
  return String();
}

}  // namespace

// A link that does not fit the points or the cage is dropped with a log line.
void Quiltex::resolveLinkPoints(M_<NurbsPatch*>& table) {
  std::unordered_set<int> groupStarts;
  forEachCageGroup(cageTable, [&](int start) { groupStarts.insert(start); });
  int kept = 0;
  for (int i = 0; i < links.count; ++i) {
    Link link = links.data[i];
    const String fault = linkFault(link, table, groupStarts, cageTable);
    if (fault.length() > 0) {
      appendDebugLog(String("model ") + name + ": link " + String(i) + " is dropped: " + fault);
      continue;
    }
    link.patch = table.data[link.point];
    link.point -= link.patch->firstPointIndex;
    links.data[kept++] = link;
  }
  links.resize(kept);
}

// ---------------------------------------------------------------------------
// The shared control points

void Quiltex::gatherControlPoints() {
  cp.value.resize(0);
  cw.value.resize(0);
  for (int c = 0; c < patches.count;) {
    Build* owner = patches[unsigned(c)]->ownerBuild;
    owner->appendControlPoints();
    c += std::max(owner->patchCount(), 1);  // a build that claims no patch still moves the walk on
  }
}

void Quiltex::dropControlPointsOfRemovedPatches(M_<Art*>& changed) {
  const LivePatches live(patches);
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art* part = flatParts.data[p];
    M_<ControlPoint>& points = part->allottedPoints;
    int kept = 0;
    for (int i = 0; i < points.count; ++i)
      if (live.standsInList(static_cast<NurbsPatch*>(points.data[i].node)))
        points.data[kept++] = points.data[i];
    if (kept == points.count) continue;
    points.resize(kept);
    bool listed = false;
    for (Art* known : changed) listed = listed || known == part;
    if (!listed) changed.append(part);
  }
}

// With autoStitch the whole table is stitched, which re-derives the patches; without it each
// patch only updates.
void Quiltex::regeneratePatches() {
  if (autoStitch.value) return stitchWholeCage(*this);
  for (int i = patches.count - 1; i >= 0; --i) patches.data[i]->update();
}

void Quiltex::removeUnusedControlPoints() {
  M_<int> newIndex;
  newIndex.resize(cp.value.count);
  for (int& entry : newIndex) entry = -1;
  for (NurbsPatch* patch : patches)
    for (int index : patch->cpIndex.value) newIndex[unsigned(index)] = 0;
  int kept = 0;
  for (int i = 0; i < newIndex.count; ++i) {
    if (newIndex.data[i] < 0) continue;
    cp.value[unsigned(kept)] = cp.value[unsigned(i)];
    cw.value[unsigned(kept)] = cw.value[unsigned(i)];
    newIndex.data[i] = kept++;
  }
  cp.value.resize(kept);
  cw.value.resize(kept);
  for (NurbsPatch* patch : patches)
    for (int& index : patch->cpIndex.value) index = newIndex[unsigned(index)];
}

void Quiltex::storeAllPatchPoints() {
  for (int p = patches.count - 1; p >= 0; --p) {
    NurbsPatch& patch = *patches.data[p];
    for (int j = patch.point.value.count - 1; j >= 0; --j) {
      const Vec3<float> point = patch.point.value.data[j];
      patch.setControlPoint(j, point.x, point.y, point.z);
    }
  }
}

// ---------------------------------------------------------------------------
// Mesh chores

void Quiltex::groupMeshTrianglesByPart() {
  if (!renderMesh) return;
  IndexedFaceSet& mesh = *renderMesh;
  const int count = mesh.coordIndex.value.count / 4;
  int j = 0;
  for (Art* part : flatParts) {
    part->firstTriangle = j;
    while (j < count) {
      if (part->ownsMeshTriangle(j)) {
        ++j;
        continue;
      }
      int k = j + 1;
      if (!part->findNextOwnFace(k)) break;
      mesh.swapFaces(j, k);
      ++j;
    }
    part->triangleEnd = j;
  }
}

namespace {

template <class T>
void compactEntries(M_<T>& entries, M_<int>& flags) {
  int f = 0;
  for (int j = 0; j < flags.count; ++j) {
    const bool used = flags.data[j] != 0;
    flags.data[j] = f;
    if (used) entries.data[f++] = entries.data[j];
  }
  if (f + 1 < entries.count) entries.resize(f + 1);
}

}  // namespace

void Quiltex::compactEffectIndices() {
  if (flatParts.count == 0) return;
  Effect* effect = flatParts.data[0]->effectiveEffect;
  if (!effect || effect->entryCount() == 0) return;
  M_<int>& flags = effect->workList;
  flags.resize(effect->entryCount());
  for (int& flag : flags) flag = 0;
  for (Art* part : flatParts)
    for (const S_Triangle& triangle : part->triangles)
      for (const S_Corner& corner : triangle.corners) flags[unsigned(corner.effectIndex)] = 1;
  if (auto* colours = dynamic_cast<ColorEffect*>(effect))
    compactEntries(colours->color.value, flags);
  else if (auto* texture = dynamic_cast<TextureEffect*>(effect))
    compactEntries(texture->texCoord.value, flags);
  else
    throw this;
  for (Art* part : flatParts)
    for (S_Triangle& triangle : part->triangles)
      for (S_Corner& corner : triangle.corners) corner.effectIndex = flags.data[corner.effectIndex];
  flags.resize(0);
}

void Quiltex::discardGeneratedVertices() {
  for (Art* part : flatParts) {
    if (part->coord.value.count > part->vertexEnd) part->coord.value.resize(std::max(part->vertexEnd, 0));
    part->forgetMeshedPatchesFrom(part->coord.value.count);
    if (part->normal.value.count > part->vertexEnd) part->normal.value.resize(std::max(part->vertexEnd, 0));
    part->vertexColors.resize(0);
    part->vertexTexCoords.resize(0);
  }
}

void Quiltex::refreshSelectedPartAid() {
  Art* selected = asPart(selectedNodeIfAny());
  if (selected && selected->model == this) showModelControlPoints(this);
}
