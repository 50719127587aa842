#pragma once

// The recorded mesh edits of a model: triangle deletions (DelPoly, DelPlane, DelSphere), vertex joins
// (JoinVertex, JoinCloseVertex) and vertex transfers (TransferVertex, TransferOwnership). Each is a
// build of the model's build list and changes the mesh as the builds before it left it, so the index
// lists it stores (triangles, corners, vertices) mean something only at its place in the list.
//
// Corner indices: the corners of all parts of a model, part by part in flat order, triangle by
// triangle, corner 0 to 2, form one sequence. An edit stores corners counted from the first corner
// of its own part; a negative index or one past the part's corners names a corner of an earlier or
// later part (Art::resolveCornerPart).
//
// Part fields hold any node; an entry that is not a part is passed over, never taken for one.

#include "core/array.h"
#include "core/field.h"
#include "core/ptr.h"
#include "core/values.h"
#include "nodes/build.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Art;

class JoinVertex;

// The joins (editor state).
struct JoinEditState {
  // Whether joins and ownership transfers apply: the edit modes set it, paint mode and poly edit mode
  // clear it (so a join in the build list then changes nothing unless the model's bnspe is on).
  bool joinEdits = true;
  // The join a JoinCloseVertex build runs, made on first use.
  Ptr<JoinVertex> closeVertexWorker;
};
extern JoinEditState g_joinEdit;
// The design name of its member.
inline auto& g_joinEdits = g_joinEdit.joinEdits;

// ---------------------------------------------------------------------------
// Deletions

class DelPoly : public NodeClass<DelPoly, Build, NodeTypeId::DelPoly, 3, 1> {
 public:
  DelPoly();
  // Deletes the listed triangles of the part, then drops the vertices no triangle uses any more.
  // The list is taken sorted, without repeats and without entries outside the part's triangles.
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // Fills the fields and runs: the form every worker instance uses.
  void run(Art& target, const M_<int>& triangles);

  FD<int, Multiple> poly;
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};
};

class DelPlane : public NodeClass<DelPlane, Build, NodeTypeId::DelPlane, 12, refusesElementIndex> {
 public:
  DelPlane();
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Rotation, Single> orientation;
  FD<Vec3<float>, Single> location;
  FD<bool, Single> negX;
  FD<bool, Single> posX;
  FD<bool, Single> negY;
  FD<bool, Single> posY;
  FD<bool, Single> negZ;
  FD<bool, Single> posZ;
  FD<bool, Single> full{true};
  FD<bool, Single> align;
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};

 private:
  void deleteFullSide(Art& target);
  void deleteWholeSide(Art& target);
};

class DelSphere : public NodeClass<DelSphere, Build, NodeTypeId::DelSphere, 4, refusesElementIndex> {
 public:
  DelSphere();
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Vec3<float>, Single> location;
  FD<float, Single> radius{0.25f};
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};
};

// ---------------------------------------------------------------------------
// Joins

class JoinVertex : public NodeClass<JoinVertex, Build, NodeTypeId::JoinVertex, 10, 1> {
 public:
  JoinVertex();
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // The pairs of one part's coincident vertices (within range), thinned so that no vertex is both a
  // source and a destination, as corner indices of the part.
  void matchWithinPart(Art& target);
  // Joins one corner's vertex of the source into one corner's vertex of the part, unrecorded.
  static void joinCorners(Art& source, Art& target, int sourceCorner, int destinationCorner);

  FD<bool, Single> move;
  FD<bool, Single> srcColor{true};
  FD<bool, Single> dstColor{true};
  FD<int, Multiple> srcCoord;
  FD<int, Multiple> dstCoord;
  FD<bool, Single> in;
  FD<float, Single> range{0.001f};
  FD<Ptr<Node>, Single> source;
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};

 private:
  friend class JoinCloseVertex;
  void matchAcrossParts(Art& from, Art& target, bool inWorld, float within);
  void joinPairs(Art& from, Art& target);
  void moveOntoDestinations(Art& from, Art& target);
  void joinKeepingNormals(Art& from, Art& target);
  void joinWithDestColors(Art& from, Art& target);
  void joinKeepingColors(Art& from, Art& target);
  void joinWithSourceColors(Art& from, Art& target);
};

class JoinCloseVertex
    : public NodeClass<JoinCloseVertex, Build, NodeTypeId::JoinCloseVertex, 6, refusesElementIndex> {
 public:
  JoinCloseVertex();
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // Joins the vertices of other that lie within range of a vertex of part in world space (other may
  // be part itself), unrecorded.
  static void joinCloseVerticesWithin(Art& part, Art& other, float range, bool srcColor, bool dstColor);

  FD<bool, Single> srcColor{true};
  FD<bool, Single> dstColor{true};
  FD<float, Single> joinRange{0.001f};
  FD<Ptr<Node>, Multiple> source;
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};
};

// ---------------------------------------------------------------------------
// Transfers

class TransferVertex : public NodeClass<TransferVertex, Build, NodeTypeId::TransferVertex, 7, 1> {
 public:
  TransferVertex();
  // Moves a run of the source's vertices into the destination; every triangle keeps using them.
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // Moves one vertex of the source into the destination, placed where it stood in world space.
  static void transferSingleVertex(Art& source, Art& destination, int vertex);

  FD<int, Single> fromVertex{0};
  FD<int, Single> numOf{-1};
  FD<int, Single> qty{1};
  FD<bool, Single> beginSP;
  FD<Ptr<Node>, Single> source;
  FD<Ptr<Node>, Single> dest;
  SetupField setup{this};

 private:
  static void appendRange(Art& from, Art& to, int start, int end, int count);
  static void prependRange(Art& to, Art& from, int start, int end, int count);
};

class TransferOwnership : public NodeClass<TransferOwnership, Build, NodeTypeId::TransferOwnership, 6, 1>,
                          public MarkPart,
                          public ListElementOperations,
                          public VisualAid {
 public:
  TransferOwnership();
  // MarkPart: the destination of the current row.
  void markCurrentPart() override;
  int markedPartIndex() override;
  // The length arrows of the numOf/qty rows: up repeats the current row after it and moves onto the
  // copy (an empty list starts with the row 0, 1), down removes the current row. Rows of uneven lists
  // are left to the plain rules.
  bool changeGroupLength(int firstField, int part) override;
  // Hands consecutive runs of the source's vertices to the destinations, row by row.
  void doBuild() override;
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // The destination of the row the control panel edits; none when there is no such row.
  Art* currentDestPart();

  FD<int, Multiple> numOf;
  FD<int, Multiple> qty;
  FD<bool, Single> beginSP;
  FD<Ptr<Node>, Single> source;
  FD<Ptr<Node>, Multiple> dest;
  SetupField setup{this};
};

// For each vertex of b and each vertex of a (within range in world space in x, y and z; when a is b,
// another vertex), a's vertex moves into b; the scan then starts again from b's first vertex.
void transferCloseVertices(Art& a, Art& b, float range);
