#pragma once

// What a released rectangle does to a model's triangles: selecting them, or painting them or their
// corners with the current palette colour. Parts whose mesh a build makes (Part) are painted as a
// whole through their build's colour; parts that store their mesh are painted per corner through
// their ColorEffect. Every test projects the vertices where they are drawn (through their part's
// world matrix and the cached camera matrix) into the normalised selection rectangle.

#include "core/array.h"
#include "core/ptr.h"

class Art;
class Node;
class Quiltex;
struct S_Triangle;

// Whether the triangle touches the rectangle: a corner inside, an edge across it, or the rectangle
// inside the triangle. With backFacesSkipped a triangle seen from behind never touches.
bool triangleTouchesRectangle(const S_Triangle& triangle, bool backFacesSkipped);

// The triangles of the shown parts the rectangle touches join selectedTriangles, each once.
void selectTrianglesInRectangle(Quiltex& model);
// The touched triangles get a fresh colour entry per corner in the palette colour; generated parts
// are recoloured through their build. Needs an open palette window.
void paintTrianglesInRectangle(Quiltex& model);
// Every corner whose vertex lies inside has its colour entry overwritten, so the corners sharing the
// entry change with it. Needs an open palette window.
void paintCornersInRectangle(Quiltex& model);
// Within the selected triangles only, the corners whose vertex lies inside get a fresh colour entry;
// the triangle selection is emptied. Needs an open palette window.
void paintSelectedTriangleCorners(Quiltex& model);

// A shown part with a vertex inside the rectangle has its build recoloured.
void paintBuildOfPartInRectangle(Art& part);
// The last build of the list (searching into GroupBuilds) that makes the part and has a colour takes
// the palette colour through its field; false when there is none.
bool buildOfPart(const M_<Ptr<Node>>& builds, const Art& part);
// The distinct effective effects of the model's parts, in order of first use, re-applied: the model's
// mesh is made again from its corners' entries.
void reapplyColorEffects(Quiltex& model);
