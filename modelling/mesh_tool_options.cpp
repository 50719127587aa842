// The mesh-tool option nodes. Thinner's ok thins the selected lock and the Done buttons of
// InsertComplete and CutComplete apply the complete line tool's chain, Duplicate's run copies the
// selected patches, InsideOutPart's ok adds the inside-out copy of its part to the selected part.

#include "modelling/mesh_tool_options.h"

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/node_factory.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/complete_line_tool.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/patch_duplication.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/window_stack.h"
#include "view/complete_line_preview.h"

Thinner::Thinner() {
  setFields(&number_of_strands, &ok);
}

void Thinner::okPressed(const bool&) {
  thinSelectedLock(number_of_strands.value);
}

InsertComplete::InsertComplete() {
  setFields(&done);
}

// The chain is applied while the panel is still open; the window is then found by the node it
// shows. The pressed value itself is not read.
void InsertComplete::donePressed(const bool&) {
  completeRowColumnCutInsert();
  closeWindowShowingNode(this);
}

CutComplete::CutComplete() {
  setFields(&done, &unstitch, &continueCut);
}

// Uses the same completion routine as InsertComplete; nothing is passed to say that this is a cut.
void CutComplete::donePressed(const bool&) {
  completeRowColumnCutInsert();
  closeWindowShowingNode(this);
}

void CutComplete::continueChanged() {
  refreshSelectedVisualAid();
}

namespace {

// The option nodes that stand in before the classes are registered, made on first use.
struct UnregisteredOptions {
  Ptr<Node> cutComplete;
  Ptr<Node> insideOutPart;
};
UnregisteredOptions g_unregisteredOptions;
EDITOR_STATE(g_unregisteredOptions)

template <class Options>
Options& unregisteredOptions(Ptr<Node>& slot) {
  // The slot owns the node, so later calls return the same object. The static_cast holds only
  // while each slot is used with one class.
  if (!slot) slot = new Options();
  return static_cast<Options&>(*slot);
}

}  // namespace

// The node on display wins, so that callers read the values the user sees. The fallback means a
// caller gets an object even when none is shown.
CutComplete& cutCompleteOptions() {
  if (auto* shown = dynamic_cast<CutComplete*>(controlLineCompletionNode(true))) return *shown;
  return unregisteredOptions<CutComplete>(g_unregisteredOptions.cutComplete);
}

Duplicate::Duplicate() {
  setFields(&run, &iterations, &scale, &rotation, &translation);
}

void Duplicate::runPressed(const bool&) {
  runDuplicate(*this);
}

// pending and target are plain members, not fields, so they are not listed here.
InsideOutPart::InsideOutPart() {
  setFields(&add, &ok);
}

// Works on the part selected when ok is pressed. Whether or not a copy was made, the tool then
// stops waiting, drops its reference to the part and closes its panel.
void InsideOutPart::okPressed(const bool&) {
  Art* part = asPart(selectedNodeIfAny());
  if (part && part->model && part->model->bnspe.value) addInsideOutCopyWithNewCopier(*this, *part);
  pending = false;
  target = Ptr<Node>();
  closeWindowShowingNode(this);
}

ModellingTools g_modellingTools;
EDITOR_STATE(g_modellingTools)

Ptr<Node>& insideOutPartSlot() {
  return g_modellingTools.insideOutPart;
}

InsideOutPart& insideOutPartOptions() {
  Ptr<Node>& instance = insideOutPartSlot();
  if (!instance) {
    // A null result leaves the slot empty, so the next call tries again. The starting values are
    // set only on creation and do not overwrite later choices.
    instance = newNodeOfType(int(NodeTypeId::InsideOutPart));
    if (instance) setInstanceValues(*instance);
  }
  if (auto* tool = dynamic_cast<InsideOutPart*>(instance.get())) return *tool;
  return unregisteredOptions<InsideOutPart>(g_unregisteredOptions.insideOutPart);
}

void insideOutPart() {
  InsideOutPart& tool = insideOutPartOptions();
  Art* part = asPart(selectedNodeIfAny());
  // Written before the early return, so that running the command without a part also clears an
  // earlier target.
  tool.target = Ptr<Node>(part);
  tool.pending = part != nullptr;
  if (!part || !nodeControlPanel) return;
  nodeControlPanel->showNode(&tool);
  bringWindowToFront(nodeControlPanel.get());
}

void registerMeshToolOptionClasses() {
  registerNodeClass<Thinner>();
  registerNodeClass<InsertComplete>();
  registerNodeClass<CutComplete>();
  registerNodeClass<Duplicate>();
  registerNodeClass<InsideOutPart>();
}

// Accepts any option node: one that is neither of these two classes is left unchanged.
void setInstanceValues(Node& option) {
  if (auto* insideOut = dynamic_cast<InsideOutPart*>(&option)) insideOut->add.value = true;
  if (auto* extrude = dynamic_cast<Extrude*>(&option)) extrude->spiderWebCenter.value = false;
}
