#include "app/movie_output.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "anim/anim.h"
#include "anim/pov_ray_frames.h"
#include "app/current_file.h"
#include "app/data_folders.h"
#include "app/launchers.h"
#include "app/model_files.h"
#include "core/debug_log.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "media/screen_recorder.h"
#include "media/soundtrack.h"
#include "media/media_files.h"
#include "nodes/export_options.h"
#include "nodes/settings.h"
#include "platform/device.h"
#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/spawn.h"
#include "render/frame_capture.h"
#include "render/renderer.h"
#include "sceneio/pov_ray_movie.h"
#include "ui/png_writer.h"
#include "ui/text_cell_commands.h"

namespace {

constexpr const char* kNoAnimation = "An animation must be open in its control panel for this command";
constexpr const char* kNoMovieFormat =
    "A movie format (avi, mpg, mp4 or flv) must be chosen in the scene's ExportMovie node for this command";
constexpr const char* kNoFileName = "The model must be saved first: the movie is named after its file";

void tell(const String& text) {
  showMessage(text.text(), messageOk | messageIconInformation);
}

String decimal(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return String(text);
}

const ExportMovie* movieOptions(const Scene& scene) {
  return dynamic_cast<const ExportMovie*>(scene.exportMovie.value.get());
}

bool aviChosen(const Scene& scene) {
  const ExportMovie* options = movieOptions(scene);
  return options && options->avi.value;
}

// The model file split: folder (with its separator) and base name.
struct ModelName {
  String folder, base;
};

bool modelName(ModelName& name) {
  String drive, extension;
  splitPath(g_currentFilePath, drive, name.folder, name.base, extension);
  return name.base.length() > 0;
}

// What every animation command needs; null after the refusal's message.
Anim* animForMovie(ModelName& name) {
  Anim* anim = activeAnim();
  if (!anim || !currentScene) return tell(kNoAnimation), nullptr;
  if (movieExtension(*currentScene).length() == 0) return tell(kNoMovieFormat), nullptr;
  if (!modelName(name)) return tell(kNoFileName), nullptr;
  return anim;
}

// The sound file of the base name beside the model, tried as .wav, .mp3 and .au; empty when none opens.
String audioFileName(const String& folder, const String& base) {
  for (const char* extension : {".wav", ".mp3", ".au"}) {
    const String name = base + extension;
    if (FILE* file = std::fopen((folder + name).text(), "rb")) {
      std::fclose(file);
      return name;
    }
  }
  return String();
}

// While alive, the frames drawn are copied into the capture buffer: the 3D view alone, or the view
// with the program's windows when the setting screenshotWindows says so.
class FrameCapture {
 public:
  FrameCapture() {
    const bool withWindows = settingsNode && settingsNode->screenshotWindows.value;
    g_capture3dOnly = !withWindows;
    g_captureAfterUi = withWindows;
    if (g_device) {
      width = g_device->backBufferWidth();
      height = g_device->backBufferHeight();
    }
    pixels.assign(std::size_t(width) * std::size_t(height) * 3, 255);
    g_movieFrameBuffer = pixels.data();
  }
  ~FrameCapture() {
    g_capture3dOnly = g_captureAfterUi = false;
    g_movieFrameBuffer = nullptr;
  }
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // Draws one frame and writes what it captured; false after the png writer's message.
  bool writeFrame(const String& path) {
    renderFrame();
    return width > 0 && height > 0 && writeRgbPng(path, pixels.data(), width, height);
  }

  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// The animation posed at the position, as the next drawn frame shows it.
void setSlider(Anim& anim, double position) {
  anim.slider.set(float(position));
  anim.stepFrame();
}

bool writeMovieFrames(Anim& anim, const ModelName& name) {
  FrameCapture capture;
  const MovieFrames frames = movieFramesOf(anim);
  setSlider(anim, 0);
  for (int i = 0; i < frames.count; ++i) {
    setSlider(anim, i * frames.step * anim.speed.value);
    if (!capture.writeFrame(name.folder + movieFrameName(name.base, i, frames.digits))) return false;
  }
  return true;
}

// Deletes the movie before the encoder makes it again; only a regular file is removed.
void removeOldMovie(const String& path) {
  if (isRegularFile(path.text())) std::remove(path.text());
}

}  // namespace

MovieFrames movieFramesOf(const Anim& anim) {
  MovieFrames frames;
  const double steps = double(anim.stepsPerSecond.value) * anim.period.value;
  frames.count = int(steps + 1.0);
  frames.digits = int(decimal(frames.count).length());
  frames.step = steps > 0 ? 1 / steps : 0;
  return frames;
}

String movieFrameName(const String& prefix, int i, int digits) {
  String number = decimal(i);
  String padded = prefix;
  for (int k = number.length(); k < digits; ++k) padded += "0";
  return padded + number + ".png";
}

String movieExtension(const Scene& scene) {
  const ExportMovie* options = movieOptions(scene);
  if (!options) return String();
  if (options->mpg.value) return String(".mpg");
  if (options->mp4.value) return String(".mp4");
  if (options->avi.value) return String(".avi");
  if (options->flv.value) return String(".flv");
  return String();
}

namespace {

// The encoder's arguments with every file named as at + its name: the inputs first, then the options
// of the movie (the encoder applies an option to the file that follows it, so the codec names the
// movie's codec rather than a decoder of the sound file), then the movie.
std::vector<std::string> encoderArgumentsNaming(const Scene& scene, const Anim& anim, const String& folder,
                                                const String& base, const std::string& at) {
  const MovieFrames frames = movieFramesOf(anim);
  std::vector<std::string> arguments = {"-r", decimal(anim.stepsPerSecond.value).text(), "-f", "image2",
                                        "-i", at + base.text() + "%0" + decimal(frames.digits).text() + "d.png"};
  const String audio = audioFileName(folder, base);
  if (audio.length()) arguments.insert(arguments.end(), {"-i", at + audio.text()});
  if (aviChosen(scene)) arguments.insert(arguments.end(), {"-vcodec", "msmpeg4v2"});
  // The same quality as the frames: the best quantiser.
  arguments.insert(arguments.end(), {"-q:v", "1"});
  arguments.push_back(at + base.text() + movieExtension(scene).text());
  return arguments;
}

}  // namespace

String batchEncoderArguments(const Scene& scene, const Anim& anim, const String& folder, const String& base) {
  String line;
  for (const std::string& argument : encoderArgumentsNaming(scene, anim, folder, base, std::string())) {
    line.appendChar(' ');
    for (const char c : argument) {
      if (c == '%') line.appendChar('%');
      line.appendChar(c);
    }
  }
  return line;
}

std::vector<std::string> encoderArguments(const Scene& scene, const Anim& anim, const String& folder,
                                          const String& base) {
  return encoderArgumentsNaming(scene, anim, folder, base, folder.text());
}

bool batchFileNameUsable(const String& base) {
  for (const char* c = base.text(); *c; ++c)
    if (!(std::isalnum(static_cast<unsigned char>(*c)) || std::strchr("_-.", *c))) {
      tell(String("The batch file can not name the frames of \"") + base +
           "\": the model file's name must hold only letters, digits, '_', '-' and '.'");
      return false;
    }
  return true;
}

bool writeEncoderBatchFile(String& path) {
  ModelName name;
  Anim* anim = animForMovie(name);
  if (!anim || !batchFileNameUsable(name.base)) return false;
  const String text = String("\"") + encoderProgram().c_str() + "\"" +
                      batchEncoderArguments(*currentScene, *anim, name.folder, name.base) + "\r\npause";
  path = name.folder + name.base + ".bat";
  if (!writeFileSafely(path.text(), text.text(), std::size_t(text.length()), false)) {
    tell(String("The batch file ") + path + " could not be written");
    return false;
  }
  return true;
}

String screenshotFileName(const std::tm& time) {
  return recordingFolderName(time) + ".png";
}

void outputScreenshotMovie() {
  if (Anim* anim = activeAnim(); anim && dynamic_cast<Video*>(anim->video.value.get())) {
    writeSoundtrack();
    return;
  }
  ModelName name;
  Anim* anim = animForMovie(name);
  if (!anim || !writeMovieFrames(*anim, name)) return;
  const std::vector<std::string> arguments = encoderArguments(*currentScene, *anim, name.folder, name.base);
  removeOldMovie(String(arguments.back().c_str()));
  if (!runFfmpeg(arguments)) tell(String("The movie encoder ") + ffmpegPath().c_str() + " could not be started");
}

void outputPovrayMovie() {
  String batch;
  if (!writeEncoderBatchFile(batch)) return;
  Anim* anim = activeAnim();
  exportPovRayMovie(*currentScene, g_currentFilePath, povRayFramesOf(*anim, fileNameOf(batch)));
}

void outputBatchFile() {
  String path;
  if (writeEncoderBatchFile(path)) tell(fileNameOf(path) + "\n\nhas been created");
}

void takeScreenshot() {
  const String folder = g_dataFolders.screenshot;
  if (!createFolderPath(folder.text())) {
    tell(String("The screenshot folder ") + folder + " could not be made");
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  FrameCapture capture;
  capture.writeFrame(folder + screenshotFileName(local));
}
