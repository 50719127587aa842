#pragma once

// Recovery: while the program runs it keeps numbered snapshots of the whole
// scene in the recovery folder, one after a pause following each burst of
// changes, one when a file is opened and one when it is saved; undo and redo
// walk the same files. Each run owns a run number n, holds the lock "n_.lock"
// (which names the run's model file) and writes "n_k.qltx" for change count k.
// A normal end deletes them; after a crash they stay, and the next start
// offers them.
//
// The lock is held open with an exclusive flock that the kernel drops when the
// process ends however it ends, so a scan tells a live run from a left-over
// one; every snapshot is written whole through a temporary file, so a crash
// leaves no half-written snapshot.

#include "app/current_file.h"
#include "core/string.h"

// "n_" of this run; empty while the run holds no lock (and keeps no snapshots).
inline auto& g_sessionPrefix = g_shellFiles.sessionPrefix;
// The number of the newest snapshot written.
inline auto& g_redoTop = g_shellFiles.redoTop;
// The left-over run being offered, as "n_*.qltx".
inline auto& g_backupPrefix = g_shellFiles.backupPrefix;
// Whether the command-line file is still to be opened at start-up is g_shellRun.startUpFilePending
// (app/main_window_proc.h).
// Opens the command-line file or the recent-files panel at the end of
// start-up; unset, nothing is opened.
extern void (*g_openStartUpFile)();

// Run numbers tried before the run goes on without snapshots.
constexpr int kMaxRecoveryRuns = 1000;

// Takes the first free run number, creates its lock naming the current file
// and writes snapshot 0 (fromFile: a file was just opened). False, with one
// debug-log line, when no lock could be made: the run then keeps no snapshots.
bool openRecoverySession(bool fromFile);

// Deletes the lock and every snapshot of this run; the change count restarts at 0.
void closeRecoverySession();

// Writes the snapshot for the current change count: a copy of the file just
// opened or saved when fromFile (and the scene was not recovered from a
// snapshot), else the scene saved as a model file. It ends the change period:
// the next change counts a new one (g_changedSinceSnapshot is cleared).
bool saveRecoverySnapshot(bool fromFile);

// The main loop's autosave: a snapshot once the settings' backupDelay has
// passed since the last change of a snapshot period that has none yet.
void takeDueRecoverySnapshot();
// Whether that snapshot is due at the time now: never while a button of the
// user interface is held down; otherwise once the last change lies more than
// backupDelay seconds before now.
bool autosaveDue(double now);

// Looks for a run left over by a program that ended without closing it and
// asks in the question window whether to recover it: Yes opens the file
// dialog on its snapshots, No deletes them and offers the next, Cancel keeps
// them for the next start; No and Cancel then go on with g_openStartUpFile.
// True when a question was asked (the answer comes later).
bool offerRecovery();

// The snapshots of the offered run, counted from 0 up to the first missing.
int countBackups();
// Deletes the offered run's lock and snapshots.
void deleteBackups();
