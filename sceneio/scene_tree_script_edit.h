#pragma once

// Typing over a script row of the scene tree. Over a script function's row the text is the
// function's new head (return type, name and parameters); over a compiled code line's row, the line's
// new statement (without ';' or braces: the block it opens stays); over a global script variable's
// row, or a code line outside any function, it is a declaration ("float speed = 2.5"). A declaration of the
// variable's own type re-reads it; one of another type puts a new variable of that type in the
// row's place. Either edit recompiles the scene's scripts; one that does not decode changes nothing
// and shows "unable to decode script" or "unable to decode initialization of variable".

#include "core/global_lists.h"
#include "core/string.h"

class CodeLine;
class Function;
class Node;

// Whether the text typed over the node's row is script text rather than a DEF name.
bool isScriptRowNode(const Node* node);

// The text a script row's cell starts from: a function's head, a variable's declaration (without
// ';'), a compiled code line's words (nothing when no function encloses it); another node's name.
// (Also spelt writeScriptNodeText.)
String scriptRowText(const Node* node);

// Whether the function has any text yet: one just made from the node bar has none, and takes a head
// typed over its row with an empty body.
bool functionHasText(const Function& function);

// The function whose body holds the code line, found from the scene tree's rows: from the line's
// first row, the nearest row above it that is not a code line, when it is shallower than the line's
// row and a function; none on row 0 or when that row is not shallower. A line in no row throws the
// rows.
Function* findEnclosingFunction(const Node& line);

// A new line, holding no words, at the end of the block the line opens, or at the end of a compiled
// function's body: its row takes the statement typed over it (a line with no text prints as an empty
// line and is gone at the next compile).
void appendEmptyLineToBlock(CodeLine& line);
void appendEmptyLineToBody(Function& function);

// Applies the typed text (leading blanks already dropped) to the script node of rows[row] and
// answers the text the row's cell shows afterwards: the node's script text as it now stands.
String endScriptRowEdit(const SceneTreeRowList& rows, int row, const String& typed);

// Prints each compiled script function and member function back into its text, so that the nodes
// its code names are written under their current names (functions that are not compiled keep theirs).
void printScriptsIntoText();

// Prints each compiled script function back into its text, so that the nodes and variables its code
// names are written under their current names, then compiles the scene's scripts again; when they do
// not compile, "unable to decode script" is shown and the functions keep their text.
void recompileAllScripts();
