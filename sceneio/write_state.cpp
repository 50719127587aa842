/*
 * Holds the state that scene writes share and turns a field's flag bits into a FieldAccess, which
 * picks its word from one of two tables: accessWord follows the x3dAccessWords switch,
 * xmlAccessType does not.
 */
#include "sceneio/write_state.h"

#include "core/editor_state.h"
#include "core/node.h"
#include "core/node_type_declaration.h"

SceneTextState g_sceneText;
EDITOR_STATE(g_sceneText)

namespace {

// Both tables are indexed by int(access), so they must keep the order of FieldAccess.
constexpr const char* vrmlAccessWords[] = {"exposedField", "eventIn", "eventOut", "field"};
constexpr const char* x3dAccessWords[] = {"inputOutput", "inputOnly", "outputOnly", "initializeOnly"};

}  // namespace

FieldAccess fieldAccessOf(int flags) {
  switch (flags & eventFlagsMask) {
    case UNREADABLE:
      return FieldAccess::inputOnly;
    case UNWRITEABLE:
      return FieldAccess::outputOnly;
    // Both bits set means a plain field; neither set falls to the default, exposed.
    case eventFlagsMask:
      return FieldAccess::initializeOnly;
    default:
      return FieldAccess::exposed;
  }
}

bool isStoredAccess(int flags) {
  FieldAccess access = fieldAccessOf(flags);
  return access == FieldAccess::exposed || access == FieldAccess::initializeOnly;
}

const char* accessWord(FieldAccess access) {
  return (g_sceneText.x3dAccessWords ? x3dAccessWords : vrmlAccessWords)[int(access)];
}

void useX3dAccessWords(bool x3d) {
  g_sceneText.x3dAccessWords = x3d;
}

const char* xmlAccessType(FieldAccess access) {
  return x3dAccessWords[int(access)];
}
