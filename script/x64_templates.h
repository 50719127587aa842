#pragma once

// The x86-64 machine-code templates of the script compiler.
//
// Register roles in generated code: rbx is the value-stack pointer (the stack
// grows down; values keep their slot sizes and memory order; inside a
// statement it may lag behind the top value, whose operands then carry the
// difference in their displacements, and it points at the top value at every
// call, return, jump and jump target), r12 the lowest
// value-stack address a call may start at, r13 the lowest machine-stack
// address a call may start at, r14 the loop budget of the running call, r15
// the address of the error exit (eax holds the error). rsp is the machine
// stack: locals lie at rsp + displacement + the bytes of argument pushes in
// progress. rbp saves rsp around calls of the program's routines, which need
// rsp 16-byte aligned. rax, rcx, rdx, rsi, rdi and xmm0-1 are scratch. Every
// emitter keeps the compile-time value-stack depth in step.

#include <cstdint>

// Script type codes.
enum ScriptType : int {
  ST_Bool = 0,
  ST_Color3f = 1,
  ST_Float = 2,
  ST_Image = 3,
  ST_Int = 4,
  ST_NodePtr = 5,
  ST_Rotation = 6,
  ST_String = 7,
  ST_Double = 8,
  ST_Vec2f = 9,
  ST_Vec3f = 10,
  ST_M_Bool = 11,
  ST_M_Color3f = 12,
  ST_M_Float = 13,
  ST_M_Image = 14,
  ST_M_Int = 15,
  ST_M_Node = 16,
  ST_M_Rotation = 17,
  ST_M_String = 18,
  ST_M_Double = 19,
  ST_M_Vec2f = 20,
  ST_M_Vec3f = 21,
  ST_Void = 22,
};

// Why a script call ended early.
enum ScriptError : int {
  SE_None = 0,
  SE_IndexOutOfRange = 1,
  SE_DivisionByZero = 2,
  SE_LoopBudget = 3,
  SE_StackOverflow = 4,
  SE_NoReturnValue = 5,
  SE_RoutineFailed = 6,
  SE_BadLength = 7,
};
const char* scriptErrorText(int error);

bool isListType(int type);
// Bytes of a value on the value stack (0: never on it).
int valueSlotBytes(int type);
// Bytes of a body local of the type.
int localSlotBytes(int type);
// Bytes of a parameter's slot, which are also the bytes its argument pushes.
int parameterSlotBytes(int type);

