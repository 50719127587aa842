#pragma once

// Stem: the unit of tessellation. A Stem describes a 2-D poly map (a grid cut into vertical strips,
// the staves, and horizontal strips, the bands, stacked in segments of given heights) and how it
// becomes triangles of its parts: left flat, wrapped around a pole, or moulded onto a surface. In a
// patch's stem list it moulds the map onto that patch (Stem::buildOnPatch, run by the patch's
// build); in a model's build list it moulds onto its SurfaceGenerator (Stem::build).
//
// The Stem lives with the parts it fills; the patch reaches it through the PatchStem interface.
// Both type names, Stem and Stem2, read into this class.
//
// The poly-map layouts (the single-stave grid, the grid of cells and the stored poly map) are laid
// by the part's effect (model/stem_layout.h); copies of source parts and the mirrored half of a
// textured grid go through the part copier; FuseSurface fusion is logged as not applied.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/build.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_class.h"
#include "nurbs/patch_stem.h"

class Art;
class NurbsPatch;
class Quiltex;
class TextureMapper;

class Stem : public NodeClass<Stem, Build, NodeTypeId::Stem, 32, 5>,
             public PatchStem,
             public ListElementOperations {
 public:
  Stem();
  // A partner Stem that outlives this one forgets it.
  ~Stem() override;

  // Keeps height and yDistance consistent: heights from the distances when there are fewer heights,
  // sync TRUE when there are bands but no distances, distances from the heights with one stave.
  void update() override;

  // Build
  void doBuild() override { build(); }
  // The list test on the part list.
  bool usesPart(Art* part, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // PatchStem
  void buildOnPatch(NurbsPatch& patch) override;
  FD<bool, Single>& insideOutField() override { return insideOut; }

  // The Stem's build in a build list, against its SurfaceGenerator.
  void build();

  // Entry i of coordIndex; an entry at or beyond the coord count stands for rc[entry - coord count].
  // An i outside coordIndex, or a negative entry, throws coordIndex; an entry past rc throws rc.
  int resolveCoordIndex(int i);

  // cells from the patch's grid, and the strips that two welded control points close set to 0.
  void syncCellsWithPatch(NurbsPatch& patch, Quiltex& model);

  // In a model whose bnspe is TRUE: the part's uvCoord and vertexPatches get the length of coords,
  // and the entries from the last down to start record coords' (x, y) and the patch. Otherwise only
  // the part's meshedPatches records the patch for them.
  static void recordPatchUV(Quiltex* model, Art& part, const M_<Vec3<float>>& coords, int start,
                            NurbsPatch& patch);

  // The Stem's part copies, made through the program's part copier (build/stem_part_copies.cpp):
  // the source part copied into the target (appended to it when add is TRUE, else replacing its
  // mesh), and the target appended to itself mirrored, in x (x becomes -x) when centred, else about
  // x = 0.5. A source entry that is no part, or a part in no model, throws ModelError.
  virtual void copySourcePart(Node* source, Art& target);
  virtual void appendMirroredSelfCopy(Art& target, bool centred);

  // The running sums of yDistance from 0 into height, unless the Stem has more than one stave.
  void rebuildHeights();

  // The height group's length arrows, unless Alt is held (model/stem_element_operations.cpp): up
  // splits the band below the current height in two halves (the first band for height 0; a Stem
  // without heights gets the one band 0..1 of 16 strips); down removes the current height, joining
  // the segments on either side. yDistance and bands follow. A grid of several staves, or lists out
  // of step, take the plain rules.
  bool changeGroupLength(int firstField, int part) override;
  void addHeightCell();
  void removeHeightCell();

  // Field handlers.
  void setCells(const Vec2<float>& cells);
  void setMirrorFlag(const bool& on);
  void setNorthPole(const bool& on);
  void setSouthPole(const bool& on);
  void yDistanceChanged();

  // Fields, in declaration order.
  OnSet<Stem, Vec2<float>, Single, &Stem::setCells> cells{this, Vec2<float>{0, 0}};
  FD<bool, Single> add{true};
  OnSet<Stem, bool, Single, &Stem::setMirrorFlag> mirror{this, false};
  FD<bool, Single> store{false};
  FD<Vec2<float>, Single> slide{Vec2<float>{0, 0}};
  FD<Rotation, Single> orientation;
  FD<int, Multiple> staves{M_<int>{16}};
  FD<float, Multiple> xDistance{M_<float>{6.283185f}};
  Node::TMF<float, Multiple> height{this};
  AfterSetOrResize<Stem, float, &Stem::yDistanceChanged> yDistance{this};
  FD<int, Multiple> bands;
  FD<bool, Single> sync{false};
  FD<bool, Single> mould{true};
  OnSet<Stem, bool, Single, &Stem::setNorthPole> northPole{this, false};
  OnSet<Stem, bool, Single, &Stem::setSouthPole> southPole{this, false};
  FD<bool, Single> insideOut{false};
  FD<bool, Single> xCentred{true};
  FD<bool, Single> uWrap{false};
  FD<bool, Single> vWrap{false};
  FD<bool, Single> endSP{false};
  FD<bool, Single> beginSP{false};
  FD<Vec2<float>, Multiple> coord;
  FD<Color3f, Multiple> color;
  FD<Vec2<float>, Multiple> texCoord;
  FD<int, Multiple> coordIndex;
  FD<int, Multiple> rc;
  FD<Ptr<Node>, Multiple> source;
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};
  FD<Ptr<Node>, Multiple> textureMapper;
  FD<Ptr<Node>, Single> surface;
  FD<Ptr<Node>, Multiple> fuse;

  // The partner Stem of a mirrored pair (not owned), set by mirror pairing.
  Stem* mirrorStem = nullptr;
  // The part's coord length and triangle count when the Stem last started building it; the build
  // cycle sets the vertex to the largest int before a full rebuild.
  int firstGeneratedVertex = 0;
  int firstGeneratedTriangle = 0;

 private:
  // Which surface the new points are moulded onto, and how.
  struct Target;
  void buildPart(int d, Art& part, const Target& target);
  void applyMapper(int d, Art& part, bool gridPainted);
  void copyMirroredSource(int d, Art& part);
  // The Stem mode of the FuseSurfaces in the fuse list, in order, once the Stem is built on the patch
  // (model/stem_fuse.cpp).
  void applyFuses(NurbsPatch& patch);
};

// The node as a Stem, or null.
Stem* asStem(Node* node);
