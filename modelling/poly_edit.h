#pragma once

// The poly-mesh commands: argument-less commands that change the triangles, vertices and corner
// colours of the part selected in the scene tree, run by keys, menu entries and tool-bar buttons.
//
// Every command reads the selected node, refuses with a message when it does not fit, and applies
// its edit in one of three ways: directly on an immediate part's stored arrays (an ImmediatePart,
// or any part of a model whose bnspe is TRUE), through a temporary edit node filled and run at once,
// or, for a part its builds generate, on a scratch copy of the owning Stem's poly map that is
// written back afterwards. This header holds the frame they share; the commands themselves are
// grouped by what they change (poly_edit_*.cpp).

#include <optional>

#include "core/edit_mode.h"
#include "core/values.h"
#include "view/vertex_owner.h"

class Art;
class Quiltex;
class Stem;

// ---- the frame

// Whether the open scene's mode has the bit.
bool editModeBitSet(EditMode bit);

// Before an edit that joins or re-owns vertices: the model's in flag becomes TRUE, and so do the
// in flags of its build list's joins, when autoIn is TRUE, in is FALSE and the control points are
// not captured for animation.
void raiseModelInFlag(Quiltex& model);

// Whether the part's triangles are its own data (an ImmediatePart, or a part of a bnspe model)
// rather than the output of its builds.
bool editsPartDirectly(const Art& part);

// The selected node as a part; null (and nothing shown) when it is none.
Art* selectedArt();

// ---- the nearest vertex on the screen

struct ScreenVertex {
  Art* owner = nullptr;        // the part that owns the vertex
  int vertex = 0;              // its index in the owner's coordinates
  Art* triangleArt = nullptr;  // the part holding the triangle it was found through
  int triangle = 0;
  int corner = 0;  // 0 to 2
};

// The nearest other vertex on the screen to the part's vertex: searched over the front faces of
// the model's shown parts, last part and last triangle first; a triangle the vertex projects into
// (and that does not use it) gives its nearest corner at once. None when the vertex lies outside
// the part's coordinates or nothing qualifies.
std::optional<ScreenVertex> findNearestScreenVertex(Art& art, int vertex, bool perspective);

// ---- joining one corner's vertex onto another's

struct JoinFlags {
  bool srcColor = false;
  bool dstColor = true;
  bool move = false;
};

// Joins (or, with move, only moves) the vertex of the source corner onto the vertex of the
// destination corner through a temporary JoinVertex. Corners are given as triangle and corner of
// the parts holding the triangles. With update the model is rebuilt, and after a join the
// destination part becomes the selection with the poly-edit selection at its start.
void joinVertexPair(Art& dstArt, Art& srcArt, Art& dstTriangleArt, Art& srcTriangleArt, int dstCorner,
                    int srcCorner, JoinFlags flags, bool update, int srcTriangle, int dstTriangle);

// ---- generated parts: the scratch copy of a Stem's poly map

// The scratch part an edit of the part works on: one for parts coloured by a ColorEffect, one for
// the others. Each lives alone in a model of its own for the program's run.
Art& scratchPartFor(const Art& edited);
// Empties the scratch part, copies the Stem's poly map into it (coordinates as the Stem stores
// them) through the scratch part's effect, and rebuilds the scratch model's user lists.
void loadScratchPart(Art& scratch, Stem& stem);
// Lets go of the scratch parts (shut-down, before the static registries go).
void releaseScratchParts();

// A corner of a generated triangle in the index list of the Stem that generated it. A corner of the
// mirrored half of a mirrored Stem maps onto the unmirrored triangle (or the partner Stem), its
// corner reflected; stem, position and corner say where the mapping ended.
struct StemCorner {
  Stem* stem = nullptr;
  int position = 0;  // the triangle's first entry in the Stem's index list
  int corner = 0;
  int coordIndex = -1;  // the entry at position + corner; -1 past the list's end
};
// Also spelled stemCornerIndex.
StemCorner stemCoordIndexOfCorner(Stem& stem, int triangle, int corner);

// The poly-map route of the model's selected corner: the Stem that generated the selected triangle
// and, unless it writes an ImmediatePart source, the selected corner in its own index list. None
// when no Stem owns the triangle or the corner lies outside the Stem's list.
struct GeneratedCorner {
  VertexOwner owner;
  StemCorner mapped;  // set only when owner has no ImmediatePart source
};
std::optional<GeneratedCorner> selectedGeneratedCorner(Art& art);
// The part that holds the model's selected triangle (the model's triangleArt), else the part itself.
Art* selectedTriangleHolder(Art& art);

// ---- the steps every part edit shares

// The end of a part edit: the selected part's model flagged for a new mesh, its build cycle run, the
// poly-edit selection refreshed, the scene marked modified and the control points let go.
void finishPartEdit();

// ---- triangles

// Deletes every triangle of the model's parts that a later triangle of its part lies on (the same
// three vertices in any order and winding); the number deleted.
int deleteLayeredTrianglesOf(Quiltex& model);

// ---- the triangle selection shown over the model

// The display part becomes one triangle in cyan per selected triangle, at the corners' positions
// read from their owner parts.
void rebuildTriangleSelectionDisplay(Art& display);

// ---- corner colours

// The palette colour into the colour entry that the corner of the holder's triangle names, in the
// colour part's ColorEffect (nothing without one), and into the matching corner of the triangle's
// mirror image when there is one; the model rebuilds.
void pasteColorToCorner(Art& colourPart, Art& holder, int triangle, int corner);
// The triangle's three corners get three new palette-coloured entries of the colour part's
// ColorEffect (the old entries stay); with the colour part's mirror on, its mirror triangle too.
void paintTriangleColor(Art& colourPart, Art& holder, int triangle);

// The colour of the selected corner of the selected part; none without a ColorEffect or a selected
// corner.
std::optional<Color3f> selectedCornerColor();
// Every corner on a vertex of the part, in every part that uses its vertices, whose colour entry
// equals from: that entry becomes to. Nothing unless the part is coloured by a ColorEffect.
void recolourMatchingCorners(Art& part, const Color3f& from, const Color3f& to);

// ---- close vertices

// Joins the vertices of source that lie within range of a vertex of part (source may be part
// itself): source's triangles then use part's vertices. Pasting into a part earlier in the flat
// order would take triangles from their parts, so the user is asked whether to run the reverse
// join instead; Cancel changes nothing.
void joinCloseVertices(Art& part, Art& source, float range);
// The patch-generated edge vertices of every patch joined to their neighbours, then the links, the
// render mesh and the selection refreshed.
void joinPatchEdgesOfModel(Quiltex& model);
// The close vertices of every shown part joined within the part and with every other part, always
// into the part that comes later in the flat order. It is also the automatic join after a patch
// rebuild of a model whose autoJoin is TRUE (also spelled Quiltex::joinCloseVertices).
void joinCloseVerticesOfAllShownParts(Quiltex& model);
