#pragma once

// The hair commands of the keys: the quad fill of a Hair (Ctrl M) and the copy of a strand that
// takes the original's places on the locks (C on a Strand, or on a Hair for its selected strand).
// Each answers whether the selected row was one it acts on.

class Hair;
class Strand;

bool fillSelectedHairQuad();
bool duplicateSelectedStrand();

// The attachments of `from` copied to `to`, then the scene tree, the mirror pairing of the selected
// model and the selected visual aid refreshed.
void copyStrandAttachmentsAndRefresh(Hair& hair, Strand& from, Strand& to);
