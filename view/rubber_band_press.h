#pragma once

// The presses in the 3D view that start a rubber band: Shift (or Right Shift, or their latched
// keys) without Alt over a selected part, and in modelling mode Shift or an armed rectangle command
// on the model's cage. The band's moving corner follows the drag and its release picks
// (app/drag_cycle).

class Quiltex;

// With a part selected: the control-point selection is cleared and the band starts at the mouse.
bool startPartRubberBand();
// On the model's cage: the selection is cleared unless the band deselects (Ctrl, the armed deselect)
// and, without accumulated selection, every patch's object flag.
bool startCageRubberBand(Quiltex& model);
// The band's two corners at the mouse, the cursor hidden, the selected node's handles shown again;
// also a band kept from an earlier drag starts again there.
void startRubberBandAtMouse();
