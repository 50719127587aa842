#pragma once

// Ptr<T>: a one-word counted pointer whose count lives inside the object.
//
// Counting goes through two free functions that each family of shared objects
// supplies next to its root class, found by argument-dependent lookup:
//   void addReference(Root* object);   // count + 1
//   void dropReference(Root* object);  // count - 1, deletes the object at zero
// Nodes are counted through Node's own count; the two hooks for Node are
// declared here so that Ptr<Node> (and M_<Ptr<Node>>) can be used where Node
// is only forward-declared. Their bodies live with Node.

#include <concepts>
#include <utility>

class Node;

void addReference(Node* node);
void dropReference(Node* node);

template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(T* object) : object_(object) {
    if (object_) addReference(object_);
  }
  Ptr(const Ptr& other) : Ptr(other.object_) {}
  Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  requires std::convertible_to<U*, T*> Ptr(const Ptr<U>& other) : Ptr(other.get()) {}
  ~Ptr() { release(); }

  // The new reference is taken before the old one is dropped, so assigning a
  // pointer its own object keeps the object alive.
  Ptr& operator=(T* object) {
    if (object) addReference(object);
    T* old = std::exchange(object_, object);
    if (old) dropReference(old);
    return *this;
  }
  Ptr& operator=(const Ptr& other) { return *this = other.object_; }
  Ptr& operator=(Ptr&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
      if (old) dropReference(old);
    }
    return *this;
  }

  // Drops this pointer's reference (deleting the object at count zero) and
  // leaves the pointer null.
  void release() {
    T* old = std::exchange(object_, nullptr);
    if (old) dropReference(old);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  operator T*() const { return object_; }

 private:
  T* object_ = nullptr;
};
