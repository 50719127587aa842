#include "core/modified.h"
#include "core/node.h"
#include "ui/scene_tree_panel.h"

// The name is taken as typed; the naming rules of imported scenes (unique names, renamed uses)
// replace this.
void renameNodeFromSceneTree(Node& node, const String& name) {
  if (node.name == name) return;
  node.name = name;
  markModified();
}
