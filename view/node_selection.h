#pragma once

// Selecting a picked node: its scene-tree row is selected, the node control panel shows it, the
// scene tree's text cell takes its name and the window title follows.

class Art;
class Node;
class SceneTree;

// panel: the scene-tree window (none: only the row and the node panel follow).
void selectNodeShowInPanel(Node* node, SceneTree* panel);
// As above; while the bone tool is busy the node panel is left alone, and in animation mode the
// animation lever is reset onto the part.
void selectPartShowInPanel(Art* part, SceneTree* panel);
// As above; while a line is being drawn the node panel is left alone; at the end the visual aid of
// the selected node is shown again.
void selectBuildShowInPanel(Node* build, SceneTree* panel);
