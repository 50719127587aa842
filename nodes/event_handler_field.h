#pragma once

// A field that holds the script function handling one event of its node.

#include "core/field.h"
#include "core/node.h"

class EventHandlerField : public FD<Ptr<Node>, Single> {
 public:
  EventHandlerField(Node* owner, const char* eventName) : owner(owner), eventName(eventName) {}

  // Takes a script function: it is named after the event, returns nothing and
  // the scripts are linked again. Any other node, or none, leaves the field empty.
  void set(const Ptr<Node>& node) override;

  Node* owner;
  const char* eventName;
};
