#include "ui/ui_node_classes.h"

#include "core/node_factory.h"
#include "ui/file_node.h"

void registerUiNodeClasses() {
  registerNodeClass<File>();
}
