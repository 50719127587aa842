/*
 * Builds the context menu of the selected row of the scene tree. buildSceneTreeMenu first extends
 * the allowed-types lists with the PROTO types, then adds the paste branch, the delete entry and
 * the entries that depend on the node's class. The paste branch covers positions beside the node,
 * described by the parent's field, and the node's own fields. Commands started from a position
 * entry find the place through g_menuSlotNode and g_menuSlotField, so these are set while the menu
 * is built. Entries hold commands and numbers, and most commands look up the selected node
 * themselves when they run.
 */
#include "app/scene_tree_context_menu.h"

#include "anim/accelerators.h"
#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/path_tracks.h"
#include "anim/tracks.h"
#include "app/anim_export.h"
#include "app/context_menus.h"
#include "app/field_element_commands.h"
#include "app/global_objects.h"
#include "app/file_commands.h"
#include "app/hair_menu_items.h"
#include "app/import_actions.h"
#include "app/coord_interpolator_output.h"
#include "app/morphed_patch_files.h"
#include "app/movie_output.h"
#include "app/media_file_actions.h"
#include "app/patch_command_bindings.h"
#include "app/pose_reduction_commands.h"
#include "builds/bendy_lathe.h"
#include "builds/bezier_lathe_build.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/group_build.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "builds/subdivision_build.h"
#include "effects/bezier_patch.h"
#include "commands/bone_lathes.h"
#include "commands/compile_transform_commands.h"
#include "commands/palette.h"
#include "commands/panel_openers.h"
#include "commands/pose_commands.h"
#include "commands/pose_reduction.h"
#include "commands/part_conversions.h"
#include "commands/scene_tree_commands.h"
#include "commands/track_conversions.h"
#include "commands/undo_redo.h"
#include "commands/vrml_model_conversion.h"
#include "core/field.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "media/sound_nodes.h"
#include "media/video_operations.h"
#include "model/art.h"
#include "model/morpher.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "modelling/bezier_patch_tools.h"
#include "modelling/build_transform_commands.h"
#include "modelling/cage_visibility.h"
#include "modelling/color_patch_conversion.h"
#include "modelling/control_column_commands.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/patch_commands.h"
#include "modelling/patch_conversion.h"
#include "modelling/patch_copies.h"
#include "modelling/patch_line_conversion.h"
#include "modelling/patch_membership_commands.h"
#include "modelling/patch_mid_point_commands.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/patch_mirroring.h"
#include "modelling/patch_net_commands.h"
#include "modelling/subdivision_cage_edits.h"
#include "nodes/build.h"
#include "nodes/ec2.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "nodes/proto_declare.h"
#include "nodes/sensors.h"
#include "nodes/shape.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/import_scene.h"
#include "ui/menu_entries.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_refresh.h"
#include "ui/text_cell_commands.h"
#include "view/curve_point_inserts.h"

