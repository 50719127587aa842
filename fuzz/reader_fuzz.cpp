// Feeds arbitrary bytes to the scene reader: every input must either read or
// fail with a SceneLoadError, never crash, hang or leak. The same bytes as a
// file must read alike whether the file is held whole or read in small
// windows: the same scene written back, or the same error. The MIDI file
// reader takes the same bytes: it reads them or refuses them with a reason.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/text_window.h"
#include "media/midi_files.h"
// The sound nodes' renders overload Node::render by design; clang's warning about it is off here only.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
#include "media/sound_nodes.h"
#ifdef __clang__
#pragma clang diagnostic pop
#endif
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

namespace {

void resetReader() {
  resetReaderState();
  g_protoDeclares.resize(0);
  resizeNodeTypeTable(builtInTypeCount);
}

const std::string& fuzzFilePath() {
  static const std::string path = "/tmp/quiltex_reader_fuzz_" + std::to_string(getpid()) + ".wrl";
  return path;
}

// The scene the file reads to, written back, or the reason it did not read.
std::string readBack(const TextWindowSizes& sizes) {
  const TextWindowSizes saved = g_textWindowSizes;
  g_textWindowSizes = sizes;
  currentScene = new Scene();
  String error;
  std::string result;
  if (loadSceneFile(fuzzFilePath().c_str(), error)) {
    String written;
    try {
      currentScene->writeVrml(written, 0);
      result = written.text();
    } catch (...) {
      result = "not written";
    }
  } else {
    result = std::string("failed: ") + error.text();
  }
  g_textWindowSizes = saved;
  currentScene.release();
  resetReader();
  return result;
}

void compareWholeAndWindowedReads(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(fuzzFilePath().c_str(), "wb");
  if (!file) return;
  std::fputs("#VRML V2.0 utf8\n", file);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const std::string whole = readBack(TextWindowSizes{1u << 20, 1u << 18, 4096});
  const std::string windowed = readBack(TextWindowSizes{256, 64, 32});
  std::remove(fuzzFilePath().c_str());
  if (whole != windowed) {
    std::fprintf(stderr, "whole read:\n%s\nwindowed read:\n%s\n", whole.c_str(), windowed.c_str());
    std::abort();
  }
}

void readMidiBytesOrRefuse(const std::uint8_t* data, std::size_t size) {
  String error;
  const Ptr<Composition> composition = readMidiBytes(std::vector<std::uint8_t>(data, data + size), error);
  if (!composition && error.length() == 0) {
    std::fprintf(stderr, "a MIDI file was refused without a reason\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  String text;
  text.append(reinterpret_cast<const char*>(data), unsigned(size));
  try {
    Ptr<Scene> scene = parseSceneText(text);
  } catch (const SceneLoadError&) {
  }
  resetReader();
  compareWholeAndWindowedReads(data, size);
  readMidiBytesOrRefuse(data, size);
  return 0;
}
