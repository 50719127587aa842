#include "app/option_nodes.h"

#include "core/node_factory.h"
#include "core/node_type_ids.h"

Ptr<Node> g_brush;
Ptr<Node> g_fill;
Ptr<Node> g_exportMovie;
Ptr<Node> g_exportVrmlX3d;
Ptr<Node> g_colorPicker;

Ptr<Node> g_openNetFile;
Ptr<Node> g_pasteOptions;
Ptr<Node> g_deleteOptions;
Ptr<Node> g_timelineFilter;

namespace {

struct NodeSlot {
  Ptr<Node>* slot;
  NodeTypeId type;
};

const NodeSlot kToolNodes[] = {
    {&g_brush, NodeTypeId::Brush},
    {&g_fill, NodeTypeId::Fill},
    {&g_exportMovie, NodeTypeId::ExportMovie},
    {&g_exportVrmlX3d, NodeTypeId::ExportVrmlX3d},
    {&g_colorPicker, NodeTypeId::ColorPicker},
};

const NodeSlot kOptionNodes[] = {
    {&g_openNetFile, NodeTypeId::OpenNetFile},
    {&g_pasteOptions, NodeTypeId::PasteOptions},
    {&g_deleteOptions, NodeTypeId::DeleteOptions},
    {&g_timelineFilter, NodeTypeId::TimelineFilter},
};

}  // namespace

void renewToolNodes() {
  for (const NodeSlot& tool : kToolNodes) *tool.slot = newNodeOfType(int(tool.type));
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
