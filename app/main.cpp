#include <cstdio>

#include "app/editor_hooks.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  installEditorHooks();
  std::puts("Quiltex3d: the application shell is not built yet; run the tests with scripts/test.sh.");
  return 0;
}
