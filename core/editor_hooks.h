#pragma once

// The editor's hook table: how code of the lower layers (node field handlers,
// builds, the reader) reaches the editor and the subsystems above it without
// depending on them.
//
// Each hook is a plain function pointer that the layer owning the behaviour
// fills when the program starts (app/editor_hooks.cpp installs them all).
// Callers use the free functions below, which do nothing while a hook is unset
// (a question answers the value named at its function), so tests of the lower
// layers run without any editor.

#include <cstdint>

#include "core/ptr.h"
#include "core/values.h"

class Field;
class Node;
struct PickData;
class Scene;
class String;
class Menu;             // ui/menu.h
class Window;           // ui/window.h
struct WorldListEntry;  // ui/control_panel.h

// The editor's 3D view as the side exports see it: the scene's world-to-view
// matrix, the eye's distance from the view centre, the view's pixel size and
// its projection.
struct ViewCamera {
  Matrix worldToView;
  float eyeDistance = 3.0f;
  int width = 640;
  int height = 480;
  bool perspective = true;
};

struct EditorHooks {
  // --- windows ---
  bool (*mainWindowCreated)() = nullptr;
  void (*repaintTopWindow)() = nullptr;
  void (*repaintNodePanel)() = nullptr;
  void (*repaintControlPanels)() = nullptr;
  void (*refreshToolBarToggles)() = nullptr;
  void (*rebuildSceneTree)() = nullptr;
  void (*removeDanglingRoutes)() = nullptr;
  void (*refreshWindowTitle)() = nullptr;
  void (*releaseSelectedModelIn)() = nullptr;
  void (*lowerSelectedModelIn)() = nullptr;
  void (*closeWindowShowingNode)(Node* node) = nullptr;
  // The shell's recent-files panel, closed when a command starts that works in the 3D view.
  void (*closeRecentFiles)() = nullptr;
  // A node chosen in the scene tree opens its own panel too, when its class has one.
  void (*showNodeOwnPanel)(Node* node) = nullptr;
  void (*compositeWindows)() = nullptr;
  // Whether the open popup menu lies at the window's origin (the frame's text stays off then).
  bool (*popupMenuAtOrigin)() = nullptr;
  void (*releaseWindowSurfaces)() = nullptr;
  void (*recreateWindowSurfaces)() = nullptr;
  // Read by ui/input_state's isDoubleClick: the shell's click timing.
  bool (*isDoubleClick)() = nullptr;
  // The scene tree menu's copy item: the command layer's copy (unset: the rows are copied by ui/).
  void (*copySceneTreeRows)() = nullptr;
  // Adds the selected row's entries to the scene tree menu after its copy item (unset: copy alone).
  void (*addSceneTreeMenuEntries)(Menu& menu) = nullptr;
  // What the key dispatch (commands/key_dispatch) asks of the chat window.
  bool (*chatWindowOpen)() = nullptr;
  bool (*isChatWindow)(const Window* window) = nullptr;
  // Where undo and redo (commands/undo_redo) find the recovery snapshots: the file of a number,
  // and the newest number written.
  String (*snapshotFilePath)(int number) = nullptr;
  int (*newestSnapshot)() = nullptr;

  // --- the palette window's colour-code commands ---
  bool (*insertPaletteColorCode)() = nullptr;
  bool (*deletePaletteColorCode)() = nullptr;
  bool (*setPaletteColorCodeCoords)(int coords) = nullptr;
  bool (*setPaletteColorCodeWeight)(float weight) = nullptr;
  bool (*setPaletteColorCodeColor)(const Color3f& color) = nullptr;
  void (*refreshPaletteWindowForSelectedPart)() = nullptr;

