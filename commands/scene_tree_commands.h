#pragma once

// The scene tree's commands on the selected row's node: the span of selected siblings (Shift+Up and
// Shift+Down), showing and hiding parts, the track flags of parts, models and Viewpoints, the view
// beamed to a Transform, and removing nodes from the tree (the delete command and its service).

class Menu;
class Node;

// ---- the span of selected siblings (multiSelectCount, core/selection.h)

// Shift+Up: one sibling less (never below one); a span taller than the tree window brings its last
// row to the top.
void shrinkTreeSelection();
// Shift+Down: one sibling more (clamped to the siblings that follow); the tree scrolls so that the
// span's end shows.
void extendTreeSelection();

// ---- parts shown and hidden

// The selected part's shown flag flips; its model's render mesh leaves out or takes in its triangles.
void toggleArtShown();
// The same, the new value written into every part below it too.
void toggleArtShownWithDescendants();

// ---- track flags

void toggleTrack();
void toggleTrackWithDescendants();
// Only the selected node's track (and for a part its model's) stays on among the models and
// Viewpoints; for a part, the other parts of its model are cleared.
void selectTrackExclusive();
void selectModelTracks();
void selectModelTracksExclusive();
void selectAllSceneTracks();

// ---- view

// The view looks at the selected Transform's translation from the eye distance (its rotation and
// scale are not used).
void beamToTransform();

// ---- deleting

// Whether the node may leave the tree at the row: any node but a part, a row that shows it through
// USE, or a part that no USE row shows (itself or a part below it). A part used elsewhere is refused
// with a message.
bool confirmNodeDeletable(Node* node, int row);
// Removes count sibling nodes starting at the row's node from their parent's field. Every node of the
// span is confirmed first: one refusal, or a span past the field's end, changes nothing. Parts whose
// rows show them themselves lose their geometry (their subtrees too). The Scene's row is never
// deleted. The caller refreshes the tree.
void deleteNodesAtRow(int row, int count);
// The delete command: the selected span; a single mirrored part or build takes its partner along.
void deleteNode();

// Registers the scene tree menu's entries of these commands by node kind (ui/scene_tree_menu.h).
void installSceneTreeCommandItems();
// The track entries of a part, a model or a Viewpoint (the scene tree's and the animation panel's
// menus); nothing for other nodes.
void addTrackMenuItems(Menu& menu, Node& node);
