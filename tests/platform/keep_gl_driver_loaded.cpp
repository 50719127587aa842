// The GL driver is unloaded when the last context goes; the blocks its globals still point to then look
// leaked to LeakSanitizer. Loading it once more with RTLD_NODELETE keeps it mapped, so its globals stay
// roots of the leak scan.
#include <dlfcn.h>
#include <glob.h>

namespace {

struct KeepGlDriverLoaded {
  KeepGlDriverLoaded() {
    glob_t found{};
    if (glob("/usr/lib/*/dri/*swrast_dri.so", 0, nullptr, &found) == 0) {
      for (size_t i = 0; i < found.gl_pathc; ++i) dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_NODELETE);
    }
    globfree(&found);
  }
} keepGlDriverLoaded;

}  // namespace
