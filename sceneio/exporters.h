#pragma once

// The exports that the export option nodes start.

class Field;
class ExportVrmlX3d;

// Writes the POV-Ray movie files of the current scene.
void exportPovRayMovie(int options);

// Writes the current scene as VRML97, X3D classic or X3D XML by the node's switches.
void exportVrmlX3dScene(Field* caller, ExportVrmlX3d* settings);
