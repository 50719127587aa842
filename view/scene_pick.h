#pragma once

// The pick walk of the scene: each node picks itself with the world matrix and the inverse world
// matrix of its place in the tree (Node::pickTraverse, also named Node::pick). Groups pass the pick
// to their children, Transforms compose their own matrices, a model hands it to its triangle or
// vertex pick by the edit mode, and a Viewpoint is picked by the camera model placed where it stands.
// The first pick that sets pickedNode ends the walk.

#include "core/ptr.h"
#include "core/values.h"
#include "render/handle_drawing.h"
#include "view/pick_state.h"

class Quiltex;
class Viewpoint;

// The camera model with which Viewpoints are drawn and picked: the renderer's camera body, made when
// a Viewpoint is first drawn; until then Viewpoints are not picked.
inline Ptr<Quiltex>& viewpointModel = g_cameraModel;

// Fills the pickModel and pickViewpoint hooks with the picks of this file.
void installPickHooks();

// One pick pass over the current scene: pickedNode cleared, the camera matrix refreshed, the root
// picked with identity matrices. Answers pickedNode.
Node* pickCurrentScene();
// The same over the scene's Viewpoints (the hover pass in animation and select-object modes).
Node* pickSceneViewpoints();
