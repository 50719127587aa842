#include "app/option_nodes.h"

#include "core/editor_state.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"

SetupToolNodes g_setupTools;
EDITOR_STATE(g_setupTools)

namespace {

struct NodeSlot {
  Ptr<Node>* slot;
  NodeTypeId type;
};

const NodeSlot kToolNodes[] = {
    {&g_setupTools.brush, NodeTypeId::Brush},
    {&g_setupTools.fill, NodeTypeId::Fill},
    {&g_setupTools.exportMovie, NodeTypeId::ExportMovie},
    {&g_setupTools.exportVrmlX3d, NodeTypeId::ExportVrmlX3d},
    {&g_setupTools.colorPicker, NodeTypeId::ColorPicker},
};

const NodeSlot kOptionNodes[] = {
    {&g_openNetFile, NodeTypeId::OpenNetFile},
    {&g_pasteOptions, NodeTypeId::PasteOptions},
    {&g_deleteOptions, NodeTypeId::DeleteOptions},
    {&g_timelineFilter, NodeTypeId::TimelineFilter},
};

}  // namespace

// A tool node starts as a read leaves it (the movie options choose avi when no format is chosen):
// a scene takes these nodes when its file has none, and its first save must write what every later
// save of the reopened file writes.
void renewToolNodes() {
  for (const NodeSlot& tool : kToolNodes) {
    *tool.slot = newNodeOfType(int(tool.type));
    (*tool.slot)->update();
  }
}

Ptr<Node>* optionNodeSlot(int typeId) {
  for (const NodeSlot& option : kOptionNodes)
    if (int(option.type) == typeId) return option.slot;
  return nullptr;
}

void makeMissingOptionNodes() {
  for (const NodeSlot& option : kOptionNodes)
    if (!*option.slot) *option.slot = newNodeOfType(int(option.type));
}
