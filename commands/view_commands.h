#pragma once

// The view commands that reach beyond the camera: Esc and centring on the selected handle.

// Cancels the tools and the drag, clears the hovered point and resets the view; a scene with
// Viewpoints then shows its first one.
void escapeKey();
// Centres the view on the selected node's selected handle; a node without handles is refused.
void centerViewToControlPoint();
