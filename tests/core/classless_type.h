#pragma once

// A built-in node type that no class registers (so the factory makes a generic node of it), the first
// of the named types or, without names, of all; -1 when each has a class.

#include <cstring>
#include <initializer_list>

#include "core/node_factory.h"
#include "core/node_type_declaration.h"

inline int firstTypeWithoutAClass(std::initializer_list<const char*> among = {}) {
  for (int id = 0; id < nodeTypeDeclarationCount; ++id) {
    if (nodeClassMaker(id)) continue;
    if (among.size() == 0) return id;
    for (const char* name : among)
      if (std::strcmp(name, g_nodeTypeDeclarations[id]->typeName) == 0) return id;
  }
  return -1;
}
