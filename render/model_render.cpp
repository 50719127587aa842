// Drawing a model: its pending work (re-tessellation, morph playback, mesh rebuild), the blend
// palette computed from the part tree, and one draw per surface effect from the model's buffers.

#include <string>

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/multi_user_joined.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"
#include "nodes/environment.h"
#include "nodes/list_element_operations.h"
#include "nodes/render_buffers.h"
#include "render/deferred_lists.h"
#include "render/geometry_drawing.h"
#include "render/model_drawing.h"
#include "render/model_mesh.h"
#include "render/render_operations.h"
#include "render/renderer.h"
#include "render/texture_files.h"


namespace {

Matrix turning(const Rotation& r, float fraction) {
  Rotation part = r;
  part.angle = r.angle * fraction;
  return rotationMatrix(part);
}

void loadSlot(int& slot, const Matrix& matrix, Art& part) {
  if (slot >= kPaletteSlots && part.model)
    reportModelDrawingProblem(*part.model, "needs more than 256 palette slots; the rest share the last one");
  if (g_device)
    g_device->setWorldMatrix(slot < kPaletteSlots ? slot : kPaletteSlots - 1, toDeviceMatrix(matrix));
  ++slot;
}

// The fraction of the part's rotation that coordinate group i follows; a missing entry follows it
// whole and is reported.
float groupWeight(Art& part, int i) {
  if (i < part.weight.value.count) return part.weight.value.data[i];
  if (part.model)
    reportModelDrawingProblem(*part.model, "part " + std::string(part.displayName().text()) +
                                               " has a coordinate group without a weight");
  return 1;
}

bool paintingColorCodes() {
  return ownershipPaletteMode;
}

void loadPalette(const Matrix& world, Quiltex& model) {
  int slot = 0;
  model.forEachTopPart([&](Art& part) {
    if (model.animCPActive)
      part.setBlendMatrices(slot, world, world);
    else
      part.setBendBlendMatrices(slot, world);
  });
}

void selectStream(Quiltex& model, int stride, uint32_t format) {
  g_device->setStreamSource(model.renderBuffers->vertexBuffer.get(), stride);
  g_device->setVertexFormat(format);
}

void applyCullState(bool backfaceRender) {
  if (backfaceRender == g_lastBackfaceRender) return;
  g_lastBackfaceRender = backfaceRender;
  g_device->setRenderState(RenderState::cullMode, backfaceRender ? cullNone : cullCounterClockwise);
}

template <class Surface>
void setEffectMaterial(const Surface& effect) {
  float t = effect.transparency.value;
  auto colour = [t](const Color3f& c) { return DeviceColor{c.r, c.g, c.b, t}; };
  DeviceMaterial material;
  material.diffuse = {1, 1, 1, t};
  material.ambient = colour(effect.ambient.value);
  material.specular = colour(effect.specular.value);
  material.emissive = colour(effect.emissive.value);
  material.power = 0.5f;
  g_device->setMaterial(material);
}

void drawRange(Quiltex& model, int startTriangle, int triangles) {
  RenderBuffers& buffers = *model.renderBuffers;
  if (triangles <= 0) return;
  g_device->setIndices(buffers.indexBuffer.get(), 0);
  g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, buffers.vertexCount, 3 * startTriangle,
                                 triangles);
}

bool hasAlphaChannel(const TextureEffect& effect) {
  return effect.texture && effect.texture->format() == kFormatA8R8G8B8;
}

void loadEffectTexture(TextureEffect& effect) {
  if (g_walkMode) {
    openTextureUrl(&effect);
    return;
  }
  if (g_multiUserJoined || !effect.url.changed || effect.url.value.length() == 0) return;
  auto texture = loadTextureFile(effect.url.value, effect.baseFolder);
  if (!texture) return;
  effect.texture = std::move(texture);
  effect.url.changed = false;
}

// The morph list's newest entries (those behind the processed count) move to its front and stay
// there, so they are applied again on later frames until newer entries arrive.
void playMorphList(Quiltex& model) {
  M_<CPMorpherPart>& list = model.morphParts;
  const int processed = model.morphsProcessed;
  if (processed != list.count) {
    int moved = processed > list.count ? 0 : list.count - processed;
    for (int i = 0; i < moved; ++i) list.data[i] = list.data[processed + i];
    list.resize(moved);
    model.morphsProcessed = moved;
  }
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i].morpher && list.data[i].part)
      applyCPMorpherToVertexBuffer(*list.data[i].morpher, *list.data[i].part);
}

