#pragma once

#include "core/array.h"
#include "core/ptr.h"
#include "ui/scene_tree_state.h"

class Node;

// The refreshes that end every edit, so that the scene tree, the panels, the routes and the title
// agree with the changed scene. The order matters: the rows are rebuilt first, and everything after
// looks rows up.

// After a structural edit (nodes added, removed or moved): the rows, the routes into removed nodes,
// the mirror links, the selection and the text cell, the panels, the model links, the scroll; the
// copied part is released. keepModelIn leaves a model being edited in place as it is.
void refreshAfterSceneEdit(bool keepModelIn);
// After an edit made by a tool (a creation tool's step, an extrusion, a cut): as refreshAfterSceneEdit,
// but the model being edited is always released, the field-change refresh is left out, and the node
// panel keeps its node while a creation tool or the row/column preview runs or while it shows the
// tool's own node.
void refreshAfterSceneEditKeepPanels();
// Set while an interactive creation tool, or the preview of a control row or column, is running.
inline auto& g_creationToolRunning = g_sceneTree.creationToolRunning;
inline auto& g_rowColumnPreviewRunning = g_sceneTree.rowColumnPreviewRunning;
// After nodes were added or named outside a structural edit (a new track, its binding lines and the
// name its target took): the rows, the selected row's text cell (as a structural edit loads it) and
// a repaint of the tree.
void refreshSceneTreeRows();
// After a new scene, a loaded file or a changed selection: the rows, the clamps, the text cell, the
// panels, the title.
void refreshSceneTreeAndTitle();
// The node panel shows the selected node.
void showSelectedNodeInPanel();
// In the animation mode, refreshSceneTreeAndTitle places the lever's handles and the selected part's
// handle lines through this; the 3D view installs it.
// Removes every route whose target node no row of the scene tree holds any more; the other routes
// keep their order.
void removeDanglingRoutes();
// Nodes were replaced by same-named nodes of another type (a Transform by an HAnimJoint or back):
// every route of a row's node into the translation, rotation or scale of a Transform or HAnimJoint
// whose DEF name a node of the list carries is re-pointed at that node's field of the same place.
// Other routes are left alone.
void retargetRoutesToCounterparts(const M_<Ptr<Node>>& counterparts);
// The scene tree's scroll into 0 .. visible rows - 1 and the selection below the row count, each
// through its field's set.
void clampSceneTreeScroll();
// After the open scene was replaced by a read (a file opened, undo, redo, a demo step; the read has
// compiled its scripts and rebuilt its models): the rows, the collapsed rows, the tree, the node
// panel and the title, the scene's saved window layout; then every panel that was open on a node of
// the old scene and was closed is opened again on the new scene's node of its DEF name (or stays
// closed), and the tool-bar toggles and the panels are refreshed. Call it while the rows still list
// the old scene.
void refreshAfterSceneReload();
