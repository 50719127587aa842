#pragma once

// CallBack: the root of the user-interface objects that can be live (hovered,
// held, dragged, typed into) and sit in the program-wide list of live callbacks.
// Callbacks carry their own reference count for Ptr<T>.

class CallBack {
 public:
  virtual ~CallBack();
  int refCount = 0;
};

class Button : public CallBack {};

// A button held down; not a Button.
class DownButton : public CallBack {};

void addReference(CallBack* callBack);
// Deletes the callback when its count reaches zero; a count below zero throws
// the callback (a button as Button*).
void dropReference(CallBack* callBack);
