#pragma once

// Script code met by the scene reader: global declarations of script
// variables and functions, and the code bodies of Function nodes.
//
// Functions are kept as the text that defines them, located by their brackets
// and braces (string literals and "//" and "/* */" comments taken into account);
// they are compiled elsewhere. Global script variables cannot be read yet.

#include "core/node.h"
#include "core/string.h"

class Function;

// A declaration that starts with a script type word (the word has been read):
// a function, which is appended to the scene's script functions, or a global
// script variable, which is refused with UnsupportedOperation. Returns the
// function made, which has no DEF name and no body of its own.
Node* readScriptDeclaration(const String& typeWord, const String& text, int& pos);

// The definition held in a Function node's body, then the body's closing
// brace. A body that is not one definition throws the node; the text ending
// inside it throws the text.
void readFunctionCode(Node* function, const String& text, int& pos);
