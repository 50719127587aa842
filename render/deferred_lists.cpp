#include "render/deferred_lists.h"

#include "core/node.h"
#include "render/renderer.h"

M_<TransparencyList> g_transparencyList;
M_<AlphaChanList> g_alphaChanList;
M_<RenderLast> g_renderLast;

namespace {

template <class Record>
void drawLastFirst(M_<Record>& list) {
  g_inDeferredPass = true;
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

// Only models append here, and the model x-ray drawing is not part of the renderer yet: a record
// is dropped with the list.
void drawRenderLast() {
  if (!g_renderLast.count) return;
  g_device->setRenderState(RenderState::zEnable, 0);
  g_renderLast.resize(0);
  g_device->setRenderState(RenderState::zEnable, 1);
}

}  // namespace

void drawDeferredLists() {
  drawTransparencyList();
  drawAlphaChanList();
  drawRenderLast();
}
