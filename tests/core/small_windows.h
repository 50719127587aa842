#pragma once

// Scene texts read in windows small enough for a test file to need many.

#include "core/text_window.h"

class SmallTextWindows {
 public:
  explicit SmallTextWindows(unsigned window = 1024, unsigned lookahead = 256, unsigned margin = 64)
      : saved_(g_textWindowSizes) {
    g_textWindowSizes = TextWindowSizes{window, lookahead, margin};
  }
  ~SmallTextWindows() { g_textWindowSizes = saved_; }
  SmallTextWindows(const SmallTextWindows&) = delete;
  SmallTextWindows& operator=(const SmallTextWindows&) = delete;

 private:
  TextWindowSizes saved_;
};
