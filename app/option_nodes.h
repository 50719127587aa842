#pragma once

// The one instance of each tool and option node that the setup file renews or
// replaces. Types that have no node class yet are held as generic nodes of
// their type, which keep and write their fields all the same.

#include "core/node.h"
#include "core/ptr.h"

// Tool nodes, made anew by every setup-file load (editor state: panels).
struct SetupToolNodes {
  Ptr<Node> brush;
  Ptr<Node> fill;
  Ptr<Node> exportMovie;
  Ptr<Node> exportVrmlX3d;
  Ptr<Node> colorPicker;
};
extern SetupToolNodes g_setupTools;

// Option nodes read from the setup file (the settings node is settingsNode).
extern Ptr<Node> g_openNetFile;
extern Ptr<Node> g_pasteOptions;
extern Ptr<Node> g_deleteOptions;
extern Ptr<Node> g_timelineFilter;

// Replaces each tool node with a new one at its defaults.
void renewToolNodes();

// The option node global that a node of the type replaces, null for other types.
Ptr<Node>* optionNodeSlot(int typeId);

// Gives every option node that is still missing a new one at its defaults.
void makeMissingOptionNodes();
