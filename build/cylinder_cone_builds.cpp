/*
 * Keeps the base, side and top patches of the cylinder and cone builds in step with their fields.
 * The constructors make and own three patches for each build, and patchList names those in use:
 * all three for the cylinder, while the cone's update() lists its caps by their flags and radii.
 * The setters store a value and then call update(), which also assigns the stems' texture mappers.
 * The cone's cap setters work on the model's triangles around that call as well. buildPatches()
 * tessellates the side patch alone.
 */
#include "build/cylinder_cone_builds.h"

#include "core/debug_log.h"
#include "model/art.h"
#include "model/build_cycle_report.h"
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

void logSurfacesNotGenerated(const char* kind, const Node& build) {
  appendDebugLog(String(kind) + " " + build.name + ": surfaces not generated: the " + kind +
                 " generator is not part of this version");
}

}  // namespace

void generateCylinderSurfaces(CylinderBuild& cylinder) {
  logSurfacesNotGenerated("CylinderBuild", cylinder);
}

void generateConeSurfaces(ConeBuild& cone) {
  logSurfacesNotGenerated("ConeBuild", cone);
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

// Changes the band count only when a cap height leaves or reaches 0. Going from 0 to 0.5 turns 1
// band into 4, and going back to 0 makes it 1 again. A count of 3 chosen while the height was 0
// survives the first change, and a move from 0.5 to 0.7 alters nothing.
void switchCapBands(float oldHeight, float newHeight, FD<int, Single>& capBands) {
  if (oldHeight == 0 && newHeight > 0 && capBands.value == 1)
    capBands.value = 4;
  else if (oldHeight > 0 && newHeight == 0)
    capBands.value = 1;
}

}  // namespace

void CylinderBuild::setTopHeight(const float& newHeight) {
  // Must come before the assignment below, since it compares the old height with the new one.
  switchCapBands(topHeight.value, newHeight, topBands);
  topHeight.value = newHeight;
  update();
}

void CylinderBuild::setBaseHeight(const float& newHeight) {
  switchCapBands(baseHeight.value, newHeight, baseBands);
  baseHeight.value = newHeight;
  update();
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

void ConeBuild::update() {
  // Rebuilt from empty each time, so a cap that is switched off or has radius 0 drops out while
  // its patch stays owned by the build. The side patch is always listed, so the list is never left
  // empty.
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
  // Entry 0 is the base cap when it is listed and otherwise the side patch. The answer is null
  // when that patch's model is not a Quiltex, so callers test it.
  return dynamic_cast<Quiltex*>(patchList[0u]->model);
}

void ConeBuild::setCap(FD<bool, Single>& flag, NurbsPatch& cap, bool on) {
  flag.value = on;
  // Fetched before update() rebuilds the list that capModel() reads.
  Quiltex* model = capModel();
  if (!on && model) model->deletePatchTriangles(cap);
  update();
  if (model) model->linkMirrorPartners();
}

void ConeBuild::setCapRadius(FD<float, Single>& radius, NurbsPatch& cap, float newRadius) {
  Quiltex* model = capModel();
  const float oldRadius = radius.value;
  // The cap appears: from 0 to 0.5 the radius is stored first, so that update() sees it above 0
  // when it lists the caps, and the cap is remeshed only if it has control points.
  if (newRadius > 0 && oldRadius == 0) {
    radius.value = newRadius;
    update();
    if (!model) return;
    model->linkMirrorPartners();
    if (cap.point.value.count > 0) reportingBuildFailures([&] { cap.remeshFromStem(); });
    return;
  }
  // The cap vanishes: its triangles are removed before update() takes it off the list. A change
  // between two radii above 0 skips this and just updates.
  if (newRadius == 0 && oldRadius > 0 && model) model->deletePatchTriangles(cap);
  radius.value = newRadius;
  update();
  if (model) model->linkMirrorPartners();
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
