#pragma once

// Importing through the file dialog: the commands that open the dialog with an import's caption,
// and the actions a chosen name runs. Each action applies its extension rule and the existence
// check (the dialog stays open for another name when the file does not exist), closes the dialog
// and imports the file into the open scene (see sceneio/import_scene.h for the modes).

#include "core/string.h"

// The commands (main menu and scene-tree menu).
void importAllNodesCommand();
void importBuildNodesCommand();
void importAnimNodesCommand();
// The animation import that also turns the file's skeleton to the scene's (aligned animations).
void importAnimNodesRecalcCommand();
void importPivotPointsCommand();
void importPivotPointDistancesCommand();
void importShapeCommand();
// "Import Blaxxun/Canal Avatar Studio Avatar": the chosen file opened as the scene, then its skinned
// avatar rebuilt as a model (commands/skinned_avatar_import).
void importAvatarCommand();
// At the selected scene-tree row: placement 3 replaces it, 2 goes in front of it, 4 after it.
void importAllNodesAt(int placement);
void importAnimNodesAt(int placement);
void importBuildNodesAt(int placement);

// The dialog actions.
void importAvatarFile(const String& chosen);
void importAllNodes(const String& chosen);
void importBuildNodes(const String& chosen);
void importAllNodesAtSelection(const String& chosen);
void importAnimationAtSelection(const String& chosen);
void importBuildNodesAtSelection(const String& chosen);
void importAnimationIntoGroup(const String& chosen);
void importPivotPoints(const String& chosen);
void importPivotPointDistances(const String& chosen);
void importShapeFile(const String& chosen);
// The text of the chosen file (.wrl added when it has no extension) for the shape and patch
// imports: false when the file does not exist (the dialog stays), cannot be read (a message says
// why) or is empty (the tree and title are refreshed, nothing is imported).
bool readChosenShapeText(const String& chosen, String& path, String& text);
