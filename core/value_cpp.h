#pragma once

// Values written as C++ expressions for the C++ export. The generated text
// names the value classes of the library it is compiled against: Color3f,
// Rotation, Vec2f, Vec3f, String and the lists M_Bool, M_Color3f, M_Float,
// M_Int, M_Node, M_Rotation, M_String, M_Double, M_Vec2f, M_Vec3f, each built
// from its elements as constructor arguments, separated by commas without
// blanks. Numbers are the shared number text; integers "%i".

#include <cstdint>

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

void appendColor3fCpp(String& dest, const Color3f& value);
void appendRotationCpp(String& dest, const Rotation& value);
void appendVec3fCpp(String& dest, const Vec3<float>& value);
void appendVec2fCpp(String& dest, const Vec2<float>& value);
// A string literal: '"', '\' and control characters escaped.
void appendCppStringLiteral(String& dest, const String& value);
// A DEF name as a C++ identifier ([A-Za-z_][A-Za-z0-9_]*): a valid name
// unchanged, any other with each byte outside the pattern written as '_' and
// two hex digits, and a '_' in front of a leading digit.
void appendCppIdentifier(String& dest, const String& name);
// The name of an object that has no DEF name: 'n' and the 16 hex digits of its
// address.
void appendCppObjectName(String& dest, const void* object);
void appendHex64(String& dest, std::uint64_t value);

// The elements without brackets or class name, separated by commas.
void appendCommaList(String& dest, const M_<int>& list);
void appendCommaList(String& dest, const M_<float>& list);

// One value as a C++ expression.
void appendCppValue(String& dest, bool value);
void appendCppValue(String& dest, int value);
void appendCppValue(String& dest, float value);
void appendCppValue(String& dest, double value);
void appendCppValue(String& dest, const Color3f& value);
void appendCppValue(String& dest, const Vec2<float>& value);
void appendCppValue(String& dest, const Vec3<float>& value);
void appendCppValue(String& dest, const Rotation& value);
void appendCppValue(String& dest, const String& value);

// A list as its class built from its elements: M_Float(1,2), M_Int().
void appendCppValue(String& dest, const M_<bool>& list);
void appendCppValue(String& dest, const M_<int>& list);
void appendCppValue(String& dest, const M_<float>& list);
void appendCppValue(String& dest, const M_<double>& list);
void appendCppValue(String& dest, const M_<Color3f>& list);
void appendCppValue(String& dest, const M_<Vec2<float>>& list);
void appendCppValue(String& dest, const M_<Vec3<float>>& list);
void appendCppValue(String& dest, const M_<Rotation>& list);
void appendCppValue(String& dest, const M_<String>& list);

// The list class that an assignment wraps once more around a list value of the
// given field type code (M_Color3f, M_Float, M_Int), or nullptr.
const char* cppListWrapper(int typeCode);
