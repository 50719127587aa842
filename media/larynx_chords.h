#pragma once

// The Chords an oscillator's larynx reaches, in larynx order: its direct Chords entries, and for
// an Envelope entry the Chords of that envelope. The per-Chords lists of the oscillator (limit,
// spectral buffers) and its coord blocks are counted in this order.

#include "media/sound_nodes.h"

// The oscillator's larynx when it is a Larynx, else none.
inline Larynx* larynxOf(Oscillator& oscillator) {
  Node* node = oscillator.larynx.value.get();
  return node && node->typeId() == Larynx::classTypeId ? static_cast<Larynx*>(node) : nullptr;
}

// visit(chords, envelope) for every Chords reached; envelope is null for a direct entry.
template <class Visit>
void forEachLarynxChords(Larynx& larynx, Visit&& visit) {
  for (const Ptr<Node>& entry : larynx.chords.value) {
    Node* node = entry.get();
    if (!node) continue;
    if (node->typeId() == Chords::classTypeId) {
      visit(*static_cast<Chords*>(node), static_cast<Envelope*>(nullptr));
    } else if (node->typeId() == Envelope::classTypeId) {
      auto* envelope = static_cast<Envelope*>(node);
      for (const Ptr<Node>& inner : envelope->chords.value)
        if (inner.get() && inner->typeId() == Chords::classTypeId)
          visit(*static_cast<Chords*>(inner.get()), envelope);
    }
  }
}
