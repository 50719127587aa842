#pragma once

// Triangles of model parts as scene text.

#include "core/array.h"
#include "core/string.h"
#include "model/triangle.h"

// "(" then for the corners from the third to the first: a blank, the owner
// part's DEF name (NULL for a corner without a part), a blank, the vertex index,
// a blank and the effect index; then ")".
void appendTriangleText(String& dest, const S_Triangle& triangle);
// A triangle list by the list rule of the value writers.
void appendSceneText(String& dest, const M_<S_Triangle>& list);
