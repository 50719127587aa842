#pragma once

// What a name chosen in the file dialog does: open a file by its type, save the scene under it
// (asking before an existing file is replaced, which is first moved to a numbered backup), and the
// empty scene that new scenes start from.

#include "app/current_file.h"
#include "core/string.h"
#include "core/values.h"

// Set while the open scene has no model file of its own (a new scene, a file of another format, a
// recovered scene): save then asks for a name.
inline auto& g_needsSaveAs = g_shellFiles.needsSaveAs;

// Extension rules: each appends its extension (after a ".", unless the name is empty or ends with
// one) when the name does not already end with one it accepts, compared without regard to case.
void ensureWrlExtension(String& name);
void ensureQltxExtension(String& name);
void ensureBvhExtension(String& name);
void ensurePngExtension(String& name);
void ensureWavExtension(String& name);
void ensureOpenableExtension(String& name);

// The dialog's folder and the name as the dialog's chosen path; true when that is a regular file
// that can be read. Otherwise the message "<name> does not exist!".
bool chosenFileExists(const String& name);
// The chosen file's path after the extension rule and the existence check, with the dialog closed;
// empty when the file does not exist (the dialog stays open).
String takeChosenPath(const String& chosen, void (*extensionRule)(String&));

// Opens the file as the open scene, by its extension (MIDI and BVH files go to their readers). A
// file that does not read changes nothing (scene, folders, recent list, recovery files, title) and
// shows a message naming the file and the reason. isBackup: the file is a recovery snapshot, which
// is opened as unsaved and keeps the file it belongs to. Answers whether the scene was replaced.
bool openFileByExtension(bool isBackup, const String& path);

// After a load: the scene's tool nodes become the global ones (a scene without one gets the global
// one), and the scene's edit mode is taken.
void restoreSceneTools();

// Puts the path first among the recent files (at most six, none twice) and makes it the current file.
void addRecentFile(const String& path);

// The view every new scene starts from: turned a little to show the grid's plane, not zoomed, centred.
inline constexpr Rotation kStartViewRotation{0.831685f, 0.555163f, -0.009739f, 0.7695f};

// Replaces the open scene's content with one new model of one empty part, untitled in the current
// folder, seen from the start view (the camera of the scene before does not carry over).
void newScene();

// Saves the scene to the dialog's chosen path and makes it the current file; false when the save
// failed (the old file, the change mark, the recent list and the save-as flag stay).
bool saveSceneAs();

// Moves the file at the dialog's chosen path to the first free name of <name>00 to <name>99 with
// its extension; the new name, or empty when no name was free or the rename failed.
String backupExistingFile();

// A save-type action's writer: writes the file at the path; false after it has reported why not.
using ChosenFileWriter = bool (*)(const String& path);
// The shape every save-type action shares: the extension rule makes the chosen path; with no file
// there the writer runs at once; over a regular file the question "overwrite <name> ?" asks first
// (a file that cannot be written is refused before), and yes moves the old file to a numbered
// backup before writing (it moves back when the write fails). The dialog closes after a
// successful write and stays open otherwise.
void saveChosenFileWith(const String& chosen, void (*extensionRule)(String&), ChosenFileWriter write);

// The dialog actions.
void openChosenModelFile(const String& name);
void openChosenBackup(const String& name);
void saveChosenModelFile(const String& name);
void saveChosenPart(const String& name);
void saveChosenPatch(const String& name);
void overwriteModelFile();
// Closes the dialog the chosen-file actions work on.
void closeFileDialog();
