// The machine code of variable, list element and field access, and of the frames of NodePtr and String slots.

#include "script/script_refs.h"
#include "script/script_routines.h"
#include "script/x64_emit.h"

namespace x64 {

using namespace emit;

namespace {

// The top value now in eax, read by the code just emitted: the value below it stays in the register it
// was in, unless that was eax.
void pendingEaxOver(Pending below) {
  emitter().pending = Pending::Eax4;
  // For example, a float waiting in xmm0 survives an int load into eax, so registerBelowTop
  // becomes Xmm4. An int waiting in eax is overwritten by the load and can then be found only in
  // its slot.
  emitter().registerBelowTop = below == Pending::Eax4 ? Pending::None : below;
  emitter().registerBelowTopEnd = here();
}

void loadPlace(const Place& place, int type, int memberOffset, int n) {
  // This must be read first: appending code writes a pending value to its slot, and afterwards the
  // state no longer tells which register held it.
  const Pending below = emitter().pending;
  // The value stack grows downwards, so a push is a negative adjustment. A bool takes a 4-byte
  // slot although only one byte is read from memory, which is why n is ignored for it.
  adjustValueStack(-(type == ST_Bool ? 4 : n));
  if (type == ST_Bool) {
    // The zero extension clears the upper bytes of eax, so the whole 4-byte slot has a defined
    // value once it is written.
    bytes({0x0F, 0xB6});  // movzx eax, byte
    placeMem(place, RAX, memberOffset);
    pendingEaxOver(below);
    return;
  }
  if (n == 4 && type == ST_Float) {
    bytes({0xF3, 0x0F, 0x10});  // movss xmm0
    placeMem(place, 0, memberOffset);
    emitter().pending = Pending::Xmm4;
    return;
  }
  if (n == 4) {
    bytes({0x8B});
    placeMem(place, RAX, memberOffset);
    pendingEaxOver(below);
    return;
  }
  if (type == ST_Double) {
    bytes({0xF2, 0x0F, 0x10});  // movsd xmm0
    placeMem(place, 0, memberOffset);
    emitter().pending = Pending::Xmm8;
    return;
  }
  // Larger values such as vectors have no pending form and are copied into their slot at once.
  copyFromPlace(place, memberOffset, n);
}

// Pops the top value into the place. If the value is still in a register it is stored from there
// and its slot is never written, but the slot was reserved, so the stack has to be adjusted in
// each branch.
void storePlace(const Place& place, int type, int offset = 0) {
  Pending pending = takePending();
  if (pending == Pending::Eax4 || pending == Pending::Edx4) {
    // A bool takes the byte form of the move. The 32-bit form would also overwrite the three bytes
    // after the variable.
    bytes({static_cast<unsigned char>(type == ST_Bool ? 0x88 : 0x89)});  // mov [place], al / eax / dl / edx
    placeMem(place, pending == Pending::Eax4 ? RAX : RDX, offset);
    adjustValueStack(4);
    return;
  }
  if (pending != Pending::None) {
    bytes({static_cast<unsigned char>(pending == Pending::Xmm4 ? 0xF3 : 0xF2), 0x0F, 0x11});
    placeMem(place, 0, offset);
    adjustValueStack(pending == Pending::Xmm4 ? 4 : 8);
    return;
  }
  if (type == ST_Bool) {
    bytes({0x8B});
    mem(RAX, RBX, 0);
    bytes({0x88});
    placeMem(place, RAX, offset);
    adjustValueStack(4);
    return;
  }
  int n = valueSlotBytes(type);
  copyToPlace(place, n, offset);
  adjustValueStack(n);
}

void storePlaceConverted(const Place& place, int from, int to) {
  if (from == to) {
    storePlace(place, to);
    return;
  }
  if (to == ST_Int) {
    // The value is loaded in its own type and then rounded by the conversion instruction, which
    // follows the processor's rounding mode and does not truncate: in the default mode 2.7 becomes
    // 3 and 2.5 becomes 2.
    loadNumber(0, from, from, 0);
    bytes({scalarPrefix(from), 0x0F, 0x2D, 0xC0});  // cvtss2si / cvtsd2si eax, xmm0
    bytes({0x89});
    placeMem(place, RAX, 0);
  } else {
    loadNumber(0, from, to, 0);
    bytes({scalarPrefix(to), 0x0F, 0x11});
    placeMem(place, 0, 0);
  }
  // The pop follows the source type, not the target. An int stored into a double writes 8 bytes
  // but takes 4 off the value stack.
  adjustValueStack(valueSlotBytes(from));
}

void updatePlace(const Place& place, int type, bool add, int offset = 0) {
  int n = valueSlotBytes(type);
  if (type == ST_Int) {
    topIntoEcx();
    bytes({static_cast<unsigned char>(add ? 0x01 : 0x29)});
    placeMem(place, RCX, offset);
  } else if (type == ST_Float || type == ST_Double) {
    unsigned char prefix = scalarPrefix(type);
    // The operand goes into xmm1 and the place's old value into xmm0, because the subtraction
    // computes xmm0 minus xmm1. Swapping them would turn "a -= b" into b - a.
    topIntoXmm1(type, type);
    bytes({prefix, 0x0F, 0x10});
    placeMem(place, 0, offset);
    sseRR(prefix, add ? 0x58 : 0x5C, 0, 1);
    bytes({prefix, 0x0F, 0x11});
    placeMem(place, 0, offset);
  } else {
    // Vectors per component; a Rotation's angle stays.
    int components = type == ST_Vec2f ? 2 : 3;
    // The member offset plays no part here: a member update arrives as ST_Float and takes the
    // branch above.
    for (int i = 0; i < components; ++i) {
      bytes({0xF3, 0x0F, 0x10});
      placeMem(place, 0, 4 * i);
      sse(0xF3, 0x10, 1, RBX, 4 * i);
      sseRR(0xF3, add ? 0x58 : 0x5C, 0, 1);
      bytes({0xF3, 0x0F, 0x11});
      placeMem(place, 0, 4 * i);
    }
  }
  // The whole operand is popped, including the angle of a Rotation that the loop did not use.
  adjustValueStack(n);
}

// Changes the place directly, without touching the value stack. Only the sign of delta counts, and
// the step itself is 1. On a bool, ++ sets true and -- sets false, whatever it held before.
void stepPlace(const Place& place, int type, int delta) {
  if (type == ST_Bool) {
    bytes({0xC6});
    placeMem(place, 0, 0);
    out().appendByte(delta > 0 ? 1 : 0);
    return;
  }
  if (type == ST_Int) {
    bytes({0x83});
    // With this opcode the register field selects the operation, 0 for add and 5 for subtract. The
    // one-byte operand has to come after the address bytes.
    placeMem(place, delta > 0 ? 0 : 5, 0);
    out().appendByte(1);
    return;
  }
  unsigned char prefix = scalarPrefix(type);
  bytes({prefix, 0x0F, 0x10});
  placeMem(place, 0, 0);
  if (type == ST_Float) {
    // SSE instructions take no immediate operand, so the floating-point 1 travels through eax, or
    // rax for a double, into xmm1.
    out().appendByte(0xB8);
    d32(0x3F800000);
    bytes({0x66, 0x0F, 0x6E, 0xC8});  // movd xmm1, eax
  } else {
    bytes({0x48, 0xB8});
    d64(0x3FF0000000000000ull);
    bytes({0x66, 0x48, 0x0F, 0x6E, 0xC8});  // movq xmm1, rax
  }
  sseRR(prefix, delta > 0 ? 0x58 : 0x5C, 0, 1);
  bytes({prefix, 0x0F, 0x11});
  placeMem(place, 0, 0);
}

}  // namespace

namespace {

// A variable that is not a local is reached through rdi, so code emitted between this call and the
// last placeMem for the place must leave rdi alone.
Place placeOf(Var var) {
  if (!var.local) setRdi(var.address);
  return {var.local, var.index};
}

}  // namespace

// A negative n stands for the type's full slot size. Reading z of a Vec3f passes ST_Float, offset
// 8 and n = 4.
void load(Var var, int type, int memberOffset, int n) {
  loadPlace(placeOf(var), type, memberOffset, n < 0 ? valueSlotBytes(type) : n);
}
void store(Var var, int type, int memberOffset) {
  storePlace(placeOf(var), type, memberOffset);
}
void storeConverted(Var var, int from, int to) {
  storePlaceConverted(placeOf(var), from, to);
}
void update(Var var, int type, bool add, int memberOffset) {
  updatePlace(placeOf(var), type, add, memberOffset);
}
void step(Var var, int type, int delta) {
  stepPlace(placeOf(var), type, delta);
}

// Leaves the list's address in rdi, where the list code below expects it. A local holds a pointer
// to its list, so the pointer is loaded from the slot; any other list's address is known at
// compile time.
void listAddress(Var var) {
  if (!var.local) {
    setRdi(var.address);
    return;
  }
  bytes({0x48, 0x8B});
  placeMem({true, var.index}, RDI, 0);
}

void pushListLength() {
  bytes({0x8B});
  mem(RAX, RDI, 4);
  adjustValueStack(-4);
  storeEaxTop();
}

// Leaves the element's address in rdx. It needs the list in rdi, whose count is at offset 4 and
// data pointer at offset 8. indexDepth is the number of bytes lying above the index on the value
// stack: 0 for a read, the value's size for a store.
void elementAddress(int elementBytes, int indexDepth) {
  bytes({0x8B});
  mem(RCX, RBX, indexDepth);  // mov ecx, index
  bytes({0x3B});
  mem(RCX, RDI, 4);                          // cmp ecx, count
  // The comparison is unsigned, so one test covers both ends: index -1 counts as 0xFFFFFFFF and
  // fails like one that is too large. In an empty list every index fails.
  failUnlessWith(0x72, SE_IndexOutOfRange);  // jb
  bytes({0x48, 0x8B});
  mem(RDX, RDI, 8);                                               // mov rdx, data
  // The size is encoded as a signed byte, so it has to stay below 128. Writing ecx clears the
  // upper half of rcx, which makes the 64-bit add correct. Index 2 with 12-byte elements gives an
  // offset of 24.
  bytes({0x6B, 0xC9, static_cast<unsigned char>(elementBytes)});  // imul ecx, ecx, size
  bytes({0x48, 0x01, 0xCA});                                      // add rdx, rcx
}

void loadElement(int type) {
  int n = valueSlotBytes(type);
  elementAddress(n, 0);
  // The element takes the place of the 4-byte index, so the stack moves by the difference: 4 - 12
  // = -8 for a Vec3f. The index has already been used by now and may be overwritten.
  adjustValueStack(4 - n);
  copy(RBX, 0, RDX, 0, n);
}

void storeElement(int type) {
  int n = valueSlotBytes(type);
  // The value lies above the index, so the index is found n bytes down. Both are popped at the
  // end, 16 bytes for a Vec3f.
  elementAddress(n, n);
  copy(RDX, 0, RBX, 0, n);
  adjustValueStack(n + 4);
}

void loadElementMember(int elementType, int offset) {
  elementAddress(valueSlotBytes(elementType), 0);
  // A member is a 4-byte float and fits exactly over the index, so the stack depth does not
  // change.
  copy(RBX, 0, RDX, offset, 4);
}

void storeElementMember(int elementType, int offset) {
  elementAddress(valueSlotBytes(elementType), 4);
  copy(RDX, offset, RBX, 0, 4);
  adjustValueStack(8);
}

void copyList(Var target, Var source, int listType) {
  listAddress(source);
  // listAddress delivers in rdi, so the source has to be moved to rsi before the target's address
  // is fetched.
  bytes({0x48, 0x89, 0xFE});  // mov rsi, rdi
  listAddress(target);
  callRoutineOrFail(scriptCopyListRoutine(listType), SE_BadLength);
}

void setField(void* field, int type) {
  setRdi(field);
  // The routine gets the address of the value on the value stack, not the value. The pop therefore
  // comes after the call.
  leaRbx(RSI, 0);
  callRoutineOrFail(reinterpret_cast<const void*>(&scriptSetField), SE_RoutineFailed);
  adjustValueStack(valueSlotBytes(type));
}

void setListField(void* field, Var source) {
  listAddress(source);
  bytes({0x48, 0x89, 0xFE});  // mov rsi, rdi
  setRdi(field);
  callRoutineOrFail(reinterpret_cast<const void*>(&scriptSetListField), SE_RoutineFailed);
}

void appendToField(void* field, int elementType) {
  setRdi(field);
  leaRbx(RSI, 0);
  callRoutineOrFail(reinterpret_cast<const void*>(&scriptAppendToField), SE_RoutineFailed);
  adjustValueStack(valueSlotBytes(elementType));
}

// Expects the list's address in rdi, so listAddress must come right before it. The same holds for
// appendToList.
void setListLength(int listType) {
  bytes({0x8B});
  mem(RSI, RBX, 0);  // mov esi, n
  callRoutineOrFail(scriptSetLengthRoutine(listType), SE_BadLength);
  adjustValueStack(4);
}

void appendToList(int listType) {
  leaRbx(RSI, 0);
  callRoutineOrFail(scriptAppendRoutine(listType), SE_BadLength);
  adjustValueStack(valueSlotBytes(listType - 11));
}

namespace {

const void* routine(auto* function) {
  return reinterpret_cast<const void*>(function);
}

bool isNode(int type) {
  return type == ST_NodePtr;
}

void movEdiImm(int value) {
  out().appendByte(0xBF);
  d32(value);
}

// The pointer in rax becomes the top value (replacing replaceBytes of the top).
void raxToTop(int replaceBytes) {
  // The slot is made before the pointer is written. With replaceBytes 0 this is a plain push of 8
  // bytes; with 4 the stack would grow by only 4.
  adjustValueStack(replaceBytes - 8);
  bytes({0x48, 0x89});
  mem(RAX, RBX, 0);
}

// A null pointer answer ends the call (a String that could not be held).
void failIfNullString(int type) {
  // A null node is a legitimate value, so the test is emitted for Strings only.
  if (isNode(type)) return;
  bytes({0x48, 0x85, 0xC0});  // test rax, rax
  failUnlessWith(0x75, SE_RoutineFailed);
}

}  // namespace

int refEnter() {
  out().appendByte(0xBF);
  // The position is taken after the opcode byte, so it names the 32-bit slot count itself. The 0
  // written there stands until patchRefSlotCount puts in the real count. Being an offset, the
  // position stays valid when the buffer grows.
  int position = here();
  d32(0);
  callRoutineOrFail(routine(&scriptRefEnter), SE_RoutineFailed);
  return position;
}

void patchRefSlotCount(int position, int count) {
  code().patch32(position, count);
}

void refLeave() {
  callRoutine(routine(&scriptRefLeave));
}

void refReleaseTemps() {
  callRoutine(routine(&scriptRefReleaseTemps));
}

void refLoadLocal(int type, int slot) {
  movEdiImm(slot);
  callRoutine(isNode(type) ? routine(&scriptRefNodeLocal) : routine(&scriptRefStringLocal));
  raxToTop(0);
}

void refStoreLocal(int type, int slot) {
  bytes({0x48, 0x8B});
  mem(RSI, RBX, 0);  // mov rsi, [rbx]
  movEdiImm(slot);
  callRoutine(isNode(type) ? routine(&scriptRefSetNodeLocal) : routine(&scriptRefSetStringLocal));
  adjustValueStack(8);
}

// Copies a parameter's pointer from its place on the machine stack into a ref slot. The value
// stack is not involved, so nothing is popped.
void refInitParameter(int type, int slot, int localIndex) {
  bytes({0x48, 0x8B});
  placeMem({true, localIndex}, RSI, 0);  // mov rsi, [the parameter's slot]
  movEdiImm(slot);
  callRoutine(isNode(type) ? routine(&scriptRefSetNodeLocal) : routine(&scriptRefSetStringLocal));
}

void refPushFixed(int type, void* storage) {
  // For a String the routine receives the address of the storage; for a node the address is
  // followed once more to get the node pointer.
  setRdi(storage);
  if (isNode(type)) bytes({0x48, 0x8B, 0x3F});  // mov rdi, [rdi]: the Ptr's node
  callRoutine(isNode(type) ? routine(&scriptRefHoldNode) : routine(&scriptRefHoldString));
  failIfNullString(type);
  raxToTop(0);
}

void refPushNode(void* node) {
  setRdi(node);
  callRoutine(routine(&scriptRefHoldNode));
  raxToTop(0);
}

void refAssignFixed(int type, void* storage) {
  bytes({0x48, 0x8B});
  mem(RSI, RBX, 0);
  // Here the storage address is passed as it is for nodes too, because the routine has to change
  // what is stored there.
  setRdi(storage);
  callRoutine(isNode(type) ? routine(&scriptRefAssignNode) : routine(&scriptRefAssignString));
  adjustValueStack(8);
}

void refReturn(int type) {
  bytes({0x48, 0x8B});
  mem(RDI, RBX, 0);
  callRoutine(isNode(type) ? routine(&scriptRefReturnNode) : routine(&scriptRefReturnString));
  failIfNullString(type);
  // The routine's answer replaces the pointer on top of the value stack. Both are 8 bytes, so no
  // adjustment is needed.
  bytes({0x48, 0x89});
  mem(RAX, RBX, 0);
}

void refLoadElement(int elementType) {
  bytes({0x8B});
  // The index must be in esi before the stack moves, because the 8-byte result slot covers the
  // index's 4 bytes. rdx tells the routine where to put the pointer, since its answer only reports
  // success.
  mem(RSI, RBX, 0);  // mov esi, index
  adjustValueStack(-4);
  leaRbx(RDX, 0);
  callRoutineOrFail(isNode(elementType) ? routine(&scriptRefNodeElement) : routine(&scriptRefStringElement),
                    SE_IndexOutOfRange);
}

void refStoreElement(int elementType) {
  bytes({0x48, 0x8B});
  mem(RDX, RBX, 0);  // mov rdx, value
  bytes({0x8B});
  // The 8-byte pointer lies on top with the index beneath it, which also gives the 12 bytes popped
  // after the call.
  mem(RSI, RBX, 8);  // mov esi, index
  callRoutineOrFail(
      isNode(elementType) ? routine(&scriptRefSetNodeElement) : routine(&scriptRefSetStringElement),
      SE_IndexOutOfRange);
  adjustValueStack(12);
}

void refAppend(int elementType) {
  bytes({0x48, 0x8B});
  mem(RSI, RBX, 0);
  callRoutineOrFail(isNode(elementType) ? routine(&scriptRefAppendNode) : routine(&scriptRefAppendString),
                    SE_BadLength);
  adjustValueStack(8);
}

void boolLoadElement() {
  bytes({0x8B});
  mem(RSI, RBX, 0);  // mov esi, index
  // The result goes over the index, both being 4-byte words, so the stack depth stays the same.
  leaRbx(RDX, 0);
  callRoutineOrFail(routine(&scriptBoolElement), SE_IndexOutOfRange);
}

void boolStoreElement() {
  bytes({0x8B});
  mem(RDX, RBX, 0);  // mov edx, value
  bytes({0x8B});
  // A bool occupies a full 4-byte word on the value stack, so the index is 4 bytes down and 8
  // bytes are popped in all.
  mem(RSI, RBX, 4);  // mov esi, index
  callRoutineOrFail(routine(&scriptSetBoolElement), SE_IndexOutOfRange);
  adjustValueStack(8);
}

}  // namespace x64
