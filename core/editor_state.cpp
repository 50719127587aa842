#include "core/editor_state.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform_state.h"

namespace {
// A fixed table, constant-initialised: registrations run from constructor functions before main,
// in any order across files, so the table must not need a constructor of its own.
constexpr int kMaxStateStructs = 256;
struct ResetTable {
  editor_state::ResetFunction resets[kMaxStateStructs];
  int count;
};
constinit ResetTable resetTable{};
}  // namespace

void editor_state::registerReset(ResetFunction reset) {
  if (resetTable.count == kMaxStateStructs) {
    // A build-time limit: more state structs than the table holds is a programming error.
    std::fputs("too many editor-state structs: raise kMaxStateStructs\n", stderr);
    std::abort();
  }
  resetTable.resets[resetTable.count++] = reset;
}

void resetEditorState() {
  for (int i = 0; i < resetTable.count; ++i) resetTable.resets[i]();
}

// The platform layer sits under this table and cannot register its state itself: it joins here, so
// that every program with the reset resets it too.
EDITOR_STATE(g_platformState)
