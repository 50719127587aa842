/*
 * Carries out what the shape builds share: field handlers that regenerate a build after an edit,
 * and the steps that texture, place and tessellate its patches. A handler's set stores the value
 * and calls update, which rewrites the patches; doBuild later runs them into the part. For a
 * mirrored pair the handler also writes the twin's stored value and updates the twin. Stems
 * without a usable mapper all share the build's one colorSweep.
 */
#include "builds/shape_build.h"

#include <algorithm>

#include "builds/color_sweep.h"
#include "edits/part_vertex_transforms.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "nurbs/nurbs_patch.h"

ShapeBuild::ShapeBuild(const Vec3<float>& initialScale)
    : colorSweep(new ColorSweep()), scale(this, &ShapeBuild::scale, initialScale) {}

// The patches outlive their build only while someone else holds them; they must not name it.
ShapeBuild::~ShapeBuild() {
  // A patch that names another owner by now is left alone; the others become their own owner.
  for (Ptr<NurbsPatch>& patch : patchList)
    if (patch && patch->ownerBuild == this) patch->ownerBuild = patch.get();
}

Vec3<float> mappedPoint(const Matrix& matrix, const Vec3<float>& point) {
  Vec3<float> result;
  Matrix::transformPoint(result, matrix, point.x, point.y, point.z);
  return result;
}

Stem* firstStem(NurbsPatch& patch) {
  // Only entry 0 counts: a list that starts with some other node yields no Stem, even if one
  // follows.
  return patch.stem.value.count > 0 ? asStem(patch.stem.value[0u]) : nullptr;
}

bool isTextureMapperNode(Node* node) {
  if (!node) return false;
  const int type = node->typeId();
  return type == int(NodeTypeId::Stem) || type == int(NodeTypeId::ColorSweep) ||
         type == int(NodeTypeId::TextureMapper);
}

Ptr<NurbsPatch> ShapeBuild::makeOwnedPatch(bool withStem) {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->ownerBuild = this;
  if (withStem) {
    Ptr<Stem> stem = new Stem();
    stem->xDistance.value = M_<float>{1};
    stem->yDistance.value = M_<float>{1};
    patch->stem.value.append(stem.get());
  }
  return patch;
}

// ---------------------------------------------------------------------------
// Field handlers

namespace {

// The build generated again, and its model marked so that the next frame shows the new placing.
void regenerateAndMark(ShapeBuild& build) {
  build.update();
  markBuildChanged(build);
}

}  // namespace

void ShapeBuild::MirroredTranslation::set(const Vec3<float>& newValue) {
  value = newValue;
  regenerateAndMark(*owner);
  auto* partner = dynamic_cast<ShapeBuild*>(owner->mirrorPartner());
  if (!partner) return;
  partner->translation.value = {-newValue.x, newValue.y, newValue.z};
  regenerateAndMark(*partner);
}

void ShapeBuild::MirroredRotation::set(const Rotation& newValue) {
  value = newValue;
  regenerateAndMark(*owner);
  auto* partner = dynamic_cast<ShapeBuild*>(owner->mirrorPartner());
  if (!partner) return;
  // A mirror in x reverses turns about y and z but not about x, and negating those axis parts does
  // so at the same angle. The turn (0, 1, 0, 0.5) becomes (0, -1, 0, 0.5), which is -0.5 about y.
  partner->rotation.value = {newValue.x, -newValue.y, -newValue.z, newValue.angle};
  regenerateAndMark(*partner);
}

void ShapeBuild::MirrorFlag::set(const bool& on) {
  value = on;
  // The twin is reached through the owner's link, so it is looked up before that link is cleared.
  // On FALSE each side loses its link before its own update runs.
  if (auto* partner = dynamic_cast<ShapeBuild*>(owner->mirrorPartner())) {
    partner->mirror.value = on;
    if (!on) partner->setMirrorPartner(nullptr);
    partner->update();
  }
  if (!on) owner->setMirrorPartner(nullptr);
  owner->update();
}

void ShapeBuild::NodeThenUpdate::set(const Ptr<Node>& node) {
  value = node;
  owner->update();
}

void ShapeBuild::NodeListThenUpdate::set(const M_<Ptr<Node>>& nodes) {
  value = nodes;
  owner->update();
}

// ---------------------------------------------------------------------------
// Build

void ShapeBuild::buildPatches() {
  for (int i = 0; i < patchList.count; ++i) patchList[unsigned(i)]->doBuild();
}

void ShapeBuild::doBuild() {
  buildPatches();
  Art* target = targetPart();
  if (!descendants.value || !target) return;
  transformPartListVertices(*target, buildMatrix());
}

NurbsPatch* ShapeBuild::primaryPatch() {
  return patchList[0u].get();
}

bool ShapeBuild::isCageShown() {
  return cagePatch()->cage.value;
}

void ShapeBuild::setCageShown(bool shown) {
  cagePatch()->cage.set(shown);
}

void ShapeBuild::registerWithModel(Quiltex& model) {
  for (int i = 0; i < patchList.count; ++i) model.patches.append(patchList.data[i].get());
}

void ShapeBuild::saveTransform() {
  savedScale = scale.value;
  savedRotation = rotation.value;
  savedTranslation = translation.value;
}

bool ShapeBuild::usesPart(Art* tested, M_<Art*>&) {
  // Without the null test, a null query would match a build that has no part.
  return tested && part.value.get() == tested;
}

// ---------------------------------------------------------------------------
// Shared steps of the generators

Matrix ShapeBuild::buildMatrix() const {
  return transformMatrix(scale.value, rotation.value, translation.value);
}

Art* ShapeBuild::targetPart() const {
  return asPart(part.value.get());
}

void ShapeBuild::textureStem(Stem& stem, Node* mapper) {
  stem.textureMapper.value.resize(0);
  if (isTextureMapperNode(mapper)) {
    stem.textureMapper.value.append(mapper);
    return;
  }
  // A null or unsuitable node also ends here and falls back to the build's colour. This needs
  // colorSweep, which the torus gives up in its constructor.
  colorSweep->paintUniformly(color.value);
  stem.textureMapper.value.append(colorSweep.get());
}

void ShapeBuild::assignStemMappers(const M_<Ptr<Node>>& mappers) {
  for (int i = 0; i < patchList.count; ++i) {
    Stem* stem = firstStem(*patchList[unsigned(i)]);
    if (!stem) continue;
    // With two mappers and three patches the entries used are 0, 1, 1. An empty list gives null,
    // which textureStem turns into the colour sweep.
    Node* mapper = mappers.count > 0 ? mappers[unsigned(std::min(i, mappers.count - 1))].get() : nullptr;
    textureStem(*stem, mapper);
    stem->part.value.resize(0);
    if (part.value) stem->part.value.append(part.value);
  }
}
