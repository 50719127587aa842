#pragma once

// The renderer's device, its per-frame state and the frame itself.
//
// Scene nodes are drawn with a world matrix that already holds the scene's own view (view scale,
// rotation and centre); the device's view is a fixed camera on +z at g_eyeDistance looking at the
// origin, with a perspective or an orthographic projection.

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/edit_mode.h"
#include "core/ptr.h"
#include "core/values.h"
#include "platform/device.h"
#include "render/draw_device.h"

class MainWindow;
class Node;
class Scene;

// The device, its window and its light: program wiring that start-up makes (and a resize or a lost
// device remakes), never an edit, so resetEditorState leaves it alone.
struct RenderWiring {
  // The device every drawing goes to; none before InitRender and after shutdownRenderer.
  std::unique_ptr<DrawDevice> device;
  MainWindow* mainWindow = nullptr;
  DeviceLight light0{};
};
extern RenderWiring g_renderWiring;
// The design names of its members.
inline auto& g_device = g_renderWiring.device;
inline auto& g_mainWindow = g_renderWiring.mainWindow;
inline auto& g_light0 = g_renderWiring.light0;

// The frame (editor state): the device camera, the frame's counters and flags.
struct FrameState {
  DeviceMatrix viewMatrix{};
  DeviceMatrix projectionMatrix{};
  float eyeDistance = 3.0f;
  // The wireframe bit (0x200000) of the scene's mode as toggleWireFrame last set it.
  int wireframe = 0;
  int frameCount = 0;
  bool renderSuspended = false;
  bool resizePending = false;
  double resizeRequestTime = 0;
  bool inDeferredPass = false;
  // Nodes whose render data were rebuilt in this frame; their built flags are set at its end, so every
  // shape that uses one of them rebuilds in the same frame.
  M_<Ptr<Node>> rebuiltNodes;
  float fps = 0;
  // Set by the mode commands: animations step while it is true.
  bool animationsEnabled = true;
  // A device re-creation is running (a resize inside it waits).
  bool resizeGuard = false;
  // The frames and the clock time since fps was last measured.
  int fpsFrames = 0;
  double fpsTime = 0;
};
extern FrameState g_frame;
// The design names of its members.
inline auto& g_viewMatrix = g_frame.viewMatrix;
inline auto& g_projectionMatrix = g_frame.projectionMatrix;
inline auto& g_eyeDistance = g_frame.eyeDistance;
inline auto& g_wireframe = g_frame.wireframe;
inline auto& g_frameCount = g_frame.frameCount;
inline auto& g_renderSuspended = g_frame.renderSuspended;
inline auto& g_resizePending = g_frame.resizePending;
inline auto& g_resizeRequestTime = g_frame.resizeRequestTime;
inline auto& g_inDeferredPass = g_frame.inDeferredPass;
inline auto& g_rebuiltNodes = g_frame.rebuiltNodes;
inline auto& g_fps = g_frame.fps;
inline auto& g_animationsEnabled = g_frame.animationsEnabled;

// Draws the shown aid (g_shownAid) over the scene: with the depth test off, or in the Z-buffer cage
// mode with it on, moved 0.025 towards the eye (0.005 in the coarse cage view). The harmonic patch's
// preview is drawn as wireframe with the depth test on. Nothing while no aid is shown.
void drawShownAid(Scene& scene, const Matrix& world, const Vec3<float>& scale);

// Creates the device for g_mainWindow and sets its starting states; false (with a log line) when
// the device cannot be made.
bool InitRender();
// Sets the starting states on a device already in g_device.
void prepareDevice();
void releaseDeviceResources();
void shutdownRenderer();
// Re-creates the device when the window's client size differs from the back buffer.
bool recreateDeviceIfResized();
// Drops every device resource that scene nodes hold, so the next draw of each rebuilds it.
void flagTexturesForReload();

void setupCamera();
void setDefaultMaterial();
// One frame of the current scene.
void renderFrame();
void toggleWireFrame();
// The window pixel of a world point through the device camera.
void projectToWindow(float x, float y, float z, int& px, int& py);
void drawStatistics();
// Steps the first pending download; a finished one leaves the queue.
void pollDownloadQueue();
// 0 while drawing may go on.
int checkDeviceLost();
void drawHudLine(const char* text, int y, uint32_t color);
// "color" in the label colour at y 20, then the three components in red, green and blue.
void drawHudColor(uint32_t labelColor, float r, float g, float b);

DeviceMatrix toDeviceMatrix(const Matrix& matrix);
// The camera matrix of the scene's own view: a world point is moved by the view centre, turned by
// the view orientation, then scaled by the zoom.
Matrix worldToViewMatrix(const Scene& scene);

// Scale, then rotation, then translation, then the parent.
Matrix composeTransformMatrix(const Vec3<float>& translation, const Vec3<float>& scale,
                              const Rotation& rotation, const Matrix& parent);
// A texture from an image file held in memory; false when the bytes are no image the device reads.
bool createTextureFromMemory(const void* bytes, size_t size, std::unique_ptr<DeviceTexture>& texture,
                             bool& hasAlpha);
