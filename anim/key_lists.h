#pragma once

// Edits of keyed lists: moving, copying or deleting one element of list fields (the element
// commands of a field's menu). Deleting the key of a track at a time is nodes/key_deletion.h.

#include <algorithm>
#include <cmath>

#include "core/array.h"
#include "core/field.h"
#include "nodes/key_deletion.h"

// Element s of source replaces element d of destination, or a copy of it is inserted before
// element d (d = count appends); then, with remove, element s of source is erased. When source and
// destination are one list and the copy went in before s, s moves on by one so that it still names
// the element copied (and removed). Texts are shared, not copied; images carry no pixels, so an
// image element is an empty image. An index outside a list throws that list (M_<T>*).
template <class T>
void transferListElement(bool replace, M_<T>& source, M_<T>& destination, int d, bool remove, int& s) {
  if (replace) {
    destination[unsigned(d)] = source[unsigned(s)];
  } else {
    destination.insert(d, source[unsigned(s)]);
    if (&source == &destination && d < s) ++s;
  }
  if (remove) {
    (void)source[unsigned(s)];
    source.erase(s);
  }
}

// The same for two list fields of one type, MFBool to MFVec3f (MFNode aside). Fields of different
// types throw FieldTypeMismatch and change nothing; an MFNode or single field throws the
// destination field.
void transferListElement(bool replace, Field& source, Field& destination, int d, bool remove, int& s);

// Whether the field is a list of those types.
bool isElementListField(Field& field);
// Erases element e of such a list field; false, changing nothing, for any other field. An index
// outside the list throws the list.
bool eraseListElement(Field& field, int e);