namespace {

// "change formant key": the selected MidiFormant's pitches two semitones up.
void changeFormantKey() {
  if (auto* formant = dynamic_cast<MidiFormant*>(selectedNodeIfAny()))
    for (int& pitch : formant->pitch.value) pitch += 2;
}

// The numbers are x, y, width and height, in the order in which pictureOfType fills a MenuPicture
// from a type declaration.
constexpr MenuPicture kCopyPicture{176, 176, 16, 16};
constexpr MenuPicture kPastePicture{16, 192, 16, 16};
constexpr MenuPicture kDeletePicture{0, 192, 16, 16};
constexpr MenuPicture kNewPicture{464, 128, 16, 16};
constexpr MenuPicture kImportPicture{464, 80, 16, 16};

// The row must lie within sceneTreeRows, as there is no check here. The pointer is borrowed from
// the row, which holds the reference.
Node* rowNode(int row) {
  return sceneTreeRows[unsigned(row)].node.get();
}

// SFNode holds a single node and MFNode a list of nodes; the paste entries make sense for no other
// field type.
bool isNodeField(const Field& field) {
  return field.typeCode() == SFNode || field.typeCode() == MFNode;
}

// Types from builtInTypeCount on are declared by PROTOs in the scene and have no declaration with
// a picture, so they show the picture of ProtoInstance. Negative numbers and numbers past the
// declaration table take the same way out, which keeps the index below within the table.
MenuPicture pictureOfType(int type) {
  if (type >= builtInTypeCount || type < 0 || type >= nodeTypeDeclarationCount)
    type = int(NodeTypeId::ProtoInstance);
  const NodeTypeDeclaration& d = *g_nodeTypeDeclarations[type];
  return {d.iconX, d.iconY, d.iconWidth, d.iconHeight};
}

// Unlike the pictures, names exist for PROTO types too, because nodeTypeNames goes on past the
// built-in types. A number outside the list gives "?".
String typeName(int type) {
  return type >= 0 && type < nodeTypeNames.count ? nodeTypeNames[unsigned(type)] : String("?");
}

// The node whose rows were copied last, when there is something to paste.
Node* clipboardNode() {
  // Row 0 counts as nothing copied, and so does a copied row that lies past the end because the
  // tree has become shorter since.
  if (copiedRow <= 0 || copiedRow >= sceneTreeRows.count) return nullptr;
  return sceneTreeClipboardNode();
}

// ---------------------------------------------------------------------------------------------
// The pieces of a field or position sub-menu

void addNewTypeItems(Menu& menu, const Field& field, const Properties& properties, int value,
                     void (*command)(int, int)) {
  // The branch is made after this test, so a field that takes no new nodes or lists no types gets
  // no empty "new" branch.
  if ((properties.flags & BLOCK_NEW) || !isNodeField(field) || properties.promptNode.count == 0) return;
  Menu& types = *addBranch(menu, kNewPicture, "new")->subMenu;
  for (int type : properties.promptNode) {
    const MenuPicture p = pictureOfType(type);
    // The constructor takes the size before the position, while a MenuPicture has the position
    // first. The command receives the field index and the type number, in that order.
    types.items.append(
        new MenuItem_int_int(command, value, type, &types, p.width, p.height, p.x, p.y, typeName(type)));
  }
}

// Offers to use the copied node itself at a second place. USE refers to a node by its DEF name, so
// an unnamed node is not offered.
void addUseItem(Menu& menu, const Field& field, const Properties& properties, int value,
                void (*command)(int)) {
  if ((properties.flags & BLOCK_USE) || !isNodeField(field)) return;
  Node* copied = clipboardNode();
  if (!copied || copied->name.length() == 0) return;
  for (int type : properties.promptNode)
    if (type == copied->typeId()) {
      menu.items.append(new MenuItem_int(command, &value, &menu, String("USE ") + copied->name));
      // One entry is enough, so the search ends at the first matching type.
      return;
    }
}

// One entry per allowed type equal to the copied node's type.
void addClipboardItems(Menu& menu, const Field& field, const Properties& properties, int value,
                       void (*command)(int), const char* caption) {
  // BLOCK_NEW rules out copies and moves as well as new nodes, while a USE has the separate flag
  // BLOCK_USE.
  if ((properties.flags & BLOCK_NEW) || !isNodeField(field)) return;
  Node* copied = clipboardNode();
  if (!copied) return;
  // The type numbers must be equal: a copied node whose class merely derives from an allowed type
  // is not offered.
  for (int type : properties.promptNode)
    if (type == copied->typeId()) menu.items.append(new MenuItem_int(command, &value, &menu, caption));
}

void addCopyOfItems(Menu& menu, const Field& field, const Properties& properties, int value,
                    void (*command)(int)) {
  addClipboardItems(menu, field, properties, value, command, "copy of");
}

void addMoveItems(Menu& menu, const Field& field, const Properties& properties, int value,
                  void (*command)(int)) {
  addClipboardItems(menu, field, properties, value, command, "move");
}

// Interface fields of the same type that agree with the field in being writable or in being readable.
bool bindsToInterface(const Field& field, const Properties& own, const Field& other,
                      const Properties& theirs) {
  // The value types must be equal, then one matching flag is enough. A field with neither flag
  // agrees with one that is just UNWRITEABLE, as both are readable, but not with one that has both
  // flags.
  if (field.typeCode() != other.typeCode()) return false;
  return (own.flags & UNWRITEABLE) == (theirs.flags & UNWRITEABLE) ||
         (own.flags & UNREADABLE) == (theirs.flags & UNREADABLE);
}

// The interface's DEF name; an unnamed one goes by the name of the PROTO type it declares.
String interfaceName(Node& interface) {
  if (interface.name.length()) return interface.name;
  // An interface is found by its address among the PROTO types, which start at builtInTypeCount;
  // the same index then gives the name. An interface that is not in the table returns its empty
  // name.
  for (int type = builtInTypeCount; type < nodeTypeTable.count && type < nodeTypeNames.count; ++type)
    if (nodeTypeTable[unsigned(type)].get() == &interface) return nodeTypeNames[unsigned(type)];
  return interface.name;
}

bool isFieldNamed(Node& node, int fieldIndex, const char* name) {
  return node.propertiesAt(fieldIndex).name == name;
}

// The two tests are independent, so a field that passes both gets two import branches. A
// GestureGroup takes animation nodes but gets no "all nodes" entry.
void addFieldImportItems(Menu& menu, Node& node, int fieldIndex) {
  const Field& field = *node.field(fieldIndex);
  if (dynamic_cast<Progenitor*>(&node) && field.typeCode() == MFNode) {
    Menu& import = *addBranch(menu, kImportPicture, "import")->subMenu;
    addMenuItem(import, importAnimNodesCommand, "Anim nodes from file");
    addMenuItem(import, importAnimNodesRecalcCommand, "Anim nodes & recalc");
    if (!dynamic_cast<GestureGroup*>(&node))
      addMenuItem(import, importAllNodesCommand, "all nodes from file");
  }
  if ((dynamic_cast<Quiltex*>(&node) || dynamic_cast<GroupBuild*>(&node)) && field.typeCode() == MFNode &&
      isFieldNamed(node, fieldIndex, "build")) {
    Menu& import = *addBranch(menu, kImportPicture, "import")->subMenu;
    addMenuItem(import, importBuildNodesCommand, "Build nodes from file");
  }
}

// Chooses by the name of the parent's field: "build" takes Build nodes, "children" takes scene
// nodes, and a field of another name gets no import. The GestureGroup test reads g_menuSlotNode,
// so buildPasteMenu has to set that before it builds a position menu.
void addPositionImportItems(Menu& menu, const Properties& slot, int value, const PositionCommands& imports) {
  if (slot.name == "build") {
    Menu& import = *addBranch(menu, kImportPicture, "import")->subMenu;
    import.items.append(new MenuItem_int(imports.importBuild, &value, &import, "Build nodes from file"));
  } else if (slot.name == "children") {
    Menu& import = *addBranch(menu, kImportPicture, "import")->subMenu;
    if (!dynamic_cast<GestureGroup*>(g_menuSlotNode.get()))
      import.items.append(new MenuItem_int(imports.importAll, &value, &import, "all nodes from file"));
    import.items.append(new MenuItem_int(imports.importAnim, &value, &import, "Anim nodes from file"));
  }
}

// ---------------------------------------------------------------------------------------------
// PROTO types offered while the menu is built

// Restores the allowed-types lists it extended, the latest first (the parent and the selected node
// may share one list), when it goes out of scope.
class PromptListRestore {
 public:
  // Takes down the length of the list from before the PROTO types were added. A node that is not a
  // Progenitor leaves saved at -1 and gets no entry.
  void extend(Node* node) {
    int saved = -1;
    addProtoTypesToChildTypes(node, saved);
    if (saved >= 0) entries_.append({&childPromptList(*node), saved});
  }
  ~PromptListRestore() {
    // Suppose two nodes share a list of 5 types and 2 PROTO types are added. The first extend
    // saves 5, the second finds nothing to add and saves 7. Going backwards resizes to 7 and then
    // to 5; going forwards would leave the 2 added types in the list.
    for (int i = entries_.count - 1; i >= 0; --i) entries_.data[i].list->resize(entries_.data[i].count);
  }
  // The reference cast throws for a node that is not a Progenitor, so callers have to test that
  // first, as addProtoTypesToChildTypes does.
  static M_<int>& childPromptList(Node& node) {
    auto& group = dynamic_cast<Progenitor&>(node);
    return node.propertiesAt(node.fieldIndex(group.childrenField)).promptNode;
  }

