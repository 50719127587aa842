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

// A node that points the scene tree at one of its parts (the part an edit reads or changes) and
// marks that part whenever its element index changes.
class MarkPart {
 public:
  virtual ~MarkPart() = default;
  virtual void markCurrentPart() = 0;
  // The row below the node's own that the tree's arrow points at (0: the first row below); -1 for
  // none. A node whose index list lacks the entry it reads throws the list.
  virtual int markedPartIndex() = 0;
};