  // --- visual aids and the 3D view ---
  // The handle operations of the node classes below the visual aids (VisualAid, nodes/visual_aid.h).
  void (*showNodeAid)(Node* node) = nullptr;
  void (*dragNodeHandle)(Node* node, const Vec3<float>& viewPoint) = nullptr;
  bool (*centerViewOnNodeHandle)(Node* node) = nullptr;
  void (*showModelControlPoints)(Node* model) = nullptr;
  bool (*hoverControlPoint)(int index, Node* patch, const Vec3<float>& viewPoint) = nullptr;
  void (*pickModel)(Node* model, const PickData& pick) = nullptr;
  void (*pickViewpoint)(Node* viewpoint, const PickData& pick) = nullptr;
  void (*drawViewpoint)(Node* viewpoint, const Matrix& world, const Vec3<float>& scale) = nullptr;
  void (*refreshDrawnLineDisplay)() = nullptr;
  void (*placeAnimationModeHandles)() = nullptr;
  // The control-point pick of a released rubber band, on a model, for the rectangle now set.
  void (*pickControlPointsOfModel)(Node* model) = nullptr;
  // One move of the animation lever's drag (AnimLever's PartAnimClue::drag) to a view point.
  void (*dragAnimLever)(Node* lever, const Vec3<float>& viewPoint) = nullptr;
  // A left press in the 3D view while a creation tool (sphere, box, lathe, NURBS line) is armed:
  // the tool's next step at the pointer's view-plane point; false when none is armed. A tool that
  // holds the press's drag is left in `picked`.
  bool (*creationToolPress)(const Vec3<float>& viewPoint, Node*& picked) = nullptr;
  // Shows one of the program's drawn cursors by number (unset: the view's choice is only remembered).
  void (*setViewCursor)(int id) = nullptr;

  // --- the option and tool nodes (nodes/option_tools) ---
  // The control-point transform tool: its update, its start positions taken again from the
  // selection, its levers placed about the pivot.
  void (*updateTransformCP)(Node* tool) = nullptr;
  void (*retakeTransformCPStarts)(Node* tool) = nullptr;
  void (*placeTransformCPLevers)() = nullptr;
  // An option node's action (OptionAction, nodes/option_tools.h); false when nobody carries it out.
  bool (*optionNodeAction)(Node* node, int action) = nullptr;

  // --- the tools' handles, the palette of a saved layout, a clip's end, the freehand tool's close ---
  // The handles of a transform tool or of the animation lever, drawn by their render.
  void (*drawToolHandles)(Node* tool, const Matrix& world, const Vec3<float>& scale) = nullptr;
  // The window layout (ui/window_layout) and the palette window of the commands: the code a palette
  // window is saved under, and the palette opened again for a saved code, answered as its window.
  int (*paletteLayoutCode)(const Window* window) = nullptr;
  Window* (*reopenPaletteForLayout)(int code) = nullptr;
  // An animation that does not loop stopped at its end (Anim::stepFrame).
  void (*animStoppedAtEnd)(Node* anim) = nullptr;
  // A panel's close box pressed while the panel shows this node (ui/button's ExitButton).
  void (*leaveToolOfClosedPanel)(Node* shown) = nullptr;

  // --- animation ---
  void (*recordViewpointKeys)(Node* viewpoint) = nullptr;
  void (*deleteViewpointKeysAtCurrentTime)() = nullptr;
  void (*rotateOrientationKeys)(Node* root, Node* node, const Rotation& q) = nullptr;
  void (*transformPositionKeys)(Node* root, Node* node, const Matrix& m) = nullptr;
  Node* (*activeAnim)() = nullptr;
  // The node the open node panel shows (ui/control_panel's nodeControlPanel).
  Node* (*nodePanelNode)() = nullptr;

  // --- script runtime ---
  void (*bindScriptEvents)(Node* node) = nullptr;
  void (*makeEventHandler)(Node* function, const char* eventName) = nullptr;
  void (*resetScriptBindingList)() = nullptr;
  void (*runEventHandler)(Node* function, const double* values, int count) = nullptr;
  void (*compileSceneScripts)() = nullptr;
  bool (*compileScriptsUnder)(Node* root, Node* const* functions, int count, int callable) = nullptr;
  void (*clearCodeLinesWithMissingNodes)() = nullptr;
  void (*prepareScriptFieldTargets)() = nullptr;
  void (*swapScriptCode)() = nullptr;
  // The node calls of script code whose classes live above the script runtime.
  void (*compensatePosition)(Node* compensator, float fraction, Node* part) = nullptr;
  void (*evaluateNikInterpolator)(Node* interpolator, float fraction, Node* part) = nullptr;

