#pragma once

// The colours of ownership groups: a part's vertices or control points split into consecutive
// groups (coordGroup), each shown in a colour code of the current CommonSpec.

#include "core/array.h"
#include "core/values.h"

// The colour codes of the first commonSpec node of the settings when it is a CommonSpec; none
// otherwise.
const M_<Color3f>* commonSpecPalette();

// The grey of a group without a colour code.
inline constexpr Color3f kUncodedGroupColor{128.0f / 255, 128.0f / 255, 128.0f / 255};

// The colour of group g of n groups under C codes: code g + C - n - 1, so that the groups line up
// with the end of the codes and the last group takes the last code but one; grey when that code is
// negative or there are no codes.
Color3f ownershipGroupColor(const M_<Color3f>* codes, int group, int groupCount);
// The colour of the points after the last group: the last code, grey without codes.
Color3f ownershipRemainderColor(const M_<Color3f>* codes);
