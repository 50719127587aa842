/*
 * Maps field type codes to names and back through one table indexed by code, so its order must
 * match FieldTypeCode.
 */
#include "core/field_type_names.h"

#include <cstring>

#include "core/field.h"

// Ten characters, as in SFRotation, plus the terminator fill a row.
const char g_fieldTypeNames[fieldTypeNameCount][11] = {
    "SFBool", "SFColor",    "SFFloat",  "SFImage", "SFInt32", "SFNode",  "SFRotation", "SFString",
    "SFTime", "SFVec2f",    "SFVec3f",  "MFBool",  "MFColor", "MFFloat", "MFImage",    "MFInt32",
    "MFNode", "MFRotation", "MFString", "MFTime",  "MFVec2f", "MFVec3f",
};

String fieldTypeName(int code) {
  if (code < 0 || code >= fieldTypeNameCount) return String();
  return String(g_fieldTypeNames[code]);
}

int fieldTypeCodeOfName(const char* name, int length) {
  for (int code = 0; code < fieldTypeNameCount; ++code) {
    const char* candidate = g_fieldTypeNames[code];
    // Comparing lengths first lets name lack a terminator and keeps MFVec3 from matching MFVec3f.
    if (int(std::strlen(candidate)) == length && std::memcmp(candidate, name, size_t(length)) == 0)
      return code;
  }
  return -1;
}

String Field::typeName() const { return fieldTypeName(typeCode()); }
