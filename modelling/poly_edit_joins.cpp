// The vertex-join keys: J, Ctrl J and Alt J join the selected vertex to the nearest vertex on the
// screen (keeping the destination's colour, both, or the source's), Alt M moves it there.

#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "effects/bezier_patch.h"
#include "builds/subdivision_build.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/cage_face_commands.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/other_node_commands.h"
#include "modelling/patch_point_stitch.h"
#include "modelling/poly_edit.h"
#include "modelling/patch_helpers.h"
#include "nurbs/nurbs_patch.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/vertex_owner.h"

// Routes the four join keys by the class of the selected node and turns a key into join flags for
// mesh vertices. For parts the selected vertex is the source and the nearest screen vertex the
// destination. Parts edited directly are joined in place; generated ones are joined in their
// immediate source, or in a scratch copy that is written back to the Stem. Selected control points
// can divert Ctrl J and Alt J to cage faces. The mode test here is false when no scene is open.
bool editModeBitSet(EditMode bit) {
  return currentScene && (currentScene->mode.value & bit) != 0;
}

namespace {

enum class JoinKey { j, ctrlJ, altJ, altM };

// Alt M alone raises the third flag; the empty result at the end is for a value outside the four
// named keys.
JoinFlags flagsOf(JoinKey key) {
  switch (key) {
    case JoinKey::j: return {false, true, false};
    case JoinKey::ctrlJ: return {true, true, false};
    case JoinKey::altJ: return {true, false, false};
    case JoinKey::altM: return {true, true, true};
  }
  return {};
}

// The cage-point joins: Ctrl J makes a cage face of the selected control points, Alt J puts them
// into the selected face's slots.
void joinCagePoints(Quiltex& model, JoinKey key) {
  if (key == JoinKey::ctrlJ) return joinSelectedPointsIntoCageFace(model);
  attachSelectedPointsToCageFace(model);
}

// The found vertex's owner and the part holding its triangle are passed separately, as they may
// differ. Update is true, so joinVertexPair refreshes the model itself.
void joinOnImmediatePart(Art& art, Quiltex& model, JoinFlags flags) {
  const std::optional<ScreenVertex> found = findNearestScreenVertex(art, model.selectedVertex, perspectiveView);
  if (!found || !model.triangleArt) return;
  joinVertexPair(*found->owner, art, *found->triangleArt, *model.triangleArt, found->corner, model.selectedCorner,
                 flags, true, model.selectedTriangle, found->triangle);
}

// One corner of a generated triangle, as the scratch copy of its Stem numbers it.
struct ScratchCorner {
  int triangle;
  int corner;
};

// J maps the corners through the Stems' index lists; the other keys take the triangles relative to
// their builds' first triangles.
bool scratchCorner(JoinKey key, const VertexOwner& owner, int triangle, int corner, ScratchCorner& out) {
  // The plain route just subtracts: triangle 104 of a build starting at 100 is scratch triangle 4.
  // The J route below also folds a mirrored half back onto the Stem's own triangles and fails when
  // the corner has no index entry.
  if (key != JoinKey::j) {
    out = {triangle - owner.firstTriangle, corner};
    return true;
  }
  const StemCorner mapped = stemCoordIndexOfCorner(*owner.stem, triangle, corner);
  if (mapped.coordIndex < 0) return false;
  // The position counts index entries, three to a triangle, so 12 is triangle 4.
  out = {mapped.position / 3, mapped.corner};
  return true;
}

bool holdsTriangle(const Art& part, int triangle) {
  return triangle >= 0 && triangle < part.triangles.count;
}

void joinOnGeneratedPart(Art& art, Quiltex& model, JoinKey key) {
  const std::optional<ScreenVertex> found = findNearestScreenVertex(art, model.selectedVertex, perspectiveView);
  // A generated part is joined only within itself; a nearest vertex owned by another part ends the
  // command.
  if (!found || found->owner != &art || !model.triangleArt) return;
  const std::optional<VertexOwner> selectedOwner = findStemOwner(*model.triangleArt, model.selectedTriangle);
  const std::optional<VertexOwner> foundOwner = findStemOwner(*found->triangleArt, found->triangle);
  if (!selectedOwner || !foundOwner) return;
  const JoinFlags flags = flagsOf(key);
  // An immediate source has real triangles to edit, so no scratch copy is needed; the triangle
  // numbers only have to be made relative to their builds.
  if (ImmediatePart* source = foundOwner->immediateSource) {
    joinVertexPair(*source, *source, *source, *source, found->corner, model.selectedCorner, flags, true,
                   model.selectedTriangle - selectedOwner->firstTriangle, found->triangle - foundOwner->firstTriangle);
    return;
  }
  ScratchCorner src{}, dst{};
  if (!scratchCorner(key, *selectedOwner, model.selectedTriangle, model.selectedCorner, src)) return;
  if (!scratchCorner(key, *foundOwner, found->triangle, found->corner, dst)) return;
  Art& scratch = scratchPartFor(art);
  loadScratchPart(scratch, *foundOwner->stem);
  // Both triangles must exist in the copy of this one Stem. Leaving here keeps the Stem unchanged,
  // since nothing has been stored yet.
  if (!holdsTriangle(scratch, src.triangle) || !holdsTriangle(scratch, dst.triangle)) return;
  // Update is false because the scratch model is not the one on show: the result is stored in the
  // Stem first, and then the selected model is updated from it.
  joinVertexPair(scratch, scratch, scratch, scratch, dst.corner, src.corner, flags, false, src.triangle,
                 dst.triangle);
  storePartMeshInStem(scratch, *foundOwner->stem);
  updateSelectedModelDropSelection();
}

bool controlPointsSelected() {
  return selectedControlPoints.count > 0;
}

// The order of the tests sets the priority. Ctrl J with selected control points makes a cage face
// even on a part that is edited directly, while Alt J reaches the cage only on generated parts and
// with animCP on.
void joinOnPart(Art& art, JoinKey key) {
  if (!art.model) return;
  Quiltex& model = *art.model;
  if (key == JoinKey::ctrlJ && controlPointsSelected()) return joinCagePoints(model, key);
  if (editsPartDirectly(art)) return joinOnImmediatePart(art, model, flagsOf(key));
  if (key == JoinKey::altJ && model.animCP.value && controlPointsSelected()) return joinCagePoints(model, key);
  joinOnGeneratedPart(art, model, key);
}

void joinOnPatch(NurbsPatch& patch, JoinKey key) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  switch (key) {
    case JoinKey::j:
      if (model) stitchSelectedPatchPoints(*model, true);
      return;
    case JoinKey::altM:
      if (model) stitchSelectedPatchPoints(*model, false);
      return;
    // Ctrl J and Alt J arrive here, and do nothing unless control points are selected.
    default:
      if (model && controlPointsSelected()) joinCagePoints(*model, key);
  }
}