  // --- files and network ---
  Ptr<Scene> (*parseSceneText)(const String& text) = nullptr;
  Ptr<Scene> (*readBvhFile)(const String& path, String& error) = nullptr;
  void (*exportPovRayMovie)(int options) = nullptr;
  ViewCamera (*viewCamera)(const Scene& scene) = nullptr;
  void (*exportVrmlX3dScene)(Field* caller, Node* settings) = nullptr;
  bool (*startSocketLayer)() = nullptr;
  bool (*avatarNetSavePermitted)(const Node* avatar) = nullptr;
  bool (*openTextureUrl)(Node* texture) = nullptr;
  void (*showFolderInFileManager)(const String& folder) = nullptr;
  bool (*openInMediaPlayer)(const String& path) = nullptr;
  // A web address from a chat line in the browser (an http or https address, one argument).
  bool (*openInBrowser)(const String& address) = nullptr;
  // The media nodes' open buttons (media/media_files, read by runMediaOpenDialog).
  void (*openPngSequenceDialog)() = nullptr;
  void (*openWaveFileDialog)() = nullptr;
  // The world list of the network settings' panel (ui/control_panel's fetchWorldList).
  bool (*fetchOpenWorlds)(Node& settings, M_<WorldListEntry>& worlds, String& status) = nullptr;
  void (*confirmBeforeJoin)(void (*continuation)()) = nullptr;
  void (*walkFrameStep)(double now) = nullptr;
  void (*sessionFrameStep)(double now) = nullptr;
  void (*liveFormantFrameStep)() = nullptr;
  void (*dragFrameStep)() = nullptr;
  // The open animation panel follows the slider in every frame, before the windows are composited.
  void (*animPanelFrameStep)() = nullptr;
  void (*sendTouchToServer)(Node& sensor) = nullptr;

  // --- the screen recorder and the movie output ---
  void (*pollSoundCapture)() = nullptr;
  void (*captureFrameToRecorder)(int width, const uint32_t* pixels, int pixelsPerRow, int height) = nullptr;
  void (*copyFrameToMovieBuffer)(int pixelsPerRow, int width, int height, const uint32_t* pixels,
                                 void* movieFrameBuffer) = nullptr;
  // An animation with a Video in its video field starts or stops playing.
  void (*videoPlaybackChanged)(Node* anim, bool playing) = nullptr;
  // A pose paste repeats the Video's current frame count times; a pose delete takes count frames out
  // from the first (a negative first: from the current frame).
  void (*repeatVideoFrames)(Node* video, int count) = nullptr;
  void (*eraseVideoFrames)(Node* video, int first, int count) = nullptr;

  // --- the 3D view's press on what the layers above the view own ---
  // The handles of a selected sound node or harmonic patch (their classes are the media layer's):
  // false when the node is of none of those classes; grabbed tells whether a handle was taken.
  bool (*grabMediaNodeHandle)(Node* node, bool perspective, bool& grabbed) = nullptr;
  // The patch-join (merge) tool's click on its hovered edge pair; false when it is not armed or no
  // pair is hovered.
  bool (*patchJoinClick)() = nullptr;
};

extern EditorHooks g_editorHooks;

