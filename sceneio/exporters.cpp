#include "sceneio/exporters.h"

// The scene writers are not part of the program yet: nothing is written.
void exportPovRayMovie(int) {}

void exportVrmlX3dScene(Field*, ExportVrmlX3d*) {}
