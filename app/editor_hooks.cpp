/*
 * Fills the slots of g_editorHooks and g_animPanelHooks, so that code which knows only the tables
 * can reach windows, animation, media, network and script functions. installEditorHooks writes
 * many slots itself and calls the installers of single subsystems in between; the slots do their
 * work later, when the editor calls them. Many slots pass plain Node pointers, so small lambdas
 * turn them into the concrete class. Most of these test the type and do nothing for another one,
 * while a few cast unchecked and leave the right type to the caller. Globals named inside a lambda
 * are read at each call, not at installation.
 */
#include "app/editor_hooks.h"

#include <vector>

#include "aids/visual_aids.h"
#include "anim/anim.h"
#include "anim/bvh_files.h"
#include "anim/nik_interpolator.h"
#include "anim/pos_compensator.h"
#include "anim/track_bindings.h"
#include "anim/viewpoint_keys.h"
#include "app/current_file.h"
#include "app/context_menus.h"
#include "app/cursors.h"
#include "app/drag_cycle.h"
#include "app/editor_commands.h"
#include "app/file_commands.h"
#include "app/hair_menu_items.h"
#include "app/launchers.h"
#include "app/main_window_proc.h"
#include "app/media_file_actions.h"
#include "app/option_nodes.h"
#include "app/recent_files.h"
#include "app/pose_reduction_commands.h"
#include "app/pose_section_commands.h"
#include "commands/nik_commands.h"
#include "app/timeline_filter_commands.h"
#include "app/tool_bars.h"
#include "app/window_title.h"
#include "commands/anim_control_panel.h"
#include "commands/palette.h"
#include "commands/standard_viewpoints.h"
#include "commands/transform_cp_update.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "media/live_midi.h"
#include "modelling/drawn_line_tool.h"
#include "modelling/hair_region_commands.h"
#include "modelling/line_tools.h"
#include "modelling/patch_merge.h"
#include "modelling/placement_tools.h"
#include "modelling/rectangle_release.h"
#include "media/media_files.h"
#include "media/video_operations.h"
#include "media/sound_node_grabs.h"
#include "media/sound_nodes.h"
#include "media/screen_recorder.h"
#include "media/tone_player.h"
#include "media/video_panel.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/creation_tool_actions.h"
#include "modelling/extrusion_geometry.h"
#include "modelling/patch_conversion.h"
#include "modelling/transform_tool_commands.h"
#include "net/avatar_socket.h"
#include "net/downloaded_content.h"
#include "net/join.h"
#include "net/multi_user_server.h"
#include "net/open_net_file.h"
#include "net/session.h"
#include "net/session_poll.h"
#include "net/walk.h"
#include "net/world_list.h"
#include "nodes/export_conversion.h"
#include "nodes/export_options.h"
#include "nodes/function.h"
#include "nodes/sensors.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/handle_drawing.h"
#include "render/renderer.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/load_scene.h"
#include "sceneio/pov_ray_movie.h"
#include "script/code_buffer.h"
#include "script/compiler.h"
#include "script/event_handlers.h"
#include "script/missing_node_lines.h"
#include "script/scene_scripts.h"
#include "script/words.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/text_cell_commands.h"
#include "ui/tool_bar.h"
#include "ui/window_paint.h"
#include "ui/window_stack.h"
#include "ui/window_surface.h"
#include "nodes/option_tools.h"
#include "view/anim_lever.h"
#include "view/control_point_hover.h"
#include "view/line_drawing_stroke.h"
#include "view/scene_pick.h"
#include "view/tool_handle_drawing.h"
#include "view/transform_handles.h"
#include "view/triangle_pick.h"
#include "view/view_cursor.h"

