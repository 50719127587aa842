#pragma once

// Moving vertices between ownership groups, and so between parts, across a whole model while every
// triangle keeps its vertices. Both operations lay the model out flat (every vertex in flat part
// order with its model-wide group, every triangle), change the flat lists and write them back into
// the parts: group by group, each part's coordGroup and weight rewritten from the groups.
//
// Before anything changes, every part is checked (weights, group sizes, triangle corners and the
// selection's entries); a fault refuses the command with a message naming it and the model stays as
// it was.

class Art;
class Quiltex;

// In the ownership face of the palette: every selected vertex of the part's model moves into the
// palette's selected group of the part. The UV form moves the vertices' patch coordinates and owner
// patches (models whose bnspe is TRUE, where the build cycle evaluates positions from them).
void regroupSelectedVertices(Art& part);
void regroupSelectedVerticesUV(Art& part);

// Every vertex shared between a selected and an unselected triangle is copied into its group once,
// and the selected triangles take the copies (with copies of their colour or texture entries), so
// the selection comes away from the rest of the mesh. The selected triangles' vertices become the
// selected vertices and the triangle selection is emptied.
void detachSelectedTriangles(Quiltex& model);
