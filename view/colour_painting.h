#pragma once

// Painting the colours of a part in paint mode: the brush stroke (a press and every move of the
// drag blend the palette colour into the corners around the mouse, never more than the strongest
// coverage reached so far in the stroke), the smudge pick-up, the paint bucket over a model and the
// colour pick under the mouse. Corners are compared with the mouse on the view plane, where they
// are drawn.

#include "core/array.h"
#include "core/values.h"
#include "view/colour_tolerance.h"

class Art;
class Quiltex;
struct S_Corner;
struct S_Triangle;

// The brush press in paint mode: the selected part's stroke starts (its colours and weights taken
// afresh), with smudge on the palette colour is first picked up; a stroke that reached a corner
// makes the brush the dragged node, so the moves continue it.
void startBrushStroke();
// One stroke step on the part's colour effect; true when some corner lay within the brush.
bool paintColourStroke(Art& part, Quiltex& model);
// A move of the drag: the next step of the stroke on the part it started on.
void continueBrushStroke();
// The mean stroke-start colour of the corners within the brush's inner radius becomes the palette
// colour; false when no corner lay there.
bool smudgeColours(Art& part);
// The paint bucket from the picked corner: the region of triangles whose corners match its colour
// within the fill tolerance, across the model's parts, takes the palette colour.
void fillColours(Quiltex& model);
// The colour at the view-plane point inside the triangle: interpolated along the two edges that
// cross its height, then across; white when no two edges cross it.
Color3f interpolatedTriangleColor(const S_Triangle& triangle, const M_<Color3f>& colours, float x, float y);

// While the brush is paint mode's tool its outline goes with the pointer: called on every mouse move.
void moveBrushOutlineToPointer();

// The paint mode's press after the pick, by the tool bits: the bucket or the colour pick on the
// picked part. False when neither tool applies.
bool pressPaintTool(int mode);
