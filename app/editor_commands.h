#pragma once

// The editor's commands meet the shell: where the recovery snapshots lie for undo and redo, whether
// a chat window is open for the key dispatch, and the key maps filled at start-up.

// Points undo, redo and the key dispatch at the shell's snapshots and chat window.
void installEditorCommandServices();
// The initial bindings, then the start-up registrations.
void installShortcutKeys();
// The movie-export and VRML/X3D-export option nodes in the node control panel.
void openMovieExport();
void openVrmlX3dExport();
