#pragma once

// Edits that change how a part's vertices are connected without moving a vertex that exists:
// SwapTriDivide flips the diagonal two triangles share, SplitTri splits triangle edges at their
// midpoints, GenPoly makes triangles from existing corners. They address triangles by corner index
// (edits/mesh_edits.h), so a recorded edit replays onto the same place while the edits before it
// replay the same way.
//
// A list read from a file is checked before the edit changes anything (whole pairs and triples,
// corners inside the model, split corners inside the part's triangles); a bad list throws the list
// and the build cycle reports it with the mesh as it was.
//
// Beside the edits, the edge tools of the triangle commands: growing the mesh across an edge by a
// mirrored triangle and splitting an edge at its midpoint. They change the parts directly and record
// nothing.

#include "core/array.h"
#include "core/field.h"
#include "model/triangle.h"
#include "nodes/build.h"
#include "nodes/node_class.h"

class Art;
class Effect;
class Quiltex;

class SwapTriDivide : public NodeClass<SwapTriDivide, Build, NodeTypeId::SwapTriDivide, 3, 1> {
 public:
  SwapTriDivide();
  // For each pair (a, b) of corners: the corner before a takes a copy of b and the corner before b
  // a copy of a, so the diagonal the two triangles shared now joins a and b. A triangle whose first
  // corner owner changed moves to it.
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<int, Multiple> corner;
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};
};

class SplitTri : public NodeClass<SplitTri, Build, NodeTypeId::SplitTri, 3, 1> {
 public:
  SplitTri();
  // For each corner c of the part's own triangles: the edge from c to the next corner is split at
  // its midpoint, with a midpoint colour or texture coordinate; the triangle keeps one half and a
  // new triangle takes the other. A part coloured by anything but a ColorEffect or a TextureEffect
  // throws the node and changes nothing.
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<int, Multiple> corner;
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};
};

class GenPoly : public NodeClass<GenPoly, Build, NodeTypeId::GenPoly, 3, 1> {
 public:
  GenPoly();
  // One triangle per triple of corners, stored by the first of its corner owners in flat order.
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<int, Multiple> vertex;
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};

  // Not a field, so never written: a command that applies a GenPoly at once sets it, and each new
  // corner of a ColorEffect part then gets a colour entry of its own instead of sharing one.
  bool duplicateColors = false;
};

// ---- shared by the edits and the edge tools

// The midpoint of the two entries of the effect (colours of a ColorEffect, texture coordinates of a
// TextureEffect) appended to its list; its index. Any other effect throws owner. An index outside
// the list throws the list.
int appendMidpointEntry(Effect* effect, int first, int second, Art& owner);
// Whether the effect keeps per-corner entries the edge tools can split.
bool hasSplittableEntries(const Effect* effect);

// ---- the edge tools (the corners of a triangle are taken cyclically; c is 0 to 2)

// Adds to part the triangle mirrored across the edge from corner c to c + 1 of its triangle t: a new
// vertex at A + B - C (world positions of corners c, c + 1, c + 2), a midpoint entry, and the
// triangle (c, new vertex, c + 1). A part that is not the first owner of the triangle, or whose
// effect keeps no colours or texture coordinates, is thrown, and nothing changes.
void extendAcrossEdge(Art& part, int t, int c);

// Splits the edge from corner c to c + 1 of the part's triangle t, which no other triangle shares, at
// its midpoint M (added to the owner of corner c + 1): the triangle becomes (c, M, c + 2) and
// (M, c + 1, c + 2) is added to the part that holds it. In a model whose bnspe is TRUE, M is the
// patch point at the midpoint of the corners' (u, v) when both lie on one patch.
void splitBorderEdge(Art& part, int t, int c, Quiltex& model);
// The same edge with the triangle n of neighbourHolder across it: both triangles are split at M, each
// half keeping the winding of the triangle it was cut from; onPatch places M as splitBorderEdge does
// in a bnspe model. A neighbour without both ends of the edge is thrown (its holder).
void splitSharedEdge(Art& part, int t, int c, Art& neighbourHolder, int n, bool onPatch);

// The first part after flat index i whose range of model-wide vertex numbers holds n; without one,
// the exception being handled is thrown again (the model's part list when there is none).
Art& findPartOfVertexAfter(Quiltex& model, int i, int n);
