#include "app/tool_bar_menus.h"

#include "app/current_file.h"
#include "app/editor_commands.h"
#include "app/file_commands.h"
#include "app/import_actions.h"
#include "app/model_files.h"
#include "app/net_commands.h"
#include "commands/panel_openers.h"
#include "core/debug_log.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "modelling/command_stand_ins.h"
#include "nodes/search_links.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/cpp_export.h"
#include "sceneio/mesh_arrays.h"
#include "sceneio/obj_export.h"
#include "ui/input_state.h"
#include "ui/menu.h"
#include "ui/window.h"

namespace {

struct Picture {
  int x, y, width, height;
};

// The tool bars' pictures of the same commands.
constexpr Picture kHelpPicture{288, 48, 24, 24};
constexpr Picture kFilePicture{240, 281, 24, 24};
constexpr Picture kSavePicture{354, 0, 24, 24};
constexpr Picture kWebPicture{378, 0, 24, 24};

// The node type's own picture.
Picture pictureOf(const Node& node) {
  const NodeTypeDeclaration* d = g_nodeTypeDeclarations[node.typeId()];
  return {d->iconX, d->iconY, d->iconWidth, d->iconHeight};
}

// An entry whose command is not part of this version: choosing it closes the menus and logs one line.
class UnavailableMenuItem : public MenuItem {
 public:
  UnavailableMenuItem(Menu* menu, const char* command, const String& caption)
      : MenuItem(menu, caption), command_(command) {}
  UnavailableMenuItem(Menu* menu, const char* command, const Picture& picture, const String& caption)
      : MenuItem(menu, caption, picture.width, picture.height, picture.x, picture.y), command_(command) {}
  // Closing the menus deletes this item, so the command's name is taken first.
  void act() override {
    const char* command = command_;
    closeMenusForCommand();
    logCommandNotAvailable(command);
  }

 private:
  const char* command_;
};

void add(Menu& menu, Command command, const char* caption) {
  menu.items.append(new MenuItem_(command, &menu, caption));
}

void addWithPicture(Menu& menu, Command command, const Picture& picture, const String& caption) {
  menu.items.append(
      new MenuItem_(command, &menu, picture.width, picture.height, picture.x, picture.y, caption));
}

void addUnavailable(Menu& menu, const char* command, const char* caption) {
  menu.items.append(new UnavailableMenuItem(&menu, command, caption));
}

void exportObjCommand() {
  if (currentScene) exportObj(*currentScene, g_currentFilePath);
}

void exportMeshArraysCommand() {
  if (currentScene) exportMeshArrays(*currentScene, g_currentFilePath);
}

void exportScriptBindCommand() { exportScriptBind(g_currentFilePath); }

void addImportItems(Menu& menu) {
  addUnavailable(menu, "importAvatarCommand", "avatar studio file");
  add(menu, importAnimNodesCommand, "Anim nodes from file");
  add(menu, importAnimNodesRecalcCommand, "anim nodes & recalc");
  add(menu, importAllNodesCommand, "all nodes from file");
  add(menu, importBuildNodesCommand, "build nodes");
  add(menu, importPivotPointsCommand, "pivotPoints");
  add(menu, importPivotPointDistancesCommand, "pivotPoint distances");
  if (auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny()))
    addWithPicture(menu, importShapeCommand, pictureOf(*part), String("to Part ") + part->name);
}

void addExportItems(Menu& menu) {
  add(menu, openMovieExport, "movie");
  add(menu, exportObjCommand, "obj");
  add(menu, exportMeshArraysCommand, "json");
  add(menu, openVrmlX3dExport, "vrml/x3d");
  add(menu, exportScriptBindCommand, "cpp node bind");
  if (auto* part = dynamic_cast<Art*>(selectedNodeIfAny()))
    addWithPicture(menu, savePartAsCommand, pictureOf(*part), String("from Part ") + part->name);
}

void addRecentFileItems(Menu& menu) {
  if (!settingsNode) return;
  const M_<String>& files = settingsNode->file.value;
  for (int i = 0; i < files.count; ++i)
    menu.items.append(new MenuItem_int(openRecentFileCommand, &i, &menu, fileNameOf(files.data[i])));
}

