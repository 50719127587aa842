#include "ui/ui_node_classes.h"

#include "core/node_factory.h"
#include "ui/dialog_nodes.h"
#include "ui/file_node.h"

void registerUiNodeClasses() {
  registerNodeClass<File>();
  registerNodeClass<Message1Button>();
  registerNodeClass<QuestionMessage3Button>();
}