// Whether the program's main window exists; false while unset. Field handlers
// that repaint panels do nothing before it does.
bool mainWindowCreated();
// Whether an open popup menu lies at (0, 0); false while unset.
bool popupMenuAtOrigin();
void repaintTopWindow();
// Closes the window in which the node is being edited; nothing while no window shows it.
void closeWindowShowingNode(Node* node);
// Closes the recent-files panel when it is open (the shell's closeRecentFilesPanel).
void closeRecentFilesWindow();
// Opens the node's own panel beside the node panel; nothing for a class without one.
void showNodeOwnPanel(Node* node);
void repaintNodePanel();
// Repaints every control panel on the window stack.
void repaintControlPanels();
// Sets the tool bar's toggle pictures from the edit-mode bits and repaints it.
void refreshToolBarToggles();
// Rebuilds the scene-tree rows from the open scene and repaints the scene tree window.
void rebuildSceneTree();
// Takes away the routes whose other end is not listed in the scene tree (the scene tree's
// removeDanglingRoutes; nothing while unset).
void removeRoutesToUnlistedNodes();
// Builds the main window's title again (file name, change mark, selected node).
void refreshWindowTitle();
// Takes a model being edited in place out of that state (the editor's command layer; unset: no model
// is held in place).
void releaseSelectedModelIn();
// The enclosing model of the selected row lowers its in flag while one of its handles is dragged
// (the editor's command layer; unset: nothing).
void lowerSelectedModelIn();
// The frame's window pass: copies every open window over the back buffer, bottom window first.
void compositeWindows();
// The renderer's device goes away: the windows let go of their surfaces.
void releaseWindowSurfaces();
// The renderer's device was made again: every open window gets a surface with its last pixels.
void recreateWindowSurfaces();

// Each works on the colour-code lists of the part that owns the open palette
// window and answers false, changing nothing, when no palette window is open.
bool insertPaletteColorCode();
bool deletePaletteColorCode();
bool setPaletteColorCodeCoords(int coords);
bool setPaletteColorCodeWeight(float weight);
bool setPaletteColorCodeColor(const Color3f& color);
// Shows the colour codes of the selected part again when a palette window is
// open and the selected scene-tree row holds a part.
void refreshPaletteWindowForSelectedPart();

// The visual aids' handle operations of a node whose class leaves them to the aids: show its handles,
// move its grabbed handle to a view point, centre the view on its handle. Unset (no aids): nothing is
// shown or moved, and centring answers false (the node has no centring of its own).
void showNodeAid(Node* node);
void dragNodeHandle(Node* node, const Vec3<float>& viewPoint);
bool centerViewOnNodeHandle(Node* node);
// Rebuilds the control-point aid of the model in the editor's aid scene; nothing without visual aids.
void showModelControlPoints(Node* model);
// The 3D view's hover test of a control point at a view-space point: records it as the hovered point
// and answers true when the mouse is on it; false while unset (no view).
bool hoverControlPoint(int index, Node* patch, const Vec3<float>& viewPoint);
// The 3D view's pick of a model (by triangles or vertices as the edit mode says) and of a Viewpoint
// (by the camera model placed where it stands); nothing while unset (no view).
void pickModel(Node* model, const PickData& pick);
void pickViewpoint(Node* viewpoint, const PickData& pick);
// Draws a Viewpoint's camera body and, while it is selected, its handles; nothing while unset (no
// renderer).
void drawViewpoint(Node* viewpoint, const Matrix& world, const Vec3<float>& scale);
// While the line-drawing tool draws, copies its points into its model's cage line display; nothing
// while unset (no tool).
void refreshDrawnLineDisplay();
// After a new selection in the animation mode: places the animation tools' handles (the 3D view's
// placeAnimationModeHandles; nothing while unset).
void placeAnimationHandles();
// Selects the model's control points inside the view's selection rectangle, as a released rubber
// band does (the modelling commands' pickControlPoints; nothing while unset).
void pickControlPointsOfModel(Node* model);
// One move of the animation lever's drag to the view point (the 3D view's dragAnimLever; nothing
// while unset).
void dragAnimLever(Node* lever, const Vec3<float>& viewPoint);
// The armed creation tool's step for a left press in the 3D view; false while unset or unarmed.
bool creationToolPress(const Vec3<float>& viewPoint, Node*& picked);

