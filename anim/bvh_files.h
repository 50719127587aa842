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
#include "core/values.h"

class Anim;
class Art;
class Scene;

// A bone lathe's profile (x the radius, y the height) for a bone of the length: closed at both ends,
// a thin radius at the start, the middle and the end; points 2 and 4 are the lathe's defaults.
constexpr int kBoneProfilePoints = 7;
constexpr int kBoneKnotCount = 10;
constexpr float kBoneKnots[kBoneKnotCount] = {0, 0, 0, 0.333333f, 0.333333f, 0.666666f, 0.666666f, 1, 1, 1};
struct BoneProfile {
  Vec2<float> point[kBoneProfilePoints];
};
BoneProfile boneProfile(float length);

// A leaf part's End Site (and the bone grown from it): along the part's pivot point, as long as the
// farthest of its vertices from its joint, at least 0.001; zero without a pivot point.
Vec3<float> bvhEndSite(const Art& part);

// Reads the file (plain or gzip-compressed).
Ptr<Scene> readBvhFile(const String& path, String& error);
// Reads BVH text held in memory.
Ptr<Scene> readBvhText(const String& text, String& error);

// Lists the onFrame function of the scene's Anim among the program's script member functions, for
// a caller that keeps the scene.
void listBvhOnFrame(Scene& scene);

// The BVH text of the model that the Anim's compiled onFrame function drives (the model of the last
// line that sets a field of a part): a joint for every shown top-level part and every part below it,
// an End Site past each leaf, channels for the parts the lines set (positions for translations and a
// top-level part's ikPos, rotations otherwise, in Y Z X order), and one frame per step of the clip,
// each posed by running onFrame at its fraction. False, with the reason, when the Anim has no
// compiled onFrame function or no line of it sets a part's field.
bool writeBvhText(Anim& anim, String& text, String& error);
// The same, written to the file uncompressed.
bool writeBvhFile(Anim& anim, const String& path, String& error);
