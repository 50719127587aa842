#pragma once

// What a model keeps of patches that left it, dropped once they are gone: the links and cage runs
// that name them and the parts' control points on them. (The morph points of animations and the
// triangles a patch laid are dropped above this layer, by their own owners.)

class Quiltex;

void forgetRemovedPatches(Quiltex& model);
