// Copies of one part's geometry into another: the copied part pasted over the selected part (plain,
// mirrored on an axis, or as a mirrored flat poly map), added to the selected part's own triangles
// (plain or mirrored), and a mirrored part rebuilt from its partner or from its own kept half. The
// copy runs the part copier and a vertex transfer once, directly, so nothing joins the build list.

#include "builds/subdivision_build.h"
#include "commands/model_in_flags.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/editor_hooks.h"
#include "core/selection.h"
#include "edits/copy_part.h"
#include "edits/mesh_edits.h"
#include "model/build_cycle_report.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/subdivision_cage_edits.h"
#include "nodes/mesh.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"

namespace {

// A new empty part under the parent for the span of one copy: the part tree is renumbered when it
// comes and when it goes.
class TemporaryChild {
 public:
  explicit TemporaryChild(Art& parent) : parent_(parent), part_(new Part()) {
    parent_.part.value.append(Ptr<Node>(part_.get()));
    rebuild();
  }
  ~TemporaryChild() {
    M_<Ptr<Node>>& children = parent_.part.value;
    for (int i = children.count - 1; i >= 0; --i)
      if (children.data[i].get() == part_.get()) {
        children.erase(i);
        break;
      }
    rebuild();
  }
  TemporaryChild(const TemporaryChild&) = delete;
  TemporaryChild& operator=(const TemporaryChild&) = delete;
  Art& operator*() { return *part_; }

 private:
  void rebuild() {
    if (parent_.model) parent_.model->rebuildParts();
  }
  Art& parent_;
  Ptr<Part> part_;
};

void loadRenderArrays(Art& into, Art& from) {
  Ptr<Mesh> mesh = new Mesh();
  from.buildRenderArrays(*mesh);
  loadMeshIntoPart(into, *mesh);
}

// The part's render arrays with each vertex's patch binding, loaded into the other part.
void loadRenderArraysWithPatchUV(Art& into, Art& from) {
  Ptr<Mesh> mesh = new Mesh();
  M_<Vec2<float>> uv;
  M_<NurbsPatch*> owners;
  from.buildRenderArraysWithPatchUV(*mesh, uv, owners);
  if (into.effectiveEffect) into.effectiveEffect->loadMeshWithPatchUV(into, *mesh, uv, owners);
}

// The copier run on the part alone: its mirrors, inside out and transforms applied in place.
void runCopyInPlace(CopyPart& copy, Art& part) {
  copy.source.value = M_<Ptr<Node>>{Ptr<Node>(&part)};
  copy.dest.value = M_<Ptr<Node>>{Ptr<Node>(&part)};
  copy.doBuild();
}

// Every vertex of from moves to the end of to's vertices, and from's triangles go with them.
void transferAllVertices(Art& from, Art& to) {
  Ptr<TransferVertex> transfer = new TransferVertex();
  transfer->source.value = &from;
  transfer->dest.value = &to;
  transfer->doBuild();
}

// The receiver's triangles, normals and entries become those of the source's render arrays (made
// before the receiver is emptied: the source may use the receiver's vertices).
void replaceGeometry(Art& receiver, Art& source) {
  Ptr<Mesh> mesh = new Mesh();
  source.buildRenderArrays(*mesh);
  receiver.clearGeometry();
  loadMeshIntoPart(receiver, *mesh);
}

Ptr<CopyPart> newCopy() {
  return new CopyPart();
}

// The part that paste and add copy: the copied part, while the copied row is still a part.
Art* copiedArtForPaste() {
  if (!asPart(sceneTreeClipboardNode())) return nullptr;
  return asPart(copiedPart.get());
}

// The selected part and the copied one, or the refusal for the one missing.
bool selectedAndCopiedParts(Art*& selected, Art*& copied) {
  selected = selectedArt();
  if (!selected || !selected->model) {
    msgPartMustBeSelected();
    return false;
  }
  copied = copiedArtForPaste();
  if (!copied) msgPartMustBeCopied();
  return copied != nullptr;
}

template <class Work>
void withSelectedAndCopied(Work work) {
  Art* selected = nullptr;
  Art* copied = nullptr;
  if (!selectedAndCopiedParts(selected, copied)) return;
  reportingBuildFailures([&] { work(*selected, *copied); });
}

using MirrorFlag = FD<bool, Single> CopyPart::*;

void addMirroredCopy(MirrorFlag axis) {
  withSelectedAndCopied([axis](Art& selected, Art& copied) {
    Ptr<CopyPart> copy = newCopy();
    ((*copy).*axis).value = true;
    addPartGeometry(*copy, copied, selected);
  });
}

void pasteMirroredCopy(MirrorFlag axis) {
  withSelectedAndCopied([axis](Art& selected, Art& copied) {
    Ptr<CopyPart> copy = newCopy();
    ((*copy).*axis).value = true;
    replaceWithPartCopy(*copy, copied, selected);
  });
}

void pasteStemPolyMap(Art& selected, Stem& stem) {
  selected.clearGeometry();
  if (selected.effectiveEffect) selected.effectiveEffect->appendFlatPolyMap(stem, selected);
  bool listed = false;
  for (const Art* user : selected.userParts) listed = listed || user == &selected;
  if (!listed) selected.userParts.append(&selected);
  finishPartEdit();
}

void pasteCopiedArt(Art& selected, Art& copied) {
  setSelectedModelIn(true);
  replaceGeometry(selected, copied);
  finishPartEdit();
}

}  // namespace

