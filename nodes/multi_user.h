#pragma once

// MultiUser: names the server of the multi-user world. Its update takes the
// first address of its ip list as the address the network client uses.

#include "core/field.h"
#include "core/node.h"
#include "nodes/node_class.h"
#include "nodes/setup_nodes.h"

class MultiUser : public NodeClass<MultiUser, Node, NodeTypeId::MultiUser, 1, 1> {
 public:
  MultiUser();

  // The group element list is not offered to the control panel.
  M_<int>* fieldInts() override { return nullptr; }

  // Takes the first address of ip as the server address, when it is a host name
  // or an address, and starts the socket layer; an empty list changes nothing.
  void update() override;

  FD<String, Multiple> ip;
};


// Whether text is a host name (letters, digits and hyphens in dot-separated
// labels), a dotted IPv4 address or an IPv6 address, and nothing else.
bool isServerAddressSyntax(const String& text);
