/*
 * Edits an oscillator's curve in place and calls its update only after the new values are all
 * stored.
 */
#include "media/oscillator_edits.h"

#include "media/sound_nodes.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"

void pasteOscillatorWaveform(Oscillator& selected, const Oscillator& copied) {
  const M_<Vec2<float>> points = copied.note.value;  // copies: the two may be one node
  const M_<float> weights = copied.fWeight.value;
  for (const Vec2<float>& point : points) selected.note.value.append(point);
  for (float weight : weights) selected.fWeight.value.append(weight);
  // The knots come after the appends because they are made for the grown point count.
  makeIntegerClampedKnots(selected.note.value.count, selected.fKnot.value);
  selected.update();
  refreshSelectedVisualAid();
}

void transformOscillatorPoints(Oscillator& oscillator) {
  if (!g_transformCP) return;
  const TransformCP& tool = *g_transformCP;
  const Vec3<float>& pivot = tool.pivotPoint.value;
  const Vec3<float>& scale = tool.scale.value;
  const Vec3<float>& move = tool.translation.value;
  // With pivot 2, scale 3 and move 1, x = 4 becomes 1 + 2 + 3 * 2 = 9.
  auto alongX = [&](float x) { return move.x + pivot.x + scale.x * (x - pivot.x); };
  for (Vec2<float>& point : oscillator.note.value)
    point = {alongX(point.x), move.y + pivot.y + scale.y * (point.y - pivot.y)};
  // A delay of 0 stays 0 even where the move would shift it.
  if (oscillator.delay.value != 0) oscillator.delay.value = alongX(oscillator.delay.value);
  oscillator.update();
}
