#pragma once

// The preview of the complete line tool: the lines a cut or insert would make, drawn as short
// coloured segments into the cage line set after the model's cage (the pending chain, the
// alternative chain, their mirror images and a red arrowhead showing which way the chain runs from
// the line under the cursor). Only the tail after the cage is rewritten.

#include "core/array.h"
#include "core/values.h"
#include "model/line_plan.h"

class Node;
class NurbsPatch;

// The completion option node the tool shows (InsertComplete, or CutComplete for a cut).
Node* controlLineCompletionNode(bool cut);

// The segments of one chain, appended as (first, second, -1) indices, two points and two colours.
struct PreviewLines {
  M_<int>& coordIndex;
  M_<Vec3<float>>& points;
  M_<Color3f>& colors;
};

// One segment appended: (first, second, -1) indices, its two points and the colour twice.
void appendSegment(PreviewLines out, const Vec3<float>& a, const Vec3<float>& b, const Color3f& colour);
// The renderer rebuilds the cage line set's buffers on its next draw (as the aids' markLineSetStale, a
// layer above).
void markCageLinesStale();

// The whole preview into g_cageLines: cut back to the cage's counts, the chains, their images and,
// in picking modes 3 and 4, the arrow; the line set is then rebuilt on the next draw.
void drawControlLineInsertPreview(CompleteLineState& state);
// The same into the given arrays; wholeChain is CutComplete's continue (the cut tool without it
// draws the anchor record alone).
void drawControlLineInsertPreview(CompleteLineState& state, PreviewLines out, bool wholeChain);
void drawInsertLines(const M_<Insert>& list, CompleteLineState& state, PreviewLines out, bool wholeChain);
void drawMirroredInsertLines(const M_<Insert>& list, CompleteLineState& state, PreviewLines out, bool wholeChain);
// The arrow at the hover line; nothing when the line's next piece is degenerate on screen.
void drawInsertArrow(const CompleteLineState& state, PreviewLines out);
// index + (index & 1), except that the first record keeps the centre column of a self-mirrored patch.
int roundLineToJoint(const NurbsPatch& patch, int index, int recordNumber);