// The press on what the layers above the view own (the hooks of the same name): a media node's
// handles (false while unset: no class of the media layer), the patch-join tool's click (false while
// unset).
bool grabMediaNodeHandle(Node* node, bool perspective, bool& grabbed);
bool patchJoinClick();

// The control-point transform tool's operations that live with the editor: the selected points
// re-placed from their starts, the starts taken again, the levers placed; nothing while unset.
void updateTransformCPTool(Node* tool);
void retakeTransformCPStarts(Node* tool);
void placeTransformCPLevers();
// Runs an option node's action; false while unset or when the command does not carry it out.
bool runOptionNodeAction(Node* node, int action);

// Draws the handles of a transform tool or of the animation lever (their render); nothing while unset
// (no renderer).
void drawToolHandles(Node* tool, const Matrix& world, const Vec3<float>& scale);
// The window layout's code of a palette window: -4 when its command opened it, -5 when a colour-coded
// painting mode did; 0 for any other window and while unset (no palette).
int paletteLayoutCode(const Window* window);
// Opens the palette again for a saved layout code (-4: its command; -5: the colour-coded control-point
// painting mode, only while the scene's mode has that bit) and answers its window; none while unset or
// when the code opens nothing.
Window* reopenPaletteForLayout(int code);
// An animation that does not loop stopped at its end: the animation lever recording into it goes back
// to the selected part (nothing while unset).
void animStoppedAtEnd(Node* anim);
// The close box of a panel showing the node: a tool living above the toolkit leaves its work (the
// freehand line tool goes idle and its model is built again); nothing while unset.
void leaveToolOfClosedPanel(Node* shown);

// Records the viewpoint's camera fields as keys at the open animation's current
// time, or removes the viewpoint keys there; nothing when no animation is open.
void recordViewpointKeys(Node* viewpoint);
void deleteViewpointKeysAtCurrentTime();
// When the node's rotation is baked into its geometry with the rotation q above it: the keys of every
// OrientationInterpolator that a script function under root binds to the node's rotation turn to
// match (with D = the node's rotation times q, each key k becomes D^-1 k q). False, turning nothing,
// while unset.
bool rotateOrientationKeys(Node* root, Node* node, const Rotation& q);
// When the node's translation is baked with the matrix m (its translation becomes t x m): the keys of
// every PositionInterpolator that a script function under root binds to the node move with it (each
// key p becomes p x m). Nothing while unset.
void transformPositionKeys(Node* root, Node* node, const Matrix& m);
// The Anim shown in an open control panel (the panel's activeAnim); null while unset or when none is.
Node* activeAnimation();
// The node the node panel shows while it is open; null while it is closed, shows nothing, or unset.
Node* nodePanelShownNode();

// Binds a node's script members (its event-handler functions and the fields the
// runtime drives) to the script runtime; called from the export walk.
void bindScriptEvents(Node* node);
// Compiles the script functions of the scene just read (unset: they stay text).
void compileSceneScripts();
// Compiles the given Function nodes (the first callable of them callable by name) against the named
// nodes under root, so that their words hold those nodes; false when they do not compile or while
// unset.
bool compileScriptsUnder(Node* root, Node* const* functions, int count, int callable);
// Empties the compiled script lines that name nodes no longer listed in the scene tree (the script
// compiler's clearCodeLinesWithMissingNodes; nothing while unset).
void clearCodeLinesNamingMissingNodes();
// While an export prepares its copy: the part fields the script functions write get their model's
// export drivers, as routes into them do (nothing while unset).
void prepareScriptFieldTargets();
// Puts the runtime's spare script code in the place of the compiled code, or the compiled code back
// (the script runtime's swapInSpareScriptCode): a compile in between, for another scene, leaves the
// open scene's code as it was. False while unset.
bool swapScriptCode();
// Makes the function the handler of the named event: it takes the event's name, a void result and
// the parameters the event passes, and does nothing until the scene's scripts are compiled again.
void makeEventHandler(Node* function, const char* eventName);
// Empties the runtime's event bindings before the export walk fills them again.
void resetScriptBindingList();
// Calls a compiled event handler with the event's values (each declared parameter takes the value
// of its position, converted to its type). Nothing when the node is no function, is not compiled
// yet, or while unset; a failing handler is reported once.
void runEventHandler(Node* function, const double* values, int count);
// A script's "C.comp(f, P)": the PosCompensator's range test at the fraction for the part. False,
// doing nothing, while unset; faults throw as the compensator's do.
bool compensatePosition(Node* compensator, float fraction, Node* part);
// A script's "N.calc(f, P)": the NikInterpolator evaluated at the fraction for the part's model.
// False, doing nothing, while unset (no interpolator class is installed).
bool evaluateNikInterpolator(Node* interpolator, float fraction, Node* part);
bool nikInterpolatorInstalled();

