#pragma once

// BoxBuild and RectangleBuild: flat faces made of 3 x 3 grids of weight 1 with the knots 0 0 0 1 1 1
// both ways, so that each face is an exact flat quadrilateral. A box owns six faces of the cube
// [x0, x0 + 2] x [y0, y0 + 2] x [z0, z0 + 2] before its matrix (x0 = -1 when x-centred, else 0, and
// likewise y0 and z0); a rectangle one face in the plane z = 0.

#include "builds/shape_build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class BoxBuild : public NodeClass<BoxBuild, ShapeBuild, NodeTypeId::BoxBuild, 13, refusesElementIndex>,
      public VisualAid {
 public:
  static constexpr int kFaces = 6;

  BoxBuild();

  // A mirrored box is x-centred. A mirrored box without a twin makes its +x face the mirror image of
  // its -x face.
  void update() override;
  // All six faces, last first; fewer than six throws the patch list.
  void setCageShown(bool shown) override;
  // The twelve edges stitched, then the faces' cages laid anew (builds/cage_linking.cpp).
  void linkCage() override;
  // Mirrored without a twin: the +x face is the mirror image of the -x face.
  bool isSelfMirrored() { return mirror.value && !mirrorPartner(); }

  // The control net of the next update: 2n + 1 control points along x, y and z.
  void setControlNet(int staves, int bands, int zStaves);

  CopiedToPartner<BoxBuild, bool> xCentred{this, &BoxBuild::xCentred, true};
  CopiedToPartner<BoxBuild, bool> yCentred{this, &BoxBuild::yCentred, false};
  CopiedToPartner<BoxBuild, bool> zCentred{this, &BoxBuild::zCentred, true};
  Node::TMF<Ptr<Node>, Multiple> textureMapper{this};

  int controlStaves = 1;
  int controlBands = 1;
  int controlZStaves = 1;

 protected:
  // The six faces; fewer than six throws the patch list.
  void buildPatches() override;

 private:
  NurbsPatch& face(int i) { return *patchList[unsigned(i)]; }
  // The +x face as the mirror image of the -x face, the two faces each other's twins.
  void mirrorMinusXFace();
  void writeFace(int i, const Matrix& m);
  // Face i's control points along its columns and its rows.
  int faceColumns(int i) const;
  int faceRows(int i) const;
};

class RectangleBuild
    : public NodeClass<RectangleBuild, ShapeBuild, NodeTypeId::RectangleBuild, 20, refusesElementIndex>,
      public VisualAid {
 public:
  RectangleBuild();

  void update() override;

  NurbsPatch& patch() { return *patchList[0u]; }
  // Nothing shared; the cage runs laid anew (builds/cage_linking.cpp).
  void linkCage() override;
  // The lower left corner before the matrix: a NegSide flag wins over the matching Centred flag.
  Vec2<float> origin() const;
  // The control net of the next update: 2n + 1 points across and up (n at least 1).
  void setControlNet(int staves, int bands);

  Node::TSF<float, Single> xDistance{this, 1.0f};
  Node::TSF<float, Single> yDistance{this, 1.0f};
  Node::TSF<int, Single> staves{this, 4};
  Node::TSF<int, Single> bands{this, 4};
  Node::TSF<bool, Single> endSP{this, false};
  Node::TSF<bool, Single> beginSP{this, false};
  Node::TSF<bool, Single> xCentred{this, true};
  Node::TSF<bool, Single> yCentred{this, false};
  Node::TSF<bool, Single> xNegSide{this, false};
  Node::TSF<bool, Single> yNegSide{this, false};
  // Declared as a node list, used as one node: its first entry.
  NodeListThenUpdate textureMapper{this};

  int controlStaves = 1;
  int controlBands = 1;
};

// The 3 x 3 flat grid of a face: dim, nine points and weights of 1, knots 0 0 0 1 1 1 both ways.
void setPatchGrid(NurbsPatch& patch);
// The same grid of columns x rows points.
void setPatchGrid(NurbsPatch& patch, int columns, int rows);
// Every weighted point of the source, x negated, into the target's point of the same index; then the
// target is updated.
void mirrorPointsInX(NurbsPatch& target, NurbsPatch& source);
