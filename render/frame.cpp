/*
 * Runs the frames of the editor and makes, rebuilds and releases the drawing device. renderFrame
 * carries out a pending resize, runs the per-frame steps, poses the animations and brings the
 * nodes up to date, and only then clears, draws and presents. drawFrameContents fixes the drawing
 * order: scene, shown aid, gizmos, deferred lists, windows, text, with the captures placed among
 * them. The parts share globals: g_device may be null, and the view and projection matrices stored
 * by setupCamera are read again by projectToWindow.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "anim/anim.h"
#include "core/callback.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/device_fog.h"
#include "nodes/grid.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/sensors.h"
#include "nodes/settings.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_line_writers.h"
#include "nurbs/nurbs_patch.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/deferred_lists.h"
#include "render/frame_capture.h"
#include "render/frame_clock.h"
#include "render/geometry_drawing.h"
#include "render/gizmo_scene.h"
#include "render/grid_lines.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"

RenderWiring g_renderWiring;
FrameState g_frame;
EDITOR_STATE(g_frame)
FrameCaptureState g_frameCapture;
EDITOR_STATE(g_frameCapture)

namespace {

uint32_t cullModeSetting() {
  // Without a settings node back faces are culled, just as when backfaceIgnore is set.
  return !settingsNode || settingsNode->backfaceIgnore.value ? cullCounterClockwise : cullNone;
}

// Starts from a fresh DeviceLight so that no earlier field survives. This only describes the
// light; setDefaultMaterial switches it on in each drawn frame.
void fillLight0() {
  g_light0 = DeviceLight{};
  g_light0.diffuse = {1, 1, 1, 0};
  g_light0.direction = {0, 0, -1};
  g_light0.range = 1000.0f;
  g_device->setLight(0, g_light0);
}

// The numbers are Direct3D's format values. An unlisted one gives null, and logDisplayMode then
// leaves out the name line.
const char* formatName(uint32_t format) {
  switch (format) {
    case 20:
      return "D3DFMT_R8G8B8";
    case 21:
      return "D3DFMT_A8R8G8B8";
    case 22:
      return "D3DFMT_X8R8G8B8";
    case 23:
      return "D3DFMT_R5G6B5";
    case 24:
      return "D3DFMT_X1R5G5B5";
    case 26:
      return "D3DFMT_A4R4G4B4";
    case 28:
      return "D3DFMT_A8";
    default:
      return nullptr;
  }
}

void logDisplayMode() {
  DisplayMode mode;
  if (!RenderDevice::displayMode(mode)) return;
  char line[96];
  std::snprintf(line, sizeof line, "Resolution: Width=%i Height=%i, format=0x%X", mode.width, mode.height,
                unsigned(mode.format));
  appendDebugLog(line);
  if (const char* name = formatName(mode.format)) appendDebugLog(name);
}

Scene* drawnScene() {
  // A borrowed pointer, null when there is no scene; it is good only as long as currentScene holds
  // the scene.
  return currentScene.get();
}

// While the object tool has a model picked in select-object mode the handles stay off.
bool objectToolHoldsModel() {
  return (editModeBits() & kSelectObjectModeBit) && g_transformObj && g_transformObj->grabMode == 4;
}

bool gizmoSceneShown() {
  return g_gizmoScene && g_gizmoSceneVisible && !g_tugActive && !objectToolHoldsModel();
}

// Every animation poses its parts at the frame clock's time (or at a slider just moved); the parts
// mark their models, and the update step that follows brings the posed models up to date before
// anything is drawn.
void stepAnimations() {
  if (g_animationsEnabled)
    for (int i = 0; i < animList.count; ++i) animList[unsigned(i)]->stepFrame();
}

// The scene's view, the grid, then the children.
void drawScene(Scene& scene) {
  Matrix world = worldToViewMatrix(scene);
  // The scale handed down is uniform and taken from x, while the matrix uses all three components,
  // so the two agree only as long as the view scale is uniform.
  float s = scene.viewScale.x;
  Vec3<float> scale{s, s, s};
  auto* grid = dynamic_cast<Grid*>(scene.grid.value.get());
  if (grid && grid->show.value && g_gridLines && g_gridLines->renderBuffers)
    g_gridLines->render(world, scale);
  // The qualified name bypasses virtual dispatch, so the group's drawing runs whatever Scene
  // itself overrides.
  scene.AGroup::render(world, scale);
}

void setFillMode(bool wireframe) {
  g_device->setRenderState(RenderState::fillMode, wireframe ? fillWireframe : fillSolid);
}

// The list lets go of its nodes and keeps its capacity.
void emptyRebuiltNodes() {
  // Assigning an empty Ptr lets go of each node at once, without relying on the shrinking of the
  // count to do it.
  for (int i = 0; i < g_rebuiltNodes.count; ++i) g_rebuiltNodes[unsigned(i)] = Ptr<Node>();
  g_rebuiltNodes.resize(0);
}

void setBuiltFlagsOfRebuiltNodes() {
  for (int i = 0; i < g_rebuiltNodes.count; ++i) g_rebuiltNodes[unsigned(i)]->built = 1;
}

// Fog stays on for the frame in which its node was last drawn and goes off at the end of the next.
void switchOffUnusedFog(bool fogUsedLastFrame) {
  // The parameter tells of the frame before and the flag of this one: fog drawn in frame 7 but not
  // in frame 8 goes off at the end of frame 8.
  if (fogUsedLastFrame && !g_frameFog.drawnThisFrame) switchOffDeviceFog();
}

void countFrameForFps() {
  // Zero means that counting has not begun; the first counted frame starts the interval.
  if (g_frame.fpsTime == 0) g_frame.fpsTime = g_frameTime;
  ++g_frame.fpsFrames;
  double elapsed = g_frameTime - g_frame.fpsTime;
  if (elapsed <= 1.0) return;
  // An average over slightly more than a second: 61 frames in 1.02 seconds give 59.8. Until the
  // next interval is full, g_fps keeps its value.
  g_fps = float(g_frame.fpsFrames / elapsed);
  g_frame.fpsFrames = 0;
  g_frame.fpsTime = g_frameTime;
}

}  // namespace

DeviceMatrix toDeviceMatrix(const Matrix& matrix) {
  DeviceMatrix result;
  for (int i = 0; i < 16; ++i) result.m[i] = matrix.m[i];
  return result;
}

Matrix worldToViewMatrix(const Scene& scene) {
  Matrix scaling, rotation, centre, result;
  scaling.setScale(scene.viewScale.x, scene.viewScale.y, scene.viewScale.z);
  const Rotation& r = scene.viewOrientation;
  rotation.setRotation(r.x, r.y, r.z, r.angle);
  centre.setTranslation(scene.viewCenter.x, scene.viewCenter.y, scene.viewCenter.z);
  Matrix::multiply(result, centre, rotation);
  // These products do not commute, so the order centre, rotation, scaling must stay. This call
  // writes over its own input, which relies on Matrix::multiply allowing that.
  Matrix::multiply(result, result, scaling);
  return result;
}

// Gives a new device the states that later passes count on. The deferred lists only switch
// blending on and off, so the blend factors they draw with are the ones set here.
void prepareDevice() {
  g_device->setRenderState(RenderState::zEnable, 1);
  g_device->setRenderState(RenderState::cullMode, cullModeSetting());
  fillLight0();
  g_device->setRenderState(RenderState::alphaBlendEnable, 0);
  g_device->setRenderState(RenderState::srcBlend, blendSrcAlpha);
  g_device->setRenderState(RenderState::destBlend, blendInvSrcAlpha);
}

bool InitRender() {
  if (!g_mainWindow) return false;
  logDisplayMode();
  auto device = RenderDevice::create(*g_mainWindow);
  if (!device) {
    appendDebugLog(String("InitRender: ") + String(RenderDevice::error().c_str()));
    return false;
  }
  // Stored before prepareDevice, which works through g_device. A failed creation returns above and
  // leaves g_device as it was, which is null when recreateDeviceIfResized has just released it.
  g_device = std::make_unique<WindowDrawDevice>(std::move(device));
  prepareDevice();
  recreateWindowSurfaces();
  return true;
}

void releaseDeviceResources() {
  // The surfaces go first, while the device still exists.
  releaseWindowSurfaces();
  g_device.reset();
}

void shutdownRenderer() {
  flagTexturesForReload();
  releaseDeviceResources();
}

bool recreateDeviceIfResized() {
  if (!g_mainWindow || !g_device) return false;
  if (g_mainWindow->clientWidth() == g_device->backBufferWidth() &&
      g_mainWindow->clientHeight() == g_device->backBufferHeight())
    return false;
  // Keeps a call made during the rebuild from starting a second one; the guard is lowered again on
  // success and failure alike.
  if (g_frame.resizeGuard) return false;
  g_frame.resizeGuard = true;
  // Every buffer and texture belongs to the old device: drop them before it goes.
  flagTexturesForReload();
  releaseDeviceResources();
  if (!InitRender()) {
    // renderFrame now returns before doing any work for as long as this is set. The function still
    // answers true, since the old device is gone either way.
    g_renderSuspended = true;
    appendDebugLog("The drawing device could not be made again after a resize; drawing stops");
  } else {
    recreateGizmoBuffers();
  }
  g_frame.resizeGuard = false;
  return true;
}

void setupCamera() {
  g_viewMatrix = deviceLookAtRH({0, 0, g_eyeDistance}, {0, 0, 0}, {0, 1, 0});
  g_device->setTransform(TransformState::view, g_viewMatrix);
  // A back buffer of 1280 by 720 gives 1.78, so the orthographic view below is 2 units high and
  // 3.56 wide.
  float aspect = float(unsigned(g_device->backBufferWidth())) / float(unsigned(g_device->backBufferHeight()));
  Scene* scene = drawnScene();
  // Without a scene the angle is a quarter of pi in radians, 45 degrees.
  float fieldOfView = scene ? scene->fieldOfView : 0.785398f;
  g_projectionMatrix = perspectiveView ? devicePerspectiveFovRH(fieldOfView, aspect, 0.5f, 400.0f)
                                     : deviceOrthoRH(2 * aspect, 2.0f, 1.0f, 400.0f);
  g_device->setTransform(TransformState::projection, g_projectionMatrix);
}

// Gives each frame the same material and lighting to start from, whatever the last one left set.
void setDefaultMaterial() {
  DeviceMaterial material;
  material.diffuse = material.ambient = material.specular = {1, 1, 1, 1};
  material.emissive = {0, 0, 0, 0};
  material.power = 0.5f;
  g_device->setMaterial(material);
  g_device->enableLight(0, true);
  g_device->setRenderState(RenderState::lighting, 1);
  g_device->setRenderState(RenderState::ambient, 0);
}

// The frame between clearing and the fog check: camera, scene, gizmo scene, deferred lists, built
// flags, text, and the captures after the scene or after everything.
void drawFrameContents(Scene& scene) {
  setDefaultMaterial();
  setupCamera();
  drawScene(scene);
  // Taken before the aid, gizmos, deferred lists, windows and text are drawn, so none of them is
  // in this picture.
  if (g_capture3dOnly) captureBackBuffer();
  // In wireframe mode the gizmos and deferred lists are still drawn solid, except while
  // g_capture3dOnly is on; the wire mode comes back after them.
  if (g_wireframe && !g_capture3dOnly) setFillMode(false);
  drawShownAid(scene, worldToViewMatrix(scene),
               Vec3<float>{scene.viewScale.x, scene.viewScale.x, scene.viewScale.x});
  if (gizmoSceneShown()) g_gizmoScene->render(Matrix{}, Vec3<float>{1, 1, 1});
  drawDeferredLists();
  // The flags are set through the list, so this must come before the list is emptied, and it waits
  // until the scene and the deferred lists have been drawn.
  setBuiltFlagsOfRebuiltNodes();
  emptyRebuiltNodes();
  if (g_wireframe) setFillMode(true);
  runAnimPanelFrameStep();
  compositeWindows();
  if (settingsNode && settingsNode->showFPS.value) drawStatistics();
  // Comes last, so that the windows and the text are in the picture.
  if (g_captureAfterUi) captureBackBuffer();
}

void drawShownAid(Scene& scene, const Matrix& world, const Vec3<float>& scale) {
  if (!g_shownAid) return;
  // The harmonic patch's timbre surface stays behind nearer geometry, drawn as its wires.
  if (g_harmonicAidTransform && g_shownAid == static_cast<Node*>(g_harmonicAidTransform.get())) {
    setFillMode(true);
    g_shownAid->render(world, scale);
    setFillMode(false);
    return;
  }
  // Without this mode bit the aid is drawn with the depth test off and shows through whatever lies
  // in front of it.
  if (!(scene.mode.value & kZBufferCageModeBit)) {
    g_device->setRenderState(RenderState::zEnable, 0);
    g_shownAid->render(world, scale);
    g_device->setRenderState(RenderState::zEnable, 1);
    return;
  }
  Matrix towardsEye, moved;
  // The eye looks at the origin from positive z, so this small shift brings the aid nearer to it.
  // Lines lying right on a surface then pass the depth test, while those well behind it stay
  // hidden.
  towardsEye.setTranslation(0, 0, g_coarseCageView ? 0.005f : 0.025f);
  Matrix::multiply(moved, towardsEye, world);
  g_shownAid->render(moved, scale);
}

void captureBackBuffer() {
  // Kept between frames, so a recording allocates once.
  std::vector<uint32_t>& pixels = g_frameCapture.pixels;
  if (!g_device->readBackBuffer(pixels)) {
    appendDebugLog("The back buffer could not be read back: this frame is not captured");
    return;
  }
  const int width = g_device->backBufferWidth(), height = g_device->backBufferHeight();
  if (g_recordingScreen) {
    pollSoundCapture();
    captureFrameToRecorder(width, pixels.data(), width, height);
  } else {
    copyFrameToMovieBuffer(width, width, height, pixels.data(), g_movieFrameBuffer);
  }
}

void pollDownloadQueue() {
  if (!g_downloadQue.count) return;
  // At most one step a frame, and of the first entry only: the others wait until its step returns
  // true and it is erased.
  if (g_downloadQue[0]->downloadStep()) g_downloadQue.erase(0);
}

// The device is never lost, so drawing may always go on.
int checkDeviceLost() {
  return 0;
}

double programClockSeconds() {
  return millisecondClock() * 0.001;
}

// Replaceable: renderFrame takes g_frameTime through it, so another clock can set the frame time
// while the walk and session steps stay on the millisecond clock.
FrameClock g_frameClock = programClockSeconds;

void renderFrame() {
  bool fogUsedLastFrame = g_frameFog.drawnThisFrame;
  g_frameFog.drawnThisFrame = false;
  if (g_renderSuspended) return;
  // g_frameTime still holds the previous frame's time here. A resize asked for at 12.0 is carried
  // out once that time is past 13.0.
  if (g_resizePending && g_resizeRequestTime + 1.0 < g_frameTime) {
    recreateDeviceIfResized();
    g_resizePending = false;
  }
  const double now = millisecondClock() * 0.001;
  runWalkFrameStep(now);
  pollDownloadQueue();
  runSessionFrameStep(now);
  runLiveFormantFrameStep();
  runDragFrameStep();
  // A frame that does not draw never reaches the emptying in drawFrameContents, so the list is
  // cleared here too, ahead of the update step.
  emptyRebuiltNodes();
  g_frameTime = g_frameClock();
  Scene* scene = drawnScene();
  // The suspension is tested again because the resize above may just have failed. Such a frame
  // still runs the update step, is counted and sleeps.
  const bool drawing = g_device && scene && !g_renderSuspended;
  if (drawing) stepAnimations();
  // Every edit of this frame's events and steps, the animations' poses among them, is rebuilt
  // before anything is drawn.
  runUpdateStep();
  g_runningClocks.ranLastFrame = false;
  if (drawing) {
    setFillMode(g_wireframe != 0);
    // The alpha is forced to opaque, and 1.0 is the farthest depth.
    g_device->clear(clearTarget | clearZBuffer, scene->backgroundColor.value.toArgb() | 0xFF000000u, 1.0f);
    g_device->beginScene();
    if (checkDeviceLost() == 0) drawFrameContents(*scene);
    switchOffUnusedFog(fogUsedLastFrame);
    g_device->endScene();
    tickLiveCallBacks();
    g_device->present();
  }
  ++g_frameCount;
  sleepMilliseconds(freeCpuMilliseconds());
}

void toggleWireFrame() {
  Scene* scene = drawnScene();
  if (!scene) return;
  scene->mode.set(scene->mode.value ^ kWireframeModeBit);
  // The scene's mode is the master and g_wireframe a copy read back after the flip. Without a
  // device the copy is enough, as renderFrame sets the fill mode from it in each drawn frame.
  g_wireframe = scene->mode.value & kWireframeModeBit;
  if (g_device) setFillMode(g_wireframe != 0);
}

void projectToWindow(float x, float y, float z, int& px, int& py) {
  DeviceViewport viewport;
  viewport.width = g_device ? g_device->backBufferWidth() : 0;
  viewport.height = g_device ? g_device->backBufferHeight() : 0;
  // Uses the matrices of the last setupCamera. The world matrix is the identity, so a scene point
  // must already have been through worldToViewMatrix.
  DeviceVec3 p = deviceProject({x, y, z}, viewport, g_projectionMatrix, g_viewMatrix, deviceIdentity());
  px = int(p.x);
  py = int(p.y);
}

// One line of heads-up text at y, 10 pixels a character wide and 18 high.
void drawHudLine(const char* text, int y, uint32_t color) {
  // The text is clipped to its rectangle, so the width must cover it: "coordIndex 12" has 13
  // characters and gets 130 pixels.
  int width = 10 * int(std::strlen(text));
  g_device->drawHudText(text, DeviceRect{0, y, width, y + 18}, color);
}

void drawHudColor(uint32_t labelColor, float r, float g, float b) {
  g_device->drawHudText("color", DeviceRect{0, 20, 50, 38}, labelColor);
  const float components[3] = {r, g, b};
  const uint32_t colours[3] = {0xFFFF2020u, 0xFF20FF20u, 0xFF6060FFu};
  for (int i = 0; i < 3; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.02f", double(components[i]));
    // Cuts the text to the four characters its box is meant for: 0.50 stays whole and 12.50
    // becomes 12.5. Two decimals give at least four characters, so the cut never lands past the
    // end.
    text[4] = 0;
    g_device->drawHudText(text, DeviceRect{50 + 50 * i, 20, 90 + 50 * i, 38}, colours[i]);
  }
}

namespace {

// The colour of the picked corner when the part is coloured by a ColorEffect and the corner's index
// lies in its colours.
const Color3f* pickedCornerColor(const Quiltex& model, const Art& part) {
  auto* colors = dynamic_cast<ColorEffect*>(part.effectiveEffect);
  const Art* picked = model.pickedPart;
  // The cast turns a negative index into a huge one, so a single comparison refuses both ends: -1
  // becomes 4294967295. The caller has already checked that pickedPart is not null.
  if (!colors || unsigned(model.pickedTriangle) >= unsigned(picked->triangles.count) ||
      unsigned(model.pickedCorner) > 2)
    return nullptr;
  int index = picked->triangles.data[model.pickedTriangle].corners[model.pickedCorner].effectIndex;
  return unsigned(index) < unsigned(colors->color.value.count) ? &colors->color.value.data[index] : nullptr;
}

// The picked point of the selected part's model: its colour, coordinate, indices and, on a patch
// model, its (u, v) and patch.
void drawPickedPoint(uint32_t color) {
  Art* part = asPart(selectedNodeIfAny());
  Quiltex* model = part ? part->model : nullptr;
  if (!model || model->animCPActive || !model->pickedPart) return;
  const int index = model->pickedCoordIndex;
  // Checked against the coordinates only; the uvCoord and vertexPatches arrays have counts of
  // their own and are checked again before they are read.
  if (index < 0 || index >= part->coord.value.count) return;
  if (const Color3f* c = pickedCornerColor(*model, *part)) drawHudColor(color, c->r, c->g, c->b);
  char line[160];
  Vec3<float> p;
  const Vec3<float>& at = part->coord.value.data[index];
  Matrix::transformPoint(p, part->worldMatrix, at.x, at.y, at.z);
  std::snprintf(line, sizeof line, "coord %7.03f %7.03f %7.03f", double(p.x), double(p.y), double(p.z));
  drawHudLine(line, 40, color);
  std::snprintf(line, sizeof line, "coordIndex %i", index);
  drawHudLine(line, 60, color);
  std::snprintf(line, sizeof line, "triangle %s: %i", model->pickedPart->name.text(), model->pickedTriangle);
  drawHudLine(line, 80, color);
  // Corners 0, 1 and 2 print as A, B and C.
  std::snprintf(line, sizeof line, "triangleCorner %c", char('A' + model->pickedCorner));
  drawHudLine(line, 100, color);
  if (!model->bnspe.value) return;
  if (index < part->uvCoord.value.count) {
    const Vec2<float>& uv = part->uvCoord.value.data[index];
    std::snprintf(line, sizeof line, "uvCoord %7.03f %7.03f", double(uv.x), double(uv.y));
    drawHudLine(line, 120, color);
  }
  if (index < part->vertexPatches.count && part->vertexPatches.data[index])
    drawHudLine(part->vertexPatches.data[index]->name.text(), 140, color);
}

}  // namespace

void drawStatistics() {
  Scene* scene = drawnScene();
  // Returning before countFrameForFps means that a frame without the display is not counted
  // either.
  if (!scene || !g_device || popupMenuAtOrigin()) return;
  countFrameForFps();
  const uint32_t color = scene->scene3DFontColor.value.toArgb() | 0xFF000000u;
  char line[32];
  std::snprintf(line, sizeof line, "FPS %7.02f", double(g_fps));
  drawHudLine(line, 0, color);
  if (g_tugActive) drawHudLine("tug", 220, color);
  drawPickedPoint(color);
}

// Must run while the device still exists, so both callers do it before releaseDeviceResources. It
// covers the nodes of the scene tree rows and the grid lines, which are dropped separately.
void flagTexturesForReload() {
  for (int i = sceneTreeRows.count - 1; i >= 0; --i)
    dropDeviceResources(sceneTreeRows[unsigned(i)].node.get());
  dropDeviceResources(g_gridLines.get());
}
