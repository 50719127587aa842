#pragma once

// Turning the view into images: a time-named screenshot (F12), the open animation as numbered png
// frames beside the model file followed by a run of the movie encoder, the encoder's batch file, and
// the POV-Ray movie. The animation commands act on the animation of the topmost open panel and refuse,
// writing nothing, without one, without a movie format chosen in the scene's ExportMovie node or
// without a model file name.

#include <ctime>
#include <string>
#include <vector>

#include "core/string.h"

class Anim;
class Scene;

// The frames of an animation: count = stepsPerSecond x period + 1 (its integer part), digits the
// length of count in decimal, and frame i shows slider i x step x speed, step = 1 / (stepsPerSecond x
// period).
struct MovieFrames {
  int count = 0;
  int digits = 1;
  double step = 0;
};
MovieFrames movieFramesOf(const Anim& anim);

// The frame's file name: the prefix, i padded with "0" to digits characters, ".png".
String movieFrameName(const String& prefix, int i, int digits);

// The movie's extension from the scene's ExportMovie (mpg, mp4, avi, flv in that order of preference),
// empty when none is chosen.
String movieExtension(const Scene& scene);

// The encoder's arguments as the batch file holds them: those of encoderArguments, the files named
// by their names alone (the batch runs in the model's folder) and each percent sign doubled, each
// argument with a blank before it.
String batchEncoderArguments(const Scene& scene, const Anim& anim, const String& folder, const String& base);
// The encoder's argument vector for a direct run: frames, sound and movie by absolute path in the
// model's folder, the inputs before the options of the movie (its codec and a quality option current
// encoders accept).
std::vector<std::string> encoderArguments(const Scene& scene, const Anim& anim, const String& folder,
                                          const String& base);

// Whether the batch file can name the frames of a model file's base name; false (after a message)
// when the name holds a blank or a character the batch interpreter treats specially.
bool batchFileNameUsable(const String& base);
// Writes the batch file beside the model file (uncompressed, checked); path receives its path. False
// after a message on a refusal or a failed write.
bool writeEncoderBatchFile(String& path);

// The screenshot's name from the local time: yymmdd_hhmmss.png.
String screenshotFileName(const std::tm& time);

// The commands.
void outputScreenshotMovie();
void outputPovrayMovie();
void outputBatchFile();
void takeScreenshot();
