#pragma once

// Compiling the open scene's script: its functions and the member functions
// (setup code of builds) read with it, as one program.

// Compiles and links them; a failure is logged with the function, line and
// reason, and every function then keeps and writes back its text. A function without text yet (a
// Function node just made) stays out of the program, uncompiled.
bool compileSceneScriptFunctions();

// Refills the script functions from the Function nodes of the scene-tree rows, in row order, so that
// a function removed from the tree leaves the script and a copied one joins it. Member functions
// keep their own list.
void collectScriptFunctions();

// The scene's scripts printed from their words into their text, so that names follow their nodes
// and added lines stand in place, then compiled again as one program; false when they do not compile
// (every function then keeps its text and bound handlers do nothing until a compile succeeds).
bool rebuildScripts();