namespace x64 {

// Compile-time depth of the value stack in bytes, and the deepest it reached.
int valueDepth();
int maxValueDepth();
void resetValueDepth();
void setValueDepth(int bytes);
// Writes a top value still held in a register to its slot and moves rbx to
// the top value (before code is copied, moved or a jump target taken).
void flush();
// Takes the register state of the top value without writing it (code that is
// moved elsewhere), and gives it back after the moved code.
int detachPending();
void attachPending(int state);
// The same for the bytes rbx has not yet moved (x64_emit.h): moved code takes them along, and they are
// given back after it, rbx moved first for the code before.
int detachStackLag();
void attachStackLag(int lag);

// --- values ---
void pushImm32(std::uint32_t bits);
// Pushes the double at an address the link writes (returns the 64-bit field's position).
int pushDoubleConst();
void dropValue(int bytes);
// Replaces the top value by a copy of it (used by nothing that changes depth twice).
void intToFloat();     // top int -> float
void doubleToFloat();  // top double (8) -> float (4)
void floatToInt();     // top float -> int, rounded to nearest even
void doubleToInt();
void reverseWords(int n);

// Arithmetic and comparisons on the two top values (left below right).
enum class Op { Add, Sub, Mul, Div, Mod, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };
// Number operation: left type, right type, result type (float, int or double).
void numberOp(Op op, int left, int right, int result);
void boolCompare(Op op);
void andBool();
void orBool();
void notBool();
void negate(int type);
void vectorAddSub(bool add, int components);
void vectorDivide(int components);  // by the float on top

// Calls of the program's routines, each through the routine's stub that the link appends (rsp
// aligned around the absolute call there).
void callRoutine(const void* routine);
// The same, failing the script call with error when the routine answers 0 in eax.
void callRoutineOrFail(const void* routine, int error);
void rotationMultiply();
void rotateVector();
void rotationInverse();
void normalizeTop();
void floatFunction1(const void* routine);  // float f(float) on the top float
void floatFunction2(const void* routine);  // float f(float, float) on the two top floats
void doubleFunction1(const void* routine);

// --- variables: a local's frame slot (each access records its displacement
// for the frame layout) or a value at a fixed address ---
struct Var {
  bool local;
  int index;      // the local's index
  void* address;  // the fixed address
};
inline Var localVar(int index) {
  return {true, index, nullptr};
}
inline Var fixedVar(void* address) {
  return {false, 0, address};
}

// Pushes the variable's value (or bytes of it from memberOffset).
void load(Var var, int type, int memberOffset = 0, int bytes = -1);
void store(Var var, int type, int memberOffset = 0);
// Stores the top number converted to the variable's number type.
void storeConverted(Var var, int from, int to);
// variable op= top (number or vector type).
void update(Var var, int type, bool add, int memberOffset = 0);
void step(Var var, int type, int delta);  // ++ / -- of bool, int, float, double
// rdi = the list a list variable names (a list parameter's slot holds its address).
void listAddress(Var var);
// --- lists through rdi ---
void pushListLength();
// Pops an int index, checks it against the count, leaves the element's address in rdx.
void elementAddress(int elementBytes, int indexDepth);
void loadElement(int type);   // replaces the index on top by element [index]
void storeElement(int type);  // pops value and index
// The float member at offset of element [index] (index on top / below the value).
void loadElementMember(int elementType, int offset);
void storeElementMember(int elementType, int offset);
void setListLength(int listType);
// target = a copy of source (two lists of the type).
void copyList(Var target, Var source, int listType);
void appendToList(int listType);
// --- node fields and calls (through the routines of script/script_routines.h) ---
// Calls int routine(object); a 0 answer ends the call with SE_RoutineFailed.
void callWithObject(void* object, const void* routine);
// Pops a float and calls int routine(node, target, float); a 0 answer ends
// the call with SE_RoutineFailed.
void callNodeMember(void* node, void* target, const void* routine);
// Pops the value of the field's type and stores it through the field's set.
void setField(void* field, int type);
// Stores a copy of the list variable into the list field.
void setListField(void* field, Var source);
// Pops an element and appends it to the list field.
void appendToField(void* field, int elementType);
// Passes the list in rdi as an 8-byte argument.
void pushListArgument();

// --- NodePtr and String values (script/script_refs.h): a pointer on the
// value stack, the values themselves in the running frame's slots ---
// Opens the function's frame of slots; returns where its slot count is patched.
int refEnter();
void refLeave();
void refReleaseTemps();
void refLoadLocal(int type, int slot);
void refStoreLocal(int type, int slot);
// The slot of a parameter takes the value the caller pushed into the frame.
void refInitParameter(int type, int slot, int localIndex);
void patchRefSlotCount(int position, int count);
// Pushes (and holds) the value of a global variable or field, or a node.
void refPushFixed(int type, void* storage);
void refPushNode(void* node);
void refAssignFixed(int type, void* storage);
// The top value becomes the caller's and the frame is released.
void refReturn(int type);
// Element access on the list in rdi: element [index] replaces the index on
// top; the value on top goes to [index] below it; the value on top is appended.
void refLoadElement(int elementType);
void refStoreElement(int elementType);
void refAppend(int elementType);

// Element access on the bool list in rdi, as loadElement and storeElement.
void boolLoadElement();
void boolStoreElement();

// --- calls and control ---
void pushArgument(int bytes);  // moves the top value to the machine stack
// Returns the position of the call sequence (patched at link).
int callFunction();
void ret();
int jump();         // returns the position after the jump (rel32 just before it)
int jumpIfFalse();  // pops a bool
int jumpIfTrue();
void patchJump(int afterJump, int target);
void loopBudget();
void fail(int error);

}  // namespace x64
