#include "script/script_routines.h"

#include <cmath>
#include <cstring>

#include "core/array.h"
#include "core/values.h"
#include "script/x64_templates.h"

double g_scriptClock = 0;

namespace {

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

template <class T>
int appendValue(void* list, const void* value) {
  auto* array = static_cast<M_<T>*>(list);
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

void scriptRotationMultiply(float* left, const float* right) {
  Rotation result = readRotation(left) * readRotation(right);
  left[0] = result.x;
  left[1] = result.y;
  left[2] = result.z;
  left[3] = result.angle;
}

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

void scriptNormalizeVec3(float* v) {
  float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 0)) {
    v[0] = v[1] = v[2] = 0;
    return;
  }
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

float scriptAsin(float x) {
  return std::asin(x);
}
float scriptAcos(float x) {
  return std::acos(x);
}
float scriptCeil(float x) {
  return std::ceil(x);
}
float scriptFloor(float x) {
  return std::floor(x);
}
float scriptSin(float x) {
  return std::sin(x);
}
float scriptCos(float x) {
  return std::cos(x);
}
float scriptPow(float base, float exponent) {
  return float(std::pow(double(base), double(exponent)));
}
double scriptFloorDouble(double x) {
  return std::floor(x);
}
}

const void* scriptSetLengthRoutine(int listType) {
  switch (listType) {
    case ST_M_Color3f:
      return reinterpret_cast<const void*>(&setLength<Color3f>);
    case ST_M_Float:
      return reinterpret_cast<const void*>(&setLength<float>);
    case ST_M_Int:
      return reinterpret_cast<const void*>(&setLength<int>);
    case ST_M_Rotation:
      return reinterpret_cast<const void*>(&setLength<Rotation>);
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

const void* scriptAppendRoutine(int listType) {
  switch (listType) {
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
