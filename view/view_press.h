#pragma once

// What the 3D view does with a press that no window took and with a mouse move that no button,
// drag or window took: the left-button dispatcher, the middle-button handler and the hover tests of
// the tools and picks.

#include "view/pointer_state.h"

class Node;

// The left press in the 3D view, after the shell has captured the mouse; answers what it picked (the
// node whose handle, point or drag the press took), none for a press that picked nothing.
Node* leftButtonDown3D(const Pointer& pointer);
// The middle press in the 3D view, after the shell has captured the mouse and set g_middleDrag.
void middleButtonDown3D();
// The hover tests of the tools and of the selected node's handles and points for a plain mouse move
// over the 3D view; true when one of them took the move and chose the cursor itself.
bool hover3DViewTools(const Pointer& pointer);
// The creation tools' hovers (the lathe tool's handles or profile points, the line tool's lone first
// point), which run in every edit mode before the hover modes are asked; true when one took the move.
bool hoverCreationTools(const Pointer& pointer);
// The mouse's view-plane position: view/view_mapping.h (updateMouseViewPosition).
#include "view/view_mapping.h"
