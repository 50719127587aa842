#pragma once

// CallBack: the root of the user-interface objects that can be live (hovered, held, dragged, typed
// into) and sit in the program-wide list of live callbacks, which the frame ticks once per frame.
// Callbacks carry their own reference count for Ptr<T>. The user interface's classes (buttons, the
// auto-repeat, text cells) derive from it in ui/.

class CallBack {
 public:
  virtual ~CallBack();
  // Once per frame while the callback is live.
  virtual void tick() {}
  int refCount = 0;

 protected:
  friend void dropReference(CallBack* callBack);
  // Throws the object as its own root type when its count falls below zero.
  virtual void throwCountBelowZero() { throw this; }
};

void addReference(CallBack* callBack);
// Deletes the callback when its count reaches zero; a count below zero throws the callback as its
// root type (a button as Button*).
void dropReference(CallBack* callBack);

// Buttons are counted through CallBack's count; these let Ptr<Button> be used where Button is only
// declared (their bodies live with Button, ui/button.cpp).
class Button;
void addReference(Button* button);
void dropReference(Button* button);

// Ticks every live callback from the first, reading the count again after each tick so that a
// callback added during the pass is ticked in the same pass.
void tickLiveCallBacks();
