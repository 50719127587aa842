#pragma once

// MultiUser: names the server of the multi-user world. Its update takes the
// first address of its ip list as the address the network client uses.

#include "core/field.h"
#include "core/node.h"

class MultiUser : public Node, public MField<1> {
 public:
  static constexpr int kTypeId = 165;

  MultiUser();

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return kTypeId; }

  // The group element index list; an index outside it throws the list.
  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;

  // Takes the first address of ip as the server address, when it is a host name
  // or an address, and starts the socket layer; an empty list changes nothing.
  void update() override;

  FD<String, Multiple> ip;

  M_<int> groupElements{0};
};

// Whether text is a host name (letters, digits and hyphens in dot-separated
// labels), a dotted IPv4 address or an IPv6 address, and nothing else.
bool isServerAddressSyntax(const String& text);
