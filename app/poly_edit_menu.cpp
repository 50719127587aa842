// The poly-edit tool bar's "more" menu: pasting coordinates, colours, ownership and parts, joining
// and moving vertices, breaking joins, deleting, triangle operations, compiling a part's transform,
// inside-out, the build cycle and the geometry builders.

#include "app/tool_bar_menus.h"
#include "commands/compile_transform_commands.h"
#include "commands/undo_redo.h"
#include "media/sound_build_key.h"
#include "modelling/geometry_creation.h"
#include "modelling/placement_tools.h"
#include "modelling/poly_edit_commands.h"
#include "ui/language_file.h"
#include "ui/menu_entries.h"

namespace {

// A MenuPicture is written as x, y, width and height, so this one is the 16 by 16 picture at (176,
// 176). The scene tree's context menu uses the same three places for copy, paste and delete, and a
// moved picture has to be changed in both files.
constexpr MenuPicture kCopy{176, 176, 16, 16};
constexpr MenuPicture kPaste{16, 192, 16, 16};
constexpr MenuPicture kDelete{0, 192, 16, 16};

// The larger pictures lie on a grid of 24 pixels, and the arguments are pixel positions, not cell
// numbers. For example cell(312, 48) gives {312, 48, 24, 24}, which is column 13 and row 2 counted
// from zero.
constexpr MenuPicture cell(int x, int y) {
  return {x, y, 24, 24};
}
// The same shorthand for pictures of 16 by 16 pixels. The two helpers are not interchangeable,
// because the size decides how much of the picture is taken.
constexpr MenuPicture smallCell(int x, int y) {
  return {x, y, 16, 16};
}

// The geometry builders' captions are the tool bar's tool tips of the same commands.
constexpr int kSphereTip = 11, kCylinderTip = 12, kConeTip = 13, kTorusTip = 17, kBezierLatheTip = 18,
              kBoxTip = 19, kRectangleTip = 20;

// Fills the paste branch. addBranch hangs a new branch on the menu and returns it, so its subMenu
// can be filled through a reference right away. The key names in brackets are plain caption text
// and nothing here binds them, so a changed shortcut needs its caption changed by hand.
void addPasteItems(Menu& paste) {
  Menu& coord = *addBranch(paste, "coord")->subMenu;
  addMenuItem(coord, mirrorCopiedVertex, "mirrorX (F)");

  Menu& color = *addBranch(paste, "color")->subMenu;
  addMenuItem(color, colorVertex, cell(312, 48), "vertex (C)");
  addMenuItem(color, joinMatchingColors, cell(48, 72), "join matching in all parts");
  addMenuItem(color, pasteColorToTriangle, cell(288, 72), "triangle   (K)");
  addMenuItem(color, paintImmediatePart, cell(72, 72), "part   (Alt C)");
  addMenuItem(color, recolourSelectedPartCorners, cell(96, 72), "vertices colored (Ctrl H)");
  addMenuItem(color, recolourCornersInAllParts, cell(120, 72), "vertices in all parts colored");

  Menu& ownership = *addBranch(paste, "ownership")->subMenu;
  addMenuItem(ownership, pasteOwnershipToVertex, cell(264, 48), "vertex (Alt O)");
  addMenuItem(ownership, pasteOwnershipToPart, "part");
  addMenuItem(ownership, pasteOwnershipToCloseVertices, "close vertices");
  addMenuItem(ownership, transferCloseVerticesJoin, cell(264, 72), "close vertices then join (Shift J)");

  // The separators set whole-part pasting apart from the branches above and from the "add part"
  // entries below, whose captions are otherwise nearly the same.
  addSeparator(paste);
  addMenuItem(paste, pastePart, "part");
  addMenuItem(paste, pastePartMirrorX, cell(120, 48), "part mirrorX");
  addMenuItem(paste, pastePartMirrorY, "part mirrorY");
  addMenuItem(paste, pastePartMirrorZ, "part mirrorZ");
  addMenuItem(paste, pastePartPolyMapMirrorX, "part poly map mirrorX");
  addSeparator(paste);
  addMenuItem(paste, pasteAddPart, "add part");
  addMenuItem(paste, addPartMirrorX, cell(144, 48), "add part mirrorX (Shift X)");
  addMenuItem(paste, addPartMirrorY, "add part mirrorY (Shift Y)");
  addMenuItem(paste, addPartMirrorZ, "add part mirrorZ (Shift Z)");
}

// Entries without a picture use the form of addMenuItem that takes just a command and a caption,
// so a picture can be added or dropped without touching the command.
void addJoinMoveItems(Menu& join) {
  addMenuItem(join, joinVertexKeepDestColor, cell(216, 72), "join vertex keep destination color (J)");
  addMenuItem(join, joinVertexKeepBothColors, cell(192, 72), "join vertex keep both colors (Ctrl J)");
  addMenuItem(join, joinVertexKeepSourceColor, "join vertex keep source color (Alt J)");
  addMenuItem(join, moveVertex, "move vertex (Alt M)");
  addMenuItem(join, setVertexXToZero, cell(336, 48), "set vertex's x to zero   (Alt X)");
}

// The parameter is called breaks because break is a reserved word in C++, and deletes in the next
// function has its name for the same reason.
void addBreakItems(Menu& breaks) {
  addMenuItem(breaks, breakVertexJoin, cell(144, 72), "coord (B)");
  addMenuItem(breaks, breakCornerColor, cell(168, 72), "color (Alt B)");
}

// Fills the delete branch. The four commands that delete on one side take their limit from the
// selected coordinate, as their captions say, and each has a command of its own instead of a
// shared one with a direction argument.
void addDeleteItems(Menu& deletes) {
  addMenuItem(deletes, deleteVertex, "vertex");
  addMenuItem(deletes, deleteTriangle, cell(144, 24), "triangle (Delete)");
  addMenuItem(deletes, deleteTrianglesRightOfCoord, "triangles right from selected coord (Shift R)");
  addMenuItem(deletes, deleteTrianglesLeftOfCoord, cell(24, 48), "triangles left  from selected coord (Shift L)");
  addMenuItem(deletes, deleteTrianglesUpFromCoord, cell(72, 48), "triangles up    from selected coord (Shift U)");
  addMenuItem(deletes, deleteTrianglesDownFromCoord, cell(48, 48), "triangles down  from selected coord (Shift D)");
  addMenuItem(deletes, deleteLayeredTriangles, "layered (hidden) (Alt L)");
  addMenuItem(deletes, deleteAllTrianglesInPart, "all triangles in part");
  addMenuItem(deletes, morpherChannelsForSelectedPoints, "morpher channels for selected points");
}

// The entries go from scale alone to the whole transform. The last command is also offered for a
// selected model in the scene tree's context menu, so a change to it reaches both places.
void addCompileItems(Menu& compile) {
  addMenuItem(compile, compileScale, "scale");
  addMenuItem(compile, compileScaleRotation, "scale rotation");
  addMenuItem(compile, compileScaleRotationTranslation, "scale rotation translation");
}

// The captions come from languageCaption when the menu is built, so they follow the language texts
// loaded at that moment. The last entry has a fixed English caption, since it has no tip number
// among the constants above.
void addGeometryItems(Menu& geometry) {
  addMenuItem(geometry, buildSphereForSelPart, smallCell(16, 176), languageCaption(kSphereTip));
  addMenuItem(geometry, buildCylinderForSelPart, smallCell(32, 176), languageCaption(kCylinderTip));
  addMenuItem(geometry, buildConeForSelPart, smallCell(48, 175), languageCaption(kConeTip));
  addMenuItem(geometry, buildTorusForSelPart, smallCell(80, 176), languageCaption(kTorusTip));
  addMenuItem(geometry, buildBezierLatheForSelPart, smallCell(112, 176), languageCaption(kBezierLatheTip));
  addMenuItem(geometry, buildBoxForSelPart, smallCell(96, 176), languageCaption(kBoxTip));
  addMenuItem(geometry, newRectangle, smallCell(64, 176), languageCaption(kRectangleTip));
  addMenuItem(geometry, immediateTriangleForSelectedPart, "immediate triangle for selected part (Shift 3)");
}

}  // namespace

