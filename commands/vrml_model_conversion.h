#pragma once

// "convertToQuiltex" on a Transform, Group or Shape row: the selected tree becomes a model whose
// immediate parts hold its geometry, the transforms baked into the points; nodes of the tree that are
// neither geometry nor grouping (sensors, interpolators, scripts) stand beside the new model. Script
// words and routes that named a converted node name its part.

class Art;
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

// "convertToQuiltex" on an HAnimHumanoid row: one immediate part per joint (named after it, its
// centre as pivot), the skin's vertices moved into the parts of the joints that list them, their
// weights rounded to tenths and gathered into runs, the shapes and transforms hanging under the
// joints converted into child parts. A humanoid without a root joint, or whose skin does not convert,
// changes nothing (the latter after a message). Answers the model.
Quiltex* convertHumanoidToModel();
void convertHumanoidToModelCommand();

// A part's weights rounded to tenths, its vertices sorted by ascending weight, equal neighbouring
// weights joined into one run, a last weight of exactly 1 dropped (the default).
void mergeWeightRuns(Art& part);
