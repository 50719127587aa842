#pragma once

// The JSON mesh-array export: every model of the scene as one JSON object of
// number arrays (coordinates, normals, colours or texture coordinates, and
// triangle indices), as the parts hold them. One model gives that object,
// several a top-level array of such objects, none an empty array.

#include "core/string.h"

class Scene;

// The JSON text of the scene, numbers with their leading zero. Faults of the
// models' lists throw as the lists do.
String meshArraysText(Scene& scene);

// Writes x.json for the model file x.ext. "Can not create output file name!"
// without a path; a failure is reported with the file's name. True when the
// file was written.
bool exportMeshArrays(Scene& scene, const String& modelPath);
