#pragma once

// A triangle of a model part: three corners, each naming the part that owns the
// corner's vertex, the vertex index in that part's coordinates and the colour or
// texture-coordinate index. A new triangle is all zero.

class Art;

struct S_Corner {
  Art* part = nullptr;
  int vertex = 0;
  int effectIndex = 0;
};

struct S_Triangle {
  S_Corner corners[3];
};