 private:
  struct Entry {
    // Points at the list inside the node's properties and does not own it. The list must stay at
    // its address until the destructor has run.
    M_<int>* list;
    int count;
  };
  M_<Entry> entries_;
};

// ---------------------------------------------------------------------------------------------
// Paste

// A node field the tree shows that keeps its value: events hold no nodes to paste into.
bool holdsNodes(Node& node, int fieldIndex) {
  // A field with none of the event flags passes, and so does one with all of them, which keeps a
  // value besides taking and sending events. With just some of the flags it is a pure event and is
  // left out.
  const int access = node.propertiesAt(fieldIndex).flags & eventFlagsMask;
  return walkedField(&node, fieldIndex) && (access == 0 || access == eventFlagsMask);
}

// Offers the positions around the selected node first, then the node's own fields. The Scene in
// row 0 has no parent, so the first part is left out for it.
void buildPasteMenu(Menu& paste, int row, Node& selected, Node* interface) {
  // A compiled script line is listed under its function but held by no field: nothing goes beside it.
  if (row != 0 && !dynamic_cast<CodeLine*>(&selected)) {
    const int parentRow = sceneTreeParentRow(row);
    Node& parent = *rowNode(parentRow);
    // Set before the position menus are built, since their import entries depend on it, and kept
    // afterwards for the commands that the entries start.
    g_menuSlotNode = &parent;
    g_menuSlotField = findChildFieldSlot(parentRow, row).field;
    Field& slotField = *parent.field(g_menuSlotField);
    const Properties& slot = parent.propertiesAt(g_menuSlotField);
    // Siblings need a list. In an SFNode field there is room for one node, so "replace" is the
    // single position offered.
    const bool list = slotField.typeCode() == MFNode;
    if (list)
      appendUnlessEmpty(
          &paste, buildPositionMenu(paste, "sibling above", slotField, slot, g_menuSlotField,
                                    {newSiblingAbove, copyAbove, moveAbove, useAbove, importAllNodesAbove,
                                     importBuildNodesAbove, importAnimNodesAbove},
                                    parent, 160, 160));
    appendUnlessEmpty(&paste, buildPositionMenu(paste, "replace", slotField, slot, g_menuSlotField,
                                                {newReplacing, copyReplacing, moveReplacing, useReplacing,
                                                 importAllNodesReplacing, importBuildNodesReplacing,
                                                 importAnimNodesReplacing},
                                                parent, 352, 128));
    if (list)
      appendUnlessEmpty(
          &paste, buildPositionMenu(paste, "sibling below", slotField, slot, g_menuSlotField,
                                    {newSiblingBelow, copyBelow, moveBelow, useBelow, importAllNodesBelow,
                                     importBuildNodesBelow, importAnimNodesBelow},
                                    parent, 352, 96));
  }
  addSeparator(paste);
  // The fields of a PROTO declaration are not offered for pasting into; its menu ends with the
  // positions beside it.
  if (selected.typeId() == int(NodeTypeId::ProtoDeclare)) return;
  // buildFieldMenu runs for the fields that hold nodes, and appendUnlessEmpty receives the
  // finished branch, since whether it has entries is known only after filling.
  for (int i = 0; i < selected.fieldCount(); ++i)
    if (holdsNodes(selected, i)) appendUnlessEmpty(&paste, buildFieldMenu(paste, selected, i, interface));
}

// ---------------------------------------------------------------------------------------------
// Node classes

void addArtItems(Menu& menu, Art& part) {
  addSceneTreeMenuItems(SceneTreeMenuKind::art, menu, part);
  addSeparator(menu);
  addMenuItem(menu, clearObscureOwnership, "clear obscure ownership");
  addMenuItem(menu, clearPartOwnership, "clear ownership");
  // With an active animation the part is being posed, so capturing takes the place of the poly map
  // entries. The choice is made when the menu is built.
  if (activeAnim()) {
    addMenuItem(menu, captureIkPoints, "capture IK points");
  } else {
    addMenuItem(menu, pasteToPolyMap, "paste to poly map");
    addMenuItem(menu, mirrorPolyMapCoords, "mirror poly map coords");
    addMenuItem(menu, addMirrorHalfPolyMap, "add mirror half poly map");
    addMenuItem(menu, deleteMirrorPolyMap, "delete mirror poly map");
  }
  addSeparator(menu);
}

void addShapeFileItems(Menu& menu) {
  addMenuItem(*addBranch(menu, kImportPicture, "import")->subMenu, importShapeCommand, "shape from file");
  addMenuItem(*addBranch(menu, "export")->subMenu, savePartAsCommand, "shape to file");
}

void addImmediatePartItems(Menu& menu) {
  addMenuItem(menu, convertSelectedImmediatePart, pictureOfType(int(NodeTypeId::Part)), "convert");
  Menu& polyMap = *addBranch(menu, "convert poly map")->subMenu;
  // One function handles the five conversions. Each lambda fixes the layout, because a menu
  // command takes no arguments.
  addMenuItem(polyMap, [] { convertPolyMap(PolyMapLayout::mercatorToNorthPole); }, "mercator to north pole");
  addMenuItem(polyMap, [] { convertPolyMap(PolyMapLayout::mercatorToSouthPole); }, "mercator to south pole");
  addMenuItem(polyMap, [] { convertPolyMap(PolyMapLayout::northPoleToMercator); }, "north pole to mercator");
  addMenuItem(polyMap, [] { convertPolyMap(PolyMapLayout::southPoleToMercator); }, "south pole to mercator");
  addMenuItem(polyMap, [] { convertPolyMap(PolyMapLayout::poleToPole); }, "pole to pole");
}

void addPartOrMorpherItems(Menu& menu, Node& node) {
  Menu& exports = *addBranch(menu, "export")->subMenu;
  addMenuItem(exports, savePartAsCommand, "shape to file");
  // The model is looked up for a Part but not for a Morpher, so a Morpher gets no morphed patch
  // entries. They also need the model's animCP to be on.
  Quiltex* model = dynamic_cast<Part*>(&node) ? selectedModel() : nullptr;
  if (model && model->animCP.value) {
    addMenuItem(*addBranch(menu, "import")->subMenu, importMorphedPatchCommand, "morphed patch");
    addMenuItem(exports, exportMorphedPatchCommand, "morphed patch");
  }
  addMenuItem(exports, copyPivotPointToClipboard, "pivot point position to clip board");
}

void addModelItems(Menu& menu, Quiltex& model) {
  addMenuItem(menu, compileBuildTransformCommand, "compile build transform");
  // The command is the one in the poly-edit menu's "compile transform" branch, here under the same
  // caption.
  addMenuItem(menu, compileScaleRotationTranslation, "scale rotation translation");
  addMenuItem(menu, importBuildNodesCommand, "import build nodes");
  addMenuItem(menu, importPivotPointsCommand, "import pivotPoints");
  addMenuItem(menu, importPivotPointDistancesCommand, "import pivotPoint distances");
  addMenuItem(menu, createLathesFromPivotPointsCommand, "create lathes from pivotPoints");
  addMenuItem(menu, convertPivotPointsToTranslations, "convert pivot points to translations");
  addMenuItem(menu, convertTranslationsToPivotPoints, "convert translations to pivot points");
  addMenuItem(menu, untickIkFields, "untick ik fields");
  addMenuItem(menu, convertAllPartsOfModel, pictureOfType(int(NodeTypeId::ImmediatePart)), "convert all");
  addMenuItem(menu, convertToColorPatchesCommand, "convert to color patches");
  addMenuItem(menu, generateRawStitchPolys, "generate raw stitch polys");
  addSceneTreeMenuItems(SceneTreeMenuKind::model, menu, model);
}

void addStemItems(Menu& menu) {
  addMenuItem(menu, storeGeneratedPolyMap, "store generated poly map");
  addMenuItem(menu, pasteToPolyMap, "paste to poly map");
  addMenuItem(menu, copyColorToPolyMap, "copy color to poly map");
  addMenuItem(menu, exportColorToTextureCommand, "export color to texture");
  addMenuItem(menu, deletePolyMap, "delete poly map");
  addMenuItem(menu, deleteMirrorPolyMap, "delete mirror poly map");
  addMenuItem(menu, synchronizeCellsCommand, "synchronize cells");
}

void addViewpointItems(Menu& menu, Viewpoint& viewpoint) {
  addMenuItem(menu, viewpointNeutral, "neutral");
  addSceneTreeMenuItems(SceneTreeMenuKind::viewpoint, menu, viewpoint);
  addMenuItem(menu, calcLookAt, "clac lookAt");
}

// Mid points are offered for integer knots (1) and quadratic Bezier splines (0).
void addMidPointItem(Menu& menu, const M_<float>& knots, float order, const char* direction) {
  const KnotKind kind = classifyKnotVector(knots, int(order));
  const String axis = String(" ") + direction + " mid points";
  const bool u = *direction == 'U';
  if (kind == kIntegerClampedKnots)
    addMenuItem(menu, u ? insertUMidPointsCommand : insertVMidPointsCommand, String("1") + axis);
  else if (kind == kQuadraticBezierSplineKnots)
    addMenuItem(menu, u ? removeUMidPointsCommand : removeVMidPointsCommand, String("0") + axis);
}

void addPatchItems(Menu& menu, NurbsPatch& patch) {
  // The general lock entries are the fallback for when addSceneTreeMenuItems returns false for the
  // hair kind. Without a selected hair neither is tried.
  if (selectedHair() && !addSceneTreeMenuItems(SceneTreeMenuKind::hair, menu, patch)) addHairLockItems(menu);
  if (selectedHair() && dynamic_cast<Strand*>(&patch))
    addMenuItem(menu, attachStrandPointCommand, "attach point to locks");
  addMenuItem(*addBranch(menu, kImportPicture, "import")->subMenu, importShapeCommand, "shape from file");
  addMenuItem(*addBranch(menu, "export")->subMenu, savePatchAsCommand, "Patch to file");
  addMenuItem(menu, convertToSubdivCommand, "convert to subdiv");
  // The x component of the order belongs to the U knots and the y component to the V knots; the
  // two directions are judged separately, so one may offer inserting and the other removing.
  addMidPointItem(menu, patch.uKnot.value, patch.order.value.x, "U");
  addMidPointItem(menu, patch.vKnot.value, patch.order.value.y, "V");
  addMenuItem(menu, rotateUv90Command, "rotate UV 90");
  addMenuItem(menu, rotateControlStavesCommand, "rotate control staves");
  addMenuItem(menu, mirrorControlPointsCommand, "mirror control points");
  addMenuItem(menu, calcLatheWeightsCommand, "calc lathe weights");
  addMenuItem(menu, pasteControlPointsCommand, "paste control points");
  addMenuItem(menu, pasteControlPointsMirrorCommand, "paste control points mirror");
  addMenuItem(menu, setAllWeightsToOneCommand, "set all weights to 1");
  addMenuItem(menu, flipPolarity, "flip polarity");
  addMenuItem(menu, insideOutPatchCommand, "inside out");
  addMenuItem(menu, clearPatchOwnership, "clear ownership");
}

// The list is written out class by class. A further build class that convertToPatchCommand can
// handle has to be added here before its menu shows the entry.
bool convertsToPatch(Node& build) {
  return dynamic_cast<NurbsLathe*>(&build) || dynamic_cast<BoxBuild*>(&build) ||
         dynamic_cast<RectangleBuild*>(&build) || dynamic_cast<BendyLathe*>(&build) ||
         dynamic_cast<TorusBuild*>(&build) || dynamic_cast<ConeBuild*>(&build) ||
         dynamic_cast<SphereBuild*>(&build) || dynamic_cast<CylinderBuild*>(&build) ||
         dynamic_cast<BezierLatheBuild*>(&build);
}

void addBuildItems(Menu& menu, Node& build) {
  if (convertsToPatch(build)) {
    addMenuItem(menu, convertToPatchCommand, "convert to patch");
    // Nested inside the first test, so NurbsLathe must stay in convertsToPatch for these two
    // entries to appear.
    if (dynamic_cast<NurbsLathe*>(&build)) {
      addMenuItem(menu, convertToBendyCommand, "convert to bendy");
      addMenuItem(menu, flipPolarity, "flip polarity");
    }
  }
  addSceneTreeMenuItems(SceneTreeMenuKind::build, menu, build);
  if (dynamic_cast<Subdivision*>(&build))
    addMenuItem(menu, [] { runSubdivisionCommand("extrudeSubdivisionFace"); }, "extrude face");
  addMenuItem(menu, showCagesCommand, "show cages");
  addMenuItem(menu, hideCagesCommand, "hide cages");
  addMenuItem(menu, addSelectedPatches, "add selected patches");
  addMenuItem(menu, mirrorPatchesCommand, "mirror patches");
  addMenuItem(menu, unmirrorPatchesCommand, "unmirror patches");
  // Hair entries depend on the selected hair and not on the class of the build.
  if (selectedHair()) addHairBuildItems(menu);
}

void addAnimItems(Menu& menu) {
  addMenuItem(menu, outputScreenshotMovie, "output screenshot movie");
  addMenuItem(menu, outputPovrayMovie, "output povray movie");
  addMenuItem(menu, outputBatchFile, "output batch file");
  addMenuItem(menu, outputCoordInterpolators, "output coord interpolator");
  addMenuItem(menu, openReduceCapturedPoses, "reduce captured poses");
  addMenuItem(menu, exportBvhCommand, "export to bvh");
  addMenuItem(menu, setPeriodFromVideo, "set period from video");
  // One command switches both ways; the caption tells what it will do, judged by g_autoCapture
  // when the menu is built.
  addMenuItem(menu, toggleAutoCapture, g_autoCapture ? "disable auto capture" : "enable auto capture");
}

// These tests are not exclusive, unlike the chain that follows: a node gets the entries of each
// class that it belongs to.
void addGroupItems(Menu& menu, Node& node) {
  if (auto* part = dynamic_cast<Art*>(&node)) addArtItems(menu, *part);
  if (dynamic_cast<ImmediatePart*>(&node) || dynamic_cast<Morpher*>(&node)) addShapeFileItems(menu);
  if (dynamic_cast<ImmediatePart*>(&node)) addImmediatePartItems(menu);
  if (dynamic_cast<Part*>(&node) || dynamic_cast<Morpher*>(&node)) addPartOrMorpherItems(menu, node);
}

// The entries of the first class in the chain that the node belongs to.
void addChainItems(Menu& menu, Node& node) {
  if (node.typeId() == int(NodeTypeId::Lock) && addSceneTreeMenuItems(SceneTreeMenuKind::lock, menu, node))
    return;
  if (dynamic_cast<Part*>(&node)) {
    addMenuItem(menu, convertSelectedPart, pictureOfType(int(NodeTypeId::ImmediatePart)), "convert");
  } else if (auto* model = dynamic_cast<Quiltex*>(&node)) {
    addModelItems(menu, *model);
  } else if (dynamic_cast<TextureEffect*>(&node)) {
    addMenuItem(menu, saveTextureFile, "save texture file");
  } else if (dynamic_cast<Stem*>(&node)) {
    addStemItems(menu);
  } else if (auto* viewpoint = dynamic_cast<Viewpoint*>(&node)) {
    addViewpointItems(menu, *viewpoint);
  } else if (dynamic_cast<MidiFormant*>(&node)) {
    addMenuItem(menu, changeFormantKey, "change formant key");
  } else if (auto* patch = dynamic_cast<NurbsPatch*>(&node)) {
    addPatchItems(menu, *patch);
  } else if (dynamic_cast<Build*>(&node)) {
    addBuildItems(menu, node);
  } else if (dynamic_cast<BezierPatch*>(&node)) {
    // The lambdas wrap these calls to give them the form of a menu command, which takes no
    // arguments and returns nothing.
    addMenuItem(menu, [] { addMirroredPatchToSelection(); }, "add mirrored patch");
    addMenuItem(menu, [] { deleteSelectedPatchOfSelection(); }, "delete selected patch");
  } else if (dynamic_cast<Anim*>(&node)) {
    addAnimItems(menu);
  } else if (dynamic_cast<PositionInterpolator*>(&node)) {
    addMenuItem(menu, convertSelectedInterpolatorToNurbsTrack, "convert to NurbsTrack");
  } else if (dynamic_cast<NurbsTrack*>(&node)) {
    addMenuItem(menu, newTrackCurveSegment, "new curve segment");
  }
}

void doNothing() {}

// Transform and Group are compared by type number, so a class derived from them does not match
// here, while classes derived from Shape do. HAnimHumanoid therefore has a test and a conversion
// command of its own.
void addTailItems(Menu& menu, Node& node) {
  const int type = node.typeId();
  if (type == int(NodeTypeId::IndexedFaceSet)) {
    addMenuItem(*addBranch(menu, kImportPicture, "import")->subMenu, doNothing, "IndexedFaceSet from file");
  } else if (type == int(NodeTypeId::Transform) || type == int(NodeTypeId::Group) ||
             dynamic_cast<Shape*>(&node)) {
    if (type == int(NodeTypeId::Transform)) addSceneTreeMenuItems(SceneTreeMenuKind::transform, menu, node);
    addMenuItem(menu, convertGroupToModelCommand, "convertToQuiltex");
  } else if (dynamic_cast<HAnimHumanoid*>(&node)) {
    addMenuItem(menu, convertHumanoidToModelCommand, "convertToQuiltex");
  } else if (dynamic_cast<TimeSensor*>(&node)) {
    addMenuItem(menu, convertSelectedTimeSensorToAnim, "convertToAnim");
  }
  // The last two tests stand outside the chain, so a Group, for example, can get "optimize" in
  // addition to its conversion when it is an AGroup.
  if (type == int(NodeTypeId::Scene)) addMenuItem(menu, convertToCNames, "convert to C names");
  if (dynamic_cast<AGroup*>(&node)) addMenuItem(menu, optimizeGroup, "optimize");
}

// "stretchCurve": the program's StretchCurve tool in the node control panel.
void openStretchCurveTool() {
  if (Node* tool = globalObject(NodeTypeId::StretchCurve)) showNodeInNodePanel(tool);
}

void addLastItems(Menu& menu, Node& node) {
  if (node.typeId() == int(NodeTypeId::Scene)) addSeparator(menu);
  if (dynamic_cast<RotAccelerator*>(&node))
    addMenuItem(menu, calcAccelerationForReturn, "calculate acceleration for return");
  if (dynamic_cast<EC2*>(&node)) addMenuItem(menu, openStretchCurveTool, "stretchCurve");
}

// A compiled script line goes by retyping its function, not as a node of the tree.
bool hasDeleteEntry(const Node& node) {
  // The interface and the body are the two halves of a PROTO declaration, which is deleted as a
  // whole from its ProtoDeclare row. The Scene is the root that the other rows hang from.
  const int type = node.typeId();
  return type != int(NodeTypeId::Scene) && type != int(NodeTypeId::ProtoInterface) &&
         type != int(NodeTypeId::ProtoBody) && !dynamic_cast<const CodeLine*>(&node);
}

// Null when the row lies in no PROTO declaration; addInterfaceItems then adds nothing.
Node* currentProtoInterface(int row) {
  ProtoDeclare* declaration = enclosingProtoDeclare(row);
  return declaration ? static_cast<Node*>(declaration->interface()) : nullptr;
}

}  // namespace

