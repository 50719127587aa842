#pragma once

// A left press in the 3D view on the handles of a selected sound node (Oscillator, Envelope,
// AmplitudeModulator, FrequencyModulator, Chords) or HarmonicPatch. The view's press dispatcher asks
// through the editor's hook table (grabMediaNodeHandle), since these classes lie above the view.

class Node;

// False when the node is of none of those classes (the press goes on to the pan and pick rules);
// otherwise grabbed tells whether a handle was taken, with the grab's index in the node's selected
// slot, the mouse on the handle and the drag started (the cursor stays with Ctrl held).
bool grabSoundNodeHandle(Node* node, bool perspective, bool& grabbed);