// The parts an edit left pending are refreshed in home and animation mode; the request is dropped in
// the other modes. (No part clue draws a model yet, so none holds the refresh back.)
void refreshPendingParts(Quiltex& model) {
  if (!model.partRefreshPending) return;
  model.partRefreshPending = false;
  Scene* scene = currentScene.get();
  if (scene && (scene->mode.value & (kHomeModeBit | kAnimationModeBit))) model.runPendingPartRefresh();
}

// In home and animation mode a model whose parts' transforms or IK targets changed is posed by its
// IK pass before the palette is loaded; other modes keep the request for later.
void runPendingIK(Quiltex& model) {
  if (!model.ikPending) return;
  Scene* scene = currentScene.get();
  if (!scene || !(scene->mode.value & (kHomeModeBit | kAnimationModeBit))) return;
  model.ikPending = false;
  bool anyIK = false;
  for (const Art* part : model.flatParts) anyIK = anyIK || part->ik.value;
  if (!anyIK) return;
  model.refreshIK();
  model.ikPending = false;  // the pass's own field sets raised it again
}

void runPendingWork(Quiltex& model) {
  if (model.animCP.value) {
    if (!model.retessellatePending) return;
    model.retessellatePending = false;
    markModelChanged(model);
    flushModelChanges(model);
  } else if (model.morphPending) {
    playMorphList(model);
  }
}

// The button highlight colour, 0xFED887.
constexpr DeviceColor kMarkedPartColor{254 / 255.0f, 216 / 255.0f, 135 / 255.0f, 1};

// A marked part with triangles in the model's index buffer as it was last built.
bool outlined(const Quiltex& model, const Art& part) {
  return part.highlightMarked && part.triangleEnd > part.firstTriangle && part.firstTriangle >= 0 &&
         3 * part.triangleEnd <= model.renderBuffers->indexCount;
}

// While the selected node points the scene tree at its parts (a ring build, an ownership transfer),
// the part it marked is outlined in the highlight colour over the model, seen through the parts in
// front of it. Only the outline's own colour shows: light 0 is off for it.
void drawMarkedParts(Quiltex& model) {
  if (g_inDeferredPass || !dynamic_cast<MarkPart*>(selectedNodeIfAny())) return;
  bool any = false;
  for (const Art* part : model.flatParts) any = any || outlined(model, *part);
  if (!any) return;
  DeviceMaterial outline;
  outline.diffuse = outline.ambient = {0, 0, 0, 1};
  outline.emissive = kMarkedPartColor;
  g_device->setMaterial(outline);
  g_device->setTexture(0, nullptr);
  g_device->enableLight(0, false);
  g_device->setRenderState(RenderState::zEnable, 0);
  g_device->setRenderState(RenderState::fillMode, fillWireframe);
  for (const Art* part : model.flatParts)
    if (outlined(model, *part))
      drawRange(model, part->firstTriangle, part->triangleEnd - part->firstTriangle);
  const bool wireframeView = g_wireframe && !model.ignoreWireFrame.value;
  g_device->setRenderState(RenderState::fillMode, wireframeView ? fillWireframe : fillSolid);
  g_device->setRenderState(RenderState::zEnable, 1);
  g_device->enableLight(0, true);
}

// The effects' draws from the model's buffers, with indexed vertex blending on.
void drawFromBuffers(Quiltex& model, const Matrix& modelWorld, const Matrix& world,
                     const Vec3<float>& scale) {
  auto* effect = asEffect(model.effect.value.get());
  if (effect) prepareEffectModelDraw(*effect, modelWorld, model);
  g_device->setRenderState(RenderState::vertexBlend, vertexBlend0Weights);
  g_device->setRenderState(RenderState::indexedVertexBlendEnable, 1);
  Scene* scene = currentScene.get();
  bool meshHidden = scene && (scene->mode.value & kHideMeshModeBit);
  if (model.ignoreWireFrame.value || !meshHidden) {
    int start = 0;
    for (Effect* each : model.effects) {
      drawEffectModelTriangles(*each, start, model, world, scale);
      start += each->triangleTotal;
    }
    drawMarkedParts(model);
  }
}

