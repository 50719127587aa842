// Names used by the golden-file tests to print node-type declarations: the
// field type names by type code and the field flags by bit, written here
// rather than taken from the program so the golden text checks the tables.

#pragma once

#include <string>

#include "core/node_type_declaration.h"

inline const char* const goldenTypeNames[] = {
    "SFBool", "SFColor",    "SFFloat",  "SFImage", "SFInt32", "SFNode",  "SFRotation", "SFString",
    "SFTime", "SFVec2f",    "SFVec3f",  "MFBool",  "MFColor", "MFFloat", "MFImage",    "MFInt32",
    "MFNode", "MFRotation", "MFString", "MFTime",  "MFVec2f", "MFVec3f"};

inline const char* const goldenFlagNames[fieldFlagCount] = {
    "DO_NOT_OUTPUT", "DO_NOT_SAVE",  "BLOCK_USE",   "BLOCK_NEW", "SAME_AS_LAST",  "DISABLE",
    "DISABLE_LEN",   "UNREADABLE",   "UNWRITEABLE", "NO_LABEL",  "NO_VALUE_TEXT", "FIXED_WIDTH",
    "SOURCE_PARTS",  "TARGET_PARTS", "AXIS3F",      "PUSH",      "PUSH_LEFT"};

// The set flags joined by '|', or "0".
inline std::string flagText(int flags) {
  std::string out;
  for (int bit = 0; bit < fieldFlagCount; ++bit) {
    if (!(flags & (1 << bit))) continue;
    if (!out.empty()) out += '|';
    out += goldenFlagNames[bit];
  }
  return out.empty() ? "0" : out;
}
