#include "sceneio/write_state.h"

#include "core/node_type_declaration.h"

bool g_genHAnimNodes = false;
bool g_writingX3dClassic = false;
bool g_genIdxTriSetNodes = false;
bool g_genContactSBVT = true;
bool g_genNormals = true;
bool g_genColorIndex = false;
int g_roundCoords = 6;
String g_sceneChildrenPrefix;

namespace {

constexpr const char* vrmlAccessWords[] = {"exposedField", "eventIn", "eventOut", "field"};
constexpr const char* x3dAccessWords[] = {"inputOutput", "inputOnly", "outputOnly", "initializeOnly"};
const char* const* g_accessWords = vrmlAccessWords;

}  // namespace

FieldAccess fieldAccessOf(int flags) {
  switch (flags & eventFlagsMask) {
    case UNREADABLE:
      return FieldAccess::inputOnly;
    case UNWRITEABLE:
      return FieldAccess::outputOnly;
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
  return g_accessWords[int(access)];
}

void useX3dAccessWords(bool x3d) {
  g_accessWords = x3d ? x3dAccessWords : vrmlAccessWords;
}

const char* xmlAccessType(FieldAccess access) {
  return x3dAccessWords[int(access)];
}
