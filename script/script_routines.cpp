/*
 * Carries out the script operations that need the program's own types: rotation and vector math,
 * builds and morphs, and changes to lists and fields. Values arrive as raw pointers, and a type
 * code selects the template instance that gives them their type. Where a routine reports success,
 * 1 means done and 0 means refused or failed. The list and field templates catch exceptions and
 * answer 0, so that none passes into generated code. Three lookup functions at the end return the
 * address of the instance for a list type.
 */
#include "script/script_routines.h"

#include <cmath>
#include <cstring>

#include "core/array.h"
#include "core/editor_hooks.h"
#include "core/field.h"
#include "core/node.h"
#include "core/values.h"
#include "model/art.h"
#include "model/morph_queue.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/cp_morpher.h"
#include "script/x64_templates.h"

namespace {

// p must point to four floats in the order x, y, z, angle.
Rotation readRotation(const float* p) {
  Rotation r;
  r.x = p[0];
  r.y = p[1];
  r.z = p[2];
  r.angle = p[3];
  return r;
}

// Lists longer than this are refused: generated code indexes with 32-bit ints.
constexpr int kMaxScriptListLength = 1 << 26;

// A negative length, or one above 67108864 (1 << 26), is refused before the list is touched.
template <class T>
int setLength(void* list, int n) {
  if (n < 0 || n > kMaxScriptListLength) return 0;
  try {
    static_cast<M_<T>*>(list)->resize(n);
    return 1;
  } catch (...) {
    return 0;
  }
}

// value must point to a complete T. The store goes through the field's set operation instead of
// writing the value directly, so what the field does on a set still happens.
template <class T>
int setSingle(Field* field, const void* value) {
  try {
    static_cast<FD<T, Single>*>(field)->set(*static_cast<const T*>(value));
    return 1;
  } catch (...) {
    return 0;
  }
}

template <class T>
int setList(Field* field, const void* list) {
  try {
    // A copy first: the source may be the field's own list.
    M_<T> copy = *static_cast<const M_<T>*>(list);
    static_cast<FD<T, Multiple>*>(field)->set(copy);
    return 1;
  } catch (...) {
    return 0;
  }
}

template <class T>
int appendElement(Field* field, const void* element) {
  try {
    static_cast<FD<T, Multiple>*>(field)->append(*static_cast<const T*>(element));
    return 1;
  } catch (...) {
    return 0;
  }
}

template <class T>
int copyList(void* target, const void* source) {
  // Source and target may be the same list; there is then nothing to copy.
  if (target == source) return 1;
  try {
    *static_cast<M_<T>*>(target) = *static_cast<const M_<T>*>(source);
    return 1;
  } catch (...) {
    return 0;
  }
}

// Takes the element as raw bytes, so T must be a type that can be copied that way. Lists of nodes
// and strings are therefore not offered by scriptAppendRoutine.
template <class T>
int appendValue(void* list, const void* value) {
  auto* array = static_cast<M_<T>*>(list);
  // A list already at the limit is refused, so an append cannot take the count past it.
  if (array->count >= kMaxScriptListLength) return 0;
  T element;
  std::memcpy(static_cast<void*>(&element), value, sizeof(T));  // the value stack holds T's bytes
  try {
    array->append(element);
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

// left is both the first operand and the place of the result. The product is complete before left
// is written, and the order of the operands matters, as rotations do not commute.
void scriptRotationMultiply(float* left, const float* right) {
  Rotation result = readRotation(left) * readRotation(right);
  left[0] = result.x;
  left[1] = result.y;
  left[2] = result.z;
  left[3] = result.angle;
}

// The input is copied and the result finished before out is written, so out may be the same memory
// as vector.
void scriptRotateVector(const float* rotation, const float* vector, float* out) {
  Vec3<float> v;
  v.x = vector[0];
  v.y = vector[1];
  v.z = vector[2];
  Vec3<float> result = readRotation(rotation).rotateVector(v);
  out[0] = result.x;
  out[1] = result.y;
  out[2] = result.z;
}

void scriptRotationInverse(float* rotation) {
  Rotation result = readRotation(rotation).inverse();
  rotation[0] = result.x;
  rotation[1] = result.y;
  rotation[2] = result.z;
  rotation[3] = result.angle;
}

// Scales the vector in place to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
void scriptNormalizeVec3(float* v) {
  float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Written as a negated test so that a NaN length is caught as well as zero; both give the zero
  // vector instead of a division.
  if (!(length > 0)) {
    v[0] = v[1] = v[2] = 0;
    return;
  }
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

// An x outside -1 to 1 gives NaN, here and in scriptAcos.
float scriptAsin(float x) {
  return std::asin(x);
}
float scriptAcos(float x) {
  return std::acos(x);
}
float scriptCeil(float x) {
  return std::ceil(x);
}
// Rounds towards minus infinity, not towards zero: -1.5 gives -2, where scriptCeil gives -1.
float scriptFloor(float x) {
  return std::floor(x);
}
// The angle is in radians, as for scriptCos.
float scriptSin(float x) {
  return std::sin(x);
}
float scriptCos(float x) {
  return std::cos(x);
}
// Worked out in double and narrowed at the end. A negative base with a fractional exponent gives
// NaN.
float scriptPow(float base, float exponent) {
  return float(std::pow(double(base), double(exponent)));
}
double scriptFloorDouble(double x) {
  return std::floor(x);
}

int scriptDoBuild(Build* build) {
  try {
    build->doBuild();
    return 1;
  } catch (...) {
    return 0;
  }
}

// A part without a model is refused before the morpher is changed. Otherwise the fraction is
// stored on the morpher first, because queueMorph is not given it as an argument.
int scriptMorph(CPMorpher* morpher, Art* part, float fraction) {
  Quiltex* model = part->model;
  if (!model) return 0;
  try {
    morpher->fraction = fraction;
    queueMorph(*model, morpher, part);
    return 1;
  } catch (...) {
    return 0;
  }
}

// 0 stands for both an evaluation that answers false and one that throws; the caller cannot tell
// them apart. The same holds for scriptComp.
int scriptCalc(Node* interpolator, Art* part, float fraction) {
  try {
    return evaluateNikInterpolator(interpolator, fraction, part) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int scriptComp(Node* compensator, Art* part, float fraction) {
  try {
    return compensatePosition(compensator, fraction, part) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Widens the stored bool to an int of 0 or 1. When i is out of range, *out keeps its former value.
int scriptBoolElement(const void* list, int i, int* out) {
  const auto* flags = static_cast<const M_<bool>*>(list);
  if (i < 0 || i >= flags->count) return 0;
  *out = flags->data[i] ? 1 : 0;
  return 1;
}

int scriptSetBoolElement(void* list, int i, int value) {
  auto* flags = static_cast<M_<bool>*>(list);
  if (i < 0 || i >= flags->count) return 0;
  // Any non-zero value is stored as true, so 2 reads back as 1 through scriptBoolElement.
  flags->data[i] = value != 0;
  return 1;
}

// The field's type code decides how value is read: an int for a bool, the address of a String for
// a string, and the value's own bytes for the other types listed.
int scriptSetField(Field* field, const void* value) {
  switch (field->typeCode()) {
    case ST_Bool: {
      // The four bytes are tested as a whole int; reading value as a bool would look at one byte
      // and could miss a value such as 256.
      int bits;
      std::memcpy(&bits, value, 4);
      bool flag = bits != 0;
      return setSingle<bool>(field, &flag);
    }
    case ST_Color3f:
      return setSingle<Color3f>(field, value);
    case ST_Float:
      return setSingle<float>(field, value);
    case ST_Int:
      return setSingle<int>(field, value);
    case ST_Rotation:
      return setSingle<Rotation>(field, value);
    case ST_Double:
      return setSingle<double>(field, value);
    case ST_Vec2f:
      return setSingle<Vec2<float>>(field, value);
    case ST_Vec3f:
      return setSingle<Vec3<float>>(field, value);
    case ST_String: {
      // value holds a pointer to the String, not the String itself, so the pointer is copied out
      // first.
      const String* text;
      std::memcpy(&text, value, sizeof text);
      return setSingle<String>(field, text);
    }
    // A type with no case above, a node field among them, is refused and the field stays as it
    // was.
    default:
      return 0;
  }
}

// list must have the element type that the field's type code names, since the cast in setList
// relies on it. Bool, double and node lists have no case here and give 0.
int scriptSetListField(Field* field, const void* list) {
  switch (field->typeCode()) {
    case ST_M_Color3f:
      return setList<Color3f>(field, list);
    case ST_M_Float:
      return setList<float>(field, list);
    case ST_M_Int:
      return setList<int>(field, list);
    case ST_M_Rotation:
      return setList<Rotation>(field, list);
    case ST_M_Vec2f:
      return setList<Vec2<float>>(field, list);
    case ST_M_Vec3f:
      return setList<Vec3<float>>(field, list);
    case ST_M_String:
      return setList<String>(field, list);
    default:
      return 0;
  }
}

// Takes fewer types than scriptSetListField: color and rotation lists can be set as a whole but
// not appended to here.
int scriptAppendToField(Field* field, const void* element) {
  switch (field->typeCode()) {
    case ST_M_Float:
      return appendElement<float>(field, element);
    case ST_M_Int:
      return appendElement<int>(field, element);
    case ST_M_Vec2f:
      return appendElement<Vec2<float>>(field, element);
    case ST_M_Vec3f:
      return appendElement<Vec3<float>>(field, element);
    case ST_M_String: {
      // As in scriptSetField, a string element arrives as the address of a String.
      const String* text;
      std::memcpy(&text, element, sizeof text);
      return appendElement<String>(field, text);
    }
    default:
      return 0;
  }
}
}

// The address must be called as int(void* list, int n), the signature of setLength; the cast to a
// plain pointer drops that type. Null means the list type has no such routine.
const void* scriptSetLengthRoutine(int listType) {
  switch (listType) {
    case ST_M_Bool:
      return reinterpret_cast<const void*>(&setLength<bool>);
    case ST_M_Color3f:
      return reinterpret_cast<const void*>(&setLength<Color3f>);
    case ST_M_Float:
      return reinterpret_cast<const void*>(&setLength<float>);
    case ST_M_Int:
      return reinterpret_cast<const void*>(&setLength<int>);
    case ST_M_Node:
      return reinterpret_cast<const void*>(&setLength<Ptr<Node>>);
    case ST_M_Rotation:
      return reinterpret_cast<const void*>(&setLength<Rotation>);
    case ST_M_String:
      return reinterpret_cast<const void*>(&setLength<String>);
    case ST_M_Double:
      return reinterpret_cast<const void*>(&setLength<double>);
    case ST_M_Vec2f:
      return reinterpret_cast<const void*>(&setLength<Vec2<float>>);
    case ST_M_Vec3f:
      return reinterpret_cast<const void*>(&setLength<Vec3<float>>);
    default:
      return nullptr;
  }
}

// To be called as int(void* list, const void* value). Node and string lists give null, since
// copying their bytes would bypass reference counts and string ownership; scriptRefAppendNode and
// scriptRefAppendString append to those.
const void* scriptAppendRoutine(int listType) {
  switch (listType) {
    case ST_M_Bool:
      return reinterpret_cast<const void*>(&appendValue<bool>);
    case ST_M_Color3f:
      return reinterpret_cast<const void*>(&appendValue<Color3f>);
    case ST_M_Float:
      return reinterpret_cast<const void*>(&appendValue<float>);
    case ST_M_Int:
      return reinterpret_cast<const void*>(&appendValue<int>);
    case ST_M_Rotation:
      return reinterpret_cast<const void*>(&appendValue<Rotation>);
    case ST_M_Double:
      return reinterpret_cast<const void*>(&appendValue<double>);
    case ST_M_Vec2f:
      return reinterpret_cast<const void*>(&appendValue<Vec2<float>>);
    case ST_M_Vec3f:
      return reinterpret_cast<const void*>(&appendValue<Vec3<float>>);
    default:
      return nullptr;
  }
}

// To be called as int(void* target, const void* source), with both lists of the type asked for.
// Node and string lists are included here because copyList assigns whole lists instead of copying
// bytes.
const void* scriptCopyListRoutine(int listType) {
  switch (listType) {
    case ST_M_Bool:
      return reinterpret_cast<const void*>(&copyList<bool>);
    case ST_M_Color3f:
      return reinterpret_cast<const void*>(&copyList<Color3f>);
    case ST_M_Float:
      return reinterpret_cast<const void*>(&copyList<float>);
    case ST_M_Int:
      return reinterpret_cast<const void*>(&copyList<int>);
    case ST_M_Node:
      return reinterpret_cast<const void*>(&copyList<Ptr<Node>>);
    case ST_M_Rotation:
      return reinterpret_cast<const void*>(&copyList<Rotation>);
    case ST_M_String:
      return reinterpret_cast<const void*>(&copyList<String>);
    case ST_M_Double:
      return reinterpret_cast<const void*>(&copyList<double>);
    case ST_M_Vec2f:
      return reinterpret_cast<const void*>(&copyList<Vec2<float>>);
    case ST_M_Vec3f:
      return reinterpret_cast<const void*>(&copyList<Vec3<float>>);
    default:
      return nullptr;
  }
}
