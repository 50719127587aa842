#pragma once

// Mirror partners (parts, patches) name each other through a raw, unowned `mirrorPartner` link. The
// link always runs both ways: pairing drops each side's previous partner first, and dropping clears
// the partner's link back. A one-way link would outlive its target, which a destructor then reads.

template <class T>
void dropMirrorPartner(T& self) {
  if (self.mirrorPartner && self.mirrorPartner->mirrorPartner == &self) self.mirrorPartner->mirrorPartner = nullptr;
  self.mirrorPartner = nullptr;
}

template <class T>
void pairMirrorPartners(T& a, T& b) {
  dropMirrorPartner(a);
  dropMirrorPartner(b);
  a.mirrorPartner = &b;
  b.mirrorPartner = &a;
}
