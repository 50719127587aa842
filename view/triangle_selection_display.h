#pragma once

// The part that shows the rectangle-selected triangles (selectedTriangles) over the model: the part
// of the part clue's half-transparent highlight model in the gizmo scene.

class Art;

// None before the gizmo scene is built.
Art* triangleSelectionDisplayPart();
