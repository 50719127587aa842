#pragma once

// The program's routines that generated script code calls, as plain C
// functions reached by absolute address. None of them lets an exception out:
// a routine that can fail answers 0, and the generated code ends the call.

class Art;
class Build;
class CPMorpher;
class Field;
class Node;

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

// Field stores from scripts: each runs the field's own set or append (its
// on-change handler) and nothing else: no route event, no modified mark, no
// redraw request. 1 on success, 0 when the handler threw.
// value: a single value as laid out on the value stack (bool as a 4-byte int).
int scriptSetField(Field* field, const void* value);
// list: an M_ of the field's element type.
int scriptSetListField(Field* field, const void* list);
// element: one element as laid out on the value stack.
int scriptAppendToField(Field* field, const void* element);
// Runs the build's edit; 0 when it threw.
int scriptDoBuild(Build* build);
// The node calls "M.morph(f, P)", "N.calc(f, P)" and "C.comp(f, P)": the node,
// the part and the fraction; 0 when the call threw or its class is not installed.
// morph sets the morpher's fraction and queues (morpher, part) on the part's
// model for its next draw.
int scriptMorph(CPMorpher* morpher, Art* part, float fraction);
int scriptCalc(Node* interpolator, Art* part, float fraction);
int scriptComp(Node* compensator, Art* part, float fraction);
// Element i of a bool list as a 4-byte 0 or 1, and the store into it; 0 when
// i is not below the count.
int scriptBoolElement(const void* list, int i, int* out);
int scriptSetBoolElement(void* list, int i, int value);
}

// Set-length and append routines of a list type: int (void* list, int n) and
// int (void* list, const void* value); 1 on success.
const void* scriptSetLengthRoutine(int listType);
const void* scriptAppendRoutine(int listType);
// The copy routine of a list type: int (void* target, const void* source); 1 on success.
const void* scriptCopyListRoutine(int listType);