// Builds the whole menu from top to bottom: the order of the calls is the order of the entries. A
// helper is handed just the sub-menu of the branch made for it, so it cannot add to the top level,
// and the separators between the groups are set here.
void addPolyEditMenuItems(Menu& menu) {
  addMenuItem(menu, remember, kCopy, "copy (Ctrl C)");
  addPasteItems(*addBranch(menu, kPaste, "paste")->subMenu);
  addSeparator(menu);
  addJoinMoveItems(*addBranch(menu, "join/move")->subMenu);
  addBreakItems(*addBranch(menu, "break")->subMenu);
  addDeleteItems(*addBranch(menu, kDelete, "delete")->subMenu);
  addSeparator(menu);
  addMenuItem(menu, mirrorTriangleImmediate, cell(240, 72), "mirror triangle (M)");
  addMenuItem(menu, splitTriangleImmediate, cell(240, 48), "split  triangle (S)");
  addMenuItem(menu, swapDivide, smallCell(320, 128), "swap triangle divide (D)");
  addSeparator(menu);
  addCompileItems(*addBranch(menu, "compile transform")->subMenu);
  addMenuItem(menu, flipPartTriangles, "inside out (Ctrl I)");
  addMenuItem(menu, doBuildKey, "do build (F9)");
  addGeometryItems(*addBranch(menu, "add geometry")->subMenu);
}