namespace {

// The camera is a copy: the matrix comes from the given scene, the rest from the view's globals at
// the moment of the call. A caller that keeps it across a resize or a change of projection holds
// old values and has to ask again.
ViewCamera currentViewCamera(const Scene& scene) {
  ViewCamera camera;
  camera.worldToView = worldToViewMatrix(scene);
  camera.eyeDistance = g_eyeDistance;
  camera.width = g_clientWidth;
  camera.height = g_clientHeight;
  camera.perspective = perspectiveView;
  return camera;
}

// What the animation panel draws of the sound and video of its Anim, and its filter.
void installAnimPanelHooks() {
  // The samples are lent, not copied: the pointer leads into the Composition's own buffer and
  // holds only until that buffer changes or the node goes. For another kind of node or an empty
  // buffer the answer is false and both outputs stay as the caller set them, so the result must be
  // tested first.
  g_animPanelHooks.compositionSamples = [](Node* node, const float*& samples, long& count) {
    auto* composition = dynamic_cast<Composition*>(node);
    if (!composition || composition->samples.empty()) return false;
    samples = composition->samples.data();
    count = long(composition->samples.size());
    return true;
  };
  g_animPanelHooks.syncVideoFrame = syncVideoFrameToSlider;
  // The filter is looked up at each call, so one created or replaced after installation is still
  // found.
  g_animPanelHooks.timelineFilter = [] { return g_timelineFilter.get(); };
  g_animPanelHooks.openAnimationMenu = openAnimationMenu;
  // This slot belongs to the shared table, not to the panel's own. It repaints the open panel on a
  // frame step, except while an Anim with video is playing: a stopped Anim with video is painted,
  // and so is a playing one without video.
  g_editorHooks.animPanelFrameStep = [] {
    AnimControlPanel* panel = g_animControlPanel.get();
    if (!panel || !isWindowOpen(panel) || !panel->anim) return;
    if (panel->anim->hasVideo() && panel->anim->play.value) return;
    panel->paint();
  };
}

}  // namespace

