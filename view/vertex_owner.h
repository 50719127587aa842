#pragma once

// Which build of its model generated a triangle of a part. The scene-tree rows are walked from the
// last to the first (the order the builds ran in, backwards), so the owner is the last build that
// started filling the part at or before the triangle:
// - a Polymap (a build without a generated patch) whose part is the part;
// - a Stem in the stem list of a patch the row's build generates, that stores its poly map and fills
//   that part alone. A Stem whose single source is an ImmediatePart names it: commands then edit the
//   source and the Stem carries the change over on its next build. A Stem with one source that is
//   no ImmediatePart owns nothing that can be edited: the lookup answers none.
// One lookup is one walk of the rows and the stem lists of their patches.

#include <optional>

class Art;
class Build;
class ImmediatePart;
class NurbsPatch;
class Polymap;
class Stem;

struct VertexOwner {
  // The build of the owning row: the Polymap, or the build that generated the Stem's patch.
  Build* build = nullptr;
  // A Stem owner: the Stem and the patch whose stem list holds it; null for a Polymap owner.
  Stem* stem = nullptr;
  NurbsPatch* patch = nullptr;
  // A Polymap owner; null for a Stem owner.
  Polymap* polymap = nullptr;
  // The Stem's single source when it is an ImmediatePart; none for a Stem with its own poly map.
  ImmediatePart* immediateSource = nullptr;
  // The part's triangle and vertex counts when the owner started building it.
  int firstTriangle = 0;
  int firstVertex = 0;
};

// The owner of the part's triangle (the first generated triangle of the owner is at most the
// triangle); none when no build owns it, or when the owning Stem's single source is no ImmediatePart.
std::optional<VertexOwner> findVertexOwner(Art& part, int triangle);

// The owner when it is a Stem: the poly-map commands edit a Stem's map or its ImmediatePart source,
// and leave triangles a Polymap laid alone.
std::optional<VertexOwner> findStemOwner(Art& part, int triangle);
