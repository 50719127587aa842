#include "builds/cylinder_cone_builds.h"

#include <algorithm>
#include <cmath>

#include "builds/color_sweep.h"
#include "builds/revolved_net.h"
#include "effects/bezier_effects.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"

namespace {

// A cap or side patch of the two builds: no seam tie, a Stem of four empty bands across one unit.
void prepareRevolvedPatch(NurbsPatch& patch) {
  patch.uJoinEnds.value = false;
  Stem& stem = *firstStem(patch);
  stem.yDistance.value.resize(0);
  stem.xCentred.value = false;
  stem.bands.value = M_<int>{0, 0, 0, 0};
}

// A side patch without control points has no surface to tessellate onto.
void buildSide(NurbsPatch& side) {
  if (side.point.value.count == 0) return;
  side.doBuild();
}

constexpr double kPi = 3.14159265358979323846;

int netPoints(int arcs) {
  return 2 * arcs + 1;
}

// A Stem of the generated patches: its strips, one unit of distance each way.
void configureStem(Stem& stem, int staves, int bands) {
  stem.staves.value = M_<int>{staves};
  stem.bands.value = M_<int>{bands};
  stem.yDistance.value = M_<float>{1};
  stem.xDistance.value = M_<float>{1};
}

// The three rows of a cap from base height b, radius r, cap height h and start angle alpha: with
// alpha -pi/2 from the centre (0, b - h) through the corner ring to the rim (r, b), bulging down by
// h; with alpha 0 from the rim at b to the centre (0, b + h). A flat cap (h 0) has its corner ring at
// r / 2.
void writeCapRows(NurbsPatch& cap, int columns, const Matrix& m, double b, double r, double h, double alpha) {
  writeRevolvedNet(cap, columns, 3, m, [&](int row, double& w, double& rho, double& y) {
    const bool corner = row == 1;
    const double f = corner ? 1 / std::cos(kPi / 4) : 1;
    w = corner ? std::cos(kPi / 4) : 1;
    const double s = corner && h == 0 ? r / 2 : r;
    const double phi = row * kPi / 4 + alpha;
    y = h * f * std::sin(phi) + b;
    rho = s * f * std::cos(phi);
  });
}

// A cap patch: its rows, its Stem configured and updated, then the patch updated.
void generateCap(NurbsPatch& cap, int columns, const Matrix& m, double b, double r, double h, double alpha,
                 int staves, int bands) {
  writeCapRows(cap, columns, m, b, r, h, alpha);
  if (Stem* stem = firstStem(cap)) {
    configureStem(*stem, staves, bands);
    stem->update();
  }
  cap.regenerate();
}

// The control point of the cone's quadratic side profile from (baseRad, 0) to (topRad, height): on
// the straight side, placed so that equal parameter steps crowd towards the narrower end.
Vec2<float> coneProfileControl(float baseRad, float topRad, float height) {
  if (baseRad > topRad) {
    const float d = topRad < 0.0001f ? 0.0001f : topRad / baseRad;
    const float g = d / 2;
    return {topRad + g * (baseRad - topRad), (1 - g) * height};
  }
  const float d = baseRad < 0.0001f ? 0.0001f : baseRad / topRad;
  const float g = d / 2;
  return {topRad - (1 - g) * (topRad - baseRad), g * height};
}

}  // namespace

void generateCylinderSurfaces(CylinderBuild& c) {
  const Matrix m = c.buildMatrix();
  const double height = c.height.value, radius = c.radius.value;
  const double y0 = c.yCentred.value ? -height / 2 : c.baseHeight.value;
  const int columns = netPoints(c.controlStaves), rows = netPoints(c.controlBands);
  NurbsPatch& side = *c.sidePatch;
  writeRevolvedNet(side, columns, rows, m, [&](int row, double& w, double& rho, double& y) {
    w = 1;
    rho = radius;
    y = y0 + row * height / (rows - 1);
  });
  side.regenerate();
  if (Stem* stem = firstStem(side)) {
    configureStem(*stem, c.staves.value, c.bands.value);
    stem->update();
  }
  if (c.baseCap.value)
    generateCap(*c.basePatch, columns, m, y0, radius, c.baseHeight.value, -kPi / 2, c.staves.value,
                c.baseBands.value);
  if (c.topCap.value)
    generateCap(*c.topPatch, columns, m, y0 + height, radius, c.topHeight.value, 0, c.staves.value,
                c.topBands.value);
  if (c.colorSweep) c.colorSweep->update();
}

void generateConeSurfaces(ConeBuild& c) {
  const Matrix m = c.buildMatrix();
  const float height = c.height.value, baseRad = c.baseRad.value, topRad = c.topRad.value;
  const double y0 = c.yCentred.value ? -height / 2.0 : 0.0;

  BezierLathe& profile = sharedProfileLathe();
  profile.point.value = {{baseRad, 0}, coneProfileControl(baseRad, topRad, height), {topRad, height}};
  profile.fix.value = {true, false, true};
  profile.update();

  const int columns = netPoints(c.controlStaves), rows = netPoints(c.controlBands);
  NurbsPatch& side = *c.sidePatch;
  writeRevolvedNet(side, columns, rows, m, [&](int row, double& w, double& rho, double& y) {
    const Vec2<float> p = profile.profileAt(float(row) / float(rows - 1));
    w = 1;
    rho = p.x;
    y = p.y + y0;
  });
  side.regenerate();
  if (Stem* stem = firstStem(side)) {
    configureStem(*stem, c.staves.value, c.bands.value);
    stem->beginSP.value = baseRad == 0;
    stem->endSP.value = topRad == 0;
    stem->update();
  }
  if (c.baseCap.value && baseRad > 0)
    generateCap(*c.basePatch, columns, m, y0, baseRad, 0, -kPi / 2, c.staves.value, c.baseBands.value);
  if (c.topCap.value && topRad > 0)
    generateCap(*c.topPatch, columns, m, y0 + height, topRad, 0, 0, c.staves.value, c.topBands.value);
  if (c.colorSweep) c.colorSweep->update();
}

