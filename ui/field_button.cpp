// The control-panel editor of a field. The user interface supplies a button per
// field type; a field without one refuses.

#include "core/field.h"

Button* Field::newButton(ControlPanel&) {
  throw UnsupportedOperation{};
}
