#pragma once

// The handles that depend on the view and the selection: the control-point transform tool's, the
// object transform tool's and the animation lever's. Refreshes call these after the view or the
// selection changed. None of these tools is open in this version, so there is nothing to place yet.

// The control-point transform tool's handles around the selected points.
void placeTransformCPHandles();
// The object transform tool's handles and handle lines on the selected node.
void placeTransformObjHandles();
// The animation lever back on the selected part.
void resetAnimLever();
// The animation mode's handles after a new selection: the lever's, and the selected part's lines.
void placeAnimationModeHandles();