// A scene text held in memory as a new Scene (see sceneio/load_scene.h); null
// while unset. Faults throw as the reader's do.
Ptr<Scene> readSceneTextIntoScene(const String& text);
// A BVH motion file as a new scene whose Anim's onFrame function is listed among the script member
// functions; null with the reason in error when it does not read (unset: refused with a reason).
Ptr<Scene> readBvhFileIntoScene(const String& path, String& error);
// Writes the POV-Ray movie files of the open scene.
void exportPovRayMovie(int options);
// The 3D view's camera on the scene; while unset (no view), the identity
// matrix and the defaults of ViewCamera.
ViewCamera viewCamera(const Scene& scene);
// Writes the open scene as VRML97, X3D classic or X3D XML by the settings node's switches.
void exportVrmlX3dScene(Field* caller, Node* settings);
// Prepares the socket layer for the network client; true while unset.
bool startSocketLayer();
// The net-save permission of an AvatarSocket: the netSave value of the last
// WorldInfo of the avatar's own scene file; false while unset (no avatar file
// has been read).
bool avatarNetSavePermitted(const Node* avatar);
// Starts downloading the image of an ImageTexture or TextureEffect of a world opened by its
// address; false while unset (no network client) or when no download was started.
bool openTextureUrl(Node* texture);
// Shows a folder in the desktop's file manager; false while unset.
bool showFolderInFileManager(const String& folder);
// Opens a sound file in the desktop's media player; false while unset (or when it cannot start).
bool playInMediaPlayer(const String& path);
// Opens a web address in the browser; false while unset (or when it cannot start).
bool openWebAddress(const String& address);
// Asks before unsaved work of the open scene is left for a join (the shell's "save ... before
// closing ?" question), then runs the continuation; unset, the continuation runs at once.
void confirmBeforeJoin(void (*continuation)());
// The frame's network steps: walking the own avatar and the land, and polling the session; nothing
// while unset (no network client).
void runWalkFrameStep(double now);
void runSessionFrameStep(double now);
// The frame's sound step after the network steps: the queued live MIDI messages are applied and
// the live formant reshapes its patch; nothing while unset (no sound editing).
void runLiveFormantFrameStep();
// The frame's step of a drag in the 3D view while a mouse button is held there; nothing while unset.
void runDragFrameStep();
// The frame's repaint of the open animation panel; nothing while unset.
void runAnimPanelFrameStep();
// Tells the multi-user server that a named TouchSensor was touched; nothing while unset.
void sendTouchToServer(Node& sensor);

// A frame read back from the back buffer (0xFFRRGGBB pixels, rows from the top) goes to the screen
// recorder, after its sound-capture step, or into the movie's frame buffer; nothing while unset.
void pollSoundCapture();
void captureFrameToRecorder(int width, const uint32_t* pixels, int pixelsPerRow, int height);
void copyFrameToMovieBuffer(int pixelsPerRow, int width, int height, const uint32_t* pixels,
                            void* movieFrameBuffer);
// The video's sound and tone follow an animation with a Video that starts or stops playing; nothing
// while unset.
void videoPlaybackChanged(Node* anim, bool playing);
void repeatVideoFrames(Node* video, int count);
void eraseVideoFrames(Node* video, int first, int count);