void addInterfaceItems(Menu& menu, Node& node, int fieldIndex, Node* interface) {
  // The interface's own fields are what others bind to, so it is not offered a link to itself.
  if (!interface || interface == &node) return;
  const Field& field = *node.field(fieldIndex);
  const Properties& own = node.propertiesAt(fieldIndex);
  Menu* branch = nullptr;
  for (int i = 0; i < interface->fieldCount(); ++i) {
    const Properties& theirs = interface->propertiesAt(i);
    if (!bindsToInterface(field, own, *interface->field(i), theirs)) continue;
    // Made at the first match, so a field that fits nothing in the interface gets no empty "IS"
    // branch. Later matches go into the same branch.
    if (!branch) branch = addBranch(menu, String("IS ") + interfaceName(*interface))->subMenu.get();
    // linkIs receives two indices: the field of the node first, then the field of the interface.
    branch->items.append(new MenuItem_int_int(linkIs, fieldIndex, i, branch, theirs.name));
  }
}

// Offers copying, pasting and deleting for the picked element of a field that holds a list of
// values. The caller has to make sure that an element is picked.
void addElementMenu(Menu& menu, Node& node) {
  Menu& element = *addBranch(menu, "element")->subMenu;
  addMenuItem(element, remember, kCopyPicture, "copy (Ctrl C)");
  if (canPasteElementInto(node)) {
    Menu& paste = *addBranch(element, kPastePicture, "paste")->subMenu;
    struct Place {
      const char* caption;
      Command copy;
      Command move;
    };
    // The template arguments mean move, replace and after, in that order. With replace and after
    // both false the element goes before the picked one, so "insert before" with "move" is <true,
    // false, false>.
    for (const Place& place :
         {Place{"insert before", pasteElementCommand<false, false, false>, pasteElementCommand<true, false, false>},
          Place{"replace", pasteElementCommand<false, true, false>, pasteElementCommand<true, true, false>},
          Place{"insert after", pasteElementCommand<false, false, true>, pasteElementCommand<true, false, true>}}) {
      Menu& sub = *addBranch(paste, place.caption)->subMenu;
      addMenuItem(sub, place.copy, "copy of");
      addMenuItem(sub, place.move, "move");
    }
  }
  addSeparator(element);
  addMenuItem(element, deleteElement, kDeletePicture, "delete");
}

