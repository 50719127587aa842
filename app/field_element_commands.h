#pragma once

// The "element" entries of a field's menu: one element of every list field of the right-clicked
// field's group (currentFieldGroup) deleted, or the copied node's element pasted into them. The
// group's current element is the node's field-group entry; a field with startAtIndex s holds group
// element e at index e - s. Every field of the group is checked before any changes, so a group
// whose element lies outside one of its lists is refused whole with a message.

class Node;

// Deletes the current element of the group's list fields; the current element stays on the same
// place, or moves back onto the new last element.
void deleteElement();
// Puts the copied node's element (the group entry remember kept) into the group's list fields of the
// field menu's node before, instead of or after its current element; move also takes it out of
// the copied node. Refused unless the copied node has the same type.
void pasteElement(bool move, bool replace, bool after);

// Whether an element of the copied node can be pasted into the node: a copied node of its type.
bool canPasteElementInto(const Node& node);

// The menu entries: pasteElement with fixed arguments.
template <bool move, bool replace, bool after>
void pasteElementCommand() {
  pasteElement(move, replace, after);
}
