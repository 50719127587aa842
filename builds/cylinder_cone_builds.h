#pragma once

// CylinderBuild and ConeBuild: three patches each (base cap, side, top cap), each with a Stem into the
// build's part. The cylinder's patch list always holds all three (a cap switched off is no longer
// regenerated but stays listed); the cone's holds the caps only while they are on and have a radius.
// The build cycle tessellates the side; the caps get their triangles when their patches are re-meshed.
//
// Every ring is a rational quadratic circle of arcs, four (9 control points) unless the conversion to
// patches asks for another control net. The cylinder's side has straight rows (three at first); the
// cone's rows (five at first) follow its side profile, a quadratic Bezier curve whose parameter steps
// crowd towards the narrower end. A cap is a quarter ellipse bulging out by its cap height, or a flat
// disc, in three rows.

#include "builds/shape_build.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class CylinderBuild
    : public NodeClass<CylinderBuild, ShapeBuild, NodeTypeId::CylinderBuild, 21, refusesElementIndex>,
      public VisualAid {
 public:
  CylinderBuild();

  void update() override;
  NurbsPatch* cagePatch() override { return sidePatch.get(); }
  // Body seam shared, caps closed onto poles where on (builds/cage_linking.cpp).
  void linkCage() override;
  // The control net of the next update: arcs around the axis (at least 3) and along the side (at
  // least 1), 2n + 1 control points each way; the caps keep three rows.
  void setControlNet(int staves, int bands);

  // topHeight and baseHeight: a rounded cap gets 4 bands where a flat cap had 1, and a cap made flat
  // again 1; an explicit band count stays.
  void setTopHeight(const float& newHeight);
  void setBaseHeight(const float& newHeight);

  Node::TSF<float, Single> height{this, 0.5f};
  Node::TSF<float, Single> radius{this, 0.25f};
  Node::TSF<int, Single> staves{this, 16};
  Node::TSF<int, Single> bands{this, 4};
  Node::TSF<bool, Single> topCap{this, true};
  Node::TSF<bool, Single> baseCap{this, true};
  OnSet<CylinderBuild, float, Single, &CylinderBuild::setTopHeight> topHeight{this, 0.0f};
  OnSet<CylinderBuild, float, Single, &CylinderBuild::setBaseHeight> baseHeight{this, 0.0f};
  Node::TSF<int, Single> topBands{this, 4};
  Node::TSF<int, Single> baseBands{this, 4};
  Node::TSF<bool, Single> yCentred{this, false};
  Node::TMF<Ptr<Node>, Multiple> textureMapper{this};

  Ptr<NurbsPatch> basePatch;
  Ptr<NurbsPatch> sidePatch;
  Ptr<NurbsPatch> topPatch;
  int controlStaves = 4;
  int controlBands = 1;

 protected:
  void buildPatches() override;
};

class ConeBuild : public NodeClass<ConeBuild, ShapeBuild, NodeTypeId::ConeBuild, 20, refusesElementIndex>,
      public VisualAid {
 public:
  ConeBuild();

  // The patch list anew (base cap when on and with a radius, side, top cap likewise), the Stems'
  // mappers, then the surfaces.
  void update() override;
  NurbsPatch* cagePatch() override { return sidePatch.get(); }
  // Body seam shared, caps closed onto poles where on (builds/cage_linking.cpp).
  void linkCage() override;
  // Nothing while part holds no part.
  void doBuild() override;
  // The control net of the next update: arcs around the axis (at least 3) and along the side (at
  // least 1), 2n + 1 control points each way; the caps keep three rows.
  void setControlNet(int staves, int bands);

  // topCap and baseCap: a cap switched off loses its triangles at once; then the twins are paired
  // again, since the patch list changed.
  void setTopCap(const bool& on);
  void setBaseCap(const bool& on);
  // topRad and baseRad: a cap that gains a radius is meshed at once, one that loses it loses its
  // triangles first.
  void setTopRad(const float& newRadius);
  void setBaseRad(const float& newRadius);

  Node::TSF<float, Single> height{this, 0.5f};
  OnSet<ConeBuild, float, Single, &ConeBuild::setTopRad> topRad{this, 0.0f};
  OnSet<ConeBuild, float, Single, &ConeBuild::setBaseRad> baseRad{this, 0.25f};
  Node::TSF<int, Single> staves{this, 16};
  Node::TSF<int, Single> bands{this, 7};
  OnSet<ConeBuild, bool, Single, &ConeBuild::setTopCap> topCap{this, true};
  OnSet<ConeBuild, bool, Single, &ConeBuild::setBaseCap> baseCap{this, true};
  Node::TSF<int, Single> topBands{this, 1};
  Node::TSF<int, Single> baseBands{this, 1};
  Node::TSF<bool, Single> yCentred{this, false};
  Node::TMF<Ptr<Node>, Multiple> textureMapper{this};

  Ptr<NurbsPatch> basePatch;
  Ptr<NurbsPatch> sidePatch;
  Ptr<NurbsPatch> topPatch;
  int controlStaves = 4;
  int controlBands = 2;

 protected:
  void buildPatches() override;

 private:
  // The model of the first patch of the list (the list empty: it is thrown); none before registration.
  Quiltex* capModel();
  void setCap(FD<bool, Single>& flag, NurbsPatch& cap, bool on);
  void setCapRadius(FD<float, Single>& radius, NurbsPatch& cap, float newRadius);
};

// The side and cap surfaces of the two builds, from their fields.
void generateCylinderSurfaces(CylinderBuild& cylinder);
void generateConeSurfaces(ConeBuild& cone);
