#pragma once

// Selecting a node from the 3D view or a command.

class Node;
class Window;

// Selects the node's scene-tree row and shows the node in the panel.
void selectNodeShowInPanel(Node* node, Window* panel);
