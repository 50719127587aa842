#pragma once

// The palette: its two faces (the colour palette and the ownership palette), the ownership groups of
// a part as the palette edits them, the colour codes of the current CommonSpec, the handlers of the
// Palette's group fields.
//
// A part's vertices (its owned control points while its model animates control points) split into
// consecutive ownership groups: coordGroup holds the sizes of all groups but the last, which holds
// the rest; weight holds their weights (a group without an entry weighs 1). Group i of a part with n
// coordGroup entries takes colour code i + C - n - 1 of the current CommonSpec's C codes.

#include "commands/command_state.h"
#include "model/ownership_groups.h"

class Art;
class CommonSpec;
class Node;
class PaletteCP;
class Window;

// Set when the palette's own command opened the palette window, cleared when a colour-coded painting
// mode opened it or it closed: a saved window layout tells the two apart.
inline auto& paletteOpenedByCommand = g_commandModes.paletteOpenedByCommand;  // its design name

// The node itself when it is a part; a TransferOwnership's first destination part; a TransferBCyl's
// source part; otherwise none.
Art* ownershipPartOf(Node* node);
// ownershipPartOf the selected row's node.
Art* selectedOwnershipPart();
// The topmost palette window on the window stack; none while no palette window is open.
PaletteCP* findPaletteWindow();
// The first node of the settings' commonSpec list when it is a CommonSpec; none otherwise.
CommonSpec* currentCommonSpec();

// ownershipGroupCount: model/ownership_groups.h.
// What the groups divide: the part's vertices, or its owned control points while its model animates
// control points.
int ownershipItemCount(const Art& part);
// The window's selected group's size, weight and colour code into the current Palette's fields
// (their handlers do not run).
void loadGroupIntoPalette(PaletteCP& window, Art& part);
// Grey codes are put in front of the current CommonSpec's codes until every group of the part has one.
void ensureGroupColorCodes(Art& part);
// Weight i becomes (i + 1) / groups.
void divideWeightsEvenly(Art& part);
// An open ownership palette follows the newly selected part (closing without one).
void refreshOwnershipPalette();

// "openPalette": the colour face (the ownership face closes first; an open colour face stays).
void openPalette();
// Closes the palette window, clears both face flags and leaves the ownership colours.
void closePalette();
// The ownership face over the current Palette, for a selection that gives a part; the models show
// their ownership colours.
void openOwnershipPalette();
// The message of the ownership modes when the selection gives no part.
void showOwnershipPartMissing();

// The scene tree's "clear ownership" of a patch row: every part of the patch's model gives up the
// patch's points it owns (also spelt removePatchFromPartControlPoints).
void clearPatchOwnership();
// The scene tree's "clear obscure ownership" of a part row: every part of the part's model gives up
// the points that its cage derives (the points of the cage faces' slots), and the patches update
// (also spelt removeDerivedPointsFromParts).
void clearObscureOwnership();
// The scene tree's "clear ownership" of a part row, while an Anim is shown: the part and its mirror
// partner give up every control point they own.
void clearPartOwnership();

// The window layout's code of a palette window: -4 opened by its command, -5 by a colour-coded
// painting mode; 0 for any other window.
int paletteLayoutCodeOf(const Window* window);
// A saved layout's palette entry opened again: -4 runs "openPalette"; -5, while the scene paints
// colour-coded control points, that mode's setter, which opens the palette for it. The palette
// window, or none when the entry opens nothing.
Window* reopenPaletteOfLayout(int code);

// Fills the Palette's, the settings' and the window layout's palette hooks.
void installPaletteHooks();
