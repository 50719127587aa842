#pragma once

// What a node type may give the element selectors of its grouped list fields in place of the plain
// growth rules: curves add and remove points, stems height cells, tracks keys, sound curves their
// points. The node class implements it; the selector finds it by dynamic_cast.

class ListElementOperations {
 public:
  virtual ~ListElementOperations() = default;
  // The length arrow of the group whose first field is firstField: up (part 1) or down (part 0).
  // True when the node made the change itself (the plain rules are then skipped).
  virtual bool changeGroupLength(int firstField, int part) = 0;
};

// A node that highlights the part at its current part index whenever its element index changes
// (the parts an edit reads or changes).
class MarkPart {
 public:
  virtual ~MarkPart() = default;
  virtual void markCurrentPart() = 0;
};
