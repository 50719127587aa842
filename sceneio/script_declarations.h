#pragma once

// Script code met by the scene reader: global declarations of script
// variables and functions, and the code bodies of Function nodes.
//
// Functions are kept as the text that defines them, located by their brackets
// and braces (string literals and "//" and "/* */" comments taken into account);
// they are compiled elsewhere. Global script variables cannot be read yet.

#include "core/field.h"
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

// A handler written in a node's body as "void name(parameters) { body }", the
// reader past "void": when the text at pos starts with handlerName, the whole
// function becomes a member function held by field (whose on-change operation
// does not run: binding the handler is the runtime's), replacing what it held,
// and joins the scene's member functions; pos moves past it and the answer is
// true. Another name answers false with pos unchanged. A malformed function
// throws and changes neither the field nor the list.
bool readEventHandler(const char* handlerName, FD<Ptr<Node>, Single>& field, const String& text, int& pos);

// A "void" function in the node's body, the reader past "void": the handler of
// a TimeSensor ("on_fraction_changed"), TouchSensor ("onTouchTime") or
// Mobility ("onRot", "onTran"), else the node's own Node::readMemberFunction.
void readNodeMemberFunction(Node& node, const String& text, int& pos);

// Throws the scene reader's error for the name at pos, which is none of the
// node's handlers (handlerNames lists them).
[[noreturn]] void refuseEventHandler(const Node& node, const char* handlerNames, const String& text, int pos);
