#pragma once

// The members of lower classes that the script compiler carries out (core/layer_operations.h): a
// function's compiled lines written as text. installScriptOperations fills their entries.

void installScriptOperations();