// ---------------------------------------------------------------------------
// CylinderBuild

CylinderBuild::CylinderBuild() : NodeClass(Vec3<float>{1, 1, 1}) {
  setFields(&height, &radius, &staves, &bands, &topCap, &baseCap, &topHeight, &baseHeight, &topBands,
            &baseBands, &color, &yCentred, &scale, &rotation, &translation, &mirror, &insideOut, &descendants,
            &part, &textureMapper, &setup);
  basePatch = makeOwnedPatch();
  sidePatch = makeOwnedPatch();
  topPatch = makeOwnedPatch();
  for (NurbsPatch* patch : {basePatch.get(), sidePatch.get(), topPatch.get()}) {
    prepareRevolvedPatch(*patch);
    patchList.append(patch);
  }
  firstStem(*basePatch)->beginSP.value = true;
  firstStem(*topPatch)->endSP.value = true;
}

namespace {

void switchCapBands(float oldHeight, float newHeight, FD<int, Single>& capBands) {
  if (oldHeight == 0 && newHeight > 0 && capBands.value == 1)
    capBands.value = 4;
  else if (oldHeight > 0 && newHeight == 0)
    capBands.value = 1;
}

}  // namespace

// The cap's band count may change with its height, so the build is meshed again, not only moved.
void CylinderBuild::setTopHeight(const float& newHeight) {
  switchCapBands(topHeight.value, newHeight, topBands);
  topHeight.value = newHeight;
  update();
  refreshGeneratedPatches();
}

void CylinderBuild::setBaseHeight(const float& newHeight) {
  switchCapBands(baseHeight.value, newHeight, baseBands);
  baseHeight.value = newHeight;
  update();
  refreshGeneratedPatches();
}

void CylinderBuild::setControlNet(int staves, int bands) {
  controlStaves = std::max(staves, 3);
  controlBands = std::max(bands, 1);
}

void CylinderBuild::update() {
  assignStemMappers(textureMapper.value);
  generateCylinderSurfaces(*this);
}

void CylinderBuild::buildPatches() {
  buildSide(*sidePatch);
}

// ---------------------------------------------------------------------------
// ConeBuild

ConeBuild::ConeBuild() : NodeClass(Vec3<float>{1, 1, 1}) {
  setFields(&height, &topRad, &baseRad, &staves, &bands, &topCap, &baseCap, &topBands, &baseBands, &color,
            &yCentred, &scale, &rotation, &translation, &mirror, &insideOut, &descendants, &part,
            &textureMapper, &setup);
  basePatch = makeOwnedPatch();
  sidePatch = makeOwnedPatch();
  topPatch = makeOwnedPatch();
  for (NurbsPatch* patch : {basePatch.get(), sidePatch.get(), topPatch.get()}) prepareRevolvedPatch(*patch);
  firstStem(*basePatch)->beginSP.value = true;
  patchList.append(basePatch);
  patchList.append(sidePatch);
}

void ConeBuild::setControlNet(int staves, int bands) {
  controlStaves = std::max(staves, 3);
  controlBands = std::max(bands, 1);
}

void ConeBuild::update() {
  patchList.resize(0);
  if (baseCap.value && baseRad.value > 0) patchList.append(basePatch);
  patchList.append(sidePatch);
  if (topCap.value && topRad.value > 0) patchList.append(topPatch);
  assignStemMappers(textureMapper.value);
  generateConeSurfaces(*this);
}

void ConeBuild::doBuild() {
  if (!targetPart()) return;
  ShapeBuild::doBuild();
}

void ConeBuild::buildPatches() {
  buildSide(*sidePatch);
}

Quiltex* ConeBuild::capModel() {
  return dynamic_cast<Quiltex*>(patchList[0u]->model);
}

// A cap switched on or off, or a radius edit, changes the side too (its rows, and whether an end
// closes in one vertex), so every patch in use is meshed again, not only the cap.
void ConeBuild::setCap(FD<bool, Single>& flag, NurbsPatch& cap, bool on) {
  flag.value = on;
  Quiltex* model = capModel();
  if (!on && model) model->deletePatchTriangles(cap);
  update();
  if (!model) return;
  model->linkMirrorPartners();
  refreshGeneratedPatches();
}

void ConeBuild::setCapRadius(FD<float, Single>& radius, NurbsPatch& cap, float newRadius) {
  Quiltex* model = capModel();
  const float oldRadius = radius.value;
  if (newRadius == 0 && oldRadius > 0 && model) model->deletePatchTriangles(cap);
  radius.value = newRadius;
  update();
  if (!model) return;
  model->linkMirrorPartners();
  refreshGeneratedPatches();
}

void ConeBuild::setTopCap(const bool& on) {
  setCap(topCap, *topPatch, on);
}

void ConeBuild::setBaseCap(const bool& on) {
  setCap(baseCap, *basePatch, on);
}

void ConeBuild::setTopRad(const float& newRadius) {
  setCapRadius(topRad, *topPatch, newRadius);
}

void ConeBuild::setBaseRad(const float& newRadius) {
  setCapRadius(baseRad, *basePatch, newRadius);
}
