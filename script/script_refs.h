#pragma once

// NodePtr and String values of running script calls.
//
// Counted values never live in generated code's own memory. Each function
// that handles them owns a frame of slots in one runtime stack of slots: its
// NodePtr and String parameters and locals first, then the temporaries its
// current statement holds. On the value stack such a value is a pointer:
// a NodePtr the Node* and a String the address of a String object, which a
// slot, a global variable or a local keeps alive until the statement ends.
// A statement releases its temporaries when it ends, a function its frame when
// it returns; when a call ends with an error the script entry releases every
// slot at once, so nothing leaks and nothing is released twice. Slots keep
// their addresses while they live.

class Node;
class String;
template <class T>
class Ptr;
template <class T>
struct M_;

extern "C" {
// Opens a frame with count local slots (all empty); 0 when out of memory.
int scriptRefEnter(int count);
// Releases the running function's frame.
void scriptRefLeave();
// Releases the temporaries of the running function's statement.
void scriptRefReleaseTemps();

// The value of local slot k of the running frame.
Node* scriptRefNodeLocal(int k);
const String* scriptRefStringLocal(int k);
// Local slot k takes (a reference to) the value.
void scriptRefSetNodeLocal(int k, Node* node);
void scriptRefSetStringLocal(int k, const String* text);

// A new temporary of the running frame holding the value; the pointer the
// value stack takes. Null only for a String when out of memory.
Node* scriptRefHoldNode(Node* node);
const String* scriptRefHoldString(const String* text);

// The running frame is released and the returned value becomes a temporary
// of the caller's frame.
Node* scriptRefReturnNode(Node* node);
const String* scriptRefReturnString(const String* text);

// Stores into a global variable's value or a list element; 1 on success.
int scriptRefAssignNode(Ptr<Node>* target, Node* node);
int scriptRefAssignString(String* target, const String* text);
// Element i of the list held as a temporary, written to *out; 0 when i is
// not below the count.
int scriptRefNodeElement(const M_<Ptr<Node>>* list, int i, Node** out);
int scriptRefStringElement(const M_<String>* list, int i, const String** out);
// Element i of the list takes the value; 0 when i is not below the count.
int scriptRefSetNodeElement(M_<Ptr<Node>>* list, int i, Node* node);
int scriptRefSetStringElement(M_<String>* list, int i, const String* text);
int scriptRefAppendNode(M_<Ptr<Node>>* list, Node* node);
int scriptRefAppendString(M_<String>* list, const String* text);
}

// The entry's side: opens the outermost frame of a call (its temporaries take
// the returned value), and releases every slot after the call.
bool openScriptRefs();
void releaseScriptRefs();
// Slots in use, for tests.
int scriptRefSlotsInUse();
