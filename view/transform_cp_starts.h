#pragma once

// The control-point transform tool's start positions (selectedControlPointStarts): one design
// position per selected control point, taken when a transform begins; every update of the tool
// re-places the points from them.

class TransformCP;

// The starts read again from the selected points after the builds of the first point's model kept
// their transform parameters; the list follows the selection's length.
void retakeTransformCPStartPositions(TransformCP& tool);
// A new selection: the tool's transform back to the identity, the starts taken, and the pivot at
// their mean (in single-active mode at the current control point, while one is current). Nothing more with no point
// selected, and nothing at all without the tool.
void initTransformCPFromSelection();
