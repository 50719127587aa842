#pragma once

// CopyPart: the edit that makes each dest part a copy of the source part at the same place in the
// list, or appends that copy to it (add), optionally mirrored, turned inside out and transformed.
// With source empty every dest part is edited in place or gets a copy of itself appended. Replayed
// with the build list, the copy follows its source.
//
// It is also the program's part copier: code that copies parts fills a private instance and runs
// its doBuild.
//
// A copy carries vertices, normals, triangles and the corners' colours or texture coordinates
// (copies of the source's entries); bone groups, weights, patch places and morphers are not copied.

#include "core/array.h"
#include "core/field.h"
#include "core/values.h"
#include "nodes/build.h"
#include "nodes/node_class.h"

class Art;
class Quiltex;

class CopyPart : public NodeClass<CopyPart, Build, NodeTypeId::CopyPart, 14, refusesElementIndex> {
 public:
  CopyPart();

  // Copies the pairs of source (or dest itself) and dest, up to the shorter list. An entry that is
  // no part, or a part outside the model of the first source, throws ModelError; an index outside
  // a list throws the list.
  void doBuild() override;
  // True for a part of dest; every Part of dest then joins relatedParts.
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // Appends a copy of source's vertices (and normals when the model keeps surface normals) to dest.
  // With triangles, source's triangles follow on the new vertices; without, dest's triangles were
  // already doubled onto them (dest is source). The new corners take copies of the entries, and the
  // mirrors, inside out and transforms apply to the new vertices and triangles only.
  void appendPartCopy(Art& source, Art& dest, bool withTriangles);

  FD<bool, Single> mirrorX;
  FD<bool, Single> mirrorY;
  FD<bool, Single> mirrorZ;
  FD<bool, Single> add;
  FD<bool, Single> insideOut;
  FD<bool, Single> staticTransform;
  FD<bool, Single> copyTransform;
  FD<bool, Single> resetTransform;
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation{Vec3<float>{0, 0, 0}};
  FD<Ptr<Node>, Multiple> source;
  FD<Ptr<Node>, Multiple> dest;
  SetupField setup{this};

  // An appended copy is mirrored about x = 0.5 instead (x becomes 1 - x): the half-space mirror of
  // a part whose points lie in the unit square. Set only on private instances; never saved.
  bool mirrorAboutHalf = false;

 private:
  void copyPair(Art& from, Art& to);
  // Triangles and vertex users of from, their parts mapped to the copies; false (to unchanged) when
  // a part they name is not copied.
  bool matchTriangles(Art& from, Art& to);
  void replaceCopy(Art& from, Art& to);
  void rebuildCopy(Art& from, Art& to);
  void appendSelfCopy(Art& part);
  // from through a temporary part loaded from its render mesh, appended to to with triangles.
  void appendThroughMesh(Art& from, Art& to);
  // The mirrors, inside out, the node's own transform and the reset, on the whole part.
  void editInPlace(Art& part, bool transforms);
  void applyCopyTransform(Art& from, Art& to);
  bool hasOwnTransform() const;
  // The axes of the mirror flags that are set, x first.
  template <class Mirror>
  void forEachMirror(Mirror mirror) const;
  Matrix ownTransform() const;
};
