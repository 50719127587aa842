#pragma once

// Edits of keyed lists: deleting the key of a track at a time, and moving or copying one element
// between two list fields (the scene tree's element drags).

#include <algorithm>
#include <cmath>

#include "core/array.h"
#include "core/field.h"

// Deletes the key at time t with its value. The ends are kept: at t = 0 the first value, at t = 1
// the last value becomes the replacement. Elsewhere the first key within 0.00001 of t goes with its
// value, and the first current element index steps back by one (not below 0); no key that near
// changes nothing. An end of an empty list throws the list.
template <class V>
void deleteKeyAtTime(float t, M_<float>& key, M_<V>& values, M_<int>& currentIndices, const V& replacement) {
  if (t == 0) {
    values[0] = replacement;
    return;
  }
  if (t == 1) {
    values[unsigned(values.count - 1)] = replacement;
    return;
  }
  for (int i = 0; i < key.count; ++i) {
    if (!(std::fabs(t - key.data[i]) < 0.00001f)) continue;
    (void)values[unsigned(i)];  // a value list shorter than the keys is refused before anything goes
    key.erase(i);
    values.erase(i);
    currentIndices[0] = std::max(currentIndices[0] - 1, 0);
    return;
  }
}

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
