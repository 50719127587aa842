/*
 * Fills the hair menus and carries out the ok actions of the hair tools. Some entries run a
 * command directly, while others only show a tool node from the global objects in the node panel.
 * For the seed, insert-lock and ringlet tools, runHairToolAction later reads the values entered in
 * that node and passes them to the command.
 */
#include "app/hair_menu_items.h"

#include "app/global_objects.h"
#include "builds/hair.h"
#include "builds/hair_lock_shapes.h"
#include "builds/hair_tools.h"
#include "commands/panel_openers.h"
#include "core/editor_hooks.h"
#include "core/selection.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/hair_region_commands.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "ui/menu_entries.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_refresh.h"

// Shows the Seed tool only while a Lock is selected; any other selection, or none, makes this do
// nothing. The other three tool openers use the same test.
void showSeedTool() {
  if (dynamic_cast<Lock*>(selectedNodeIfAny())) showNodeInNodePanel(globalObject(NodeTypeId::Seed));
}

// "insert lock": the InsertLock tool in the node panel (a Lock row).
void showInsertLockTool() {
  if (dynamic_cast<Lock*>(selectedNodeIfAny())) showNodeInNodePanel(globalObject(NodeTypeId::InsertLock));
}

// The ringlet generator's fields in the node panel (a Lock row).
void showRingletGenerator() {
  if (dynamic_cast<Lock*>(selectedNodeIfAny()))
    showNodeInNodePanel(globalObject(NodeTypeId::RingletGenerator));
}

// "thinner": the Thinner tool in the node panel (a Lock row).
void showThinnerTool() {
  if (dynamic_cast<Lock*>(selectedNodeIfAny())) showNodeInNodePanel(globalObject(NodeTypeId::Thinner));
}

// Entries are added from top to bottom in call order, and the closing separator divides them from
// whatever the caller adds next.
void addHairLockItems(Menu& menu) {
  addMenuItem(menu, repeatLockMapCommand, "repeat lock map");
  addMenuItem(menu, autoLengthStrandsCommand, "auto length strands");
  addMenuItem(menu, mergeLocksCommand, "merge locks");
  addMenuItem(menu, addRegionsCommand, "add regions");
  addMenuItem(menu, pasteBorderAndRegionCommand, "paste border & region");
  addMenuItem(menu, selectLocksFromRegionsCommand, "select locks from regions");
  addMenuItem(menu, deleteStrandsInSelectedRegionsCommand, "delete strands in sel regions");
  addMenuItem(menu, showSeedTool, "seed strands in sel regions");
  addMenuItem(menu, connectLockToSelectedRegionsCommand, "connect lock to sel regions");
  addMenuItem(menu, splitLockCommand, "split lock");
  addMenuItem(menu, cutLockCommand, "cut lock");
  addMenuItem(menu, insertStrandPointsCommand, "insert strand points");
  addMenuItem(menu, showInsertLockTool, "insert lock");
  addMenuItem(menu, showRingletGenerator, "ringlet generator");
  addMenuItem(menu, mirrorLockCommand, "mirror lock");
  addMenuItem(menu, showThinnerTool, "thinner");
  addSeparator(menu);
}

void addHairBuildItems(Menu& menu) {
  addMenuItem(menu, seedHairCommand, "seed");
  addMenuItem(menu, seedCornerStrandsCommand, "seed 5 strands");
  addMenuItem(menu, deleteUnboundStrandsCommand, "delete unbound strands");
  addMenuItem(menu, createLocksFromStrandsCommand, "create locks from sel strands");
  addMenuItem(menu, autoLengthStrandsCommand, "auto length strands");
  // Tested when the menu is built, so the entry is missing unless a Hair is selected at that
  // moment.
  if (dynamic_cast<Hair*>(selectedNodeIfAny()))
    addMenuItem(menu, convertHairToPatchesCommand, "convert to patch");
}

namespace {

// After a tool's ok: its window closes and the node panel shows the selection again.
void closeToolAndShowSelection(Node* tool) {
  // The tool's window is looked up by the node it shows, so it is closed before the panel turns to
  // the selection.
  closeWindowShowingNode(tool);
  showSelectedNodeInPanel();
  refreshAfterFieldChange(false);
}

}  // namespace

// True means that the action belonged to a hair tool, not that its command succeeded. An unknown
// action, or a node of the wrong class for the action, gives false and changes nothing.
bool runHairToolAction(Node* node, int action) {
  if (action == int(OptionAction::seedStrands)) {
    auto* seed = dynamic_cast<Seed*>(node);
    if (!seed) return false;
    seedSelectedRegionsCommand(seed->number_of_strands.value);
    closeToolAndShowSelection(seed);
    return true;
  }
  if (action == int(OptionAction::insertLock)) {
    auto* insert = dynamic_cast<InsertLock*>(node);
    if (!insert) return false;
    // When the command answers false the tool stays open with its values, yet the action still
    // counts as handled.
    if (insertLockOkCommand(insert->insertions.value)) closeToolAndShowSelection(insert);
    return true;
  }
  if (action == int(OptionAction::layOutRinglet)) {
    auto* ringlet = dynamic_cast<RingletGenerator*>(node);
    if (!ringlet) return false;
    RingletShape shape;
    shape.size = ringlet->size.value;
    shape.radius = ringlet->radius.value;
    shape.distance = ringlet->distance.value;
    shape.revolutions = ringlet->revolutions.value;
    shape.insertions = ringlet->insertions.value;
    // The tool is not closed here, so its values can be changed and the ringlet laid out again.
    layOutRingletOfSelectedLock(shape);
    return true;
  }
  return false;
}
