/*
 * Fills and opens the popup menus of the tool bars. Each opener passes an item-adding function and
 * a corner to openAtMouse, which makes the menu the open one, has it filled, lays it out and only
 * then places it. Some entries depend on the selected node at the moment of opening, so the
 * contents are built anew each time. The file menu nests its import, export and recent-file
 * entries in branches whose sub-menus are filled by separate helpers.
 */
#include "app/tool_bar_menus.h"

#include "app/current_file.h"
#include "app/editor_commands.h"
#include "app/file_commands.h"
#include "app/import_actions.h"
#include "app/model_files.h"
#include "app/net_commands.h"
#include "commands/edit_modes.h"
#include "commands/panel_openers.h"
#include "core/debug_log.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "modelling/editing_commands.h"
#include "modelling/double_surface.h"
#include "modelling/patch_commands.h"
#include "modelling/patch_line_conversion.h"
#include "modelling/patch_mid_point_commands.h"
#include "modelling/patch_net_commands.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/surface_binding_commands.h"
#include "nodes/search_links.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/cpp_export.h"
#include "sceneio/mesh_arrays.h"
#include "sceneio/obj_export.h"
#include "ui/input_state.h"
#include "ui/menu.h"
#include "ui/menu_entries.h"
#include "ui/window.h"

namespace {

// The tool bars' pictures of the same commands.
constexpr MenuPicture kHelpPicture{288, 48, 24, 24};
// The numbers are x, y, width and height in the picture sheet. They repeat the fileMenu entry of
// tool_bars.cpp (240, 281), so a moved picture has to be changed in both places.
constexpr MenuPicture kFilePicture{240, 281, 24, 24};
constexpr MenuPicture kSavePicture{354, 0, 24, 24};
constexpr MenuPicture kWebPicture{378, 0, 24, 24};

// The node type's own picture.
MenuPicture pictureOf(const Node& node) {
  // The type id is used directly as the index, so the node's type must have a declaration in the
  // table.
  const NodeTypeDeclaration* d = g_nodeTypeDeclarations[node.typeId()];
  return {d->iconX, d->iconY, d->iconWidth, d->iconHeight};
}

void exportObjCommand() {
  if (currentScene) exportObj(*currentScene, g_currentFilePath);
}

void exportMeshArraysCommand() {
  if (currentScene) exportMeshArrays(*currentScene, g_currentFilePath);
}

void exportScriptBindCommand() {
  // Unlike the two exports above, this one takes no scene and so runs without checking for one.
  exportScriptBind(g_currentFilePath);
}

void addImportItems(Menu& menu) {
  addMenuItem(menu, importAvatarCommand, "avatar studio file");
  addMenuItem(menu, importAnimNodesCommand, "Anim nodes from file");
  addMenuItem(menu, importAnimNodesRecalcCommand, "anim nodes & recalc");
  addMenuItem(menu, importAllNodesCommand, "all nodes from file");
  addMenuItem(menu, importBuildNodesCommand, "build nodes");
  addMenuItem(menu, importPivotPointsCommand, "pivotPoints");
  addMenuItem(menu, importPivotPointDistancesCommand, "pivotPoint distances");
  // The entry exists only while an ImmediatePart is selected; with no selection the cast gives
  // null and it is left out. The command is not handed the part, which serves here only for the
  // picture and the label.
  if (auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny()))
    addMenuItem(menu, importShapeCommand, pictureOf(*part), String("to Part ") + part->name);
}

void addExportItems(Menu& menu) {
  addMenuItem(menu, openMovieExport, "movie");
  addMenuItem(menu, exportObjCommand, "obj");
  addMenuItem(menu, exportMeshArraysCommand, "json");
  addMenuItem(menu, openVrmlX3dExport, "vrml/x3d");
  addMenuItem(menu, exportScriptBindCommand, "cpp node bind");
  // This accepts an Art where the import entry asks for an ImmediatePart, so the two entries need
  // not appear together.
  if (auto* part = dynamic_cast<Art*>(selectedNodeIfAny()))
    addMenuItem(menu, savePartAsCommand, pictureOf(*part), String("from Part ") + part->name);
}

