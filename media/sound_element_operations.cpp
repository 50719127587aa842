// The length arrows of the sound curves' point groups: up inserts a point after the selected one,
// down removes the selected one (the curves keep their two end points). A curve with fewer than two
// points grows by the plain rules until it has its ends again.

#include "media/sound_nodes.h"

namespace {

template <class Curve, class PointsField>
bool editCurvePoints(Curve& curve, int firstField, int part, PointsField& points) {
  if (curve.field(firstField) != &points || points.value.count < 2) return false;
  if (part == 1)
    curve.insertSelectedPoint();
  else
    curve.removeSelectedPoint();
  return true;
}

}  // namespace

bool Oscillator::changeGroupLength(int firstField, int part) {
  return editCurvePoints(*this, firstField, part, note);
}

bool Harmonic::changeGroupLength(int firstField, int part) {
  return editCurvePoints(*this, firstField, part, point);
}

bool Chords::changeGroupLength(int firstField, int part) {
  return editCurvePoints(*this, firstField, part, spectrum);
}