// ---------------------------------------------------------------------------
// The copy operations

void addPartGeometry(CopyPart& copy, Art& source, Art& receiver) {
  setSelectedModelIn(true);
  {
    TemporaryChild fresh(receiver);
    loadRenderArrays(*fresh, source);
    runCopyInPlace(copy, *fresh);
    transferAllVertices(*fresh, receiver);
  }
  finishPartEdit();
}

void mirrorPatchUV(Art& part) {
  for (int v = part.vertexPatches.count - 1; v >= 0; --v) {
    NurbsPatch*& patch = part.vertexPatches.data[v];
    if (patch && patch->mirrorPartner)
      patch = patch->mirrorPartner;
    else if (v < part.uvCoord.value.count)
      part.uvCoord.value.data[v].x = 1 - part.uvCoord.value.data[v].x;
  }
}

void addMirroredPatchCopy(CopyPart& copy, Art& receiver) {
  {
    TemporaryChild fresh(receiver);
    loadRenderArraysWithPatchUV(*fresh, receiver);
    (*fresh).flipAllTriangles();
    mirrorPatchUV(*fresh);
    runCopyInPlace(copy, *fresh);
    transferAllVertices(*fresh, receiver);
  }
  finishPartEdit();
}

void replaceWithPartCopy(CopyPart& copy, Art& source, Art& receiver) {
  setSelectedModelIn(true);
  replaceGeometry(receiver, source);
  receiver.translation.value = source.translation.value;
  copy.source.value = M_<Ptr<Node>>{Ptr<Node>(&source)};
  copy.dest.value = M_<Ptr<Node>>{Ptr<Node>(&receiver)};
  copy.doBuild();
  receiver.coordGroup.value = source.coordGroup.value;
  receiver.weight.value = source.weight.value;
  finishPartEdit();
  repaintControlPanels();
}

void copyMirroredToPartner(CopyPart& copy, Art& selected, Art& partner) {
  {
    TemporaryChild fresh(selected);
    loadRenderArraysWithPatchUV(*fresh, selected);
    mirrorPatchUV(*fresh);
    runCopyInPlace(copy, *fresh);
    partner.clearGeometry();
    transferAllVertices(*fresh, partner);
  }
  finishPartEdit();
  repaintControlPanels();
}

void addInsideOutCopy(InsideOutPart& tool, CopyPart& copy, Art& destination) {
  Art* source = asPart(tool.target.get());
  if (!source) return;
  {
    TemporaryChild fresh(destination);
    loadRenderArraysWithPatchUV(*fresh, *source);
    (*fresh).flipAllTriangles();
    runCopyInPlace(copy, *fresh);
    if (!tool.add.value) destination.clearGeometry();
    transferAllVertices(*fresh, destination);
  }
  finishPartEdit();
}

