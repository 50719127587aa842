#pragma once

// The recent-files panel: six links, one per recent file, shown in a control panel. A link's
// field is a push-flagged bool whose handler opens the file of its index.

#include "app/option_nodes.h"
#include "core/field.h"
#include "core/ptr.h"
#include "nodes/node_class.h"

class RecentFiles : public NodeClass<RecentFiles, Node, NodeTypeId::RecentFiles, 6, refusesElementIndex> {
 public:
  // The link of one recent file: pressing it opens the file of its index.
  class Select : public FD<bool, Single> {
   public:
    Select(RecentFiles* owner, int index) : owner(owner), index(index) {}
    void set(const bool&) override;
    RecentFiles* owner;
    int index;
  };

  RecentFiles() { setFields(&sel0, &sel1, &sel2, &sel3, &sel4, &sel5); }

  Select sel0{this, 0}, sel1{this, 1}, sel2{this, 2}, sel3{this, 3}, sel4{this, 4}, sel5{this, 5};
};

// The one instance, made at start-up.
inline auto& g_recentFiles = g_setupTools.recentFiles;  // its design name

// Gives the first links of the recent-files node the names of the files (at most six) and shows
// them; the other links stay hidden.
void labelRecentFiles(RecentFiles& node, const M_<String>& files);

// Shows the recent-files node in a control panel of its own, its links named after the files
// (nothing when there are none); closeRecentFilesPanel closes the topmost such panel.
void showRecentFilesNode(const M_<String>& files);
void closeRecentFilesPanel();

void registerRecentFilesClass();
