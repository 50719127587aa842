#pragma once

// The nodes the editor works through that the setup file, the global objects, a demo or the scene
// hand it (editor state: each load may replace them), and the multi-user server address.

#include "core/ptr.h"
#include "core/string.h"

class AnimLever;
class ConvertToPatch;
class Extrude;
class Grid;
class Palette;
class Settings;
class TransformCP;
class TransformObj;

struct SetupNodes {
  // The program's preferences.
  Ptr<Settings> settings;
  // The palette the colour commands use.
  Ptr<Palette> palette;
  // The reference grid of the current scene.
  Ptr<Grid> grid;
  // The program's one transform tool of control points, of objects, and its animation lever.
  Ptr<TransformCP> transformCP;
  Ptr<Extrude> extrude;
  Ptr<TransformObj> transformObj;
  Ptr<AnimLever> animLever;
  // The program's one ConvertToPatch, made at start-up.
  Ptr<ConvertToPatch> convertToPatch;
  // The address of the multi-user server that the join and world-list requests use.
  String multiUserServerAddress;
};
extern SetupNodes g_setupNodes;
// The design names of its members.
inline auto& settingsNode = g_setupNodes.settings;
inline auto& currentPalette = g_setupNodes.palette;
inline auto& g_grid = g_setupNodes.grid;
inline auto& g_transformCP = g_setupNodes.transformCP;
inline auto& g_transformObj = g_setupNodes.transformObj;
inline auto& g_animLever = g_setupNodes.animLever;
inline auto& multiUserServerAddress = g_setupNodes.multiUserServerAddress;
// Older spellings of its members.
inline auto& g_extrude = g_setupNodes.extrude;
inline auto& g_convertToPatch = g_setupNodes.convertToPatch;
