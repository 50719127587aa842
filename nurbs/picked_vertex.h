#pragma once

// Whether the Part selected in the scene tree still has, at its model's picked-vertex index, exactly
// the picked position: the test that lets an ownership edit claim the model's ownership marker.

class PatchOwner;

// Until the 3D view picks vertices no vertex is picked, so the answer is false for every model.
bool selectedPartKeepsPickedVertex(PatchOwner& model);