// A class that does not handle the key falls through to the message, such as a Subdivision with
// Alt J or a BezierPatch with Alt M. A NurbsPatch takes every key and never reaches it.
void joinOnOtherNode(Node* node, JoinKey key) {
  if (dynamic_cast<Subdivision*>(node) && key == JoinKey::j) return runOtherNodeCommand("joinSubdivisionPoints");
  if (dynamic_cast<Lock*>(node) && key == JoinKey::j) {
    joinCurrentBorderPointToNearest();
    return;
  }
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) return joinOnPatch(*patch, key);
  if (dynamic_cast<BezierPatch*>(node) && key != JoinKey::altM) return runOtherNodeCommand("requestBezierJoin");
  msgPartMustBeSelected();
}

void runJoinKey(JoinKey key) {
  Node* node = selectedNodeIfAny();
  if (Art* art = asPart(node)) return joinOnPart(*art, key);
  joinOnOtherNode(node, key);
}

}  // namespace

void joinVertexKeepDestColor() {
  runJoinKey(JoinKey::j);
}

void joinVertexKeepBothColors() {
  runJoinKey(JoinKey::ctrlJ);
}

void joinVertexKeepSourceColor() {
  runJoinKey(JoinKey::altJ);
}

void moveVertex() {
  runJoinKey(JoinKey::altM);
}
