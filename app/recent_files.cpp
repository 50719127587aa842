#include "app/recent_files.h"

#include "app/file_commands.h"
#include "core/node_factory.h"
#include "core/node_type_declaration.h"

Ptr<Node> g_recentFiles;

void RecentFiles::Select::set(const bool&) {
  openRecentFileCommand(index);
}

void labelRecentFiles(RecentFiles& node, const M_<String>& files) {
  M_<Properties>& list = node.properties();
  for (int i = 0; i < list.count && i < 6; ++i) {
    if (i < files.count) {
      list.data[i].name = files.data[i];
      list.data[i].flags &= ~DISABLE;
    } else {
      list.data[i].flags |= DISABLE;
    }
  }
}

void registerRecentFilesClass() {
  registerNodeClass<RecentFiles>();
}
