#include "script/binding_list.h"

// The runtime keeps no bindings until script binding exists; nothing to empty.
void resetScriptBindingList() {}
