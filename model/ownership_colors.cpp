/*
 * Picks the colours of ownership groups from the settings; the palette is a pointer into the
 * node's own field, not a copy, so it is good only while that node lives.
 */
#include "model/ownership_colors.h"

#include "core/node_type_ids.h"
#include "core/field_by_name.h"
#include "nodes/settings.h"

const M_<Color3f>* commonSpecPalette() {
  if (!settingsNode || !settingsNode->commonSpec.value.count) return nullptr;
  Node* codeList = settingsNode->commonSpec.value.data[0].get();
  if (!codeList || codeList->typeId() != int(NodeTypeId::CommonSpec)) return nullptr;
  auto* colors = typedField<Color3f, Multiple>(codeList, "color");
  return colors ? &colors->value : nullptr;
}

Color3f ownershipGroupColor(const M_<Color3f>* codes, int group, int groupCount) {
  if (!codes) return kUncodedGroupColor;
  // With 10 codes, groups 0 to 2 of 3 take codes 6 to 8; group 0 of 12 gives -3 and turns grey.
  const int code = group + codes->count - groupCount - 1;
  return code >= 0 && code < codes->count ? codes->data[code] : kUncodedGroupColor;
}

Color3f ownershipRemainderColor(const M_<Color3f>* codes) {
  return codes && codes->count ? codes->data[codes->count - 1] : kUncodedGroupColor;
}