// The int is not used by this function and the eight that follow. It is there because the entries
// call their commands with the field index; the place in the list is passed as placeBefore,
// placeInstead or placeAfter.
void importAllNodesAbove(int) {
  importAllNodesAt(placeBefore);
}
void importAllNodesReplacing(int) {
  importAllNodesAt(placeInstead);
}
void importAllNodesBelow(int) {
  importAllNodesAt(placeAfter);
}
void importBuildNodesAbove(int) {
  importBuildNodesAt(placeBefore);
}
void importBuildNodesReplacing(int) {
  importBuildNodesAt(placeInstead);
}
void importBuildNodesBelow(int) {
  importBuildNodesAt(placeAfter);
}
void importAnimNodesAbove(int) {
  importAnimNodesAt(placeBefore);
}
void importAnimNodesReplacing(int) {
  importAnimNodesAt(placeInstead);
}
void importAnimNodesBelow(int) {
  importAnimNodesAt(placeAfter);
}

// Extends the list in place and reports its former length in saved, so that the caller can cut it
// back; -1 means that nothing was touched. PROTO types already listed are skipped, so a second
// call adds nothing, but it still reports the present length and not the original one.
void addProtoTypesToChildTypes(Node* node, int& saved) {
  saved = -1;
  if (!node || !dynamic_cast<Progenitor*>(node)) return;
  M_<int>& list = PromptListRestore::childPromptList(*node);
  saved = list.count;
  for (int type = builtInTypeCount; type < nodeTypeNames.count; ++type) {
    bool listed = false;
    for (int i = 0; i < list.count && !listed; ++i) listed = list.data[i] == type;
    if (!listed) list.append(type);
  }
}