BranchMenuItem* newBranch(Menu& menu, const char* caption) {
  return new BranchMenuItem(&menu, caption);
}

BranchMenuItem* newBranchWithPicture(Menu& menu, const Picture& picture, const char* caption) {
  return new BranchMenuItem(&menu, picture.width, picture.height, picture.x, picture.y, caption);
}

// A fresh popup that survives the tool-bar press that opens it, with the given corner at the mouse.
enum class Corner { topLeft, topRight, bottomRight };

void openAtMouse(void (*addItems)(Menu&), Corner corner) {
  Menu* menu = new Menu;
  setOpenMenu(menu);
  g_keepMenuOpen = true;
  addItems(*menu);
  menu->layout();
  menu->x = g_mousePosition.x - (corner == Corner::topLeft ? 0 : menu->width);
  menu->y = g_mousePosition.y - (corner == Corner::bottomRight ? menu->height : 0);
}

}  // namespace

void addHelpMenuItems(Menu& menu) {
  addWithPicture(menu, openTutorialPage, kHelpPicture, String(g_tutorialPageAddress) + " (tutorials) (F1)");
  add(menu, aboutBox, "about quiltex3d");
  menu.items.append(new Seperator(&menu));
}

void addFileMenuItems(Menu& menu) {
  BranchMenuItem* import = newBranchWithPicture(menu, kFilePicture, "import");
  addImportItems(*import->subMenu);
  menu.items.append(import);
  BranchMenuItem* exports = newBranchWithPicture(menu, kFilePicture, "export");
  addExportItems(*exports->subMenu);
  menu.items.append(exports);
  BranchMenuItem* recent = newBranch(menu, "recent files");
  addRecentFileItems(*recent->subMenu);
  menu.items.append(recent);
  addWithPicture(menu, openModelFileCommand, kFilePicture, "open    (Ctrl O)");
  addWithPicture(menu, openNetFileCommand, kWebPicture, "open from web");
  addWithPicture(menu, saveCommand, kSavePicture, "save    (Ctrl S)");
  add(menu, saveAsCommand, "save as (Ctrl A)");
  addWithPicture(menu, newSceneCommand, kFilePicture, "new     (Ctrl N)");
}

void addPatchMenuItems(Menu& menu) {
  if (dynamic_cast<NurbsLine*>(selectedNodeIfAny()))
    addUnavailable(menu, "convertLinesToHair", "convert lines to hair");
  addUnavailable(menu, "subdividePatches", "subdive patches");
  addUnavailable(menu, "createDoubleSurface", "create double surface");
  addUnavailable(menu, "filletDoubleSurfaceEdge", "fillet double surface edge");
  addUnavailable(menu, "rotateControlStaves", "rotate control staves");
  addUnavailable(menu, "rotateUvPoints90", "rotate uv points 90");
  addUnavailable(menu, "alignSelectedPoints", "align selecteded points (Shift A)");
  addUnavailable(menu, "toggleMeshVisibility", "hide/show mesh");
  add(menu, pasteControlColumn, "paste control column");
  addUnavailable(menu, "transferSelectedPoints", "transfer selected points");
  addUnavailable(menu, "pasteControlPoints", "paste control points");
  addUnavailable(menu, "addRadicalPatch", "radical patch");
  addUnavailable(menu, "addSmoothingPatch", "smoothing patch");
  addUnavailable(menu, "deleteSelectedPatches", "delete selected patches");
  addUnavailable(menu, "deletePolysForSelectedPatches", "delete polies for selected patches");
  add(menu, generatePoliesForSelectedPatches, "generate polies for selected patches (Ctrl F4)");
}

void openHelpMenu() {
  openAtMouse(addHelpMenuItems, Corner::topRight);
}

void openFileMenu() {
  openAtMouse(addFileMenuItems, Corner::topLeft);
}

void openPatchMenu() {
  openAtMouse(addPatchMenuItems, Corner::bottomRight);
}
