#pragma once

// The node factory: for every type id that has a node class, the function that makes a new node of
// that class. Each folder that defines node classes registers them from one list of its own (see
// app/node_classes.h); types without a class are made by the generic maker, which builds a node
// from the type's registered interface.
//
//   registerNodeClass<Shape>();            // Shape::classTypeId -> new Shape
//   Node* node = newNodeOfType(typeId);    // a Shape, or a generic node for a type without a class

#include "core/node.h"

using NodeMaker = Node* (*)();
using GenericNodeMaker = Node* (*)(int typeId);

// Makes typeId's nodes with make from now on; a later registration of the same id replaces it.
// A negative type id throws the id.
void registerNodeClass(int typeId, NodeMaker make);

template <class T>
void registerNodeClass() {
  registerNodeClass(T::classTypeId, [] { return static_cast<Node*>(new T); });
}

// Makes the nodes of every type id without a class of its own (PROTO types included).
void registerGenericNodeMaker(GenericNodeMaker make);

// A new node of the type: of its class when one is registered, otherwise from the generic maker.
// Throws UnsupportedOperation when neither can make it.
Node* newNodeOfType(int typeId);

// The maker registered for the type id, null when the type has no class.
NodeMaker nodeClassMaker(int typeId);
