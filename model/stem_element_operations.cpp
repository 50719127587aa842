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
  if (field(firstField) != &height || heldKeys().isDown(vkAlt) || staves.value.count > 1) return false;
  if (part == 1 && height.value.count == 0) {
    height.value = M_<float>{0, 1};
    yDistance.value = M_<float>{1};
    bands.value = M_<int>{16};
    selectHeight(*this, 1);
    return true;
  }
  if (height.value.count < 2 || !listsInStep(*this)) return false;
  part == 1 ? addHeightCell() : removeHeightCell();
  return true;
}

// The band below the current height (the first band for height 0) splits in two halves.
void Stem::addHeightCell() {
  M_<float>& h = height.value;
  const int band = std::max(currentHeight(*this) - 1, 0);
  const float half = (h.data[band + 1] - h.data[band]) / 2;
  h.insert(band + 1, h.data[band] + half);
  yDistance.value.data[band] = half;
  yDistance.value.insert(band + 1, half);
  const int strips = std::max(bands.value.data[band] / 2, 1);
  bands.value.data[band] = strips;
  bands.value.insert(band, strips);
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
