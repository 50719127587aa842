// The height cells of a single-stave Stem: its heights, the segments' distances and their band
// counts are edited together so the three lists stay in step.

#include <algorithm>

#include "core/held_keys.h"
#include "core/node_type_declaration.h"
#include "model/stem.h"

namespace {

// The height group's current entry, inside the list.
int currentHeight(Stem& stem) {
  int group = stem.propertiesAt(stem.fieldIndex(&stem.height)).group;
  return std::clamp(stem.fieldInt(group), 0, std::max(stem.height.value.count - 1, 0));
}

void selectHeight(Stem& stem, int index) {
  int group = stem.propertiesAt(stem.fieldIndex(&stem.height)).group;
  int i = std::max(index, 0);
  stem.setFieldInt(group, i);
}

bool listsInStep(Stem& stem) {
  const int segments = stem.height.value.count - 1;
  return stem.yDistance.value.count == segments && stem.bands.value.count == segments;
}

}  // namespace

bool Stem::changeGroupLength(int firstField, int part) {
  if (field(firstField) != &height || heldKeys().isDown(vkAlt)) return false;
  if (staves.value.count > 1 || height.value.count < 2 || !listsInStep(*this)) return false;
  part == 1 ? addHeightCell() : removeHeightCell();
  return true;
}

void Stem::addHeightCell() {
  M_<float>& h = height.value;
  const int i = currentHeight(*this);
  const int top = h.count - 1;
  if (i == top) {
    const float step = yDistance.value.data[top - 1];
    h.append(h.data[top] + step);
    yDistance.value.append(step);
    bands.value.append(bands.value.data[top - 1]);
    selectHeight(*this, top + 1);
    return;
  }
  const float half = (h.data[i + 1] - h.data[i]) / 2;
  h.insert(i + 1, h.data[i] + half);
  yDistance.value.data[i] = half;
  yDistance.value.insert(i + 1, half);
  const int strips = bands.value.data[i];
  bands.value.data[i] = std::max(strips - strips / 2, 1);
  bands.value.insert(i + 1, std::max(strips / 2, 1));
  selectHeight(*this, i + 1);
}

void Stem::removeHeightCell() {
  M_<float>& h = height.value;
  const int i = currentHeight(*this);
  if (h.count <= 2) {
    h.resize(0);
    yDistance.value.resize(0);
    bands.value.resize(0);
    selectHeight(*this, 0);
    return;
  }
  h.erase(i);
  if (i == 0 || i == h.count) {
    // An end height: the segment that ended there goes.
    const int segment = i == 0 ? 0 : i - 1;
    yDistance.value.erase(segment);
    bands.value.erase(segment);
  } else {
    yDistance.value.data[i - 1] += yDistance.value.data[i];
    yDistance.value.erase(i);
    bands.value.data[i - 1] += bands.value.data[i];
    bands.value.erase(i);
  }
  selectHeight(*this, std::min(i, h.count - 1));
}
