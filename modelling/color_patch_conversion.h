#pragma once

// "convert to color patches" on a model row: every plain patch below the model becomes a ColorPatch
// with the same net, control-point numbering and references (parent lists, the cage table, the
// parts' owner and control-point lists).

class NurbsPatch;
class Quiltex;

// The model's patch list, every entry of its cage table, and of each part's per-vertex owner list and
// control-point list, that names the old patch names the new one.
void replacePatchInModel(Quiltex& model, NurbsPatch& oldPatch, NurbsPatch& newPatch);
void convertToColorPatchesCommand();
