#pragma once

// The Wavefront OBJ export: every model of the scene, posed and placed as the
// editor view shows it, with one material per model in a companion MTL file.

#include "core/string.h"

class Scene;

struct ObjTexts {
  String obj;
  String mtl;
};

// The two texts of the scene; the OBJ text names the material file mtlName.
// Faults of the models' lists throw as the lists do.
ObjTexts objExportTexts(Scene& scene, const String& mtlName);

// Writes x.mtl and x.obj for the model file x.ext. "Can not create output file
// name!" without a path; a failure is reported with the file's name. True
// when both files were written.
bool exportObj(Scene& scene, const String& modelPath);

// A text that must stay on one line of an OBJ or MTL file (a file name): its
// control characters become '_'.
String oneLineText(const String& text);
