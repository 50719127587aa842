#include <cstdio>

#include "app/data_folders.h"
#include "app/editor_commands.h"
#include "app/editor_hooks.h"
#include "app/global_objects.h"
#include "app/node_classes.h"
#include "app/recovery.h"
#include "app/setup_file.h"
#include "core/node_type_registry.h"

// The start-up and shut-down steps that exist so far: the data folders, the
// debug log, the setup file and this run's recovery lock. The main window and
// its loop are not built yet.
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  installEditorHooks();
  installEditorCommandServices();
  installShortcutKeys();
  registerNodeTypes();
  registerProgramNodeClasses();
  createGlobalObjects();
  locateDataFolders();
  createDataFolders();
  logRunStart();
  loadSetupFile();
  openRecoverySession(false);
  std::puts("Quiltex3d: the main window is not built yet; run the tests with scripts/test.sh.");
  writeSetupFile();
  closeRecoverySession();
  logRunEnd();
  releaseGlobalObjects();
  return 0;
}
