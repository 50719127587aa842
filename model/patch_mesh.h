#pragma once

// The seam tests of a patch's mesh (model/patch_mesh.cpp); the operations themselves are members of
// Quiltex and NurbsPatch.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/values.h"
#include "model/patch_neighbours.h"
#include "model/triangle.h"

// True when one of the three (u, v) pairs, taken with the other two, lies at a corner of the patch
// with the other two along the two borders that meet there (near meaning within 0.0001).
bool isAlongBorder(Vec2<float> a, Vec2<float> b, Vec2<float> c);

// Whether the triangle runs across a seam towards the patch: every corner on an edge whose neighbour
// accepts it for the patch, and its corners from more than one patch or along a border there. A
// corner on an ordinary vertex throws its owner's patch list.
bool isSeamTriangle(Quiltex& model, const S_Triangle& triangle, NurbsPatch& patch);

// One re-meshing of a model's patches from their Stems right after every part of the model was
// emptied (bnspe turned on). A patch the pass has not built yet owns no vertex and no triangle, so
// taking its old mesh out comes down to the seam triangles towards it; a triangle is one only when
// its corners' patches share a cage slot with it, and those patches are found once for the pass. So
// no patch walks every triangle of the model unless the cage ties it to another patch, and then only
// the triangles of those patches take the seam test. Valid while the cage table keeps its patches:
// a table that changed size or storage is read again.
class FreshRemeshPass {
 public:
  explicit FreshRemeshPass(Quiltex& model);
  // What NurbsPatch::remeshFromStem does, with the old mesh taken out as above.
  void remesh(NurbsPatch& patch);

 private:
  void readCageTable();

  Quiltex& model_;
  const void* tableData_ = nullptr;
  int tableCount_ = -1;
  // For each patch, the other patches that share a slot of the cage table with it.
  std::unordered_map<const NurbsPatch*, std::vector<const NurbsPatch*>> partners_;
  std::unordered_set<const NurbsPatch*> built_;
};
