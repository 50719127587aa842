#pragma once

// The field type codes; shared by the scene language and the script language,
// which adds VoidTypeCode for functions without a result. A list type's code is
// its single type's code plus listTypeCodeOffset.
enum FieldTypeCode : int {
  SFBool = 0,
  SFColor = 1,
  SFFloat = 2,
  SFImage = 3,
  SFInt32 = 4,
  SFNode = 5,
  SFRotation = 6,
  SFString = 7,
  SFTime = 8,
  SFVec2f = 9,
  SFVec3f = 10,
  MFBool = 11,
  MFColor = 12,
  MFFloat = 13,
  MFImage = 14,
  MFInt32 = 15,
  MFNode = 16,
  MFRotation = 17,
  MFString = 18,
  MFTime = 19,
  MFVec2f = 20,
  MFVec3f = 21,
  VoidTypeCode = 22,
};

constexpr int listTypeCodeOffset = MFBool - SFBool;
constexpr int fieldTypeCount = 22;
