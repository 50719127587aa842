#pragma once

// The editor's commands meet the shell: where the recovery snapshots lie for undo and redo, whether
// a chat window is open for the key dispatch, and the key maps filled at start-up.

// Points undo, redo, the key dispatch and the scene tree menu's copy at the shell's snapshots,
// chat window and copy command (their hooks; installEditorHooks runs it).
void installEditorCommandServices();
// The initial bindings, then the start-up registrations.
void installShortcutKeys();
// The movie-export and VRML/X3D-export option nodes in the node control panel.
void openMovieExport();
void openVrmlX3dExport();
