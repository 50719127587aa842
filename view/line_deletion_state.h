#pragma once

// The state of the delete-control-line tool between mouse messages (view/control_line_deletion.h
// holds its operations): the chosen lines, their mirror images and the patch and model they lie in.

#include "core/array.h"
#include "core/ptr.h"

class Node;
class NurbsPatch;

// One chosen control line.
struct DelCtrlLn {
  NurbsPatch* patch = nullptr;  // not owned
  int line = 0;                 // the row of a row, the column of a column
  bool isRow = false;
  int shift = 0;  // -1: deleted together with the line before it instead of the one after it
  bool operator==(const DelCtrlLn&) const = default;
};

struct LineDeletion {
  // 0 off; 1 armed, moves preview; 2 lines are chosen and the next click applies.
  int state = 0;
  bool selectLinesInstead = false;
  M_<DelCtrlLn> chosenLines;
  M_<DelCtrlLn> mirroredLines;
  NurbsPatch* patch = nullptr;  // the patch under the mouse when the lines were chosen; not owned
  Ptr<Node> model;              // the model the tool works on
  bool onMirrorCentre = false;
};
extern LineDeletion lineDeletion;
