// The mesh-tool option nodes. Thinner's ok thins the selected lock; the commands behind the other
// buttons (finishing a row insert or cut, duplication, the inside-out copy) are not part of this
// version: a press that would start one logs that it is not available.

#include "modelling/mesh_tool_options.h"

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_factory.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/hair_lock_commands.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"

Thinner::Thinner() {
  setFields(&number_of_strands, &ok);
}

void Thinner::okPressed(const bool&) {
  thinSelectedLock(number_of_strands.value);
}

InsertComplete::InsertComplete() {
  setFields(&done);
}

void InsertComplete::donePressed(const bool&) {
  logCommandNotAvailable("finishRowInsert");
  closeWindowShowingNode(this);
}

CutComplete::CutComplete() {
  setFields(&done, &unstitch, &continueCut);
}

void CutComplete::donePressed(const bool&) {
  logCommandNotAvailable("finishRowCut");
  closeWindowShowingNode(this);
}

void CutComplete::continueChanged() {
  refreshSelectedVisualAid();
}

Duplicate::Duplicate() {
  setFields(&run, &iterations, &scale, &rotation, &translation);
}

void Duplicate::runPressed(const bool&) {
  logCommandNotAvailable("duplicateSelectedObject");
}

InsideOutPart::InsideOutPart() {
  setFields(&add, &ok);
}

void InsideOutPart::okPressed(const bool&) {
  Art* part = asPart(selectedNodeIfAny());
  if (part && part->model && part->model->bnspe.value) logCommandNotAvailable("insideOutCopyOfPart");
  pending = false;
  closeWindowShowingNode(this);
}

void registerMeshToolOptionClasses() {
  registerNodeClass<Thinner>();
  registerNodeClass<InsertComplete>();
  registerNodeClass<CutComplete>();
  registerNodeClass<Duplicate>();
  registerNodeClass<InsideOutPart>();
}

void setInstanceValues(Node& option) {
  if (auto* insideOut = dynamic_cast<InsideOutPart*>(&option)) insideOut->add.value = true;
}
