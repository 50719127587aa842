/*
 * Keeps the nodes and strings of a running script call in one stack of slots divided into frames.
 * Entering a function adds its local slots, holding a value adds a temporary at the end, and
 * leaving cuts the stack back to where the frame began. The frame functions work on the last
 * frame, so openScriptRefs has to succeed before they are used.
 */
#include "script/script_refs.h"

#include <deque>
#include <vector>

#include "core/array.h"
#include "core/editor_state.h"
#include "core/node.h"
#include "core/ptr.h"
#include "core/string.h"

namespace {

// One slot: a NodePtr or a String, whichever the code that owns it uses.
struct RefSlot {
  Ptr<Node> node;
  String text;
};

// With 5 slots in use, entering with a count of 3 gives base 5 and temporaries 8: the locals are
// slots 5 to 7 and held values start at 8.
struct RefFrame {
  std::size_t base;         // the first local slot
  std::size_t temporaries;  // the first temporary
};

// The slots and frames of the script call in progress (empty between calls). A deque keeps the
// addresses of its slots while slots are added and removed at its end.
struct ScriptRefStack {
  std::deque<RefSlot> slots;
  std::vector<RefFrame> frames;
};
ScriptRefStack g_scriptRefs;
EDITOR_STATE(g_scriptRefs)

void shrinkTo(std::size_t n) {
  while (g_scriptRefs.slots.size() > n) g_scriptRefs.slots.pop_back();
}

// k counts from the running frame's base and must be below the count that frame was entered with.
RefSlot& local(int k) {
  return g_scriptRefs.slots[g_scriptRefs.frames.back().base + std::size_t(k)];
}

RefSlot* newTemporary() {
  try {
    g_scriptRefs.slots.emplace_back();
    return &g_scriptRefs.slots.back();
  } catch (...) {
    return nullptr;
  }
}

template <class T>
bool inRange(const M_<T>* list, int i) {
  return i >= 0 && i < list->count;
}

}  // namespace

extern "C" {

int scriptRefEnter(int count) {
  try {
    std::size_t base = g_scriptRefs.slots.size();
    g_scriptRefs.frames.push_back({base, base + std::size_t(count)});
    g_scriptRefs.slots.resize(base + std::size_t(count));
    return 1;
  } catch (...) {
    return 0;
  }
}

void scriptRefLeave() {
  // The slots go before the frame is popped, because the frame holds the base to cut back to.
  shrinkTo(g_scriptRefs.frames.back().base);
  g_scriptRefs.frames.pop_back();
}

void scriptRefReleaseTemps() {
  shrinkTo(g_scriptRefs.frames.back().temporaries);
}

Node* scriptRefNodeLocal(int k) {
  return local(k).node.get();
}

const String* scriptRefStringLocal(int k) {
  return &local(k).text;
}

void scriptRefSetNodeLocal(int k, Node* node) {
  local(k).node = node;
}

void scriptRefSetStringLocal(int k, const String* text) {
  local(k).text = *text;
}

Node* scriptRefHoldNode(Node* node) {
  RefSlot* slot = newTemporary();
  if (!slot) return nullptr;
  slot->node = node;
  return node;
}

// The result points to the slot's own copy, so a later change to the source text does not alter
// the held value.
const String* scriptRefHoldString(const String* text) {
  RefSlot* slot = newTemporary();
  if (!slot) return nullptr;
  slot->text = *text;
  return &slot->text;
}

Node* scriptRefReturnNode(Node* node) {
  // The frame being left may own the last reference to the node; this one keeps it alive until the
  // caller's frame holds it.
  Ptr<Node> value = node;
  scriptRefLeave();
  return scriptRefHoldNode(value.get());
}

const String* scriptRefReturnString(const String* text) {
  // text may point into a slot of the frame about to go, so it is copied before leaving.
  String value = *text;
  scriptRefLeave();
  return scriptRefHoldString(&value);
}

int scriptRefAssignNode(Ptr<Node>* target, Node* node) {
  *target = node;
  return 1;
}

int scriptRefAssignString(String* target, const String* text) {
  *target = *text;
  return 1;
}

int scriptRefNodeElement(const M_<Ptr<Node>>* list, int i, Node** out) {
  if (!inRange(list, i)) return 0;
  *out = scriptRefHoldNode(list->data[i].get());
  return 1;
}

int scriptRefStringElement(const M_<String>* list, int i, const String** out) {
  if (!inRange(list, i)) return 0;
  *out = scriptRefHoldString(&list->data[i]);
  // A held String has a non-null address, so null here means that no slot could be added.
  return *out != nullptr;
}

int scriptRefSetNodeElement(M_<Ptr<Node>>* list, int i, Node* node) {
  if (!inRange(list, i)) return 0;
  list->data[i] = node;
  return 1;
}

int scriptRefSetStringElement(M_<String>* list, int i, const String* text) {
  if (!inRange(list, i)) return 0;
  list->data[i] = *text;
  return 1;
}

int scriptRefAppendNode(M_<Ptr<Node>>* list, Node* node) {
  try {
    list->append(Ptr<Node>(node));
    return 1;
  } catch (...) {
    return 0;
  }
}

int scriptRefAppendString(M_<String>* list, const String* text) {
  try {
    list->append(String(*text));
    return 1;
  } catch (...) {
    return 0;
  }
}
}

bool openScriptRefs() {
  return scriptRefEnter(0) != 0;
}

void releaseScriptRefs() {
  // Clearing the frames at once also covers a call that ended early with several functions still
  // open.
  g_scriptRefs.frames.clear();
  shrinkTo(0);
}

int scriptRefSlotsInUse() {
  return int(g_scriptRefs.slots.size());
}
