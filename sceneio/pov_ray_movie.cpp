/*
 * Exports the scene as a set of POV-Ray files that refer to each other by bare file name, then
 * offers to open them. exportPovRayMovie settles the base path, writes the .ini of an animation,
 * then the frame includes and last the main .pov, stopping at the first failure. The names must
 * agree across the files: the main file rebuilds each include's number from POV-Ray's clock. Its
 * camera uses identifiers that the include declares, so neither file is complete alone.
 */
#include "sceneio/pov_ray_movie.h"

#include "core/multi_user_joined.h"
#include "core/scene.h"
#include "model/art.h"
#include "platform/message_box.h"
#include "platform/spawn.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/pov_ray.h"
#include "sceneio/side_export.h"

String povRayFrameText(Scene& scene) {
  String text;
  // A fresh list per call makes every frame declare its effects again, which is needed because
  // POV-Ray reads just one include per frame.
  M_<Effect*> declared;
  scene.writePovRay(text, declared, Matrix{}, Matrix{});
  return text;
}

namespace {

// Characters that end an .ini value or a POV-Ray string early.
bool nameCarriesOver(const String& name) {
  for (int i = 0; i < name.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name.text()[i]);
    if (c < 0x20 || c == 0x7f || c == '"') return false;
  }
  return true;
}

// An .ini value with a blank or a comment sign is quoted.
void appendIniValue(String& text, const String& value) {
  // Nothing is escaped, so the value must hold no double quote; exportPovRayMovie refuses such
  // names beforehand. robot.pov stays bare, my robot.pov is quoted.
  bool plain = true;
  for (int i = 0; i < value.length(); ++i) {
    const char c = value.text()[i];
    if (c == ' ' || c == ';' || c == '\t') plain = false;
  }
  if (!plain) text.appendChar('"');
  text += value;
  if (!plain) text.appendChar('"');
}

String frameFileName(const String& name, int frame) {
  // "robot" and 7 give robot7.inc, without leading zeros, just as str() in the main file writes
  // the number.
  String file = name;
  file.appendInt(frame);
  return file + ".inc";
}

}  // namespace

String povRayIniText(const String& name, int frameCount) {
  String text = "Initial_Frame=0\nFinal_Frame=";
  // Frames count from 0, so 25 frames end at 24.
  text.appendInt(frameCount - 1);
  text += "\nInput_File_Name=";
  appendIniValue(text, name + ".pov");
  text += "\nOutput_File_Type=N";
  return text;
}

String povRayMainText(Scene& scene, const String& name, int frameCount, const ViewCamera& camera) {
  String text = "background { color ";
  appendPovRgb(text, scene.backgroundColor.value);
  // The include has to precede the camera, which reads vlocation, vlook_at, vsky, vscale and
  // zangle from it.
  text += "}\nunion{\n\t#include ";
  if (frameCount > 0) {
    text += "concat(";
    appendPovString(text, name);
    text += ", str(clock*";
    // The clock runs from 0 to 1 over the frames. With 25 frames, frame 6 has clock 6/24 = 0.25,
    // and 0.25*24 gives 6. A single frame multiplies by 0 and picks file 0.
    text.appendInt(frameCount - 1);
    text += ",0,0), \".inc\")";
  } else {
    appendPovString(text, name + ".inc");
  }
  text += "\n\ttransform{\n\t\tscale<1,1,1>\n\n\t\trotate<0,0,0>\n\n\t\ttranslate<0,0,0>\n\n\t}\n}\n";
  text += "camera {";
  text += camera.perspective ? "perspective " : "orthographic ";
  text += " location vlocation look_at vlook_at sky vsky";
  if (camera.perspective) {
    // The quotient is left to POV-Ray, which divides in floating point; an integer division here
    // would turn 600/800 into 0.
    text += " right<1,0,0> angle zangle up<0,";
    text.appendInt(camera.height).appendChar('/').appendInt(camera.width);
    text += ",0> scale vscale";
  } else {
    // Before vscale the view is 2 units high; at 800 by 600 it is about 2.67 wide.
    text += " right<";
    text.appendInt(camera.width).appendChar('/').appendInt(camera.height);
    text += "*2,0,0> up<0,2,0> scale vscale";
  }
  text += "}\nglobal_settings {max_trace_level 5}\n";
  return text;
}

namespace {

void exclaim(const String& text) {
  showMessage(text.text(), messageOk | messageIconExclamation);
}

// The frames' include files; false after a failure, which is reported.
bool writeFrameFiles(Scene& scene, const String& base, const PovRayFrames& frames) {
  if (frames.count == 0) {
    String text;
    return madeOrReported(base + ".inc", [&] { text = povRayFrameText(scene); }) &&
           writeSideExportFile(base + ".inc", text);
  }
  for (int m = 0; m < frames.count; ++m) {
    const String path = frameFileName(base, m);
    String text;
    const bool made = madeOrReported(path, [&] {
      // The pose must come before the text, which describes the scene as it stands. Nothing here
      // puts the earlier pose back.
      if (frames.showFrame) frames.showFrame(m);
      text = povRayFrameText(scene);
    });
    if (!made || !writeSideExportFile(path, text)) return false;
  }
  return true;
}

String createdQuestion(const String& name, const PovRayFrames& frames) {
  if (frames.count == 0)
    return name + ".inc\n\n" + name + ".pov\n\nhave been created.\n\nOpen " + name + ".pov in Pov-Ray?";
  return frameFileName(name, 0) + " ...to " + frameFileName(name, frames.count - 1) + "\n\n" + name +
         ".pov\n\n" + frames.movieName + "\n\nhave been created.\n\nOpen " + name + ".ini in Pov-Ray?";
}

}  // namespace

bool exportPovRayMovie(Scene& scene, const String& modelPath, const PovRayFrames& frames) {
  if (g_multiUserJoined) return false;
  String base = modelPath;
  if (!sideExportPathOrRefuse(base, "")) return false;
  String name;
  appendFileNameOfPath(name, base);
  // The name is the tail of base, so cutting off its length leaves the folder with its separator:
  // /work/robot gives /work/.
  const String folder = base.substring(0, unsigned(base.length() - name.length()));
  if (!nameCarriesOver(name)) {
    exclaim(String("The POV-Ray files can not be named after ") + modelPath +
            ": the name holds a line break or a double quote.");
    return false;
  }
  if (frames.count > 0 && !writeSideExportFile(base + ".ini", povRayIniText(name, frames.count)))
    return false;
  if (!writeFrameFiles(scene, base, frames)) return false;
  if (!writeSideExportFile(base + ".pov", povRayMainText(scene, name, frames.count, viewCamera(scene))))
    return false;
  // The files are complete by now, so declining still returns true.
  if (showMessage(createdQuestion(name, frames).text(), messageYesNo | messageIconQuestion) != answerYes)
    return true;
  // The .ini holds the frame range and names the .pov, so an animation is opened through it.
  const String file = name + (frames.count > 0 ? ".ini" : ".pov");
  launchPovRayIn(folder.length() ? folder.text() : ".", file.text());
  return true;
}
