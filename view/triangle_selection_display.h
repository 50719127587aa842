#pragma once

// The part that shows the rectangle-selected triangles (selectedTriangles) over the model: the first
// top-level part of the view's triangle-selection display model.

class Art;

// None while the view keeps no triangle-selection display model.
Art* triangleSelectionDisplayPart();
