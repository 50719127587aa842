#pragma once

// A vertex of a part, as the poly-mesh commands select it: the part, the vertex
// index in its coordinates, and one more integer of the commands' own.

class Art;

struct S_VertexIndex {
  Art* part = nullptr;
  int vertexIndex = 0;
  int extra = 0;
};
