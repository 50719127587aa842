#pragma once

// Script code met by the scene reader: global declarations of script
// variables and functions, and the code bodies of Function nodes.

#include "core/node.h"
#include "core/string.h"

// A declaration that starts with a script type word (the word has been read):
// a function or a global script variable with its initial value. Returns the
// node made, which has no DEF name and no body.
Node* readScriptDeclaration(const String& typeWord, const String& text, int& pos);

// A new, empty script function node.
Node* newFunction();

// The code of a Function node's body, up to and including its closing brace.
void readFunctionCode(Node* function, const String& text, int& pos);