// Returns a branch that is not yet part of the menu; the caller appends it or not. The parent's
// field decides what is offered, and the commands decide whether it goes above, below or in place
// of the selected node.
BranchMenuItem* buildPositionMenu(Menu& menu, const String& caption, Field& slotField, const Properties& slot,
                                  int slotFieldIndex, const PositionCommands& commands, Node&, int pictureX,
                                  int pictureY) {
  auto* branch = new BranchMenuItem(&menu, 16, 16, pictureX, pictureY, caption);
  Menu& sub = *branch->subMenu;
  addNewTypeItems(sub, slotField, slot, slotFieldIndex, commands.newNode);
  addUseItem(sub, slotField, slot, slotFieldIndex, commands.use);
  addCopyOfItems(sub, slotField, slot, slotFieldIndex, commands.copy);
  addMoveItems(sub, slotField, slot, slotFieldIndex, commands.move);
  addPositionImportItems(sub, slot, slotFieldIndex, commands);
  return branch;
}

// Like buildPositionMenu, but it puts things into a field of the selected node, with the matching
// IntoField commands. It also returns the branch without appending it.
BranchMenuItem* buildFieldMenu(Menu& menu, Node& node, int fieldIndex, Node* protoInterface) {
  const Properties& properties = node.propertiesAt(fieldIndex);
  const Field& field = *node.field(fieldIndex);
  auto* branch = new BranchMenuItem(&menu, properties.name);
  Menu& sub = *branch->subMenu;
  addNewTypeItems(sub, field, properties, fieldIndex, newNodeIntoField);
  addUseItem(sub, field, properties, fieldIndex, useIntoField);
  addCopyOfItems(sub, field, properties, fieldIndex, copyIntoField);
  addMoveItems(sub, field, properties, fieldIndex, moveIntoField);
  addInterfaceItems(sub, node, fieldIndex, protoInterface);
  // -1 means that no element is picked.
  if (g_pickedElement != -1) addElementMenu(sub, node);
  addFieldImportItems(sub, node, fieldIndex);
  return branch;
}

