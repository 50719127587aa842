#pragma once

// An animated model baked into a file that plays without the program: the model's mesh at every
// animation step becomes one key of a CoordinateInterpolator, driven by a looping TimeSensor and
// routed into the Coordinate of the model's shape as written for the first step. VRML97, X3D classic
// or X3D XML as the scene's ExportVrmlX3d options say, gzip-compressed when they ask.

#include <functional>

#include "core/string.h"

class ExportVrmlX3d;
class Quiltex;

// The steps of the animation: count frames; pose(i) poses the scene for frame i and answers the
// animation's position as its slider holds it (the key of the frame); cycleInterval the period.
struct CoordInterpolatorFrames {
  int count = 0;
  double cycleInterval = 1;
  std::function<float(int frame)> pose;
};

// Thrown when a frame's written model is not a shape with an IndexedFaceSet and a Coordinate.
struct CoordInterpolatorError {
  String message;
};

// The file's text. The writer's switches are put back afterwards, also when it throws.
String coordInterpolatorText(Quiltex& model, const ExportVrmlX3d& options, const CoordInterpolatorFrames& frames);

// The path of the export for the model file: its extension replaced by the format's, "z" added for
// gzipped X3D. False for an empty path.
bool coordInterpolatorPath(String& path, const ExportVrmlX3d& options);

// Writes the export beside the model file (an absolute path: the working folder is not changed).
// Says "Can not create output file name!" without a path, and reports a model it cannot write or a
// failed write. True when the file was written.
bool writeCoordInterpolatorFile(Quiltex& model, const ExportVrmlX3d& options, const String& modelPath,
                                const CoordInterpolatorFrames& frames);
