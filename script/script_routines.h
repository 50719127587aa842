#pragma once

// The program's routines that generated script code calls, as plain C
// functions reached by absolute address. None of them lets an exception out:
// a routine that can fail answers 0, and the generated code ends the call.

extern "C" {
// left = left combined with right (two Rotations in memory order).
void scriptRotationMultiply(float* left, const float* right);
// out = rotation applied to vector; out may overlap either input.
void scriptRotateVector(const float* rotation, const float* vector, float* out);
void scriptRotationInverse(float* rotation);
// A unit vector in place; a zero vector stays zero.
void scriptNormalizeVec3(float* vector);

float scriptAsin(float x);
float scriptAcos(float x);
float scriptCeil(float x);
float scriptFloor(float x);
float scriptSin(float x);
float scriptCos(float x);
float scriptPow(float base, float exponent);
double scriptFloorDouble(double x);
}

// Set-length and append routines of a list type: int (void* list, int n) and
// int (void* list, const void* value); 1 on success.
const void* scriptSetLengthRoutine(int listType);
const void* scriptAppendRoutine(int listType);

// The clock getTime reads: seconds, set by whoever draws the frames.
extern double g_scriptClock;
