#pragma once

// Mirror partners (parts, patches, builds) name each other through a raw, unowned link. The link
// always runs both ways: pairing drops each side's previous partner first, and dropping clears the
// partner's link back. A one-way link would outlive its target, which a destructor then reads.
// `link(x)` gives x's partner pointer: parts' and patches' `mirrorPartner` unless a class says other.

struct MirrorPartnerLink {
  template <class T>
  auto& operator()(T& node) const { return node.mirrorPartner; }
};

template <class T, class Link = MirrorPartnerLink>
void dropMirrorPartner(T& self, Link link = {}) {
  auto& partner = link(self);
  if (partner && link(*partner) == &self) link(*partner) = nullptr;
  partner = nullptr;
}

template <class T, class Link = MirrorPartnerLink>
void pairMirrorPartners(T& a, T& b, Link link = {}) {
  dropMirrorPartner(a, link);
  dropMirrorPartner(b, link);
  link(a) = &b;
  link(b) = &a;
}
