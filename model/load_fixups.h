#pragma once

// Bringing a scene just read into working order, and the mirror pairs of every model.

#include <unordered_map>

class Art;
class ImmediatePart;
class Node;
class Scene;

// Runs every node's update (a model decodes its stored mesh), turns the parts of files older than
// 2.1169 that kept a mesh into ImmediateParts, checks the index lists of the file's geometry
// (model/file_index_checks.h), then rebuilds every model (part rotations kept,
// autoIn models left with in FALSE) and stamps every model and the scene with the program's
// version. A value of the file that does not fit throws a ModelError naming the node.
void updateSceneAfterLoad(Scene& scene);

// Copies the part into the new part of either kind (a Part or an ImmediatePart): name, fields and
// routes, mesh and the model's state of it; the triangle corners and user lists of the model's parts
// name the target instead.
void copyArtIntoImmediatePart(Art& source, Art& target);

// Every node field and route target below root that holds a key of the table holds its value
// instead.
void redirectNodeReferences(Node& root, const std::unordered_map<Node*, Node*>& replacements);

// Empties the selected control points, then pairs the mirrored parts of every model of the scene
// tree again.
void relinkMirrorPartsOfAllModels();
