#pragma once

// Compiles script functions from their text and calls them natively.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/ptr.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "script/compiler.h"
#include "script/script_entry.h"

// A global script variable of class V named name, joined to the scene's
// variables until the program goes; answers its value.
template <class V>
auto& scriptGlobal(const char* name) {
  Ptr<V> variable = new V;
  variable->name = name;
  appendScriptVariable(variable);
  return variable->value.value;
}

class ScriptProgram {
 public:
  explicit ScriptProgram(std::initializer_list<const char*> definitions)
      : ScriptProgram(std::vector<const char*>(definitions)) {}
  explicit ScriptProgram(const std::vector<const char*>& definitions) {
    for (const char* text : definitions) {
      Ptr<Function> function = new Function();
      function->definition = text;
      functions_.push_back(function);
      pointers_.push_back(function.get());
    }
  }
  ~ScriptProgram() { resizeScriptVariableList(0); }

  bool compile() { return compileAllScripts(pointers_, &error); }

  Function& function(int i) { return *functions_[unsigned(i)]; }
  Function& last() { return *functions_.back(); }

  // Calls the last function with argument bytes made of the values given.
  template <class... Args>
  ScriptCallResult call(Args... args) {
    std::vector<unsigned char> bytes;
    (append(bytes, args), ...);
    return callScriptFunction(last(), bytes.data(), int(bytes.size()));
  }

  template <class T>
  static T valueOf(const ScriptCallResult& result) {
    T value{};
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.value.size(), sizeof(T));
    if (result.value.size() == sizeof(T))
      std::memcpy(static_cast<void*>(&value), result.value.data(), sizeof(T));
    return value;
  }

  ScriptCompileError error;

 private:
  template <class T>
  static void append(std::vector<unsigned char>& bytes, T value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }

  std::vector<Ptr<Function>> functions_;
  std::vector<Function*> pointers_;
};
