#pragma once

// The POV-Ray scene and movie export: one include file per frame with the
// scene's POV-Ray text, a main .pov file with the background, the camera and
// the include of the frame that POV-Ray's clock chooses, and for an animation
// an .ini file with the frame range. Afterwards it offers to start POV-Ray on
// the files, in their folder.

#include <functional>

#include "core/editor_hooks.h"
#include "core/string.h"

class Scene;

// The frames of an animation: count frames, showFrame(m) poses the scene for
// frame m (without drawing). count 0: the scene as it stands, without an .ini.
struct PovRayFrames {
  int count = 0;
  std::function<void(int frame)> showFrame;
  // The movie file that the question names beside the POV-Ray files.
  String movieName;
};

// The scene's POV-Ray text of one frame: every child, then the camera.
String povRayFrameText(Scene& scene);

// The .ini text for the files named name (without folder or extension).
String povRayIniText(const String& name, int frameCount);

// The main .pov text: background, the frame include, the camera of the view.
String povRayMainText(Scene& scene, const String& name, int frameCount, const ViewCamera& camera);

// The export for the model file at modelPath. Nothing while a shared world is
// joined; "Can not create output file name!" without a path; a name that no
// .ini or POV-Ray string can carry (a line break, a double quote) is refused
// with a message. A failed write is reported and ends the export without the
// question. True when every file was written.
bool exportPovRayMovie(Scene& scene, const String& modelPath, const PovRayFrames& frames);
