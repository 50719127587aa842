/*
 * The recent files panel closes even when there is no OpenNetFile to show.
 */
#include "app/net_commands.h"

#include "app/option_nodes.h"
#include "app/recent_files.h"
#include "net/open_net_file.h"

void openNetFileCommand() {
  closeRecentFilesPanel();
  if (auto* settings = dynamic_cast<OpenNetFile*>(g_openNetFile.get())) showNetSettingsPanel(*settings);
}
