// The control-grid operations of a patch: its lists through the patch code, the model's shared
// control points and cage table through the model.

#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_stem.h"

// Carries a patch's grid edits to free functions that work on plain lists. net() hands them
// references to the patch's own fields, so an edit lands in the patch with nothing to copy back.
// Changes that reach beyond the patch, such as cage-run renumbering and index replacement in
// neighbours, go through the owning model. Insertions and removals here neither weight the points
// again nor regenerate, so the caller must do both before evaluating the patch.
void NurbsPatch::insertColumnAt(int k, float t) {
  PatchNet patchNet = net();
  ::insertColumnAt(patchNet, modelPoints(), k, t);
}

void NurbsPatch::insertRowAt(int k, float t) {
  PatchNet patchNet = net();
  ::insertRowAt(patchNet, modelPoints(), k, t);
}

void NurbsPatch::removeColumn(int column) {
  PatchNet patchNet = net();
  ::removeColumn(patchNet, column);
}

void NurbsPatch::removeRow(int row) {
  PatchNet patchNet = net();
  ::removeRow(patchNet, row);
}

int NurbsPatch::insertColumn(int k, float t, bool single) {
  PatchNet patchNet = net();
  // With no partner, the mirror flag tells the free function whether this patch is its own mirror
  // and needs the mirror-image column too.
  if (!mirrorPartner) return ::insertColumn(patchNet, nullptr, mirror.value, modelPoints(), k, t, single);
  PatchNet partnerNet = mirrorPartner->net();
  return ::insertColumn(patchNet, &partnerNet, mirror.value, modelPoints(), k, t, single);
}

int NurbsPatch::insertRow(int k, float t) {
  PatchNet patchNet = net();
  // No mirror flag is passed: mirroring runs within a row, so a patch that is its own mirror needs
  // no second row.
  if (!mirrorPartner) return ::insertRow(patchNet, nullptr, modelPoints(), k, t);
  PatchNet partnerNet = mirrorPartner->net();
  return ::insertRow(patchNet, &partnerNet, modelPoints(), k, t);
}

void NurbsPatch::stepGridToDims(float t, Vec2<float>& currentDims, int& currentIndex, M_<int>& indexMap,
                                Vec2<float> newDims) {
  indexMap.resize(cpIndex.value.count);
  PatchNet patchNet = net();
  if (mirrorPartner) {
    PatchNet partnerNet = mirrorPartner->net();
    ::stepGridToDims(patchNet, &partnerNet, mirror.value, modelPoints(), t, currentDims, currentIndex,
                     newDims);
  } else {
    ::stepGridToDims(patchNet, nullptr, mirror.value, modelPoints(), t, currentDims, currentIndex, newDims);
  }
  owningModel().remapCageRunPointIndices(*this, indexMap);
}

void NurbsPatch::reverseRows() {
  PatchNet patchNet = net();
  const M_<int> map = ::reverseRows(patchNet);
  // A reversal is its own inverse, so the map reads the same in both directions: in a first row of
  // four, entry 1 holds 2 and entry 2 holds 1.
  if (model) model->remapCageRunPointIndices(*this, map);
}

void NurbsPatch::reverseRowPointsAndWeights() {
  PatchNet patchNet = net();
  ::reverseRowPointsAndWeights(patchNet);
}

void NurbsPatch::turnInsideOut() {
  setInsideOutWithStems();
  PatchNet patchNet = net();
  ::reverseRows(patchNet);
}

void NurbsPatch::setInsideOutWithStems() {
  insideOut.value = true;
  for (int i = stem.value.count - 1; i >= 0; --i) {
    if (PatchStem* entry = asPatchStem(stem.value[unsigned(i)])) entry->insideOutField().set(true);
  }
}

// The first stem's flag outranks the patch's own, which counts when there are no stems or the
// first entry is not a PatchStem.
bool NurbsPatch::effectiveInsideOut() {
  if (stem.value.count == 0) return insideOut.value;
  PatchStem* first = asPatchStem(stem.value[0u]);
  return first ? first->insideOutField().value : insideOut.value;
}

void NurbsPatch::copyPointsToModelCp() {
  ::copyPointsToModelCp(net(), modelPoints());
}

void NurbsPatch::copyPointsAndWeightsToModel() {
  ::copyPointsAndWeightsToModel(net(), modelPoints());
}

void NurbsPatch::wrapSeamIndices() {
  PatchNet patchNet = net();
  ::wrapSeamIndices(patchNet);
}

void NurbsPatch::collapseLastRowIndices() {
  PatchNet patchNet = net();
  ::collapseLastRowIndices(patchNet);
}

void NurbsPatch::joinSideColumnIndices(NurbsPatch& other) {
  PatchNet patchNet = net();
  ::joinSideColumnIndices(patchNet, other.net());
}

// Call it while the column is still in the net: for column 3, column 4 takes column 2's model
// points, in other patches too.
void NurbsPatch::bridgeColumnIndices(int column) {
  PatchOwner& owner = owningModel();
  ::bridgeColumnIndices(net(), column, [&owner](int oldIndex, int newIndex) {
    owner.replaceCpIndexInPatches(oldIndex, newIndex);
  });
}

void NurbsPatch::bridgeRowIndices(int row) {
  PatchOwner& owner = owningModel();
  ::bridgeRowIndices(net(), row, [&owner](int oldIndex, int newIndex) {
    owner.replaceCpIndexInPatches(oldIndex, newIndex);
  });
}
