// The effect base, the ColorEffect node and the TextureMapper node.

#include "model/effect.h"

#include "core/node_type_ids.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/live_nodes.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "nodes/appearance.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"

// ---------------------------------------------------------------------------
// Effect

Effect::Effect() {
  liveEffects().insert(this);
}

Effect::~Effect() {
  liveEffects().erase(this);
  for (Art* part : liveParts()) {
    if (part->effectiveEffect == this) part->effectiveEffect = nullptr;
    if (!part->model) continue;
    M_<Effect*>& effects = part->model->effects;
    for (int i = effects.count - 1; i >= 0; --i)
      if (effects.data[i] == this) effects.erase(i);
  }
}

// Never destroyed nor reset, like liveParts.
std::unordered_set<Effect*>& liveEffects() {
  static auto* effects = new std::unordered_set<Effect*>;
  return *effects;
}

Effect* asEffect(Node* node) {
  return dynamic_cast<Effect*>(node);
}

bool isColorEffect(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::ColorEffect);
}

bool isTextureEffect(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::TextureEffect);
}

bool isMonoColorEffect(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::MonoColorEffect);
}

void Effect::fillRenderArrays(Art&, Mesh&, const Matrix&) {}
void Effect::fillRenderArraysWithoutNormals(Art&, Mesh&, const Matrix&) {}
void Effect::fillRenderArraysWithPatchUV(Art&, Mesh&, const Matrix&, M_<Vec2<float>>&, M_<NurbsPatch*>&) {}

// The colour effects' form: the new geometry shares the colour node.
void Effect::bindExportGeometry(VertexGeometry& newGeometry, VertexGeometry& shared) {
  newGeometry.color.value = shared.color.value;
}

namespace {

// Empties the list and puts the text in it; an empty text leaves the list as it is.
void setStringListToOne(M_<String>& list, const String& text) {
  if (text.length() == 0) return;
  list.resize(0);
  list.append(text);
}

// The material's values from the effect's surface fields; the texture's material keeps its own
// diffuse colour, which the image replaces.
template <class Diffuse>
void fillExportMaterial(Material& material, const SurfaceFields<Diffuse>& surface, bool withDiffuse) {
  const Color3f& ambient = surface.ambient.value;
  // In double, so that a grey ambient gives its own value back exactly.
  material.ambientIntensity.set(float((double(ambient.r) + ambient.g + ambient.b) / 3));
  if (withDiffuse) material.diffuseColor.copyFrom(&surface.diffuse);
  material.emissiveColor.copyFrom(&surface.emissive);
  material.shininess.copyFrom(&surface.shininess);
  material.specularColor.copyFrom(&surface.specular);
  material.transparency.copyFrom(&surface.transparency);
}

}  // namespace

// Also spelt makeAppearance. The material takes the effect's DEF name: the exported file names the
// material where the editor named the effect, which the export leaves out.
void Effect::prepareExportShape(Shape& shape) {
  Ptr<Appearance> appearance = new Appearance();
  shape.appearance.set(appearance.get());
  if (auto* texture = dynamic_cast<TextureEffect*>(this)) {
    Ptr<ImageTexture> image = new ImageTexture();
    appearance->texture.set(image.get());
    setStringListToOne(image->url.value, texture->url.value);
  }
  Ptr<Material> material = new Material();
  material->name = name;
  appearance->material.set(material.get());
  if (auto* colours = dynamic_cast<ColorEffect*>(this))
    fillExportMaterial(*material, *colours, true);
  else if (auto* mono = dynamic_cast<MonoColorEffect*>(this))
    fillExportMaterial(*material, *mono, true);
  else if (auto* texture = dynamic_cast<TextureEffect*>(this))
    fillExportMaterial(*material, *texture, false);
}

void Effect::assignPartEntries(M_<Art*>&) {}
void Effect::appendEntries(Effect&) {}
void Effect::setFirstFieldInt(int) {}

// ---------------------------------------------------------------------------
// ColorEffect

ColorEffect::ColorEffect() : SurfaceFields(this) {
  listSurfaceFields(*this, &color);
}

void ColorEffectDiffuse::set(const Color3f& colour) {
  value = colour;
  for (int i = owner->parts.count - 1; i >= 0; --i) {
    Art& part = *owner->parts.data[i];
    part.paintAllCorners(colour);
    if (part.model) part.model->meshDirty = true;
  }
}

void ColorEffect::prepareExportShape(Shape& shape) {
  Effect::prepareExportShape(shape);
}

namespace {

[[noreturn]] void throwCornerWithoutOwner(const Art& part, int triangle) {
  throw ModelError{String("part ") + part.displayName() + ": triangle " + String(triangle) +
                   " has a corner without a part"};
}

}  // namespace

void pointCornersAtCombinedVertices(Art& part) {
  for (int t = 0; t < part.triangles.count; ++t)
    for (S_Corner& corner : part.triangles.data[t].corners) {
      if (!corner.owner) throwCornerWithoutOwner(part, t);
      corner.effectIndex = corner.owner->firstVertex + corner.vertex;
    }
}

// Each part gets one white entry per vertex; its corners point at the entry
// of their vertex in the combined numbering.
void ColorEffect::assignPartEntries(M_<Art*>& list) {
  for (Art* part : list) {
    auto* target = dynamic_cast<ColorEffect*>(part->effectiveEffect);
    if (!target) continue;
    target->color.value.grow(part->vertexCount());
    pointCornersAtCombinedVertices(*part);
  }
}

void ColorEffect::setFirstFieldInt(int value) {
  elementIndices[0] = value;
}

// ---------------------------------------------------------------------------
// TextureMapper

TextureMapper::TextureMapper() {
  setFields(&orientation, &autoSize3d, &size3d, &position3d, &size2d, &position2d, &flat, &spherical,
            &cylindrical, &clear);
}

void TextureMapper::clearPressed(const bool&) {
  clear.value = false;
  position2d.value = {0, 0};
  size2d.value = {0, 0};
}
