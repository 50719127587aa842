#pragma once

// The members of the model's classes that the recorded mesh edits carry out
// (core/layer_operations.h): clearing a part, reading an older file's parts out of the model's mesh,
// deleting listed triangles. installEditOperations fills their entries of the table.

#include "core/array.h"

class Art;
class Quiltex;

// Deletes every triangle of the part, hands its shared vertices on to their users, and empties its
// vertex lists.
void clearPartGeometry(Art& part);
// An older file's model: the parts' vertices and triangles read out of the model's combined mesh.
void readModelPartsFromMesh(Quiltex& model);
// model/triangle_deletion.h's deleteListedTriangles.
void deletePartTriangles(Art& part, const M_<int>& triangles);

void installEditOperations();
