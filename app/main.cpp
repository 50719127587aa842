#include <cstdio>

#include "app/editor_hooks.h"
#include "app/node_classes.h"
#include "core/node_type_registry.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  installEditorHooks();
  registerNodeTypes();
  registerProgramNodeClasses();
  std::puts("Quiltex3d: the application shell is not built yet; run the tests with scripts/test.sh.");
  return 0;
}
