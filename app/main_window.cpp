#include "app/main_window.h"

// The shell does not open its main window yet.
bool mainWindowCreated() {
  return false;
}
