/*
 * Keeps a single record, shared by all models, of a model's address and a vertex position, and
 * later compares it with the selected Part's coordinate at the model's selectedVertex. Remembering
 * a vertex for one model replaces the record of another, whose check then fails.
 */
#include "model/picked_vertex.h"

#include "core/editor_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"

PickedVertexRecord pickedVertexRecord;
EDITOR_STATE(pickedVertexRecord)

void rememberPickedVertexPosition(const Quiltex& model, const Vec3<float>& position) {
  pickedVertexRecord = {&model, position};
}

bool watchVertexForTransfer(Quiltex& model) {
  const auto* part = dynamic_cast<const Part*>(selectedNodeIfAny());
  if (!part || model.selectedVertex < 0 || model.selectedVertex >= part->coord.value.count) return false;
  rememberPickedVertexPosition(model, part->coord.value.data[model.selectedVertex]);
  model.ownershipEditMarker.release();
  return true;
}

void forgetWatchedVertex() {
  pickedVertexRecord = {};
}

bool selectedPartKeepsPickedVertex(const Quiltex& model) {
  const auto* part = dynamic_cast<const Part*>(selectedNodeIfAny());
  if (!part || pickedVertexRecord.model != &model) return false;
  const int vertex = model.selectedVertex;
  const M_<Vec3<float>>& coord = part->coord.value;
  if (vertex < 0 || vertex >= coord.count) return false;
  const Vec3<float>& p = coord.data[vertex];
  const Vec3<float>& kept = pickedVertexRecord.position;
  // The comparison is exact: the slightest change of a coordinate breaks the match, and a NaN
  // never matches.
  return p.x == kept.x && p.y == kept.y && p.z == kept.z;
}
