#include "script/setup_function.h"

// No function carries compiled code until the script compiler exists.
void runSetupFunction(Node*) {}