void endBlending() {
  g_device->setRenderState(RenderState::vertexBlend, vertexBlendDisable);
  g_device->setRenderState(RenderState::indexedVertexBlendEnable, 0);
}

bool ensureBuffers(Quiltex& model) {
  if (!model.renderBuffers || model.meshDirty) {
    rebuildModelMesh(model);
    model.meshDirty = false;
  }
  return model.renderBuffers != nullptr;
}

void drawModel(Quiltex& model, const Matrix& world, const Vec3<float>& scale, const Matrix& modelWorld) {
  if (!ensureBuffers(model)) return;
  if (model.renderBuffers->indexBuffer) {
    try {
      drawFromBuffers(model, modelWorld, world, scale);
    } catch (...) {
      endBlending();
      throw;
    }
    endBlending();
  } else if (model.xRayDisplay) {
    int slot = 0;
    model.forEachTopPart([&](Art& part) { part.setBendBlendMatrices(slot, modelWorld); });
  }
}

}  // namespace

void reportModelDrawingProblem(Quiltex& model, const std::string& problem) {
  if (model.renderErrorReported) return;
  model.renderErrorReported = true;
  std::string name = model.name.length() ? std::string(model.name.text()) : std::string("(unnamed)");
  appendDebugLog(String(("Unable to render model " + name + ": " + problem).c_str()));
}

void Art::setBendBlendMatrices(int& slot, const Matrix& parent) {
  Matrix local = product(translationMatrix(translation.value + pivotPoint.value), parent);
  Matrix scaled = scaleMatrix(scale.value);
  for (int i = 0; i < coordGroup.value.count; ++i)
    loadSlot(slot, product(product(scaled, turning(rotation.value, groupWeight(*this, i))), local), *this);
  blendMatrix = product(product(scaled, turning(rotation.value, 1)), local);
  loadSlot(slot, blendMatrix, *this);
  forEachChild([&](Art& child) { child.setBendBlendMatrices(slot, blendMatrix); });
}

void Art::setBlendMatrices(int& slot, const Matrix& parent, const Matrix& root) {
  Matrix local = product(translationMatrix(translation.value + pivotPoint.value), parent);
  for (int i = 0; i < coordGroup.value.count; ++i) loadSlot(slot, root, *this);
  blendMatrix = product(product(scaleMatrix(scale.value), turning(rotation.value, 1)), local);
  loadSlot(slot, root, *this);
  forEachChild([&](Art& child) { child.setBlendMatrices(slot, blendMatrix, root); });
}

void renderModel(Quiltex& model, Matrix world, Vec3<float> scaleIn) {
  const bool solidForModel = model.ignoreWireFrame.value && g_wireframe;
  if (solidForModel) g_device->setRenderState(RenderState::fillMode, fillSolid);
  refreshPendingParts(model);
  runPendingWork(model);
  if (model.flatParts.count && model.effect.value) {
    const Vec3<float> s = model.scale.value;
    const Vec3<float> effectiveScale{s.x * scaleIn.x, s.y * scaleIn.y, s.z * scaleIn.z};
    Matrix modelWorld = composeTransformMatrix(model.translation.value, s, model.rotation.value, world);
    setLightAndWorld(effectiveScale, modelWorld);
    try {
      runPendingIK(model);
      drawModel(model, world, scaleIn, modelWorld);
    } catch (const ModelError& error) {
      reportModelDrawingProblem(model, error.message.text());
      freeRenderBuffers(model.renderBuffers);
    } catch (...) {
      reportModelDrawingProblem(model, "its buffers could not be made or filled");
      freeRenderBuffers(model.renderBuffers);
    }
    if (model.xRayDisplay) appendRecord(g_renderLast, &model, model.modelMatrix, effectiveScale);
    if (model.attachedNode) model.attachedNode->render(world, scaleIn);
    model.morphPending = false;
  }
  if (model.lineShape)
    model.lineShape->render(
        composeTransformMatrix(model.translation.value, model.scale.value, model.rotation.value, world),
        scaleIn);
  if (solidForModel) g_device->setRenderState(RenderState::fillMode, fillWireframe);
}

