/*
 * Draws the records put off during the scene traversal: transparent shapes, then alpha-channel
 * shapes, both blended, then x-ray skeletons without the depth test. Each pass leaves the device
 * alone when its list is empty; otherwise it sets its states, draws, empties the list and sets the
 * states back.
 */
#include "render/deferred_lists.h"

#include "core/editor_state.h"
#include "core/node.h"
#include "model/quiltex.h"
#include "render/handle_drawing.h"
#include "render/renderer.h"

DeferredDrawLists g_deferredDraws;
EDITOR_STATE(g_deferredDraws)

namespace {

template <class Record>
void drawLastFirst(M_<Record>& list) {
  g_inDeferredPass = true;
  // The start is fixed on entry, so a record appended while the loop runs would be dropped undrawn
  // by the resize.
  for (int i = list.count - 1; i >= 0; --i) {
    Record& record = list[unsigned(i)];
    record.node->render(record.world, record.scale);
  }
  g_inDeferredPass = false;
  list.resize(0);
}

void drawTransparencyList() {
  if (!g_transparencyList.count) return;
  g_device->setRenderState(RenderState::alphaBlendEnable, 1);
  drawLastFirst(g_transparencyList);
  g_device->setRenderState(RenderState::alphaBlendEnable, 0);
}

void drawAlphaChanList() {
  if (!g_alphaChanList.count) return;
  g_device->setRenderState(RenderState::alphaBlendEnable, 1);
  g_device->setTextureStageState(0, TextureStageState::alphaOp, textureOpSelectArg1);
  drawLastFirst(g_alphaChanList);
  g_device->setRenderState(RenderState::alphaBlendEnable, 0);
  g_device->setTextureStageState(0, TextureStageState::alphaOp, textureOpDisable);
}

// Models append here while their x-ray display is on: the skeleton and joint balls are drawn over
// everything; the record's matrix is not used, since the joints already hold the model's place.
void drawRenderLast() {
  if (!g_renderLast.count) return;
  g_device->setRenderState(RenderState::zEnable, 0);
  for (int i = g_renderLast.count - 1; i >= 0; --i) {
    const RenderLast& record = g_renderLast[unsigned(i)];
    Quiltex* model = asModel(record.node);
    // A record is passed over when its node is no model or its x-ray display has gone since it was
    // appended.
    if (model && model->xRayDisplay) drawModelXray(model->xRayDisplay.get(), *model, record.scale);
  }
  g_renderLast.resize(0);
  g_device->setRenderState(RenderState::zEnable, 1);
}

}  // namespace

void drawDeferredLists() {
  drawTransparencyList();
  drawAlphaChanList();
  drawRenderLast();
}
