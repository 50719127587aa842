#pragma once

// BVH motion-capture files. Reading builds a new scene: a model whose parts are the joints (each
// joint's OFFSET, taken as inches, becomes its part's pivotPoint in metres), thin bone lathes from
// each joint to its children in one GroupBuild, and an Anim whose orientation tracks ("oi_" + the
// part's name) and first position track ("pi_" + the part's name) replay the frames. The Anim's
// onFrame member function binds each track to its part's rotation or translation.
//
// A file that cannot be read, is empty, does not start with HIERARCHY or breaks the grammar gives
// no scene and the reason; nothing outside the new scene is changed (the onFrame function is not
// added to the program's script lists: the caller lists it with the scene it keeps).

#include "core/ptr.h"
#include "core/string.h"

class Scene;

// Reads the file (plain or gzip-compressed).
Ptr<Scene> readBvhFile(const String& path, String& error);
// Reads BVH text held in memory.
Ptr<Scene> readBvhText(const String& text, String& error);

// Lists the onFrame function of the scene's Anim among the program's script member functions, for
// a caller that keeps the scene.
void listBvhOnFrame(Scene& scene);
