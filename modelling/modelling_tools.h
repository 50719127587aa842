#pragma once

// The modelling tools' own nodes (editor state): the global objects make the tools at start-up, the
// inside-out options and the template Stem are made at first use.

#include "core/ptr.h"

class Node;
class Stem;

struct ModellingTools {
  // The program's freehand line tool, made at start-up.
  Ptr<Node> drawNurbsLine;
  // The Duplicate options the command shows (one program-wide instance, made with the global nodes).
  Ptr<Node> duplicateOptions;
  // The InsideOutPart options (insideOutPartSlot).
  Ptr<Node> insideOutPart;
  // The Stem lent to patches that have none (templateStem).
  Ptr<Stem> templateStem;
};
extern ModellingTools g_modellingTools;
// Its members under their older names.
inline auto& g_drawNurbsLine = g_modellingTools.drawNurbsLine;
inline auto& g_duplicateOptions = g_modellingTools.duplicateOptions;
