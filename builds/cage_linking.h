#pragma once

// The patches a build generates, linked into one closed cage (Build::linkCage of each primitive
// build), and the transform tool's drag taken into a build's or a model's own transform
// (Build::applyAidTransform). The members are defined in builds/cage_linking.cpp.

#include "core/array.h"
#include "core/ptr.h"

class NurbsPatch;
class Quiltex;
class SphereBuild;
struct ToolTransform;

// For each of the first count patches of the model's patch list from the first patch of the list
// on: its first Stem synced, its cells and mesh rebuilt, its cage runs laid anew.
void relinkPatchCage(M_<Ptr<NurbsPatch>>& patches, int count);

// A sphere's linking without its border faces: the seam and both poles close through shared
// indices. The conversion of a lone sphere lays the patch's stitched cage at once instead
// (layStitchedSphereCage, model/cage_stitching.h).
void shareSpherePatchIndices(SphereBuild& sphere);

// The model's rotation becomes its saved rotation followed by the tool's, its translation the saved
// translation moved by the tool as a Transform about the tool's pivot point.
void applyTransformToModel(Quiltex& model, const ToolTransform& tool);