// Hooks whose subsystem is not part of the program yet stay unset where doing
// nothing is right (no window or animation is open).
void installEditorHooks() {
  // A reference to the global table, so what the installers called below write through
  // g_editorHooks lands in the same object. When a slot is assigned twice, the later assignment
  // holds.
  EditorHooks& hooks = g_editorHooks;
  hooks.mainWindowCreated = [] { return g_mainWindowCreated; };
  // The window test comes first, so the double-click state is not asked for before the main window
  // has been created.
  hooks.isDoubleClick = [] { return g_mainWindowCreated && isDoubleClickNow(); };
  hooks.popupMenuAtOrigin = [] { return g_openMenu && g_openMenu->x == 0 && g_openMenu->y == 0; };
  hooks.repaintTopWindow = paintTopWindow;
  hooks.repaintNodePanel = paintNodePanel;
  hooks.repaintControlPanels = paintControlPanels;
  hooks.closeWindowShowingNode = closePanelShowingNode;
  hooks.closeRecentFiles = closeRecentFilesPanel;
  // Both steps run for each node: the media panel is offered it whatever its type, then an Anim is
  // also shown in the animation panel.
  hooks.showNodeOwnPanel = [](Node* node) {
    showMediaNodePanel(node);
    if (auto* anim = dynamic_cast<Anim*>(node)) showAnimInPanel(anim);
  };
  installAnimPanelHooks();
  // Both casts must succeed: an interpolator without an Art as its target is not evaluated, and no
  // error is reported.
  hooks.evaluateNikInterpolator = [](Node* node, float fraction, Node* target) {
    auto* interpolator = dynamic_cast<NikInterpolator*>(node);
    auto* part = dynamic_cast<Art*>(target);
    if (interpolator && part) interpolator->prepare(fraction, *part);
  };
  hooks.refreshToolBarToggles = paintToolBarToggles;
  hooks.rebuildSceneTree = refreshSceneTreeRows;
  hooks.compositeWindows = compositeWindowStack;
  hooks.releaseWindowSurfaces = releaseAllWindowSurfaces;
  // The surfaces are made again before the windows are laid out; keep the two calls in this order.
  hooks.recreateWindowSurfaces = [] {
    recreateAllWindowSurfaces();
    layOutWindowsAfterDeviceReset();
  };
  hooks.refreshWindowTitle = showWindowTitle;
  hooks.hoverControlPoint = hoverControlPointHook;
  g_editorHooks.setViewCursor = setWindowCursor;
  installPickHooks();
  hooks.drawViewpoint = [](Node* node, const Matrix& world, const Vec3<float>& scale) {
    if (auto* viewpoint = dynamic_cast<Viewpoint*>(node)) drawViewpointAid(*viewpoint, world, scale);
  };
  installVisualAids();
  installTransformCPHooks();
  installPaletteHooks();
  hooks.drawToolHandles = drawToolNodeHandles;
  hooks.animStoppedAtEnd = resetLeverOfStoppedAnim;
  hooks.leaveToolOfClosedPanel = leaveDrawnLineTool;
  hooks.fetchOpenWorlds = fetchOpenWorldsForPanel;
  hooks.placeAnimationModeHandles = placeAnimationModeHandles;
  // The same pick ends a rubber band drawn over a build in the drag cycle, so a change to
  // pickControlPoints affects both ways in.
  hooks.pickControlPointsOfModel = [](Node* model) {
    if (auto* own = dynamic_cast<Quiltex*>(model)) pickControlPoints(*own);
  };
  hooks.dragAnimLever = [](Node* lever, const Vec3<float>& at) {
    if (auto* own = dynamic_cast<AnimLever*>(lever)) dragAnimLever(*own, at);
  };
  // The sphere, box and lathe tools first, then the NURBS line tool; the armed stroke of a hair
  // lock's regions.
  hooks.creationToolPress = [](const Vec3<float>& at, Node*& picked) {
    // The chain stops at the first tool that takes the press, so the order decides who wins when
    // several could. lockStrokeClick is not given picked, so it cannot report a picked node.
    return placementToolClick(at, picked) || nurbsLineToolClick(at, picked) || drawnLineToolPress(at, picked) ||
           lockStrokeClick(at);
  };
  // The press on what lies above the view: a media node's handles, the merge mode's click on a
  // hovered edge pair (a click on the model's patches).
  hooks.grabMediaNodeHandle = grabSoundNodeHandle;
  hooks.patchJoinClick = mergeModeClick;
  hooks.openPngSequenceDialog = openPngSequenceCommand;
  hooks.openWaveFileDialog = openWaveFileCommand;
  hooks.refreshDrawnLineDisplay = refreshDrawnStrokePreview;
  // The node is dereferenced and cast unchecked: the caller must pass a Viewpoint that is not
  // null.
  hooks.recordViewpointKeys = [](Node* viewpoint) { keyViewpoint(static_cast<Viewpoint&>(*viewpoint)); };
  hooks.deleteViewpointKeysAtCurrentTime = deleteViewpointKeysOfCurrentTime;
  hooks.rotateOrientationKeys = rotateOrientationKeysUnder;
  hooks.transformPositionKeys = transformPositionKeysUnder;
  hooks.activeAnim = [] { return static_cast<Node*>(activeAnim()); };
  // A closed panel answers null even if it still holds the node it showed last, so callers see
  // only a node that is on display.
  hooks.nodePanelNode = [] {
    return nodeControlPanel && isWindowOpen(nodeControlPanel.get()) ? nodeControlPanel->shownNode.get() : nullptr;
  };
  hooks.parseSceneText = parseSceneText;
  // Only a scene that was really read is listed on the frame. After a failure the null pointer
  // goes back to the caller, together with whatever the reader put in error.
  hooks.readBvhFile = [](const String& path, String& error) {
    Ptr<Scene> scene = readBvhFile(path, error);
    if (scene) listBvhOnFrame(*scene);
    return scene;
  };
  hooks.compileSceneScripts = [] { compileSceneScriptFunctions(); };
  // Each family of option nodes answers whether the action was its own.
  hooks.optionNodeAction = [](Node* node, int action) {
    // The first family that answers true ends the search. A new family must therefore return false
    // for nodes that are not its own, or those after it never get their actions.
    return runHairToolAction(node, action) || runTimelineFilterAction(node, action) ||
           runPatchConversionAction(node, action) || runPoseReductionAction(node, action) ||
           runCreationToolAction(node, action) || runFloorHeightAction(node, action) ||
           runExtrudeAction(node, action) || runTransformObjAction(node, action) ||
           runPoseSectionAction(node, action) || runPartNikAction(node, action);
  };
  hooks.makeEventHandler = [](Node* function, const char* eventName) {
    if (auto* handler = dynamic_cast<Function*>(function)) bindEventHandler(*handler, eventName);
  };
  hooks.runEventHandler = [](Node* function, const double* values, int count) {
    if (auto* handler = dynamic_cast<Function*>(function)) callEventHandler(*handler, values, count);
  };
  // The list keeps the order of nodes and drops null entries and nodes of other types: five nodes
  // with Functions at places 1 and 3 give a list of those two. The compiler is called even when
  // the list is empty.
  hooks.compileScriptsUnder = [](Node* root, Node* const* nodes, int count, int callable) {
    std::vector<Function*> functions;
    for (int i = 0; i < count; ++i)
      if (auto* function = dynamic_cast<Function*>(nodes[i])) functions.push_back(function);
    return compileAllScripts(functions, nullptr, callable, root);
  };
  hooks.clearCodeLinesWithMissingNodes = [] { clearCodeLinesWithMissingNodes(); };
  hooks.prepareScriptFieldTargets = prepareExportFieldWordTargets;
  hooks.swapScriptCode = swapInSpareScriptCode;
  hooks.bindScriptEvents = bindExportEventHandlers;
  hooks.resetScriptBindingList = resetExportBindings;
  hooks.removeDanglingRoutes = removeDanglingRoutes;
  // Unlike the interpolator hook above, neither cast is checked: compensator must be a
  // PosCompensator and part an Art, both not null.
  hooks.compensatePosition = [](Node* compensator, float fraction, Node* part) {
    static_cast<PosCompensator*>(compensator)->comp(fraction, *static_cast<Art*>(part));
  };
  hooks.startSocketLayer = startWinSock;
  hooks.avatarNetSavePermitted = avatarSaveable;
  hooks.openTextureUrl = openTextureDownload;
  hooks.confirmBeforeJoin = confirmCloseThen;
  // Walking goes on without the settings node, with a land offset of 0.
  hooks.walkFrameStep = [](double now) {
    auto* settings = dynamic_cast<OpenNetFile*>(g_openNetFile.get());
    if (joinedWithServer) moveOwnAvatar(now, settings ? settings->landOffset.value : 0.0f);
  };
  // Polling needs the settings themselves, as pollSession takes them by reference, so without them
  // the step is skipped even while connected.
  hooks.sessionFrameStep = [](double now) {
    auto* settings = dynamic_cast<OpenNetFile*>(g_openNetFile.get());
    if (sessionConnected && settings) pollSession(*settings, now);
  };
  hooks.liveFormantFrameStep = liveMidiFrameStep;
  // The pointer is sampled afresh for each step. dragMouseMove returns at once when the view is
  // not captured or the pointer stands where the last step left it, so calling this on idle frames
  // changes nothing.
  hooks.dragFrameStep = [] { dragMouseMove(pointerNow()); };
  hooks.pollSoundCapture = captureSoundBlocks;
  hooks.captureFrameToRecorder = captureFrameToRing;
  hooks.copyFrameToMovieBuffer = copyFrameToBuffer;
  hooks.videoPlaybackChanged = followVideoPlayback;
  hooks.repeatVideoFrames = [](Node* node, int count) {
    if (auto* video = dynamic_cast<Video*>(node)) repeatVideoFrame(*video, video->currentFrame, count);
  };
  // A negative first stands for the current frame: with frame 12 current, first -1 and count 3
  // start the erasing at 12, while first 0 starts it at frame 0.
  hooks.eraseVideoFrames = [](Node* node, int first, int count) {
    if (auto* video = dynamic_cast<Video*>(node)) eraseVideoFrames(*video, first < 0 ? video->currentFrame : first, count);
  };
  // The cast is unchecked, so only a TouchSensor may be passed.
  hooks.sendTouchToServer = [](Node& sensor) { sendNetEvent(static_cast<TouchSensor&>(sensor)); };
  hooks.openInMediaPlayer = openInMediaPlayer;
  hooks.openInBrowser = [](const String& address) {
    return openInBrowser(address, settingsNode ? settingsNode->htmlBrowser.value : String());
  };
  hooks.showFolderInFileManager = [](const String& folder) { openInFileManager(folder); };
  // The int argument is ignored; the export gets a default PovRayFrames, and without a scene
  // nothing happens.
  hooks.exportPovRayMovie = [](int) {
    if (currentScene) exportPovRayMovie(*currentScene, g_currentFilePath, PovRayFrames{});
  };
  hooks.viewCamera = currentViewCamera;
  // The Field argument is unused: the options node alone decides, and one that is not an
  // ExportVrmlX3d exports nothing.
  hooks.exportVrmlX3dScene = [](Field*, Node* options) {
    if (auto* exportOptions = dynamic_cast<ExportVrmlX3d*>(options))
      exportVrmlX3d(*exportOptions, g_currentFilePath);
  };
  // Runs last, so a slot it sets replaces the same slot set above.
  installEditorCommandServices();
}
