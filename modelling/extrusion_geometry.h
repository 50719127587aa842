#pragma once

// The tube of an extrusion between the rim of its hole and the lifted cap, and what the Extrude
// node's fields change afterwards: the lift, the number of rows and the end style (a closing cap, an
// open hole or a spider-web centre). The command that carves the hole and makes the tube is
// extrudePatch (modelling/patch_extrusion.h); these operations act on what it left in the node.
//
// The tube always has 9 columns. Column k of every row stands for cap point capRing(k, w), walking
// once round the border of the cap (w its column count); column 8 repeats column 0, so the tube is
// closed. A tube on the centre column of a self-mirrored patch is two patches: the shaft holds
// columns 0 .. 2, the second shaft columns 2 .. 8.

#include "core/values.h"

class Extrude;
class Node;
class NurbsPatch;
class Quiltex;

// The cap point of tube column k (0 .. 8) for a cap of w columns.
int capRing(int k, int w);

// The parts of the extrusion in progress, read from the node; null where there is none. valid is
// false when the model, the cap, the shaft or a build list the extrusion names has left the scene
// (the node's state is then dropped) or when the node holds no patch extrusion.
struct ExtrusionParts {
  bool valid = false;
  Quiltex* model = nullptr;
  NurbsPatch* rightCap = nullptr;
  NurbsPatch* leftCap = nullptr;
  NurbsPatch* shaft = nullptr;
  NurbsPatch* twin = nullptr;  // the shaft's mirror twin, with the left cap
  NurbsPatch* secondShaft = nullptr;
};
ExtrusionParts extrusionParts(Extrude& extrude);

// The right cap's points: its base points moved distance along the normal.
void liftCap(Extrude& extrude, const ExtrusionParts& parts);
// The lift, then the shaft's last row from the cap ring; with the cap on, the cap's border takes the
// last row's control points (bindCapToShaft).
void setShaftTopRow(Extrude& extrude, const ExtrusionParts& parts);
void bindCapToShaft(const ExtrusionParts& parts);
// Row 0 of the shaft (and of the twin) names the rim's control points.
void bindShaftBase(Extrude& extrude, const ExtrusionParts& parts);
// Places the tube: the top row, the seams and the base, then rows startRow .. rows - 2 evenly
// between the rim and the top; then the spider-web centre or the cap's shared points.
void extrudeGeometry(Extrude& extrude, const ExtrusionParts& parts, int startRow);
// Every point of the patch's last row becomes c and names the control point of the row's first
// column, which is returned.
int collapseLastRow(NurbsPatch& patch, const Vec3<float>& c);
void collapseShaftTop(const ExtrusionParts& parts);
// The caps back into their build lists, or out of them with their meshes.
void insertCaps(Extrude& extrude, const ExtrusionParts& parts);
void removeCaps(Extrude& extrude, const ExtrusionParts& parts);
// The patch gets the rows of the current insertions and fresh control points for them.
void rebuildShaftRows(Extrude& extrude, Quiltex& model, NurbsPatch& patch);
// Every patch of the model meshed again, then the automatic vertex join.
void retessellateModel(Quiltex& model);
// The closing step the extrusion's edits share: the highlighted cage points emptied, the model's
// patches marked to be derived from the cage again (not in box modelling), the scene marked changed.
// An edit that lays and stitches the cage afresh ends with it once more after the stitch's own
// derivation: a point the stitched cage places from another placed point reaches its place only in
// the derivation after the one that placed that point, and without it the next edit would move it.
void rederiveExtrudedModel(Quiltex& model);

// The field actions (the optionNodeAction hook): true when the action was the Extrude node's.
bool runExtrudeAction(Node* node, int action);
