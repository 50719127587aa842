#pragma once

// Changing the shape of a patch's control grid and the way its points share the model's control
// points: inserting and removing columns and rows, stepping towards new dimensions, reversing the
// rows, and rewriting cpIndex so that seams, poles and neighbouring patches share model points.
//
// Insertion and removal work on the design points, weights and cpIndex (D, w, I) and leave the
// weighted points to the caller, which weights them again and regenerates the patch. Every list
// access is checked: a bad column or row throws its list, and the lists may then be left partly
// rebuilt.

#include <functional>

#include "core/array.h"
#include "core/values.h"
#include "nurbs/patch_net.h"

// The model's shared control points (weighted) and their weights, indexed by cpIndex.
struct ModelControlPoints {
  M_<Vec3<float>>& cp;
  M_<float>& cw;
};

// One column after column k (before the last column when k is the last): its points a fraction t
// of the way to the next column, its weights halfway, its indices new entries of the model.
void insertColumnAt(PatchNet& net, ModelControlPoints model, int k, float t);
// The row twin: one row after row k.
void insertRowAt(PatchNet& net, ModelControlPoints model, int k, float t);
void removeColumn(PatchNet& net, int column);
void removeRow(PatchNet& net, int row);

// Inserts into the patch and keeps a mirrored pair in step: with `mirror` and a partner, the same
// column goes into the partner; with `mirror` and no partner the patch is its own mirror and gets
// the mirror-image column too. `single` inserts into the patch alone. Returns the patch's new
// column count.
int insertColumn(PatchNet& net, PatchNet* partner, bool mirror, ModelControlPoints model, int k, float t,
                 bool single);
// Inserts a row into the patch and its partner, if any. Returns the patch's new row count.
int insertRow(PatchNet& net, PatchNet* partner, ModelControlPoints model, int k, float t);

// One step of the grid towards newDims: the first of "insert a column, remove a column, insert a
// row, remove a row" that brings currentDims closer, at the column and row of currentIndex, which
// then follows the edit.
void stepGridToDims(PatchNet& net, PatchNet* partner, bool mirror, ModelControlPoints model, float t,
                    Vec2<float>& currentDims, int& currentIndex, Vec2<float> newDims);

// Reverses P, w and I within every row; returns the index map: new position i holds old map[i].
M_<int> reverseRows(PatchNet& net);
// Reverses P and w within every row.
void reverseRowPointsAndWeights(PatchNet& net);

void copyPointsToModelCp(const PatchNet& net, ModelControlPoints model);
void copyPointsAndWeightsToModel(const PatchNet& net, ModelControlPoints model);
// The first column shares the last column's model points.
void wrapSeamIndices(PatchNet& net);
// The last row becomes one model point, a pole.
void collapseLastRowIndices(PatchNet& net);
// The first column shares the other patch's last column and the last column its first.
void joinSideColumnIndices(PatchNet& net, const PatchNet& other);

// Called with (old index, new index): every cpIndex entry of every patch of the model equal to the
// old index takes the new one.
using ReplaceCpIndex = std::function<void(int oldIndex, int newIndex)>;
// Ties the neighbours of a removed control line: column c + 1 takes column c - 1's model points
// (row k + 1 takes row k - 1's).
void bridgeColumnIndices(const PatchNet& net, int column, const ReplaceCpIndex& replace);
void bridgeRowIndices(const PatchNet& net, int row, const ReplaceCpIndex& replace);
