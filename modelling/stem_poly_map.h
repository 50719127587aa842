#pragma once

// Writing a part's mesh back into a Stem's stored poly map (its coord, color, texCoord, coordIndex
// and rc lists), which the Stem then builds from.

class Art;
class Stem;

// Also named storeScratchPart.
void storePartMeshInStem(Art& part, Stem& stem);
