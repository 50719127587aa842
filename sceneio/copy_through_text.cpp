/*
 * Writes a node as scene text and parses it back, unwrapping the parsed Scene unless the node was
 * one itself.
 */
#include "sceneio/copy_through_text.h"

#include "core/scene.h"
#include "core/string.h"
#include "sceneio/load_scene.h"
#include "sceneio/write_node.h"

Ptr<Node> copyThroughSceneText(Node& node) {
  String text;
  node.writeVrml(text, 0);
  // Names recorded by this write must not turn nodes of a later text into USEs.
  forgetWrittenNames();
  Ptr<Scene> scene = parseSceneText(text);
  if (dynamic_cast<Scene*>(&node)) return Ptr<Node>(scene.get());
  const M_<Ptr<Node>>& nodes = scene->children.value;
  return nodes.count > 0 ? nodes.data[0] : Ptr<Node>();
}
