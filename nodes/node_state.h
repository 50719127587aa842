#pragma once

// Editor state the node classes share: the aid the frame draws, the build cycle's flags, and the
// export in progress.

#include "core/ptr.h"

struct ExportConversion;
class Node;
class Script;

// The shown aid and the build cycle's flags.
struct AidAndBuildState {
  // The node the frame draws over the scene as the handles (a gizmo node, a clue, a tool or the
  // selected node itself); none while no aid is shown. Not owned: every node it can name has a
  // holder of its own.
  Node* shownAid = nullptr;
  // Raised by an enabled ExitBuild; once raised, no further build of the list being replayed runs,
  // nor any of an enclosing list. The model's build cycle clears it before each replay.
  bool stopBuildCycle = false;
  // 0 while a SurfaceGenerator runs its generators, 1 or 2 while a branch join runs a lathe's seam.
  int branchJoinMode = 0;
};
extern AidAndBuildState g_aidAndBuild;
// The design names of its members.
inline auto& g_shownAid = g_aidAndBuild.shownAid;
// The view's spelling of the same value: its handle hits hand it on as the picked node.
inline auto& shownAid = g_aidAndBuild.shownAid;
inline auto& g_stopBuildCycle = g_aidAndBuild.stopBuildCycle;
inline auto& g_branchJoinMode = g_aidAndBuild.branchJoinMode;

// The VRML/X3D export in progress.
struct ExportRun {
  // The conversion of the export in progress (not owned); null outside an export.
  ExportConversion* conversion = nullptr;
  // The global script of the export (also spelt g_exportScriptNode): a Script with directOutput
  // TRUE that the export makes for its copy of the scene; the copy's script variables become its
  // fields. Null outside an export.
  Ptr<Script> globalScript;
  // While set, words, lines and function heads print ECMAScript instead of script text (the
  // exporters set it around their output).
  bool ecmaScriptOutput = false;
};
extern ExportRun g_exportRun;
// The design names of its members.
inline auto& g_exportGlobalScript = g_exportRun.globalScript;
inline auto& g_ecmaScriptOutput = g_exportRun.ecmaScriptOutput;
// Older spellings of its members.
inline auto& g_exportConversion = g_exportRun.conversion;
