// Feeds arbitrary bytes to the scene reader: every input must either read or
// fail with a SceneLoadError, never crash, hang or leak.

#include <cstddef>
#include <cstdint>

#include "core/node_type_registry.h"
#include "nodes/proto_nodes.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (builtInTypeCount == 0) registerNodeTypes();
  String text;
  text.append(reinterpret_cast<const char*>(data), unsigned(size));
  try {
    Ptr<Scene> scene = parseSceneText(text);
  } catch (const SceneLoadError&) {
  }
  resetReaderState();
  g_protoDeclares.resize(0);
  resizeNodeTypeTable(builtInTypeCount);
  return 0;
}
