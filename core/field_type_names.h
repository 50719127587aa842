#pragma once

// The names of the 22 field types, indexed by the field type code (SFBool 0 to
// MFVec3f 21; a list type's code is its single type's code plus 11).

#include "core/string.h"

constexpr int fieldTypeNameCount = 22;
extern const char g_fieldTypeNames[fieldTypeNameCount][11];

// The name of a type code as a new String; empty for a code without a name
// (the script's void type 22, or anything out of range).
String fieldTypeName(int code);
// The type code of a name such as "MFVec3f", or -1.
int fieldTypeCodeOfName(const char* name, int length);
