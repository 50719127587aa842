/*
 * Forwards calls from the lower layers to whichever functions have been put into one shared table
 * of pointers. Nearly all of the functions pass through two small templates: one calls a hook and
 * returns nothing, the other returns the hook's answer or a stated fallback. Functions that must
 * report whether a void hook ran, or that need another fallback, test the pointer themselves. The
 * table is read afresh on each call, so a hook takes effect as soon as it is installed, and calls
 * made earlier get the fallback.
 */
#include "core/editor_hooks.h"

#include "core/scene.h"
#include "core/string.h"

// Each slot starts null through a constant member initialiser, so the table is ready before any
// dynamic initialisation runs. Some slots, such as isDoubleClick, have no forwarding function
// here.
EditorHooks g_editorHooks;

namespace {

// The hook's parameters and the passed arguments are deduced as separate packs. With an lvalue
// Node* the hook gives Params as Node* while the forwarding reference gives Args as Node*&; one
// shared pack would make the two conflict and the call would not compile.
template <class... Params, class... Args>
void callIfSet(void (*hook)(Params...), Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

// Result is deduced from both the hook and the fallback, so the two types must match exactly. The
// fallback is built by the caller even when the hook is set and its value goes unused.
template <class Result, class... Params, class... Args>
Result askIfSet(Result (*hook)(Params...), Result unset, Args&&... args) {
  return hook ? hook(std::forward<Args>(args)...) : unset;
}

}  // namespace

bool mainWindowCreated() {
  return askIfSet(g_editorHooks.mainWindowCreated, false);
}

// A false answer has two causes that the caller cannot tell apart: no hook, or a hook that said
// no. The same holds for the other questions here that fall back to false.
bool popupMenuAtOrigin() {
  return askIfSet(g_editorHooks.popupMenuAtOrigin, false);
}

void repaintTopWindow() {
  callIfSet(g_editorHooks.repaintTopWindow);
}

void closeWindowShowingNode(Node* node) {
  callIfSet(g_editorHooks.closeWindowShowingNode, node);
}

void closeRecentFilesWindow() {
  callIfSet(g_editorHooks.closeRecentFiles);
}

void showNodeOwnPanel(Node* node) {
  callIfSet(g_editorHooks.showNodeOwnPanel, node);
}

void repaintNodePanel() {
  callIfSet(g_editorHooks.repaintNodePanel);
}

void repaintControlPanels() {
  callIfSet(g_editorHooks.repaintControlPanels);
}

void compositeWindows() {
  callIfSet(g_editorHooks.compositeWindows);
}

void releaseWindowSurfaces() {
  callIfSet(g_editorHooks.releaseWindowSurfaces);
}

void recreateWindowSurfaces() {
  callIfSet(g_editorHooks.recreateWindowSurfaces);
}

void refreshToolBarToggles() {
  callIfSet(g_editorHooks.refreshToolBarToggles);
}

void rebuildSceneTree() {
  callIfSet(g_editorHooks.rebuildSceneTree);
}

void removeRoutesToUnlistedNodes() {
  callIfSet(g_editorHooks.removeDanglingRoutes);
}

void refreshWindowTitle() {
  callIfSet(g_editorHooks.refreshWindowTitle);
}

void releaseSelectedModelIn() {
  callIfSet(g_editorHooks.releaseSelectedModelIn);
}

void lowerSelectedModelIn() {
  callIfSet(g_editorHooks.lowerSelectedModelIn);
}

void showNodeAid(Node* node) {
  callIfSet(g_editorHooks.showNodeAid, node);
}

void dragNodeHandle(Node* node, const Vec3<float>& viewPoint) {
  callIfSet(g_editorHooks.dragNodeHandle, node, viewPoint);
}

bool centerViewOnNodeHandle(Node* node) {
  return askIfSet(g_editorHooks.centerViewOnNodeHandle, false, node);
}

void showModelControlPoints(Node* model) {
  callIfSet(g_editorHooks.showModelControlPoints, model);
}

bool hoverControlPoint(int index, Node* patch, const Vec3<float>& viewPoint) {
  return askIfSet(g_editorHooks.hoverControlPoint, false, index, patch, viewPoint);
}

void pickModel(Node* model, const PickData& pick) {
  callIfSet(g_editorHooks.pickModel, model, pick);
}

void pickViewpoint(Node* viewpoint, const PickData& pick) {
  callIfSet(g_editorHooks.pickViewpoint, viewpoint, pick);
}

void drawViewpoint(Node* viewpoint, const Matrix& world, const Vec3<float>& scale) {
  callIfSet(g_editorHooks.drawViewpoint, viewpoint, world, scale);
}

void refreshDrawnLineDisplay() {
  callIfSet(g_editorHooks.refreshDrawnLineDisplay);
}

void placeAnimationHandles() {
  callIfSet(g_editorHooks.placeAnimationModeHandles);
}

void pickControlPointsOfModel(Node* model) {
  callIfSet(g_editorHooks.pickControlPointsOfModel, model);
}

void dragAnimLever(Node* lever, const Vec3<float>& viewPoint) {
  callIfSet(g_editorHooks.dragAnimLever, lever, viewPoint);
}

// The hook receives the caller's own pointer by reference and may write to it. While unset, picked
// keeps whatever it held before, so the caller has to initialise it.
bool creationToolPress(const Vec3<float>& viewPoint, Node*& picked) {
  return askIfSet(g_editorHooks.creationToolPress, false, viewPoint, picked);
}

bool grabMediaNodeHandle(Node* node, bool perspective, bool& grabbed) {
  // Cleared before the pointer test, so the caller reads a definite value even when no hook is
  // installed.
  grabbed = false;
  // Two answers come back: the return value says whether the node belongs to the hook's classes,
  // and grabbed says whether a handle was taken. True with grabbed still false means a known node
  // whose handles were missed.
  return g_editorHooks.grabMediaNodeHandle && g_editorHooks.grabMediaNodeHandle(node, perspective, grabbed);
}

bool patchJoinClick() {
  return askIfSet(g_editorHooks.patchJoinClick, false);
}

void updateTransformCPTool(Node* tool) {
  callIfSet(g_editorHooks.updateTransformCP, tool);
}

void retakeTransformCPStarts(Node* tool) {
  callIfSet(g_editorHooks.retakeTransformCPStarts, tool);
}

void placeTransformCPLevers() {
  callIfSet(g_editorHooks.placeTransformCPLevers);
}

bool runOptionNodeAction(Node* node, int action) {
  return askIfSet(g_editorHooks.optionNodeAction, false, node, action);
}

bool insertPaletteColorCode() {
  return askIfSet(g_editorHooks.insertPaletteColorCode, false);
}

bool deletePaletteColorCode() {
  return askIfSet(g_editorHooks.deletePaletteColorCode, false);
}

bool setPaletteColorCodeCoords(int coords) {
  return askIfSet(g_editorHooks.setPaletteColorCodeCoords, false, coords);
}

bool setPaletteColorCodeWeight(float weight) {
  return askIfSet(g_editorHooks.setPaletteColorCodeWeight, false, weight);
}

bool setPaletteColorCodeColor(const Color3f& color) {
  return askIfSet(g_editorHooks.setPaletteColorCodeColor, false, color);
}

void refreshPaletteWindowForSelectedPart() {
  callIfSet(g_editorHooks.refreshPaletteWindowForSelectedPart);
}

void recordViewpointKeys(Node* viewpoint) {
  callIfSet(g_editorHooks.recordViewpointKeys, viewpoint);
}

void deleteViewpointKeysAtCurrentTime() {
  callIfSet(g_editorHooks.deleteViewpointKeysAtCurrentTime);
}

// The hook returns nothing, so true means only that it was called, not that any key was found and
// turned.
bool rotateOrientationKeys(Node* root, Node* node, const Rotation& q) {
  if (!g_editorHooks.rotateOrientationKeys) return false;
  g_editorHooks.rotateOrientationKeys(root, node, q);
  return true;
}

void transformPositionKeys(Node* root, Node* node, const Matrix& m) {
  callIfSet(g_editorHooks.transformPositionKeys, root, node, m);
}

// Binding has to follow resetScriptBindingList in an export walk, since a reset made afterwards
// would empty the bindings again.
void bindScriptEvents(Node* node) {
  callIfSet(g_editorHooks.bindScriptEvents, node);
}

void compileSceneScripts() {
  callIfSet(g_editorHooks.compileSceneScripts);
}

Ptr<Scene> readBvhFileIntoScene(const String& path, String& error) {
  if (g_editorHooks.readBvhFile) return g_editorHooks.readBvhFile(path, error);
  // Reached only while the hook is unset, so that a null result still comes with a reason. An
  // installed reader fills in error itself.
  error = "motion-capture files cannot be read in this version";
  return nullptr;
}

bool compileScriptsUnder(Node* root, Node* const* functions, int count, int callable) {
  return askIfSet(g_editorHooks.compileScriptsUnder, false, root, functions, count, callable);
}

void clearCodeLinesNamingMissingNodes() {
  callIfSet(g_editorHooks.clearCodeLinesWithMissingNodes);
}

void prepareScriptFieldTargets() {
  callIfSet(g_editorHooks.prepareScriptFieldTargets);
}

// True means a swap took place, so a second call is needed to put the earlier code back. After
// false nothing has changed and there is nothing to undo.
bool swapScriptCode() {
  if (!g_editorHooks.swapScriptCode) return false;
  g_editorHooks.swapScriptCode();
  return true;
}

bool compensatePosition(Node* compensator, float fraction, Node* part) {
  if (!g_editorHooks.compensatePosition) return false;
  g_editorHooks.compensatePosition(compensator, fraction, part);
  // A fault thrown by the hook passes straight through to the caller, so this line is reached only
  // after a call that finished.
  return true;
}

Node* activeAnimation() {
  // The cast gives the fallback the type Node*. A bare nullptr would be deduced as std::nullptr_t,
  // disagree with the hook's result type and fail to compile.
  return askIfSet(g_editorHooks.activeAnim, static_cast<Node*>(nullptr));
}

Node* nodePanelShownNode() {
  return askIfSet(g_editorHooks.nodePanelNode, static_cast<Node*>(nullptr));
}

bool evaluateNikInterpolator(Node* interpolator, float fraction, Node* part) {
  if (!g_editorHooks.evaluateNikInterpolator) return false;
  g_editorHooks.evaluateNikInterpolator(interpolator, fraction, part);
  return true;
}

// Tests the slot without evaluating anything, so a caller can find out beforehand whether
// evaluateNikInterpolator would do any work.
bool nikInterpolatorInstalled() {
  return g_editorHooks.evaluateNikInterpolator != nullptr;
}

void makeEventHandler(Node* function, const char* eventName) {
  callIfSet(g_editorHooks.makeEventHandler, function, eventName);
}

void resetScriptBindingList() {
  callIfSet(g_editorHooks.resetScriptBindingList);
}

void runEventHandler(Node* function, const double* values, int count) {
  // A null function is dropped here, so this hook never receives one. Most of the other functions
  // pass their node pointers on unchecked.
  if (function) callIfSet(g_editorHooks.runEventHandler, function, values, count);
}

Ptr<Scene> readSceneTextIntoScene(const String& text) {
  return askIfSet(g_editorHooks.parseSceneText, Ptr<Scene>(), text);
}

ViewCamera viewCamera(const Scene& scene) {
  // The fallback camera takes its values from the member initialisers: eye distance 3, 640 by 480
  // pixels, perspective on.
  return g_editorHooks.viewCamera ? g_editorHooks.viewCamera(scene) : ViewCamera{};
}

void exportPovRayMovie(int options) {
  callIfSet(g_editorHooks.exportPovRayMovie, options);
}

void exportVrmlX3dScene(Field* caller, Node* settings) {
  callIfSet(g_editorHooks.exportVrmlX3dScene, caller, settings);
}

bool startSocketLayer() {
  // The only question here whose fallback is true: with no socket layer to prepare, the caller
  // sees success and carries on.
  return askIfSet(g_editorHooks.startSocketLayer, true);
}

bool avatarNetSavePermitted(const Node* avatar) {
  return askIfSet(g_editorHooks.avatarNetSavePermitted, false, avatar);
}

bool openTextureUrl(Node* texture) {
  return askIfSet(g_editorHooks.openTextureUrl, false, texture);
}

// True reports that the hook was called, not that a folder window appeared. playInMediaPlayer and
// openWebAddress differ, as they return the hook's own answer.
bool showFolderInFileManager(const String& folder) {
  if (!g_editorHooks.showFolderInFileManager) return false;
  g_editorHooks.showFolderInFileManager(folder);
  return true;
}

bool playInMediaPlayer(const String& path) {
  return askIfSet(g_editorHooks.openInMediaPlayer, false, path);
}

bool openWebAddress(const String& address) {
  return askIfSet(g_editorHooks.openInBrowser, false, address);
}

// With a hook installed, running the continuation is left entirely to the hook. Without one it is
// called directly and untested, so it must not be null.
void confirmBeforeJoin(void (*continuation)()) {
  if (g_editorHooks.confirmBeforeJoin)
    g_editorHooks.confirmBeforeJoin(continuation);
  else
    continuation();
}

void runWalkFrameStep(double now) {
  callIfSet(g_editorHooks.walkFrameStep, now);
}

void runSessionFrameStep(double now) {
  callIfSet(g_editorHooks.sessionFrameStep, now);
}

void runLiveFormantFrameStep() {
  callIfSet(g_editorHooks.liveFormantFrameStep);
}

void runDragFrameStep() {
  callIfSet(g_editorHooks.dragFrameStep);
}

void runAnimPanelFrameStep() {
  callIfSet(g_editorHooks.animPanelFrameStep);
}

void sendTouchToServer(Node& sensor) {
  callIfSet(g_editorHooks.sendTouchToServer, sensor);
}

void pollSoundCapture() {
  callIfSet(g_editorHooks.pollSoundCapture);
}

void captureFrameToRecorder(int width, const uint32_t* pixels, int pixelsPerRow, int height) {
  callIfSet(g_editorHooks.captureFrameToRecorder, width, pixels, pixelsPerRow, height);
}

// The integers come in another order than in captureFrameToRecorder: pixelsPerRow is first here,
// width is first there. Mixing them up still compiles, because they are all int.
void copyFrameToMovieBuffer(int pixelsPerRow, int width, int height, const uint32_t* pixels,
                            void* movieFrameBuffer) {
  callIfSet(g_editorHooks.copyFrameToMovieBuffer, pixelsPerRow, width, height, pixels, movieFrameBuffer);
}

void videoPlaybackChanged(Node* anim, bool playing) {
  callIfSet(g_editorHooks.videoPlaybackChanged, anim, playing);
}

void repeatVideoFrames(Node* video, int count) {
  callIfSet(g_editorHooks.repeatVideoFrames, video, count);
}

// A negative first is passed on unchanged for the hook to interpret: first -1 with count 3 asks
// for three frames starting at the current one.
void eraseVideoFrames(Node* video, int first, int count) {
  callIfSet(g_editorHooks.eraseVideoFrames, video, first, count);
}

void drawToolHandles(Node* tool, const Matrix& world, const Vec3<float>& scale) {
  callIfSet(g_editorHooks.drawToolHandles, tool, world, scale);
}

int paletteLayoutCode(const Window* window) {
  return askIfSet(g_editorHooks.paletteLayoutCode, 0, window);
}

// Accepts the codes that paletteLayoutCode hands out, so a window saved as -4 is reopened by
// passing -4. The caller must expect null, which is also the answer while unset.
Window* reopenPaletteForLayout(int code) {
  return askIfSet(g_editorHooks.reopenPaletteForLayout, static_cast<Window*>(nullptr), code);
}

void animStoppedAtEnd(Node* anim) {
  callIfSet(g_editorHooks.animStoppedAtEnd, anim);
}

void leaveToolOfClosedPanel(Node* shown) {
  callIfSet(g_editorHooks.leaveToolOfClosedPanel, shown);
}