void addInsideOutCopyWithNewCopier(InsideOutPart& tool, Art& destination) {
  reportingBuildFailures([&] {
    Ptr<CopyPart> copy = newCopy();
    addInsideOutCopy(tool, *copy, destination);
  });
}

// ---------------------------------------------------------------------------
// The commands

void pastePart() {
  Art* selected = selectedArt();
  if (!selected || !selected->model) return msgPartMustBeSelected();
  Node* copiedRow = sceneTreeClipboardNode();
  if (Stem* stem = asStem(copiedRow)) return reportingBuildFailures([&] { pasteStemPolyMap(*selected, *stem); });
  Art* copied = copiedArtForPaste();
  if (!copied) return msgPartMustBeCopied();
  reportingBuildFailures([&] { pasteCopiedArt(*selected, *copied); });
}

void pastePartMirrorX() {
  pasteMirroredCopy(&CopyPart::mirrorX);
}

void pastePartMirrorY() {
  pasteMirroredCopy(&CopyPart::mirrorY);
}

void pastePartMirrorZ() {
  pasteMirroredCopy(&CopyPart::mirrorZ);
}

void pastePartPolyMapMirrorX() {
  Art* selected = selectedArt();
  Art* copied = copiedArtForPaste();
  if (!selected || !selected->model || !copied) return;
  reportingBuildFailures([&] {
    Ptr<CopyPart> copy = newCopy();
    copy->insideOut.value = true;
    replaceWithPartCopy(*copy, *copied, *selected);
    for (Vec3<float>& p : selected->coord.value) p.x = 1 - p.x;
    selected->model->rebuildParts();
    updateSelectedPartModel();
  });
}

void pasteAddPart() {
  withSelectedAndCopied([](Art& selected, Art& copied) {
    Ptr<CopyPart> copy = newCopy();
    addPartGeometry(*copy, copied, selected);
  });
}

void addPartMirrorX() {
  if (!selectedArt() && runSubdivisionCommand("mirrorSubdivision")) return;
  Art* selected = selectedArt();
  if (selected && selected->model && selected->model->bnspe.value) {
    // A patch-bound model mirrors the selected part onto itself, whatever part was copied.
    if (!copiedArtForPaste()) return msgPartMustBeCopied();
    Ptr<CopyPart> copy = newCopy();
    return reportingBuildFailures([&] { addMirroredPatchCopy(*copy, *selected); });
  }
  addMirroredCopy(&CopyPart::mirrorX);
}

void addPartMirrorY() {
  addMirroredCopy(&CopyPart::mirrorY);
}

void addPartMirrorZ() {
  addMirroredCopy(&CopyPart::mirrorZ);
}

namespace {

// An unpaired part is its own mirror about x = 0: the half away from the selected vertex goes and
// the kept half gains its mirror image.
void mirrorOwnHalf(Art& part) {
  const float x = part.coord.value[unsigned(part.model->selectedVertex)].x;
  if (x > 0)
    part.deleteTrianglesWithXAtMost(0.0001f);
  else
    part.deleteTrianglesWithXAtLeast(-0.0001f);
  Ptr<CopyPart> second = newCopy();
  if (part.model->bnspe.value) return addMirroredPatchCopy(*second, part);
  second->mirrorX.value = true;
  addPartGeometry(*second, part, part);
}

void mirrorPart(Art& part) {
  Ptr<CopyPart> copy = newCopy();
  copy->mirrorX.value = true;
  copy->copyTransform.value = true;
  Art* partner = part.mirrorPartner;
  if (!partner) return mirrorOwnHalf(part);
  if (part.model->bnspe.value) return copyMirroredToPartner(*copy, part, *partner);
  replaceWithPartCopy(*copy, *partner, part);
}

}  // namespace

void copyAndPasteMirroredPart() {
  Art* part = selectedArt();
  if (!part || !part->model) return msgPartMustBeSelected();
  if (!part->mirror.value) return;
  reportingBuildFailures([&] { mirrorPart(*part); });
}
