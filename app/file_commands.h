#pragma once

// The file commands: new, open, save, save as, the recent files, dropped files and closing. Each
// either acts at once or opens the program's file dialog with its caption, button word, kind filter
// and the action a chosen name runs. A command that would drop unsaved changes first asks
// "save <name> before closing ?" with yes, no and cancel, and keeps the rest of the command as a
// continuation: yes saves and continues (a scene without a file of its own goes through save as
// first), no continues without saving, cancel keeps everything as it was. While the program is
// joined to a multi-user world no question is asked and no save dialog opens.

#include "app/current_file.h"
#include "core/string.h"

using Continuation = void (*)();

// The continuation a save-type action runs once its save has succeeded; a no-op when nothing follows.
inline auto& g_afterSaveCallback = g_shellFiles.afterSaveCallback;
// The recent file a recent-file command is about to open.
inline auto& g_pendingRecentIndex = g_shellFiles.pendingRecentIndex;

// Whether the file dialogs list newest first (the settings' choice).
bool sortDialogsByDate();

void newSceneCommand();
void openModelFileCommand();
void saveCommand();
void saveAsCommand();
void openRecentFileCommand(int index);
// The file the main window was given by a drop (g_droppedFile).
void openDroppedFile();
// The close request of the main window: runs the continuation at once or after the question.
void confirmCloseThen(Continuation continuation);
// Saves the scene under the current file's path; false when the save failed (it has reported).
bool saveCurrentFile();
// Opens the save-as dialog; its action runs the continuation after a successful save.
void saveAsThen(Continuation continuation);
// "save <name><extension> before closing ?" with the three answers.
void askSaveBeforeClosing(void (*yes)(), void (*no)(), void (*cancel)());
// Save the selected part, or the selected patch, as a single-shape VRML97 file through the dialog;
// another selection gets "A Part node must be selected for this command".
void savePartAsCommand();
void savePatchAsCommand();
// Shown at start-up when no file was opened: buttons for the first six recent files.
void showRecentFilesPanel();

// The answers the close-type commands pass to the question.
void saveThenContinue();
void closeThenContinue();
void saveThenOpenRecent();
void openRecent();

// A new untitled scene with its recovery session, title and home mode (the new-scene command's
// continuation).
void startNewSceneCommand();
