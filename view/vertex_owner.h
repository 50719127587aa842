#pragma once

// Which build of its model generated a triangle of a part: a Stem of one of the model's patches that
// stores its poly map and fills that part alone. A Stem whose single source is an ImmediatePart
// names it: commands then edit the source and the Stem carries the change over on its next build.

#include <optional>

class Art;
class ImmediatePart;
class Stem;

struct VertexOwner {
  Stem* stem = nullptr;
  // The Stem's single source when it is an ImmediatePart; none for a Stem with its own poly map.
  ImmediatePart* immediateSource = nullptr;
  // The part's triangle and vertex counts when the Stem started building it.
  int firstTriangle = 0;
  int firstVertex = 0;
};

// The owner of the part's triangle, searching the model's patches and their Stems from the last;
// none when no Stem owns it, or when a Stem's single source is no ImmediatePart.
std::optional<VertexOwner> findVertexOwner(Art& part, int triangle);
