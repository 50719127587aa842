/*
 * Makes AvatarSocket and OpenNetFile known to the node factory by type.
 */
#include "net/net_node_classes.h"

#include "core/node_factory.h"
#include "net/avatar_socket.h"
#include "net/open_net_file.h"

void registerNetNodeClasses() {
  registerNodeClass<AvatarSocket>();
  registerNodeClass<OpenNetFile>();
}
