#pragma once

// The one instance of each tool and option node that the setup file renews or
// replaces. Types that have no node class yet are held as generic nodes of
// their type, which keep and write their fields all the same.

#include "core/node.h"
#include "core/ptr.h"

// Tool nodes, made anew by every setup-file load, and the option nodes read from the setup file (the
// settings node is settingsNode) (editor state: panels).
struct SetupToolNodes {
  Ptr<Node> brush;
  Ptr<Node> fill;
  Ptr<Node> exportMovie;
  Ptr<Node> exportVrmlX3d;
  Ptr<Node> colorPicker;
  Ptr<Node> openNetFile;
  Ptr<Node> pasteOptions;
  Ptr<Node> deleteOptions;
  Ptr<Node> timelineFilter;
  // app/recent_files.h.
  Ptr<Node> recentFiles;
};
extern SetupToolNodes g_setupTools;

// The members' design names.
inline auto& g_openNetFile = g_setupTools.openNetFile;
inline auto& g_pasteOptions = g_setupTools.pasteOptions;
inline auto& g_deleteOptions = g_setupTools.deleteOptions;
inline auto& g_timelineFilter = g_setupTools.timelineFilter;

// Replaces each tool node with a new one at its defaults.
void renewToolNodes();

// The option node global that a node of the type replaces, null for other types.
Ptr<Node>* optionNodeSlot(int typeId);

// Gives every option node that is still missing a new one at its defaults.
void makeMissingOptionNodes();