namespace {

void prepareColorModelDraw(const Matrix& world, Quiltex& model) {
  loadPalette(world, model);
  g_device->setTexture(0, nullptr);
  selectStream(model, 32, kModelColorFormat);
}

void prepareMonoColorModelDraw(const Matrix& world, Quiltex& model) {
  loadPalette(world, model);
  g_device->setTexture(0, nullptr);
  selectStream(model, 32, kModelColorFormat);
}

// A part's own texture drawn in a model of colours has no coordinates to be laid out by.
bool carriesTextureCoordinates(const Quiltex& model) {
  return model.renderBuffers->formatCode == int(kModelTextureFormat) &&
         (model.animCPActive || !paintingColorCodes());
}

void prepareTextureModelDraw(const Matrix& world, Quiltex& model) {
  loadPalette(world, model);
  if (model.animCPActive || !paintingColorCodes()) {
    g_device->setTextureStageState(0, TextureStageState::colorArg1, textureArgTexture);
    g_device->setTextureStageState(0, TextureStageState::magFilter, filterLinear);
    selectStream(model, 36, kModelTextureFormat);
  } else {
    g_device->setTexture(0, nullptr);
    selectStream(model, 32, kModelColorFormat);
  }
}

void drawColorModelTriangles(ColorEffect& effect, int start, Quiltex& model, const Matrix& world,
                             const Vec3<float>& scale) {
  const bool transparent = effect.transparency.value > 0;
  if (!g_inDeferredPass && transparent) {
    appendRecord(g_transparencyList, &model, world, scale);
    return;
  }
  if (g_inDeferredPass && !transparent) return;
  applyCullState(effect.backfaceRender.value);
  setEffectMaterial(effect);
  drawRange(model, start, effect.triangleTotal);
}

void drawMonoColorModelTriangles(MonoColorEffect& effect, int start, Quiltex& model) {
  if (g_inDeferredPass) return;
  applyCullState(effect.backfaceRender.value);
  setEffectMaterial(effect);
  g_device->setTexture(0, nullptr);
  drawRange(model, start, effect.triangleTotal);
}

void drawTextureModelTriangles(TextureEffect& effect, int start, Quiltex& model, const Matrix& world,
                               const Vec3<float>& scale) {
  const bool alpha = hasAlphaChannel(effect);
  const bool transparent = effect.transparency.value > 0;
  if (!g_inDeferredPass && (alpha || transparent)) {
    if (alpha)
      appendRecord(g_alphaChanList, &model, world, scale);
    else
      appendRecord(g_transparencyList, &model, world, scale);
    return;
  }
  if (g_inDeferredPass && !alpha && !transparent) return;
  applyCullState(effect.backfaceRender.value);
  loadEffectTexture(effect);
  setEffectMaterial(effect);
  g_device->setTexture(0, carriesTextureCoordinates(model) ? effect.texture.get() : nullptr);
  drawRange(model, start, effect.triangleTotal);
}

}  // namespace

// The palette and stream of the model's effect, by the effect's kind; an effect of no kind prepares
// nothing.
void prepareEffectModelDraw(Effect& effect, const Matrix& world, Quiltex& model) {
  if (dynamic_cast<ColorEffect*>(&effect)) return prepareColorModelDraw(world, model);
  if (dynamic_cast<MonoColorEffect*>(&effect)) return prepareMonoColorModelDraw(world, model);
  if (dynamic_cast<TextureEffect*>(&effect)) return prepareTextureModelDraw(world, model);
}

// The triangles of the effect from start on, by the effect's kind; an effect of no kind draws none.
void drawEffectModelTriangles(Effect& effect, int start, Quiltex& model, const Matrix& world,
                              const Vec3<float>& scale) {
  if (auto* colours = dynamic_cast<ColorEffect*>(&effect))
    return drawColorModelTriangles(*colours, start, model, world, scale);
  if (auto* mono = dynamic_cast<MonoColorEffect*>(&effect))
    return drawMonoColorModelTriangles(*mono, start, model);
  if (auto* texture = dynamic_cast<TextureEffect*>(&effect))
    return drawTextureModelTriangles(*texture, start, model, world, scale);
}

void renderBackground(Background& background) {
  Scene* scene = currentScene.get();
  if (!scene || !background.skyColor.value.count) return;
  scene->backgroundColor.set(background.skyColor.value.data[0]);
}
