/*
 * Answers false for any model it is given, without reading it.
 */
#include "nurbs/picked_vertex.h"

bool selectedPartKeepsPickedVertex(PatchOwner&) {
  return false;
}
