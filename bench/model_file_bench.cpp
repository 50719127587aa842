// Saving and loading a model of about one million triangles in four coloured ImmediateParts (the
// stored mesh with its split copies, decoded and rebuilt on load) against saving and loading the
// same points, colours and triangles as one plain IndexedFaceSet scene. Both are written as text,
// written to a file and read back in turns; "ratio" is the model's time over the face set's.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/node_lists.h"
#include "nodes/settings.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

namespace {

constexpr int kParts = 4;
// Vertices on a side of each part's grid: 354 x 354 quads, two triangles each, a part.
constexpr int kSide = 355;

int vertexOf(int part, int row, int column) {
  return part * kSide * kSide + row * kSide + column;
}

template <class AppendTriangle>
void forEachTriangle(int part, AppendTriangle triangle) {
  for (int r = 0; r + 1 < kSide; ++r)
    for (int c = 0; c + 1 < kSide; ++c) {
      triangle(vertexOf(part, r, c), vertexOf(part, r, c + 1), vertexOf(part, r + 1, c + 1));
      triangle(vertexOf(part, r, c), vertexOf(part, r + 1, c + 1), vertexOf(part, r + 1, c));
    }
}

void appendPoints(std::string& out, int part) {
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      out += std::to_string(c) + "." + std::to_string(r % 10) + " " + std::to_string(part) + " " +
             std::to_string(r) + ".25,";
}

void appendColours(std::string& out, int part) {
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      out += "." + std::to_string((c + part) % 10) + " ." + std::to_string(r % 10) + " .5 ";
}

std::string modelText() {
  std::string out = "#VRML V2.0 utf8\nQuiltex {\nversion 3.007\neffect ColorEffect {}\ncoordIndex [";
  for (int p = 0; p < kParts; ++p)
    forEachTriangle(p, [&](int a, int b, int c) {
      out += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " ";
    });
  out += "]\nskeleton [\n";
  for (int p = 0; p < kParts; ++p) {
    out += "ImmediatePart {\ncolor [";
    appendColours(out, p);
    out += "]\ncoord [";
    appendPoints(out, p);
    out += "]\n}\n";
  }
  return out + "]\n}\n";
}

std::string faceSetText() {
  std::string out = "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\ncoord Coordinate { point [";
  for (int p = 0; p < kParts; ++p) appendPoints(out, p);
  out += "] }\ncolor Color { color [";
  for (int p = 0; p < kParts; ++p) appendColours(out, p);
  out += "] }\ncoordIndex [";
  for (int p = 0; p < kParts; ++p)
    forEachTriangle(p, [&](int a, int b, int c) {
      out += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " -1 ";
    });
  return out + "]\n} }\n";
}

bool writeFile(const std::string& path, const std::string& text) {
  return String(text.c_str()).writeToFile(path.c_str());
}

// Saves the open scene into the file and loads it again.
bool saveAndLoad(const std::string& path, String& error) {
  String text = "#VRML V2.0 utf8\n";
  currentScene->writeVrml(text, 0);
  if (!text.writeToFile(path.c_str())) {
    error = "the file could not be written";
    return false;
  }
  return loadSceneFile(path.c_str(), error);
}

struct Scenes {
  std::string folder;
  std::string model;
  std::string faceSet;
};

const Scenes& scenes() {
  static const Scenes made = [] {
    Scenes s;
    s.folder = (std::filesystem::temp_directory_path() / "quiltex-model-bench-XXXXXX").string();
    if (!mkdtemp(s.folder.data())) return s;
    s.model = s.folder + "/model.qltx";
    s.faceSet = s.folder + "/faces.wrl";
    writeFile(s.model, modelText());
    writeFile(s.faceSet, faceSetText());
    return s;
  }();
  return made;
}

void BM_SaveAndLoadModelAgainstFaceSet(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  settingsNode = new Settings;
  settingsNode->saveGZipped.value = false;
  const Scenes& files = scenes();
  if (files.model.empty()) return state.SkipWithError("no temporary folder");
  String error;
  double modelSeconds = 0;
  double faceSetSeconds = 0;
  bool ok = true;
  for (auto _ : state) {
    ok = loadSceneFile(files.faceSet.c_str(), error) && ok;
    faceSetSeconds += secondsOf([&] { ok = saveAndLoad(files.folder + "/faces_saved.wrl", error) && ok; });
    ok = loadSceneFile(files.model.c_str(), error) && ok;
    modelSeconds += secondsOf([&] { ok = saveAndLoad(files.folder + "/model_saved.qltx", error) && ok; });
    currentScene.release();
    resetReaderState();
  }
  if (!ok) state.SkipWithError(error.text());
  state.counters["ratio"] = modelSeconds / faceSetSeconds;
  state.counters["modelSeconds"] = modelSeconds / double(state.iterations());
  state.counters["triangles"] = double(kParts) * 2 * (kSide - 1) * (kSide - 1);
  settingsNode.release();
}
BENCHMARK(BM_SaveAndLoadModelAgainstFaceSet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
