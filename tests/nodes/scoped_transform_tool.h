#pragma once

// A fresh control-point transform tool as the program's own for a test's scope; the one before is
// put back at its end.

#include "nodes/option_tools.h"

class ScopedTransformTool {
 public:
  ScopedTransformTool() : saved_(g_transformCP) { g_transformCP = new TransformCP; }
  ~ScopedTransformTool() { g_transformCP = saved_; }
  ScopedTransformTool(const ScopedTransformTool&) = delete;
  ScopedTransformTool& operator=(const ScopedTransformTool&) = delete;
  TransformCP* operator->() const { return g_transformCP.get(); }

 private:
  Ptr<TransformCP> saved_;
};