void addRecentFileItems(Menu& menu) {
  // Without a settings node the "recent files" branch stays in the menu but has no items.
  if (!settingsNode) return;
  const M_<String>& files = settingsNode->file.value;
  for (int i = 0; i < files.count; ++i)
    menu.items.append(new MenuItem_int(openRecentFileCommand, &i, &menu, fileNameOf(files.data[i])));
}

// A fresh popup that survives the tool-bar press that opens it, with the given corner at the mouse.
enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

// The function pointer fixes the form of the item adders: they take the menu and nothing else, so
// what they need beyond it comes from globals.
void openAtMouse(void (*addItems)(Menu&), Corner corner) {
  Menu* menu = new Menu;
  setOpenMenu(menu);
  g_keepMenuOpen = true;
  addItems(*menu);
  // Layout has to follow the filling and precede the placing, because the width and height used
  // below depend on the items.
  menu->layout();
  const bool left = corner == Corner::topLeft || corner == Corner::bottomLeft;
  const bool bottom = corner == Corner::bottomLeft || corner == Corner::bottomRight;
  // For a menu 120 wide and 200 high with the mouse at (500, 300), topLeft places it at (500,
  // 300), topRight at (380, 300), bottomLeft at (500, 100) and bottomRight at (380, 100).
  menu->placeAt(g_mousePosition.x - (left ? 0 : menu->width), g_mousePosition.y - (bottom ? menu->height : 0));
}

}  // namespace

void addHelpMenuItems(Menu& menu) {
  addMenuItem(menu, openTutorialPage, kHelpPicture, String(g_tutorialPageAddress) + " (tutorials) (F1)");
  addMenuItem(menu, aboutBox, "about quiltex3d");
  addSeparator(menu);
}

void addFileMenuItems(Menu& menu) {
  addImportItems(*addBranch(menu, kFilePicture, "import")->subMenu);
  addExportItems(*addBranch(menu, kFilePicture, "export")->subMenu);
  addRecentFileItems(*addBranch(menu, "recent files")->subMenu);
  addMenuItem(menu, openModelFileCommand, kFilePicture, "open    (Ctrl O)");
  addMenuItem(menu, openNetFileCommand, kWebPicture, "open from web");
  addMenuItem(menu, saveCommand, kSavePicture, "save    (Ctrl S)");
  addMenuItem(menu, saveAsCommand, "save as (Ctrl A)");
  addMenuItem(menu, newSceneCommand, kFilePicture, "new     (Ctrl N)");
}

void addPatchMenuItems(Menu& menu) {
  // This entry comes first when present and makes the menu one item taller; the bottom corner
  // still meets the mouse, since the height is read after filling.
  if (dynamic_cast<NurbsLine*>(selectedNodeIfAny()))
    addMenuItem(menu, convertLinesToHairCommand, "convert lines to hair");
  addMenuItem(menu, subdividePatchesCommand, "subdive patches");
  addMenuItem(menu, createDoubleSurfaceCommand, "create double surface");
  addMenuItem(menu, filletDoubleSurfaceEdge, "fillet double surface edge");
  addMenuItem(menu, rotateControlStavesCommand, "rotate control staves");
  addMenuItem(menu, rotateUv90Command, "rotate uv points 90");
  addMenuItem(menu, alignSelectedPoints, "align selecteded points (Shift A)");
  addMenuItem(menu, toggleHideMesh, "hide/show mesh");
  addMenuItem(menu, pasteControlColumn, "paste control column");
  addMenuItem(menu, transferSelectedPointsCommand, "transfer selected points");
  addMenuItem(menu, pasteControlPointsCommand, "paste control points");
  addMenuItem(menu, addRadicalPatch, "radical patch");
  addMenuItem(menu, addSmoothingPatch, "smoothing patch");
  addMenuItem(menu, deleteSelectedPatches, "delete selected patches");
  addMenuItem(menu, deletePolysForSelectedPatches, "delete polies for selected patches");
  addMenuItem(menu, generatePoliesForSelectedPatches, "generate polies for selected patches (Ctrl F4)");
}

void buildF10Menu() {
  // The menu extends up and to the right of the mouse.
  openAtMouse(addPolyEditMenuItems, Corner::bottomLeft);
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