void buildSceneTreeMenu(Menu& menu) {
  // Cleared before the early returns, so that the slot of an earlier menu does not stay behind
  // when this one is not built.
  g_menuSlotNode = nullptr;
  g_menuSlotField = -1;
  if (!currentScene) return;
  const int row = currentScene->selLine.value;
  if (row < 0 || row >= sceneTreeRows.count) return;
  Node* interface = currentProtoInterface(row);
  Node& selected = *rowNode(row);
  forgetFieldMenuNode();  // its field branches act on the selected node
  // Has to come before the paste branch, which reads the extended lists, and lasts until the
  // function returns. The entries have taken the type numbers they need by then, so the lists can
  // shrink again.
  PromptListRestore restore;
  // The parent's list serves the sibling and replace positions, the selected node's list its own
  // fields.
  if (row != 0) restore.extend(rowNode(sceneTreeParentRow(row)));
  restore.extend(&selected);

  buildPasteMenu(*addBranch(menu, kPastePicture, "paste")->subMenu, row, selected, interface);
  if (hasDeleteEntry(selected)) {
    addSeparator(menu);
    addMenuItem(menu, deleteNode, kDeletePicture, "delete");
    addSeparator(menu);
  }
  addGroupItems(menu, selected);
  addChainItems(menu, selected);
  addTailItems(menu, selected);
  addLastItems(menu, selected);
}

void optimizeGroup() {
  auto* group = dynamic_cast<AGroup*>(selectedNodeIfAny());
  // The tree and panels are refreshed only when flattenRedundantGroups reports a change.
  if (group && flattenRedundantGroups(*group)) refreshAfterSceneEdit(false);
}

// Derives the viewpoint's aim from its present orientation, then refreshes the visual aid so that
// the view shows the new values. Nothing happens for a selected node of another class.
void calcLookAt() {
  auto* viewpoint = dynamic_cast<Viewpoint*>(selectedNodeIfAny());
  if (!viewpoint) return;
  viewpoint->aimFromOrientation();
  refreshSelectedVisualAid();
}
