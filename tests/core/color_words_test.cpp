/*
 * Checks packing of float colours into ARGB words and the mapping between field type codes and
 * their names in both directions.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/field_type_names.h"
#include "core/values.h"

namespace {

TEST(ColorWords, PackAndUnpack) {
  // Components are scaled by 255 and truncated: 0.5 gives 127.5 and so 7F, and 0.999 gives 254.7
  // and so FE.
  EXPECT_EQ((Color3f{1, 0.5f, 0}.toArgb()), 0xFFFF7F00u);
  EXPECT_EQ((Color3f{0.999f, 0, 0}.toArgb()), 0xFFFE0000u);
  EXPECT_EQ((Color3f{0, 0, 1}.toArgbWithAlpha(0.5f)), 0x7F0000FFu);
  // The top byte, AB, is ignored.
  EXPECT_EQ(Color3f::fromRgb(0xAB123456u), (Color3f{18 / 255.0f, 52 / 255.0f, 86 / 255.0f}));
  // Out-of-range components stay inside their own byte.
  EXPECT_EQ((Color3f{-1, 2, 0.5f}.toArgb()), 0xFF00FF7Fu);
}

TEST(FieldTypeNames, CodesAndNames) {
  EXPECT_STREQ(fieldTypeName(0).text(), "SFBool");
  EXPECT_STREQ(fieldTypeName(6).text(), "SFRotation");
  EXPECT_STREQ(fieldTypeName(17).text(), "MFRotation");
  EXPECT_STREQ(fieldTypeName(21).text(), "MFVec3f");
  EXPECT_EQ(fieldTypeName(22).length(), 0);
  EXPECT_EQ(fieldTypeName(-1).length(), 0);
  for (int code = 0; code < 11; ++code) {
    String single = fieldTypeName(code);
    // A list type's code is its single type's code plus 11, and the names differ only in the first
    // two letters.
    String list = fieldTypeName(code + 11);
    EXPECT_STREQ(single.text() + 2, list.text() + 2) << code;
    EXPECT_EQ(fieldTypeCodeOfName(list.text(), list.length()), code + 11);
  }
  // Only whole names match: one letter short or one too many gives -1.
  EXPECT_EQ(fieldTypeCodeOfName("SFVec3", 6), -1);
  EXPECT_EQ(fieldTypeCodeOfName("SFVec3fx", 8), -1);
}

}  // namespace
