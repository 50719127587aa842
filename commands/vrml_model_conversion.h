#pragma once

// "convertToQuiltex" on a Transform, Group or Shape row: the selected tree becomes a model whose
// immediate parts hold its geometry, the transforms baked into the points; nodes of the tree that are
// neither geometry nor grouping (sensors, interpolators, scripts) stand beside the new model. Script
// words and routes that named a converted node name its part.

class ImmediatePart;
class Node;
class Quiltex;

// The effect the converted model takes: a TextureEffect with the url of the first ImageTexture in the
// selected row's subtree, else a ColorEffect.
Node* makeEffectForSelection();

// Converts the selected Transform, Group or Shape row; answers the model, none (nothing changed) for
// any other row or, after a message, for a shape whose geometry does not convert.
Quiltex* convertGroupToModel();
// The menu command.
void convertGroupToModelCommand();
