#pragma once

// Script lines that name nodes the scene no longer holds. After an import or a structural edit, a
// compiled line whose field words hold a node that is not listed in the scene tree is emptied: it
// keeps its words in the function's list but prints as an empty line, so the scripts compile again
// without it. A line that opens a block loses the block with it (the block would otherwise run
// unconditionally).

// Empties those lines in every compiled script function and member function.
void clearCodeLinesWithMissingNodes();
