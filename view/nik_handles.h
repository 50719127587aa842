#pragma once

// The key points of a NikInterpolator in the 3D view: the points its aid shows (the long or the
// short point of every pair, by the side chosen) are its handles. The hover finds one under the
// mouse, the press grabs it: the pair becomes the selected one and, while an animation is shown, the
// key at the animation's slider is selected, so the drag keys the point there.

class Node;
class NikInterpolator;

// The shown points from the last to the first: the first under the mouse makes the interpolator the
// drag target with the pair's index in hoveredSelectionIndex. False while the interpolator shows no
// points (not bound to a model, or no keys).
bool hoverNikInterpolatorPoints(NikInterpolator& track);
// The hover pass's step for a selected NikInterpolator: its points, with the handle cursor over one;
// false when the node is not one.
bool hoverSelectedNikInterpolator(Node* selected);
// The press on the point the hover found: the mouse goes onto it, the pair (and with an animation
// shown, the key at its slider) is selected, the aid is shown again and, unless Ctrl is held, the
// drag starts with the cursor hidden. False when the hover found no point of this interpolator.
bool grabNikKeyPoint(NikInterpolator& track);
