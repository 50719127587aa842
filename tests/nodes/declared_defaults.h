#pragma once

// Checks that a node class constructs every field with the default its type
// declares: each default is read into a second node of the class and both
// values are compared through their scene text.

#include <gtest/gtest.h>

#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/string.h"

inline void expectDeclaredDefaults(Node& node, Node& reference) {
  const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[node.typeId()];
  for (int i = 0; i < declaration.fieldCount; ++i) {
    const String text(declaration.entries[i].declaration);
    int pos = 0;
    while (pos < text.length() && text.at(unsigned(pos)) != ' ') ++pos;
    if (pos == text.length()) continue;  // an event has no default
    ++pos;
    reference.field(i)->parseValue(text, pos);
    String constructed, declared;
    node.field(i)->writeValue(constructed);
    reference.field(i)->writeValue(declared);
    EXPECT_TRUE(constructed.equals(declared))
        << declaration.typeName << "." << declaration.entries[i].declaration << ": " << constructed.text();
  }
}

template <class T>
void expectDeclaredDefaults() {
  T node, reference;
  expectDeclaredDefaults(node, reference);
}
